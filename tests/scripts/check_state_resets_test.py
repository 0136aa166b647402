#!/usr/bin/env python3
"""scripts/check-state-resets on a small tree: one module that registers its reset, one that
registers none, and test files that call their resets and setters, or empty their accessors'
state, in the ways a test may and may not.

Usage: check_state_resets_test.py ROOT   (ROOT: the checkout, holding scripts/)
"""
import pathlib
import subprocess
import sys
import tempfile
import textwrap
import unittest

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parents[2])

MODULE = textwrap.dedent(
    """\
    #include "platform/ProgramState.h"
    namespace fendrel::lamp {
    int g_count = 0;
    std::string g_name;
    struct TLampHooks { std::function<int()> power; };
    TLampHooks &LampHooks() {
      static TLampHooks hooks;
      return hooks;
    }
    void ResetLampCount() { g_count = 0; }
    void SetLampName(const std::string &name) { g_name = name; }
    bool SetLampLimit(int limit) { return limit > 0; }
    void ResetLampColour() {}
    namespace {
    const platform::TStateReset kLampCountReset{platform::TStateLayer::kConfig, "config.LampCount",
                                                [] { ResetLampCount(); LampHooks() = {}; }};
    } // namespace
    } // namespace fendrel::lamp
    """
)

# A module without registered state: its setters are nobody's business here.
UNREGISTERED = textwrap.dedent(
    """\
    namespace fendrel::lamp {
    void SetLampColour(const char *) {}
    TLampHooks &ColourHooks() {
      static TLampHooks hooks;
      return hooks;
    }
    } // namespace fendrel::lamp
    """
)

# (what, test file, its text, whether the check must refuse it)
CASES = [
    ("a fixture's teardown", "config/OtherFixture.h",
     "void TearDown() override { lamp::ResetLampCount(); }\n", True),
    ("a mid-test reset", "config/OtherTest.cpp",
     "TEST(Other, Twice) {\n  Run();\n  ResetLampCount();\n  Run();\n}\n", True),
    ("the module's own test file", "config/LampCountTest.cpp",
     "TEST(Counting, Reset) {\n  ResetLampCount();\n}\n", False),
    ("a suite named after the module", "config/OtherTest.cpp",
     "TEST(LampCount, ResetStartsAgain) {\n  lamp::ResetLampCount();\n}\n", False),
    ("a call on an object", "config/OtherTest.cpp",
     "TEST(Other, Counts) {\n  t.ResetLampCount();\n  p->ResetLampCount();\n}\n", False),
    ("a reset no registration calls", "config/OtherTest.cpp",
     "TEST(Other, Colour) {\n  ResetLampColour();\n}\n", False),
    ("the one call", "config/OtherTest.cpp",
     "TEST(Other, Fresh) {\n  platform::ResetProgramState();\n}\n", False),
    ("a comment", "config/OtherTest.cpp",
     "// No ResetLampCount(); here: the guard runs it.\n/* nor ResetLampCount(); */\n", False),
]

# (what, test file, its text, whether the check must refuse it): setters with an empty argument.
SETTER_CASES = [
    ("a teardown", "config/OtherFixture.h",
     "struct F : ::testing::Test {\n  void TearDown() override {\n    Close();\n    lamp::SetLampName({});\n  }\n};\n",
     True),
    ("a fixture's destructor with nullptr", "config/OtherTest.cpp",
     "struct F : ::testing::Test {\n  ~F() override { SetLampName(nullptr); }\n};\n", True),
    ("a helper's destructor with an empty text", "config/OtherTest.cpp",
     "struct Names {\n  ~Names() { fendrel::lamp::SetLampName(\"\"); }\n};\n", True),
    ("a setter of any return type", "config/OtherTest.cpp",
     "struct F : ::testing::Test {\n  void TearDown() override { SetLampLimit({}); }\n};\n", True),
    ("SetUp", "config/OtherTest.cpp",
     "struct F : ::testing::Test {\n  void SetUp() override { SetLampName({}); }\n};\n", False),
    ("a test body", "config/OtherTest.cpp", "TEST(Other, NoName) {\n  SetLampName({});\n  Run();\n}\n", False),
    ("a value in a teardown", "config/OtherTest.cpp",
     "struct F : ::testing::Test {\n  void TearDown() override { SetLampName(saved); }\n};\n", False),
    ("the module's own test file", "config/LampCountTest.cpp",
     "struct F : ::testing::Test {\n  void TearDown() override { SetLampName({}); }\n};\n", False),
    ("a module that registers no reset", "config/OtherTest.cpp",
     "struct F : ::testing::Test {\n  void TearDown() override { SetLampColour(nullptr); }\n};\n", False),
    ("a call on an object", "config/OtherTest.cpp",
     "struct F : ::testing::Test {\n  void TearDown() override { lamp.SetLampName({}); }\n};\n", False),
]

# (what, test file, its text, whether the check must refuse it): an accessor's state emptied.
ACCESSOR_CASES = [
    ("a teardown", "config/OtherTest.cpp",
     "struct F : ::testing::Test {\n  void TearDown() override { lamp::LampHooks() = {}; }\n};\n", True),
    ("a member in a destructor", "config/OtherFixture.h",
     "struct F {\n  ~F() { LampHooks().power = nullptr; }\n};\n", True),
    ("a value of the type", "config/OtherTest.cpp",
     "struct F : ::testing::Test {\n  void TearDown() override { LampHooks() = TLampHooks{}; }\n};\n", True),
    ("a helper the teardown calls", "config/OtherTest.cpp",
     "struct R {\n  static void Remove() { LampHooks() = {}; }\n};\n"
     "struct F : ::testing::Test {\n  void TearDown() override { R::Remove(); }\n};\n", True),
    ("the module's own test file", "config/LampCountTest.cpp",
     "struct F : ::testing::Test {\n  void TearDown() override { LampHooks() = {}; }\n};\n", True),
    ("SetUp", "config/OtherTest.cpp",
     "struct F : ::testing::Test {\n  void SetUp() override { LampHooks() = {}; }\n};\n", False),
    ("a test body", "config/OtherTest.cpp", "TEST(Other, NoHooks) {\n  LampHooks() = {};\n  Run();\n}\n", False),
    ("a value in a teardown", "config/OtherTest.cpp",
     "struct F : ::testing::Test {\n  void TearDown() override { LampHooks() = saved; }\n};\n", False),
    ("a helper no teardown calls", "config/OtherTest.cpp",
     "struct R {\n  static void Remove() { LampHooks() = {}; }\n};\n", False),
    ("a module that registers no reset", "config/OtherTest.cpp",
     "struct F : ::testing::Test {\n  void TearDown() override { ColourHooks() = {}; }\n};\n", False),
]


class CheckStateResetsTest(unittest.TestCase):
    def run_check(self, relative: str, text: str):
        with tempfile.TemporaryDirectory() as work:
            root = pathlib.Path(work)
            (root / "src" / "config").mkdir(parents=True)
            (root / "src" / "config" / "LampCount.cpp").write_text(MODULE)
            (root / "src" / "config" / "LampColour.cpp").write_text(UNREGISTERED)
            test = root / "tests" / relative
            test.parent.mkdir(parents=True)
            test.write_text(text)
            return subprocess.run(
                [sys.executable, str(ROOT / "scripts" / "check-state-resets"), str(root)],
                capture_output=True,
                text=True,
                check=False,
            )

    def check_table(self, cases, refusal):
        for what, relative, text, refused in cases:
            with self.subTest(what):
                result = self.run_check(relative, text)
                self.assertEqual(result.returncode, 1 if refused else 0, result.stdout + result.stderr)
                if refused:
                    self.assertIn(f"tests/{relative}:", result.stdout)
                    self.assertIn(refusal, result.stdout)

    def test_cases(self):
        self.check_table(CASES, "ResetLampCount() is the registered reset of LampCount")

    def test_setter_cases(self):
        self.check_table(SETTER_CASES, "in a teardown empties the state of LampCount")

    def test_accessor_cases(self):
        self.check_table(ACCESSOR_CASES, "in a teardown empties the state of LampCount")

    def test_the_emptied_accessor_is_named(self):
        result = self.run_check("config/OtherTest.cpp", ACCESSOR_CASES[3][2])
        self.assertIn("tests/config/OtherTest.cpp:2: LampHooks() = {} in a teardown", result.stdout)
        result = self.run_check("config/OtherFixture.h", ACCESSOR_CASES[1][2])
        self.assertIn("tests/config/OtherFixture.h:2: LampHooks().power = nullptr in a teardown", result.stdout)

    def test_the_teardown_line_is_named(self):
        result = self.run_check("config/OtherFixture.h", SETTER_CASES[0][2])
        self.assertIn("tests/config/OtherFixture.h:4: SetLampName({})", result.stdout)

    def test_the_line_is_named(self):
        result = self.run_check("config/OtherTest.cpp", CASES[1][2])
        self.assertIn("tests/config/OtherTest.cpp:3:", result.stdout)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
