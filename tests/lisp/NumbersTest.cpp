// Built-ins for numbers, comparison and predicates, the printed form of numbers, and the rows
// of the registration table for numbers, comparison, variables, lists, functions and control.
#include "BuiltinCases.h"

#include "lisp/builtins/BuiltinTable.h"

#include <clocale>
#include <string>

namespace fendrel::lisp::test {
namespace {

// The same case-table rows as the list tests cover arithmetic, one-operand functions, bit
// operations, comparison and predicates. Two further tests do not use the tables. One switches the
// process locale to a comma separator and shows that numbers print with the program's regional
// settings alone. The other checks the first 86 rows of the registration table, in order, against
// their names and help texts.
class NumbersTest : public CaseTableFixture {};

// Integer overflow and integer range errors share this text, e.g. (+ 2147483647 1) and (fix
// 2500000000).
constexpr const char *kIntError = "Errore di eccezione"; // integer overflow and range errors
// Reported for (/ 1 0), (rem 5 0), (expt 0 -1) and (log 0).
constexpr const char *kZeroDivide = "Floating point division by zero";
// Reported for (/ 0 0), a square root of a negative number, asin or acos outside [-1, 1], and (log
// -1).
constexpr const char *kInvalid = "Invalid floating point operation";
// Reported for (exp 1000).
constexpr const char *kOverflow = "Floating point overflow";

TEST_F(NumbersTest, Arithmetic) {
  // A REAL result with a whole value types as INT: 0.5 + 0.5 gives INT and 2.5 × 4 gives INT, but
  // 50000 × 50000 = 2500000000 is above 2147483647 and stays REAL, while integer addition past
  // that limit raises. (- 5) answers 5. Worked rem cases: 7/4 = 1.75 rounds to 2, so (1.75 - 2) ×
  // 4 = -1; 7/2 = 3.5 rounds to even 4, so (3.5 - 4) × 2 = -1; 9/4 = 2.25 rounds to 2, so 0.25 × 4
  // = 1.
  Check({
      {"(+ 0.1 0.2)", "0.3"},
      {"(type (+ 0.1 0.2))", "REAL"},
      {"(type (+ 0.5 0.5))", "INT"},
      {"(type (* 2.5 4))", "INT"},
      {"(* 50000 50000)", "2500000000"},
      {"(type (* 50000 50000))", "REAL"},
      {"(+ 2147483647 1)", "", kIntError, "((+ 2147483647 1))"},
      {"(- -2147483648 1)", "", kIntError},
      {"(- 5)", "5"},
      {"(- 10 2 3)", "5"},
      {"(- 1 0.5)", "0.5"},
      {"(/ 1 2)", "0.5"},
      {"(type (/ 4 2))", "INT"},
      {"(/ 10 4 5)", "0.5"},
      {"(/ 1 0)", "", kZeroDivide, "((/ 1 0))"},
      {"(/ 0 0)", "", kInvalid},
      {"(+)", "", "ADD:Operando nil non valido", "<none>"},
      {"(+ 1 \"a\")", "", "ADD:Operando \"a\" non valido in (1 \"a\")"},
      {"(- 1 \"a\")", "", "SUB:Operando \"a\" non valido"},
      {"(* nil 2)", "", "MUL:Operando nil non valido"},
      {"(/ 2 \"a\")", "", "DIV:Operando \"a\" non valido"},
      // rem divides and keeps (q - n) x d, n being the quotient rounded to even.
      {"(rem 7 4)", "-1"},
      {"(rem 7 2)", "-1"},
      {"(rem 8 3)", "-1"},
      {"(rem 9 4)", "1"},
      {"(type (rem 9 4))", "INT"},
      {"(rem 7.5 2)", "-0.5"},
      {"(rem 7)", "7"},
      {"(rem 5 0)", "", kZeroDivide},
      {"(rem 5 \"a\")", "", "REM:Operando \"a\" non valido"},
  });
}

TEST_F(NumbersTest, OneOperandFunctions) {
  Check({
      {"(1+ 1)", "2"},
      {"(1+ 1.5)", "2.5"},
      {"(1- 0)", "-1"},
      {"(type (1- 0.5))", "REAL"},
      {"(1+ 2147483647)", "", kIntError},
      {"(1- -2147483648)", "", kIntError},
      {"(setq n 4) (1+ 'n)", "5"}, // a symbol counts as its number
      {"(1+ 'unbound)", "1"},
      {"(1+ \"a\")", "", "1+:Operando \"a\" non valido in (\"a\")"},
      {"(1+)", "", "1+:numero di argomenti errato", "<none>"},
      {"(1- 1 2)", "", "1-:numero di argomenti errato"},
      {"(~ 0)", "-1"},
      {"(~ 5)", "-6"},
      {"(~ 1.6)", "-3"},
      {"(abs -3)", "3"},
      {"(abs -2.5)", "2.5"},
      {"(abs -2147483648)", "-2147483648"},
      {"(sin 0)", "0"},
      {"(sin pi)", "0"}, // snapped to zero
      {"(cos pi)", "-1"},
      {"(type (cos 0))", "REAL"},
      {"(tan 0)", "0"},
      {"(acos 1)", "0"},
      {"(asin 2)", "", kInvalid},
      {"(acos -1.5)", "", kInvalid},
      {"(atan 1)", "0.785398163397448"},
      {"(atan 1 0)", "1.5707963267949"},
      {"(atan 0 -1)", "3.14159265358979"},
      {"(atan 1 2 3)", "", "ATAN:numero di argomenti errato : \"(1 2 3)\"", "(1 2 3)"},
      {"(atan \"a\")", "", "ATAN:Operando \"a\" non valido in (\"a\")"},
      {"(exp 0)", "1"},
      {"(exp 1)", "2.71828182845905"},
      {"(exp 1000)", "", kOverflow},
      {"(expt 2 10)", "1024"},
      {"(type (expt 2 10))", "REAL"},
      {"(expt 2 0.5)", "1.4142135623731"},
      {"(expt -8 0.5)", "", kInvalid},
      {"(expt 0 -1)", "", kZeroDivide},
      {"(expt 2)", "", "EXPT:numero di argomenti errato : \"(2)\""},
      {"(fix 2.7)", "2"},
      {"(fix -2.7)", "-2"},
      {"(fix (* 50000 50000))", "", kIntError},
      {"(fix \"a\")", "", "FIX:Operando \"a\" non valido"},
      {"(type (float 1))", "REAL"},
      {"(float \"a\")", "", "FLOAT:Operando \"a\" non valido"},
      {"(log 1)", "0"},
      {"(log 0)", "", kZeroDivide},
      {"(log -1)", "", kInvalid},
      {"(sqrt 16)", "4"},
      {"(type (sqrt 16))", "REAL"},
      {"(sqrt -1)", "", kInvalid},
      {"(sqrt 1 2)", "", "SQRT:numero di argomenti errato"},
  });
}

TEST_F(NumbersTest, BitsAndExtremes) {
  // With no operands, logand and logior give 0. Only the low five bits of the shift count are
  // used: 33 & 31 = 1, so 1 shifted gives 2, and -1 & 31 = 31, so 1 << 31 gives -2147483648. max
  // and min type as REAL even when all operands are INT, and (max) is 0.
  Check({
      {"(logand)", "0"},
      {"(logand 12 10)", "8"},
      {"(logior 12 10)", "14"},
      {"(logand 7 2.6)", "3"}, // REAL operands are rounded
      {"(logior)", "0"},
      {"(logior 1 \"a\")", "", "LOGIOR:Operando \"a\" non valido"},
      {"(lsh 1 4)", "16"},
      {"(lsh 1 33)", "2"}, // only the low five bits of the count
      {"(lsh 1 -1)", "-2147483648"},
      {"(lsh 1.5 2)", "", "LSH:Operando 1.5 non valido in (1.5 2)"},
      {"(lsh 1)", "", "LSH:numero di argomenti errato : \"(1)\""},
      {"(max 1 2)", "2"},
      {"(type (max 1 2))", "REAL"},
      {"(type (min 1 2))", "REAL"},
      {"(max)", "0"},
      {"(type (max))", "REAL"},
      {"(min 3 -1.5 2)", "-1.5"},
      {"(max 1 \"a\")", "", "MAX:Operando \"a\" non valido"},
  });
}

TEST_F(NumbersTest, ComparisonAndEquality) {
  // The ordering operators take exactly two arguments. Strings compare by character codes, so "B"
  // (66) comes before "a" (97). A string against a number counts as 0, so 1 > "a". With a
  // precision, equal takes the difference: |1.5 - 1.55| = 0.05 ≤ 0.1 gives T, |1 - 3| = 2 > 1
  // gives nil. eq equates lists of equal content but never two symbols.
  Check({
      {"(< 1 2)", "T"},
      {"(< 2 1)", "nil"},
      {"(> 2 1.5)", "T"},
      {"(<= 2 2)", "T"},
      {"(>= 1 2)", "nil"},
      {"(/= 1 2)", "T"},
      {"(/= 1 1.0)", "nil"},
      {"(< \"a\" \"b\")", "T"},
      {"(< \"B\" \"a\")", "T"}, // by character codes
      {"(>= \"ab\" \"a\")", "T"},
      {"(/= \"a\" \"a\")", "nil"},
      {"(< 1 \"a\")", "nil"}, // the text counts as 0
      {"(> 1 \"a\")", "T"},
      {"(< nil 1)", "nil"},
      {"(< 1)", "", "<:argomenti \"(1)\" insufficienti.", "(1)"},
      {"(> 1 2 3)", "", ">:Troppi argomenti \"(1 2 3)\"", "(1 2 3)"},
      {"(= 1 (float 1))", "T"},
      {"(= nil nil)", "T"},
      {"(= 1 nil)", "nil"},
      {"(= (type 1) (type 2))", "T"},
      {"(/= (type 1) (type 1.5))", "T"},
      {"(equal 1 (float 1))", "nil"}, // the types differ
      {"(equal 1.5 1.55 0.1)", "T"},
      {"(equal 1 3 1)", "nil"},
      {"(equal \"abc\" \"ABC\" 0)", "T"},
      {"(equal 1 2 \"x\")", "", "EQUAL:Operando \"x\" non valido"},
      {"(equal 1)", "", "EQUAL:numero di argomenti errato : \"(1)\""},
      {"(eq 1 1)", "T"},
      {"(eq \"a\" \"A\")", "nil"},
      {"(eq (list 1 2) (list 1 2))", "T"},
      {"(eq 'a 'a)", "nil"}, // symbols are never equal
      {"(eq 1)", "", "EQ:numero di argomenti errato : \"(1)\""},
  });
}

TEST_F(NumbersTest, Predicates) {
  // atom of nil is T while listp of nil is nil. With no arguments, the arity message quotes "nil"
  // as the argument text.
  Check({
      {"(null nil)", "T"},
      {"(null 1)", "nil"},
      {"(null)", "", "NULL:numero di argomenti errato : \"nil\""},
      {"(atom 1)", "T"},
      {"(atom nil)", "T"},
      {"(atom '(1))", "nil"},
      {"(atom 1 2)", "", "ATOM:numero di argomenti errato : \"(1 2)\""},
      {"(listp '(1))", "T"},
      {"(listp 1)", "nil"},
      {"(listp nil)", "nil"},
      {"(boundp x)", "nil"},
      {"(setq x 1) (boundp x)", "T"},
      {"(numberp 1.5)", "T"},
      {"(numberp \"1\")", "nil"},
      {"(numberp nil)", "nil"},
      {"(minusp -1)", "T"},
      {"(minusp 0)", "nil"},
      {"(minusp \"a\")", "", "MINUSP:Operando \"a\" non valido in (\"a\")"},
      {"(zerop 0.0)", "T"},
      {"(zerop 0.5)", "nil"},
      {"(zerop 1 2)", "", "ZEROP:numero di argomenti errato"},
  });
}

// Restores the C locale however the test ends.
struct TLocaleGuard {
  // Runs on every exit from the test, including a failed ASSERT that returns early, so later tests
  // start in the C locale.
  ~TLocaleGuard() { std::setlocale(LC_ALL, "C"); }
};

// Numbers print with the regional decimal separator the program applies itself, never with the
// process locale's.
TEST_F(NumbersTest, PrintedFormIgnoresTheProcessLocale) {
  // Declared before the locale is changed, so the restore covers every path after the change.
  TLocaleGuard guard;
  ASSERT_NE(std::setlocale(LC_ALL, "it_IT.UTF-8"), nullptr)
      << "the it_IT.UTF-8 locale must be installed (scripts/setup generates it)";
  // Checks that the process locale really uses a comma, so that printing "." afterwards proves the
  // process locale was ignored.
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  // Each form has its expected output under a "." separator and under a "," separator. Outputs
  // with no fraction are the same in both.
  struct Form {
    const char *text;
    const char *dot;
    const char *comma;
  } forms[] = {
      {"(/ 1 4)", "0.25", "0,25"},
      {"(- 0 (/ 1 4))", "-0.25", "-0,25"},
      {"(/ 1 3)", "0.333333333333333", "0,333333333333333"},
      {"(/ 1 3000)", "0.000333333333333333", "0,000333333333333333"},
      {"(/ 1 30000)", "3.33333333333333E-5", "3,33333333333333E-5"},
      {"(expt 10 14)", "100000000000000", "100000000000000"},
      {"(expt 10 15)", "1E15", "1E15"},
      {"(* 1.5 (expt 10 20))", "1.5E20", "1,5E20"},
      {"(* 50000 50000)", "2500000000", "2500000000"},
      {"(* 1.5 1000)", "1500", "1500"},
      {"(- 0 123456789)", "-123456789", "-123456789"},
      {"pi", "3.14159265358979", "3,14159265358979"},
  };
  // First pass: the process locale uses a comma, but the fixture's regional settings say ".", and
  // the outputs must follow the settings. The expected texts show 15 significant digits, whole
  // REALs without a fraction (1500), and exponent form from 1E15 and for 1/30000.
  for (const Form &f : forms)
    EXPECT_EQ(Run(f.text), f.dot) << f.text;
  platform::RegionalSettings italian;
  ASSERT_TRUE(platform::ReadRegionalSettingsOf("it_IT.UTF-8", italian));
  // Makes the separators read from the named locale current, so the second pass expects the comma
  // forms.
  platform::SetCurrentRegionalSettings(italian);
  for (const Form &f : forms)
    EXPECT_EQ(Run(f.text), f.comma) << f.text;
  // No form may report an error in either pass.
  EXPECT_TRUE(errors.empty());
}

// The rows of the registration table for numbers, comparison, variables, lists, functions and
// control, with their help texts as the system stores them.
TEST_F(NumbersTest, RegistrationRows) {
  // Row holds a built-in name and its stored help text; an empty help means the row has none.
  struct Row {
    const char *name;
    const char *help;
  } rows[] = {
      {"=", "(= arg1 arg2)"},
      {"<", "(< arg1 arg2)"},
      {">", "(> arg1 arg2)"},
      {"<=", "(<= arg1 arg2)"},
      {">=", "(>= arg1 arg2)"},
      {"/=", "(/= arg1 arg2)"},
      {"eq", "(eq arg1 arg2)"},
      {"equal", "(equal arg1 arg2 [precision])"},
      {"null", "(null arg)"},
      {"+", "(+ number1..numbern)"},
      {"-", "(- number1..numbern)"},
      {"*", "(* number1..numbern)"},
      {"/", "(/ number1..numbern)"},
      {"1+", "(1+ number)"},
      {"1-", "(1- number)"},
      {"~", "(~ number)"},
      {"abs", "(abs number)"},
      {"sin", "(sin number)"},
      {"cos", "(cos number)"},
      {"tan", "(tan number)"},
      {"asin", "(asin number)"},
      {"acos", "(acos number)"},
      {"atan", "(atan number [arg2])"},
      {"exp", "(exp number)"},
      {"expt", "(expt base exponent)"},
      {"fix", "(fix number)"},
      {"float", "(float number)"},
      {"log", "(log number)"},
      {"logand", "(logand number1 number2)"},
      {"logior", "(logior number1 number2)"},
      {"lsh", ""},
      {"max", "(max numbers)"},
      {"min", "(min numbers)"},
      {"rem", ""},
      {"sqrt", "(sqrt number)"},
      {"minusp", "(minusp arg)"},
      {"zerop", "(zorop arg)"},
      {"listp", "(listp arg)"},
      {"boundp", "(boundp arg)"},
      {"numberp", "(numberp arg)"},
      {"atom", ""},
      {"type", ""},
      {"set", "(set symbolstring symbolvalue ...)"},
      {"setq", "(setq symbol value..."},
      {"car", "(car arg)"},
      {"cdr", "(cdr arg)"},
      {"caar", "(caar arg)"},
      {"cadr", "(cadr arg)"},
      {"cdar", "(cdar arg)"},
      {"cddr", "(cddr arg)"},
      {"caaar", "(caaar arg)"},
      {"caadr", "(caadr arg)"},
      {"cadar", "(cadar arg)"},
      {"cdaar", "(cdaar arg)"},
      {"caddr", "(caddr arg)"},
      {"cdadr", "(cdadr arg)"},
      {"cddar", "(cddar arg)"},
      {"cdddr", "(cdddr arg)"},
      {"list", "(list arg1..argn)"},
      {"quote", "(quote arg1..argn)"},
      {"append", "(append list1 list2)"},
      {"cons", "(cons atom list)"},
      {"last", "(last arg)"},
      {"length", "(length arg)"},
      {"nth", "(not number list)"},
      {"reverse", "(reverse list)"},
      {"assoc", "(assoc arg1 assoclist)"},
      {"member", "(member arg1 list)"},
      {"subst", "(subst old_value new_value list)"},
      {"mapcar", "(mapcar operator|funnction list)"},
      {"eval", "(eval arg)"},
      {"apply", "(apply function list)"},
      {"read", "(read arg)"},
      {"lambda", ""},
      {"defun", "(defun funcname (arg1..argn / loc..locn) bodylist)"},
      {"and", "(and cond1..condn)"},
      {"or", "(or cond1..condn)"},
      {"not", "(not condition)"},
      {"if", "(if condition action alternative)"},
      {"cond", "(cond (cond1 action1)..(condn actionn))"},
      {"progn", "(progn arg1..argn)"},
      {"foreach", "(foreach listelem list bodylist)"},
      {"repeat", "(repeat number bodylist)"},
      {"while", "(while condition bodylist)"},
      {"quit", ""},
      {"exit", ""},
  };
  // Rows are compared by position, so the table's order is part of what is tested.
  const auto &table = BuiltinTable();
  // The table's later rows, from index 86 on, are checked by the strings tests.
  ASSERT_EQ(std::size(rows), 86u);
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_STREQ(table[i].name, rows[i].name) << "row " << i + 1;
    EXPECT_STREQ(table[i].help, rows[i].help) << "row " << i + 1;
    EXPECT_NE(table[i].fn, nullptr) << rows[i].name;
    // Every listed name must also exist as a subr cell in the cell memory, carrying the same help
    // text.
    TBvCell *cell = Cmm().Lookup(rows[i].name, kLookupSubr);
    ASSERT_NE(cell, nullptr) << rows[i].name;
    EXPECT_EQ(cell->Help(), rows[i].help);
  }
}

} // namespace
} // namespace fendrel::lisp::test
