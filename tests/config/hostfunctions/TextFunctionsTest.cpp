// Texts, formats, lists on variables, files, the debug output and dates of the rule formulas,
// on the configurator's interpreter with a real text table and a temporary data home.
#include "HostFixture.h"

#include "db/Cmdb.h"
#include "db/TextTables.h"
#include "platform/Folders.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>

namespace fendrel::config::test {
namespace {

namespace fs = std::filesystem;

// Each test has the module started, a text table registered as the translation table, and its own
// temporary data home.
class TextFunctionsTest : public HostFixture {
protected:
  void SetUp() override {
    HostFixture::SetUp();
    StartModule();
    // O7_TRAD is opened, indexed on Id and handed to TextTables before BV_Trad can read texts from
    // it.
    texts = &NewTable("tbTrad", "O7_TRAD");
    texts->Open();
    db::Cmdb_SetIndex(*texts, "Id");
    db::TextTables().tbTrad = texts;
    // home becomes the data home and temp the own temp folder. outside lies beside them but is
    // neither.
    fs::create_directories(files.Path() / "home");
    fs::create_directories(files.Path() / "temp");
    fs::create_directories(files.Path() / "outside");
    platform::SetDataHome(files.Path() / "home");
    platform::SetOwnTempFolder(files.Path() / "temp");
    // Allowed roots are cleared, so only the folders set here count.
    platform::ClearAllowedFileRoots();
  }
  void Write(const fs::path &path, const std::string &text) {
    // Binary mode writes the text byte for byte.
    std::ofstream out(path, std::ios::binary);
    out << text;
  }

  db::TK9Table *texts = nullptr;
  fendrel::test::TempDir files;
};

struct TCase {
  const char *formula;
  const char *printed; // ToQuotedString of the answer
};

// Formulas run in list order on one interpreter, so a setq in one case is seen by the later ones.
void ExpectCases(TextFunctionsTest &, lisp::TBvLispCore &lisp, const std::vector<TCase> &cases) {
  for (const TCase &c : cases)
    EXPECT_EQ(lisp::ToQuotedString(lisp.EvalString(c.formula)), c.printed) << c.formula;
}

TEST_F(TextFunctionsTest, TextsAndStrings) {
  // Uppercase and Lowercase change ASCII letters only, so à and À stay as they are. StringReplace
  // still matched both Città and CITTÀ. Replacement text is not scanned again: "aaa" with A
  // replaced by aa gives six a's. An empty pattern leaves the text unchanged. The "00" pattern is
  // a minimum, so 600 keeps three digits. An id without text, 99, answers x99.
  ExpectCases(*this, Lisp(),
              {
                  {"(BV_Trad 4)", "\"Città\""},
                  {"(bv_trad 4)", "\"Città\""},
                  {"(BV_TradL 2 4)", "\"City\""},
                  {"(BV_Trad 99)", "\"x99\""},
                  {"(BV_Uppercase \"città è abc\")", "\"CITTà è ABC\""},
                  {"(BV_Lowercase \"CITTÀ È ABC\")", "\"cittÀ È abc\""},
                  {"(BV_StringReplace \"Città CITTÀ x\" \"città\" \"Town\")", "\"Town Town x\""},
                  {"(BV_StringReplace \"abcabc\" \"\" \"z\")", "\"abcabc\""},
                  {"(BV_StringReplace \"aaa\" \"A\" \"aa\")", "\"aaaaaa\""},
                  {"(BV_FormatFloat \"0.00\" 2.675)", "\"2.68\""},
                  {"(BV_FormatFloat \"#,##0.0\" 1234567.89)", "\"1,234,567.9\""},
                  {"(BV_FormatFloat \"00\" 600)", "\"600\""},
                  // Guarded: a refused type answers nil after the warning.
                  {"(BV_Trad \"4\")", "nil"},
                  {"(BV_Uppercase 5)", "nil"},
                  {"(BV_FormatFloat 5 5)", "nil"},
              });
  // Unguarded: a wrong type raises and gives the void cell, unlike the guarded calls above, which
  // answer nil.
  EXPECT_EQ(Lisp().EvalString("(BV_StringReplace 1 \"a\" \"b\")"), lisp::VoidCell()) << "not guarded";
  EXPECT_EQ(Lisp().EvalString("(BV_Trad)"), lisp::VoidCell()) << "a wrong count always raises";
}

TEST_F(TextFunctionsTest, ListsHeldByVariables) {
  // BV_Append and BV_Cons take a variable and store the new list back into it, creating it when
  // unbound (NEWVAR). A list argument is spliced in; any other value is added as one element. l
  // and L name the same variable. BV_Remove drops every match. BV_Substn counts from 0 and ignores
  // an index past the end.
  ExpectCases(*this, Lisp(),
              {
                  {"(setq L nil) (BV_Append l 5)", "(5)"},
                  {"(BV_Append L (list 6 7))", "(5 6 7)"},
                  {"L", "(5 6 7)"},
                  {"(BV_Append L \"x\")", "(5 6 7 \"x\")"},
                  {"(BV_Cons 4 L)", "(4 5 6 7 \"x\")"},
                  {"L", "(4 5 6 7 \"x\")"},
                  {"(BV_Cons \"a\" NEWVAR)", "(\"a\")"},
                  {"NEWVAR", "(\"a\")"},
                  {"(BV_Remove 5 (list 5 1 5 2))", "(1 2)"},
                  {"(BV_Remove 5 (list 5 5))", "(nil)"}, // the empty list
                  {"(BV_Substn 1 \"b\" (list 1 2 3))", "(1 \"b\" 3)"},
                  {"(BV_Substn 5 9 (list 1 2 3))", "(1 2 3)"},
              });
  // The lists live as long as the variable, across evaluations and collections.
  Lisp().GC();
  // After a collection, the list held by L is still whole.
  EXPECT_EQ(Quoted("L"), "(4 5 6 7 \"x\")");
  // A local variable inside a function is appended to like a global.
  EXPECT_EQ(Quoted("(defun F (/ LOC) (setq LOC nil) (BV_Append LOC 1) (BV_Append LOC 2) LOC) (F)"), "(1 2)");
  EXPECT_EQ(Lisp().EvalString("(BV_Remove 1 nil)"), lisp::VoidCell()) << "nil is no sequence";
  // A variable holding an atom makes the call raise.
  EXPECT_EQ(Lisp().EvalString("(setq S 5) (BV_Append S 1)"), lisp::VoidCell()) << "an atom variable";
  EXPECT_EQ(Lisp().EvalString("(BV_Substn 0 nil (list 1))"), lisp::VoidCell());
}

TEST_F(TextFunctionsTest, FilesInsideTheAllowedFoldersOnly) {
  // One file inside the data home and one outside it, so every path rule is checked in both
  // directions.
  Write(files.Path() / "home" / "demo.txt", "demo");
  Write(files.Path() / "outside" / "secret.txt", "secret");
  const std::string outside = (files.Path() / "outside" / "secret.txt").string();
  const std::string copyOutside = (files.Path() / "outside" / "copy.txt").string();
  // Names resolve inside the data home, and FileExists matches them ignoring case. "." is a
  // folder, not a file, so it answers nil.
  ExpectCases(*this, Lisp(),
              {
                  {"(BV_FileExists \"demo.txt\")", "T"},
                  {"(BV_FileExists \"DEMO.TXT\")", "T"},
                  {"(BV_FileExists \"missing.txt\")", "nil"},
                  {"(BV_FileExists \".\")", "nil"},
                  {"(BV_CopyFile \"demo.txt\" \"copy.txt\")", "T"},
                  {"(BV_CopyFile \"missing.txt\" \"copy2.txt\")", "nil"},
              });
  // The copy holds the source's text.
  std::ifstream copied(files.Path() / "home" / "copy.txt");
  std::string text;
  copied >> text;
  EXPECT_EQ(text, "demo");
  // All four are refused with nil: an absolute path outside, a relative path climbing out with
  // ..\, a source outside and a target outside.
  EXPECT_EQ(Run("(BV_FileExists \"" + outside + "\")"), "nil");
  EXPECT_EQ(Run("(BV_FileExists \"..\\\\outside\\\\secret.txt\")"), "nil");
  EXPECT_EQ(Run("(BV_CopyFile \"" + outside + "\" \"stolen.txt\")"), "nil");
  EXPECT_EQ(Run("(BV_CopyFile \"demo.txt\" \"" + copyOutside + "\")"), "nil");
  // None of the refused copies leaves a file behind.
  EXPECT_FALSE(fs::exists(files.Path() / "home" / "stolen.txt"));
  EXPECT_FALSE(fs::exists(copyOutside));
  int leftovers = 0;
  // Counts files in home that are neither demo.txt nor named with copy, so a leftover temporary
  // file from copying would show up.
  for (const auto &entry : fs::directory_iterator(files.Path() / "home"))
    leftovers += entry.path().filename().string().find("copy") == std::string::npos &&
                 entry.path().filename() != "demo.txt";
  EXPECT_EQ(leftovers, 0) << "no temporary copy left behind";
}

TEST_F(TextFunctionsTest, DebugMessagesOnlyWithAnErrorHandler) {
  // With no error handler, BV_DebugMsg writes nothing, not even a warning.
  Lisp().OnError = nullptr;
  EXPECT_EQ(Run("(BV_DebugMsg \"first\")"), "nil");
  EXPECT_TRUE(warnings.empty());
  std::vector<std::string> errors;
  // The handler receives the message with the source name and a null cell.
  Lisp().OnError = [&](const std::string &message, lisp::TBvCell *cell) {
    errors.push_back(message);
    EXPECT_EQ(cell, nullptr);
  };
  // The source name set here appears in both the error message and the warning.
  Lisp().SetSource("F_DEBUG");
  EXPECT_EQ(Run("(BV_DebugMsg \"second\")"), "nil");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "F=(F_DEBUG):  second");
  ASSERT_FALSE(warnings.empty());
  EXPECT_EQ(warnings.back(), "LispWarning(F_DEBUG): second") << "the text alone, as every warning is written";
}

TEST_F(TextFunctionsTest, Dates) {
  // Serial 0 decodes to 1899-12-30. A day has 86400000 ms, so 0.5 / 86400000 adds half a
  // millisecond and compares equal (0), while 2 ms compares less (-1). Years run from 1 to 9999:
  // year 0 is refused, and -700000 decodes to all zeros. Month 13, 29 February 2023 and hour 24
  // answer nil. zzz prints milliseconds as three digits.
  ExpectCases(
      *this, Lisp(),
      {
          {"(BV_DecodeDateTime (BV_EncodeDateTime 2024 2 29 13 45 30 250))", "(2024 2 29 13 45 30 250)"},
          {"(BV_DecodeDateTime (BV_EncodeDateTime 1 1 1 0 0 0 0))", "(1 1 1 0 0 0 0)"},
          {"(BV_DecodeDateTime (BV_EncodeDateTime 9999 12 31 23 59 59 999))", "(9999 12 31 23 59 59 999)"},
          {"(BV_DecodeDateTime 0)", "(1899 12 30 0 0 0 0)"},
          {"(BV_DecodeDateTime -700000)", "(0 0 0 0 0 0 0)"},
          {"(BV_DecodeDateTime 1e300)", "nil"},
          {"(BV_EncodeDateTime 2024 13 1 0 0 0 0)", "nil"},
          {"(BV_EncodeDateTime 2024 65537 1 0 0 0 0)", "nil"},
          {"(BV_EncodeDateTime 2023 2 29 0 0 0 0)", "nil"},
          {"(BV_EncodeDateTime 2024 1 1 24 0 0 0)", "nil"},
          {"(BV_EncodeDateTime 0 1 1 0 0 0 0)", "nil"},
          {"(BV_CompareDateTime 45000.0 (+ 45000.0 (/ 0.5 86400000.0)))", "0"},
          {"(BV_CompareDateTime 45000.0 (+ 45000.0 (/ 2.0 86400000.0)))", "-1"},
          {"(BV_CompareDateTime 45001 45000)", "1"},
          {"(BV_FormatDateTime \"yyyy-mm-dd hh:nn:ss.zzz\" (BV_EncodeDateTime 2024 3 5 7 8 9 10))",
           "\"2024-03-05 07:08:09.010\""},
      });
  // A real where an integer part is expected raises instead of answering nil.
  EXPECT_EQ(Lisp().EvalString("(BV_EncodeDateTime 2024 1 1.5 0 0 0 0)"), lisp::VoidCell())
      << "a real day raises the operand error";
  // A number given as the format raises as well.
  EXPECT_EQ(Lisp().EvalString("(BV_FormatDateTime 1 2)"), lisp::VoidCell());
}

} // namespace
} // namespace fendrel::config::test
