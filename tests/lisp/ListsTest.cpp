// List built-ins: access, construction and search.
#include "BuiltinCases.h"

namespace fendrel::lisp::test {
namespace {

// Each row of a Check table gives a text to evaluate, the printed value it must yield and, when
// present, the error message and cell text the fixture must record; error rows expect "" as the
// value. The first three tests cover access, construction and search. The last two evaluate
// through the core directly and compare cell pointers, to show which results are cells of a
// variable's own list and which are new cells in the result pool.
class ListsTest : public CaseTableFixture {};

TEST_F(ListsTest, Access) {
  // A step through a non-list quietly gives nil (car of 5, caar of (1 2)), while last, length and
  // nth report the bad operand. nth -1 answers the first element, and nth 3 on a three-element
  // list reports an out-of-range index with "3" as the cell text.
  Check({
      {"(car 5)", "nil"},
      {"(cdr nil)", "nil"},
      {"(car)", "nil"},
      {"(car '(1 2))", "1"},
      {"(cdr '(1 2 3))", "(2 3)"},
      {"(car (cons 1 2))", "1"},
      {"(cdr (cons 1 2))", "2"},
      {"(cadr (list 1 2 3))", "2"},
      {"(caddr (list 1 2 3))", "3"},
      {"(cddr (list 1 2 3))", "(3)"},
      {"(cdddr (list 1 2 3))", "nil"},
      {"(caar (list (list 1 2) 3))", "1"},
      {"(cdar (list (list 1 2) 3))", "(2)"},
      {"(cadar (list (list 1 2) 3))", "2"},
      {"(cddar (list (list 1 2 3)))", "(3)"},
      {"(caadr (list 1 (list 2)))", "2"},
      {"(cdadr (list 1 (list 2 3)))", "(3)"},
      {"(caaar (list (list (list 7))))", "7"},
      {"(cdaar (list (list (list 7 8))))", "(8)"},
      {"(caar (list 1 2))", "nil"}, // a step on a value that is no list
      {"(last (list 1 2 3))", "3"},
      {"(last nil)", "nil"},
      {"(last 5)", "", "LAST:Operando 5 non valido in (5)"},
      {"(length (list 1 2 3))", "3"},
      {"(length nil)", "0"},
      {"(setq l (list 1 2)) (length l)", "2"},
      {"(length \"abc\")", "", "LENGTH:Operando \"abc\" non valido in (\"abc\")"},
      {"(nth 1 (list 1 2 3))", "2"},
      {"(nth -1 (list 1 2 3))", "1"},
      {"(nth 3 (list 1 2 3))", "", "NTH : Indice fuori range", "3"},
      {"(nth 1.5 (list 1 2))", "", "NTH:Operando 1.5 non valido in (1.5 (LIST 1 2))"},
      {"(nth 0 5)", "", "NTH:Operando 5 non valido in (0 5)"},
      {"(nth 0)", "", "NTH:argomenti \"(0)\" insufficienti."},
  });
}

TEST_F(ListsTest, Construction) {
  // "(list)" prints "(nil)", a list holding nil, whereas "(append nil)" and "(reverse)" give plain
  // nil. cons of a value and a one-link tail, as (cdr (list 1 2)), prints as a dotted pair; with a
  // longer tail it prints as a proper list.
  Check({
      {"(list)", "(nil)"}, // the empty list
      {"(list 1 \"a\" (list 2))", "(1 \"a\" (2))"},
      {"(list nil 1)", "(nil 1)"},
      {"(quote (a b))", "(A B)"},
      {"(type (car '(a b)))", "SYM"},
      {"'x", "X"},
      {"(append (list 1) (list 2 3))", "(1 2 3)"},
      {"(append nil (list 1) nil (cdr (list 0 2)))", "(1 2)"},
      {"(append nil)", "nil"},
      {"(append 1)", "", "APPEND:Operando 1 non valido"},
      {"(append (list 1) unbound)", "", "APPEND:Operando nil non valido"},
      {"(cons 1 nil)", "(1)"},
      {"(cons 1 2)", "(1 . 2)"},
      {"(cons \"a\" \"b\")", "(\"a\" . \"b\")"},
      {"(cons 1 (list 2 3))", "(1 2 3)"},
      {"(cons (list 1) (list 2))", "((1) 2)"},
      {"(cons 1 (cdr (list 1 2)))", "(1 . 2)"}, // a single chain link pairs
      {"(cons 1 (cdr (list 1 2 3)))", "(1 2 3)"},
      {"(cons 1)", "", "CONS:argomenti \"(1)\" insufficienti."},
      {"(reverse (list (list 1 2) 3))", "(3 (1 2))"},
      {"(reverse (list (list \"a\" \"b\")))", "((\"a\" \"b\"))"}, // elements are not evaluated
      {"(reverse (list 1 2 3))", "(3 2 1)"},
      {"(reverse (list))", "(nil)"},
      {"(reverse)", "nil"},
      {"(reverse 5)", "", "REVERSE:Operando 5 non valido in (5)"},
      {"(reverse (list 1) (list 2))", "", "REVERSE:numero di argomenti errato"},
      {"(subst 9 2 (list 1 2 3))", "(1 9 3)"},
      {"(subst 9 2 (list 1 (list 2) 2))", "(1 (2) 9)"}, // top level only
      {"(subst \"x\" \"a\" (list \"a\" \"A\"))", "(\"x\" \"A\")"},
      {"(subst 1 2 3)", "", "SUBST:Operando 3 non valido in (1 2 3)"},
  });
}

TEST_F(ListsTest, Search) {
  // assoc needs every element of the list to be a list itself: in (list 1 2) the element 1 is
  // reported, with the whole list form as the cell text.
  Check({
      {"(assoc 2 (list (list 1 \"a\") (list 2 \"b\")))", "(2 \"b\")"},
      {"(assoc 3 (list (list 1 \"a\")))", "nil"},
      {"(assoc \"k\" (list (cons \"k\" 5)))", "(\"k\" . 5)"},
      {"(assoc 1 (list 1 2))", "", "ASSOC:Operando 1 non valido in (LIST 1 2)"},
      {"(assoc 1 (list))", "nil"},
      {"(member 2 (list 1 2 3))", "(2 3)"},
      {"(member 4 (list 1 2 3))", "nil"},
      {"(member \"b\" (list \"a\" \"b\"))", "(\"b\")"},
      {"(member 1 5)", "", "MEMBER:Operando 5 non valido in (1 5)"},
  });
}

TEST_F(ListsTest, ResultsShareOrCopyAsStated) {
  // car and member answer the cells of the list itself; list, cons and append copy.
  Run("(setq l (list 1 2 3))");
  // The comparisons below need the very list cell the variable holds, not a printed copy of it.
  TBvCell *value = Variable("l")->BoundValue();
  EXPECT_EQ(core.EvalString("(car l)"), value->Car());
  // For l = (1 2 3) and key 2, member answers the second link of l itself, which is value->Cdr().
  EXPECT_EQ(core.EvalString("(member 2 l)"), value->Cdr());
  EXPECT_EQ(core.EvalString("(nth 2 l)"), value->Cdr()->Cdr()->Car());
  // append with a single list still builds new links and new element cells.
  TBvCell *copy = core.EvalString("(append l)");
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->Car(), value->Car());
  EXPECT_TRUE(copy->Pool()->IsResultPool());
  // Both the link and the element it holds belong to the result pool.
  EXPECT_TRUE(copy->Car()->Pool()->IsResultPool());
  // Changing the copy leaves the variable alone.
  copy->Car()->SetInteger(9);
  // The copy's first element now holds 9 while l still prints 1, so the two share no element cell.
  EXPECT_EQ(Run("l"), "(1 2 3)");
}

TEST_F(ListsTest, QuotedListsAreResultCells) {
  // A quoted list is a new list of the evaluation, never the parse tree of the formula.
  TBvCell *quoted = core.EvalString("'(a (b) 1)");
  ASSERT_NE(quoted, nullptr);
  // Walks the links through Cdr until null and checks both each link and the element it carries.
  for (const TBvCell *link = quoted; link; link = link->Cdr()) {
    EXPECT_TRUE(link->Pool()->IsResultPool());
    EXPECT_TRUE(link->Car()->Pool()->IsResultPool());
  }
  // The first element is a Ref cell, yet it prints as A in the text below.
  EXPECT_EQ(quoted->Car()->Type(), TBvCellType::Ref);
  EXPECT_EQ(quoted->AsString(), "(A (B) 1)");
}

} // namespace
} // namespace fendrel::lisp::test
