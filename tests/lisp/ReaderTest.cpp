// The reader: tokens, canonical expression texts, atoms and the parse cache.
#include "LispTestSupport.h"

#include "lisp/LispError.h"
#include "lisp/Reader.h"

namespace fendrel::lisp::test {
namespace {

// Adds two helpers on top of the interpreter fixture. Canonical collects every canonical
// expression the reader produces from a text. Atom turns one token into a cell through the
// fixture's cell memory. The tests then check tokenising, reader errors, the typing of atoms, the
// parse cache keyed by canonical text, and when symbols are resolved against the functions defined
// at that time.
class ReaderTest : public LispFixture {
protected:
  // Every canonical expression of the text, separated by " | ".
  std::string Canonical(std::string_view text) {
    std::string all, expression;
    // The loop ends only because ReadExpression consumes the text it reads and leaves the
    // expression empty once nothing is left, so a blank or comment-only text gives "".
    for (;;) {
      ReadExpression(text, expression);
      if (expression.empty()) break;
      if (!all.empty()) all += " | ";
      all += expression;
    }
    return all;
  }
  TBvCell *Atom(std::string_view token) { return MakeAtom(Cmm(), token); }
};

TEST_F(ReaderTest, TextsReadToCanonicalTexts) {
  struct Case {
    const char *text;
    const char *canonical;
  } cases[] = {
      {"(a ;comment\n b)", "( a b )"},
      {"(a\t(b   c)\r\n)", "( a ( b c ) )"},
      {"abc;comment\n(x)", "( x )"},
      {"(f 'x)", "( f (quote x) )"},
      {"(f '(a (b)))", "( f (quote ( a ( b ) )) )"},
      {"(strcat \"a ; (b)\" c)", "( strcat \"a ; (b)\" c )"},
      {"(a) (b)", "( a ) | ( b )"},
      {"x y (f)", "x y ( f ) "},
      {"x y", "x y"},
      {"", ""},
      {"   ; only a comment", ""},
  };
  for (const Case &c : cases) {
    std::string expected = c.canonical;
    // Trailing blanks are dropped from the expected texts before comparing, e.g. "x y ( f ) "
    // becomes "x y ( f )".
    while (!expected.empty() && expected.back() == ' ')
      expected.pop_back();
    EXPECT_EQ(Canonical(c.text), expected) << c.text;
  }
}

TEST_F(ReaderTest, StringLiteralsHaveNoEscapes) {
  // The C++ literal is a, backslash, n, b: the reader keeps the backslash, so strcat gives 4
  // characters.
  EXPECT_EQ(Run("\"a\\nb\""), "a\\nb");
  EXPECT_EQ(Run("(strcat \"a\\nb\")").size(), 4u);
}

TEST_F(ReaderTest, UnbalancedTextsRaiseWithTheTextReadSoFar) {
  struct Case {
    const char *text;
    const char *message;
  } cases[] = {
      {"(a (b)", "Lista non terminata : ( a ( b )"},
      {") a", "Troppe parentesi chiuse : ) a"},
      {"(a \"bc", "Stringa non terminata : bc"},
  };
  for (const Case &c : cases) {
    std::string_view text = c.text;
    std::string expression;
    try {
      // Each of these texts must raise; returning normally is a failure.
      ReadExpression(text, expression);
      ADD_FAILURE() << c.text;
    } catch (const ELispError &e) {
      EXPECT_STREQ(e.what(), c.message);
      // Reader errors carry no cell.
      EXPECT_FALSE(e.HasCell());
    }
  }
  // The warning goes out before the error is raised; the report repeats the same text.
  EXPECT_EQ(Run("(a (b)"), "");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].message, "Lista non terminata : ( a ( b )");
  EXPECT_EQ(errors[0].cellText, "<none>");
  ASSERT_FALSE(warnings.empty());
  EXPECT_EQ(warnings.back(), "LispWarning(): Lista non terminata : ( a ( b )");
}

TEST_F(ReaderTest, AtomsReadAsNumbersNilTOrSymbols) {
  struct Case {
    const char *token;
    TBvCellType type;
    const char *printed;
  } cases[] = {
      {"3.0", TBvCellType::Int, "3"},   {"3.5", TBvCellType::Real, "3.5"}, {"1e3", TBvCellType::Int, "1000"},
      {"-7", TBvCellType::Int, "-7"},   {"+5", TBvCellType::Int, "5"},     {".5", TBvCellType::Real, "0.5"},
      {"NIL", TBvCellType::Nil, "nil"}, {"T", TBvCellType::T, "T"},        {"t", TBvCellType::T, "T"},
      {"Foo", TBvCellType::Sym, "FOO"}, {"-x", TBvCellType::Sym, "-X"},    {"1e", TBvCellType::Sym, "1E"},
      {"inf", TBvCellType::Sym, "INF"},
  };
  for (const Case &c : cases) {
    TBvCell *atom = Atom(c.token);
    EXPECT_EQ(atom->Type(), c.type) << c.token;
    EXPECT_EQ(atom->AsString(), c.printed) << c.token;
  }
  EXPECT_EQ(Atom("Foo")->Text, "Foo");
  // 2147483648 is one past the INT range and raises rather than reading as a REAL.
  EXPECT_THROW(Atom("2147483648"), EBvIntError);
  EXPECT_THROW(Atom("ab\""), ELispError);
  // A built-in's name in any case resolves to the same subr cell that Lookup finds under its
  // upper-case name.
  EXPECT_EQ(Atom("car"), Cmm().Lookup("CAR", kLookupSubr));
}

TEST_F(ReaderTest, ParseCacheIsKeyedByTheExactCanonicalText) {
  auto parse = [&](std::string_view text) { return ParseExpression(Cmm(), text); };
  TBvCell *first = parse("( strcat \"a\" )");
  EXPECT_EQ(parse("( strcat \"a\" )"), first);
  EXPECT_NE(parse("( strcat \"A\" )"), first);
  // Two records: the key is the exact text, and the case inside a string literal changes it.
  EXPECT_EQ(Cmm().ParseCacheRecordCount(), 2u);
  // The parsed cell is a list of the expressions read, hence the extra outer parentheses.
  EXPECT_EQ(first->AsString(), "((STRCAT \"a\"))");
}

TEST_F(ReaderTest, AtomsAreResolvedWhenParsed) {
  // Defining a function drops the cache, so a text parsed before calls it afterwards.
  EXPECT_EQ(Run("(g 1)"), "");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].message, "Funzione (G 1) sconosciuta");
  EXPECT_EQ(Run("(defun g (x) (strcat x \"!\")) (g 1)"), "1!");
  EXPECT_EQ(Run("(g 1)"), "1!");
  // Within one top-level expression a later definition is not seen by the calls parsed with it.
  errors.clear();
  // Both calls were resolved when the whole progn was parsed, before later existed, so the call
  // fails; a new top-level text then finds it.
  EXPECT_EQ(Run("(progn (defun later () 7) (later))"), "");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].message, "Funzione (LATER) sconosciuta");
  EXPECT_EQ(Run("(later)"), "7");
}

TEST_F(ReaderTest, TextsEvaluatedAgainSkipReadingWhileTheCacheHolds) {
  // flag is unbound on the first run, so g is never defined and (g) reports, while all three forms
  // go into the cache.
  const std::string text = "(setq n 1) (if flag (defun g () \"defined\")) (g)";
  EXPECT_EQ(Run(text), "");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].message, "Funzione (G) sconosciuta");
  ASSERT_NE(Cmm().FindSource(text), nullptr);
  EXPECT_EQ(Cmm().FindSource(text)->forms.size(), 3u);
  // The second form now defines g and drops the cache: the third is read afresh and calls it.
  Run("(setq flag T)");
  EXPECT_EQ(Run(text), "defined");
  // The second run of the same text confirms the result after the text is read again.
  EXPECT_EQ(Run(text), "defined");
  // A text with an expression that is not cached is never remembered.
  EXPECT_EQ(Run("(1 2"), "");
  // "(1 2" fails to read, so no source record is kept for it.
  EXPECT_EQ(Cmm().FindSource("(1 2"), nullptr);
}

TEST_F(ReaderTest, QuoteMarkNeedsItsOperandRightAfterIt) {
  EXPECT_EQ(Run("(quote (a b))"), "(A B)");
  EXPECT_EQ(Run("'(a b)"), "(A B)");
  EXPECT_EQ(Run("'x"), "X");
  EXPECT_EQ(Run("(car '(a b))"), "A");
  // With a blank after the quote mark, the read fails with an error whose message starts with the
  // closing-paren text; rfind at position 0 tests that prefix.
  Run("(car ' (a b))");
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.back().message.rfind("Troppe parentesi chiuse", 0), 0u);
}

TEST_F(ReaderTest, DeepNestingIsAnErrorNotACrash) {
  // 100000 levels of nesting must end in one reported error rather than a crash.
  std::string deep(100000, '(');
  deep += std::string(100000, ')');
  EXPECT_EQ(Run(deep), "");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].message, "Errore di eccezione");
}

} // namespace
} // namespace fendrel::lisp::test
