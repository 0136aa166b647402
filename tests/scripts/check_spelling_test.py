#!/usr/bin/env python3
"""scripts/check-spelling on a small tree: one misspelling planted at a time in a C++ source or
in a text of the demo catalogue, where the program shows or writes it and where it does not.

Usage: check_spelling_test.py ROOT   (ROOT: the checkout, holding scripts/)
"""
import pathlib
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parents[2])
DATA = pathlib.Path("/usr/share/lintian/data")

# (what, file, its text, the line and word the check must name, or None where it must pass)
CASES = [
    ("a literal", "src/db/Table.cpp", 'Log("did not recieve the rows");\n', (1, "recieve")),
    ("a literal's second piece", "src/db/Table.cpp",
     'Log("The rows "\n    "did not recieve");\n', (1, "recieve")),
    ("a word in quotes", "src/db/Table.cpp", "Log(\"a 'seperate' table\");\n", (1, "seperate")),
    ("a word beside a path", "src/db/Table.cpp", 'Log("/tmp/teh/file");\n', (1, "teh")),
    ("a raw literal", "src/db/Table.h", 'auto sql = R"sql(\nselect "recieve"\n)sql";\n', (1, "recieve")),
    ("a word after an escape", "src/db/Table.cpp", 'Log("rows:\\nrecieve");\n', (1, "recieve")),
    ("a capitalised word", "src/ui/Window.cpp", 'Title("Recieve");\n', (1, "Recieve")),
    ("two words", "src/ui/Window.cpp", 'Title("An other window");\n', (1, "An other")),
    ("a literal after a character literal", "src/ui/Window.cpp",
     "char q = '\"';\nTitle(\"recieve\");\n", (2, "recieve")),
    ("a catalogue text", "data/demo/rows/network/texts.sql",
     "INSERT INTO O7_TRAD VALUES\n  (1, 'Ricevere', 'Recieve it''s rows', '', '', '', '');\n",
     (2, "Recieve")),
    ("a generator's text", "data/demo/texttables.py", 'LAMPS = [("L1", "recieve")]\n', (1, "recieve")),
    ("an aggregate description", "data/demo/lds/F.lds", "/ a comment\nDESCR_ING Recieve\n",
     (2, "Recieve")),
    ("a line comment", "src/db/Table.cpp", "// did not recieve\nint a;\n", None),
    ("a block comment", "src/db/Table.cpp", '/* "recieve"\n   recieve */\nint a;\n', None),
    ("an identifier", "src/db/Table.cpp", "int recieve_count = 1'000;\n", None),
    ("a code of capitals", "src/db/Table.cpp", 'Log("TEH");\n', None),
    ("a word of another language", "data/demo/rows/network/texts.sql",
     "INSERT INTO O7_TRAD VALUES\n  (1, 'Non è possibile', 'Not possible', 'Programm', '', '', '');\n", None),
    ("an SQL comment", "data/demo/rows/network/texts.sql", "-- 'recieve'\nSELECT 1;\n", None),
    ("an aggregate description's comment", "data/demo/lds/F.lds", "/ recieve\nNAME F\n", None),
    ("a source of another kind", "src/db/notes.txt", "recieve\n", None),
]


@unittest.skipUnless((DATA / "spelling" / "corrections").is_file(), "lintian's spelling data is missing")
class CheckSpellingTest(unittest.TestCase):
    def run_check(self, relative: str, text: str):
        with tempfile.TemporaryDirectory() as work:
            root = pathlib.Path(work)
            (root / "src").mkdir()
            (root / "data" / "demo").mkdir(parents=True)
            path = root / relative
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8")
            return subprocess.run(
                [sys.executable, str(ROOT / "scripts" / "check-spelling"), str(root)],
                capture_output=True,
                text=True,
                check=False,
            )

    def test_cases(self):
        for what, relative, text, found in CASES:
            with self.subTest(what):
                result = self.run_check(relative, text)
                if found is None:
                    self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                else:
                    self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                    line, word = found
                    self.assertIn(f'{relative}:{line}: "{word}" should be', result.stdout)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
