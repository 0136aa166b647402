// The string, conversion, output, memory and debug built-ins, case by case.
#include "BuiltinCases.h"

#include "lisp/builtins/BuiltinTable.h"
#include "platform/RegionalSettings.h"

#include <clocale>
#include <deque>
#include <functional>

namespace fendrel::lisp::test {
namespace {

// Case tables for the string, conversion, output, memory and debug built-ins, with the same row
// format as the other built-in tests. Some tests also read the fixture's record of printed texts,
// switch the locale and regional settings, or install a recording debug host on the core. The last
// test checks the registration rows from index 86 up to kBuiltinCount.
class StringsTest : public CaseTableFixture {};

TEST_F(StringsTest, Strings) {
  // Lengths and positions count characters, not bytes ("àèì" has length 3). substr and pos start
  // at 1, and pos answers 0 both for no match and for an empty pattern. A start of -2 with length
  // 2 still gives "ab", and a start past the end gives "". strcase's result prints quoted and has
  // strlen 4, yet strcat gives the plain AB.
  Check({
      {R"((strcat "ab" 1 "c"))", "ab1c"},
      {R"((strcat))", ""},
      {R"((strcat "x" 2.5 nil))", "x2.5nil"},
      {R"((strlen "abc"))", "3"},
      {R"((strlen "àèì"))", "3"},
      {R"((strlen ""))", "0"},
      {R"((strlen 5))", "", "STRLEN:Operando 5 non valido in (5)"},
      {R"((strcase "ab" T))", "\"AB\""},
      {R"((strlen (strcase "ab" T)))", "4"},
      {R"((strcat (strcase "ab" T)))", "AB"},
      {R"((strcase "AbC"))", "\"abc\""},
      {R"((strcase "àbc" 1))", "\"ÀBC\""},
      {R"((strcase "AB" nil))", "\"ab\""},
      {R"((strcase 5))", "", "STRCASE:Operando 5 non valido in (5)"},
      {R"((strcase "a" T T))", "", "STRCASE:numero di argomenti errato : \"(\"a\" T T)\""},
      {R"((substr "abcdef" 2 3))", "bcd"},
      {R"((substr "abcdef" 4))", "def"},
      {R"((substr "abcdef" -2 2))", "ab"},
      {R"((substr "abcdef" 9))", ""},
      {R"((substr "abcdef" 5 -1))", ""},
      {R"((substr "àèìòù" 2 2))", "èì"},
      {R"((substr "abc" 0))", "", "SUBSTR:Operando 0 non valido in (\"abc\" 0)"},
      {R"((substr "abc" 1.5))", "", "SUBSTR:Operando 1.5 non valido in (\"abc\" 1.5)"},
      {R"((pos "cd" "abcdef"))", "3"},
      {R"((pos "x" "abcdef"))", "0"},
      {R"((pos "" "abc"))", "0"},
      {R"((pos "sì" "però sì"))", "6"},
      {R"((pos "a"))", "", "POS:numero di argomenti errato : \"(\"a\")\""},
      {R"((strlsort '("pear" "Apple" "banana" "apple")))", "(\"Apple\" \"apple\" \"banana\" \"pear\")"},
      {R"((strlsort '("b" 1)))", "", "STRLSORT:Operando 1 non valido in ((QUOTE (\"b\" 1)))"},
      {R"((strlsort "abc"))", "", "STRLSORT:Operando \"abc\" non valido in (\"abc\")"},
  });
}

TEST_F(StringsTest, Conversion) {
  // atoi rounds, so "12.6" gives 13, and a comma ends the number, so "1,5" reads as 0 for both
  // atoi and atof. In rtos, mode 2 is fixed-point and mode 1 is an exponent with three digits, and
  // the precision defaults to 2. 9.99 at two digits rounds up to 1.0E+001, and -0.001 prints as
  // "0.00" with no sign. chr 321 gives the same as chr 65, since 321 - 256 = 65.
  Check({
      {R"((atoi "12.6"))", "13"},
      {R"((atoi " 2.5 "))", "2"},
      {R"((atoi "1e3"))", "1000"},
      {R"((atoi "abc"))", "0"},
      {R"((atoi 5))", "", "ATOI:Operando 5 non valido in (5)"},
      {R"((atof "1.25"))", "1.25"},
      {R"((atof "-3"))", "-3"},
      {R"((atof "x"))", "0"},
      {R"((atof "1,5"))", "0"},
      {R"((itoa -42))", "-42"},
      {R"((itoa 1.5))", "", "ITOA:Operando 1.5 non valido in (1.5)"},
      {R"((itoa 1 2))", "", "ITOA:numero di argomenti errato : \"(1 2)\""},
      {R"((rtos 3.14159 2 3))", "3.142"},
      {R"((rtos 2 2))", "2.00"},
      {R"((rtos 12.5 2 0))", "13"}, // halves round away from zero
      {R"((rtos 0.125 2 2))", "0.13"},
      {R"((rtos 2.675 2 2))", "2.67"}, // the double is just below 2.675
      {R"((rtos -0.001 2 2))", "0.00"},
      {R"((rtos 1234.5 1 2))", "1.2E+003"},
      {R"((rtos 1234.5 1 4))", "1.235E+003"},
      {R"((rtos 0.00012 1 3))", "1.20E-004"},
      {R"((rtos 9.99 1 2))", "1.0E+001"},
      {R"((rtos "1" 2))", "", "RTOS:Operando \"1\" non valido in (\"1\" 2)"},
      {R"((rtos 1))", "", "RTOS:numero di argomenti errato : \"(1)\""},
      {R"((chr 65))", "A"},
      {R"((chr 321))", "A"},
      {R"((chr 0))", ""},
      {R"((chr -5))", ""},
      {R"((chr 128))", "€"},
      {R"((chr 232))", "è"},
      {R"((ascii "A"))", "65"},
      {R"((ascii "€uro"))", "128"},
      {R"((ascii "è"))", "232"},
      {R"((ascii "Ω"))", "63"},
      {R"((ascii ""))", "0"},
      {R"((ascii 65))", "", "ASCII:Operando 65 non valido in (65)"},
      {R"((chr "A"))", "", "CHR:Operando \"A\" non valido in (\"A\")"},
  });
}

// Numbers are printed and read the same whatever the process locale; rtos and the printer
// apply the user's decimal separator themselves.
TEST_F(StringsTest, NumberFormsDoNotDependOnTheProcessLocale) {
  // Copies the current locale name, because the pointer setlocale returns may be overwritten by
  // the next call.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  ASSERT_NE(std::setlocale(LC_ALL, "it_IT.UTF-8"), nullptr)
      << "the it_IT.UTF-8 locale must be installed (scripts/setup generates it)";
  // The process locale uses a comma, but the regional settings still say ".", so the outputs use
  // ".".
  Check({
      {R"((rtos 3.14159 2 3))", "3.142"},
      {R"((rtos 1234.5 1 2))", "1.2E+003"},
      {R"((strcat 2.5 (atof "0.25")))", "2.50.25"},
  });
  platform::RegionalSettings italian;
  ASSERT_TRUE(platform::ReadRegionalSettingsOf("it_IT.UTF-8", italian));
  // The second block only means something if the named locale's separator really is ",".
  ASSERT_EQ(italian.decimalSeparator, ",");
  platform::SetCurrentRegionalSettings(italian);
  // Now the regional comma appears in rtos output and printed REALs, while atof still reads "1.5"
  // with the point.
  Check({
      {R"((rtos 3.14159 2 3))", "3,142"},
      {R"((rtos 1234.5 1 2))", "1,2E+003"},
      {R"((rtos 7 2 0))", "7"},
      {R"((atof "1.5"))", "1,5"}, // read with the point, printed with the comma
      {R"((atoi "1,5"))", "0"},
  });
  // Puts the process locale back as it was before the test.
  std::setlocale(LC_ALL, previous.c_str());
}

TEST_F(StringsTest, OutputGoesToThePrintEvent) {
  // value is the printed result of the form, and printed lists, in order, the texts OnPrint
  // received.
  struct TPrintCase {
    const char *text;
    const char *value;
    std::vector<std::string> printed;
  };
  // "\\n" is a backslash and an n: print and terpri append those two characters, not a newline.
  // write-char prints only the first character but returns the whole string. write-line prints its
  // argument's printed form, quoted for a string, and returns the text.
  const std::vector<TPrintCase> cases = {
      {R"((princ "a b"))", "", {"a b"}},
      {R"((princ 2.5))", "", {"2.5"}},
      {R"((princ))", "", {}},
      {R"((princ nosuchvariable))", "", {"nil"}},
      {R"((print "a"))", "", {"\"a\"\\n"}},
      {R"((terpri))", "", {"\\n"}},
      {R"((ver))", "nil", {"K9Lisp release 5.08\\n", "31-gen-05 Zelvoro Software - Lecco\\n"}},
      {R"((write-char "xyz"))", "xyz", {"x"}},
      {R"((write-char "èa"))", "èa", {"è"}},
      {R"((write-line "abc"))", "abc", {"\"abc\""}},
      {R"((write-line 12))", "12", {"12"}},
  };
  for (const TPrintCase &c : cases) {
    // Cleared for each case, so the comparison sees only that form's output.
    printed.clear();
    Check({{c.text, c.value}});
    EXPECT_EQ(printed, c.printed) << c.text;
  }
  Check({{"(write-char)", "", "WRITE-CHAR:numero di argomenti errato : \"nil\""}});
  Check({{R"((write-line "a" "b" "c"))", "",
          "WRITE-LINE:numero di argomenti errato : \"(\"a\" \"b\" \"c\")\""}});
}

TEST_F(StringsTest, MemoryStatistics) {
  printed.clear();
  // (mem) answers nil and prints one line giving the cell count and that count times CellSize.
  EXPECT_EQ(core.EvalString("(mem)"), NilCell());
  ASSERT_EQ(printed.size(), 1u);
  const int count = Cmm().CellCount();
  EXPECT_EQ(printed[0], std::to_string(count) + " celle, " +
                            std::to_string(count * TBvCellMemoryManager::CellSize()) + " bytes.");

  // With an argument, mem instead returns a two-element list of the same two numbers.
  TBvCell *pair = core.EvalString("(mem 1)");
  ASSERT_NE(pair, nullptr);
  ASSERT_EQ(CellListLength(pair), 2);
  const TBvCell *cells = pair->Car();
  const TBvCell *bytes = pair->Cdr()->Car();
  ASSERT_TRUE(cells->IsType(TBvCellType::Int) && bytes->IsType(TBvCellType::Int));
  // More than 117 cells already exist after setup.
  EXPECT_GT(cells->IntValue(), 117);
  EXPECT_EQ(bytes->IntValue(), cells->IntValue() * TBvCellMemoryManager::CellSize());

  Check({{"(gc)", "nil"}});
  // atoms-family needs an argument; with none, the message quotes "nil".
  Check({{"(atoms-family)", "", "ATOMS-FAMILY:numero di argomenti errato : \"nil\""}});
  Run("(setq myvariable 5) (defun myfunction () 1)");
  const std::string atoms = Run("(atoms-family 0)");
  for (const char *name :
       {"\"STRCAT\"", "\"WRITE-LINE\"", "\"DEBUGSTOP\"", "\"MYFUNCTION\"", "\"PI\"", "\"MYVARIABLE\""})
    EXPECT_NE(atoms.find(name), std::string::npos) << name;
  // The names come back as quoted strings: built-ins, PI, user variables and user functions, but
  // no type constants or values, with built-ins before user definitions.
  EXPECT_EQ(atoms.find("\"INT\""), std::string::npos);               // type constants are no atoms
  EXPECT_EQ(atoms.find("\"2.0\""), std::string::npos);               // nor are values
  EXPECT_LT(atoms.find("\"STRCAT\""), atoms.find("\"MYFUNCTION\"")); // pool order
}

TEST_F(StringsTest, DebugBuiltinsPostThroughTheHost) {
  // Names are matched in any case. With no host set, the call returns 1 and nothing else happens.
  Check({{"(DebugStart)", "1"}}); // no host: nothing happens
  // Records each posted call without running it; Wait and Resume do nothing.
  struct TRecordingHost : IBvDebugPauseHost {
    void Post(std::function<void()> call) override { posted.push_back(std::move(call)); }
    void Wait() override {}
    void Resume() override {}
    std::deque<std::function<void()>> posted;
  } host;
  core.SetDebugPauseHost(&host);
  Check({{"(debugstop)", "1"}}); // outside a pause: nothing posted
  EXPECT_TRUE(host.posted.empty());
  Check({{"(debugstart)", "1"}});
  // debugstart posts exactly one call to the host.
  EXPECT_EQ(host.posted.size(), 1u);
  // Detaches the host before the local host object is destroyed, so the core is left holding no
  // pointer to it.
  core.SetDebugPauseHost(nullptr);
}

TEST_F(StringsTest, RegistrationRowsOfTheseFamilies) {
  const auto &table = BuiltinTable();
  EXPECT_STREQ(table[89].help, "(substr initial_position [stop_number])");
  EXPECT_STREQ(table[106].help, "(ascii number)");
  // The name is stored with this mixed case, and Lookup below uses the stored name.
  EXPECT_STREQ(table[114].name, "Write-line");
  // Starts at 86, the first index after the rows the numbers tests check, and covers the rest of
  // the table.
  for (int i = 86; i < kBuiltinCount; ++i) {
    ASSERT_NE(table[static_cast<std::size_t>(i)].fn, nullptr) << table[static_cast<std::size_t>(i)].name;
    TBvCell *cell = Cmm().Lookup(table[static_cast<std::size_t>(i)].name, kLookupSubr);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->Help(), table[static_cast<std::size_t>(i)].help);
  }
}

} // namespace
} // namespace fendrel::lisp::test
