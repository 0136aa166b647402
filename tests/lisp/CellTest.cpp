// Cells: printing, conversions, arithmetic in place, copying and binding values.
#include "LispTestSupport.h"

#include "lisp/Cell.h"
#include "lisp/LispError.h"

#include <limits>

namespace fendrel::lisp::test {
namespace {

// Each helper builds a standalone cell with Create and sets its value. The unique_ptr owns the
// cell, so a temporary such as *IntCell(5) lives only until the end of the full expression that
// uses it.
std::unique_ptr<TBvCell> IntCell(int v) {
  auto c = TBvCell::Create(TBvCellType::Int);
  c->SetInteger(v);
  return c;
}
std::unique_ptr<TBvCell> RealCell(double v) {
  auto c = TBvCell::Create(TBvCellType::Real);
  c->SetReal(v);
  return c;
}
std::unique_ptr<TBvCell> StrCell(std::string_view text) {
  auto c = TBvCell::Create(TBvCellType::Str);
  c->SetString(text);
  return c;
}

class CellTest : public LispFixture {};

// Reals print with at most 15 significant digits and no trailing zeros: 1/3 gives fifteen threes,
// and 0.1 + 0.2, stored as 0.30000000000000004, rounds back to 0.3. From 1e15 upward and below
// 0.0001 the exponent form is used, so 0.0001 stays plain while 0.00001 prints 1E-5.
TEST_F(CellTest, RealsPrintWithFifteenDigitsAndTheRegionalSeparator) {
  struct Case {
    double value;
    const char *printed;
  } cases[] = {
      {2.5, "2.5"},         {100.0, "100"},
      {-0.75, "-0.75"},     {1.0 / 3.0, "0.333333333333333"},
      {0.1 + 0.2, "0.3"},   {123456789012345.0, "123456789012345"},
      {1e15, "1E15"},       {1.5e20, "1.5E20"},
      {0.0001, "0.0001"},   {0.00001, "1E-5"},
      {-2.5e-7, "-2.5E-7"}, {0.0, "0"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(RealCell(c.value)->AsString(), c.printed) << c.value;

  // With a comma as the decimal separator, the printed form uses it in both plain and exponent
  // forms.
  platform::RegionalSettings comma;
  comma.decimalSeparator = ",";
  platform::SetCurrentRegionalSettings(comma);
  EXPECT_EQ(RealCell(2.5)->AsString(), "2,5");
  EXPECT_EQ(RealCell(1.5e-6)->AsString(), "1,5E-6");
}

TEST_F(CellTest, EachTypePrintsItsOwnForm) {
  auto sym = TBvCell::Create(TBvCellType::Sym);
  sym->Text = "Foo";
  auto type = TBvCell::Create(TBvCellType::Type);
  auto unknown = TBvCell::Create(TBvCellType::Void);
  // Code 19 matches no cell type the printer handles, so it falls through to the unknown-type
  // text.
  unknown->SetType(static_cast<TBvCellType>(19));
  auto marker = TBvCell::Create(TBvCellType::ErrorMarker);
  EXPECT_EQ(IntCell(-42)->AsString(), "-42");
  EXPECT_EQ(StrCell("abc")->AsString(), "abc");
  // Symbols print upper-cased, whatever case their Text has.
  EXPECT_EQ(sym->AsString(), "FOO");
  EXPECT_EQ(type->AsString(), "nil"); // a TYPE cell starts with code 1
  // Setting type constant code 13 makes the same cell print LIST.
  type->SetTypeConstantCode(13);
  EXPECT_EQ(type->AsString(), "LIST");
  EXPECT_EQ(unknown->AsString(), "<unknown cell type>");
  EXPECT_EQ(marker->AsString(), "0");
  // A void cell prints empty but its quoted form is nil, and a null pointer prints nil in both
  // forms.
  EXPECT_EQ(VoidCell()->AsString(), "");
  EXPECT_EQ(VoidCell()->ToQuotedString(), "nil");
  EXPECT_EQ(AsString(nullptr), "nil");
  EXPECT_EQ(NilCell()->AsString(), "nil");
  EXPECT_EQ(TCell()->AsString(), "T");
}

TEST_F(CellTest, QuotedFormWrapsStringsOnce) {
  // Quotes are added only when the text does not already start with one, so "abc is returned
  // unchanged with no closing quote, and an empty string becomes two quotes.
  EXPECT_EQ(StrCell("abc")->ToQuotedString(), "\"abc\"");
  EXPECT_EQ(StrCell("\"abc")->ToQuotedString(), "\"abc");
  EXPECT_EQ(StrCell("")->ToQuotedString(), "\"\"");
  EXPECT_EQ(ToQuotedString(nullptr), "nil");
}

TEST_F(CellTest, ListsPrintQuotedElementsAndSkipEmptyLinks) {
  auto list = TBvCell::Create(TBvCellType::Nil);
  auto one = IntCell(1);
  auto abc = StrCell("abc");
  list->Append(one.get());
  // Appending null adds a second link with an empty car. CellListLength counts links, so it is 2,
  // while printing skips the empty link.
  list->Append(nullptr); // a link without element
  EXPECT_EQ(CellListLength(list.get()), 2);
  EXPECT_EQ(list->AsString(), "(1)");
  // A null element between two others is skipped.
  auto tail = TBvCell::Create(TBvCellType::ListChain);
  tail->SetCar(abc.get());
  // list->Cdr() is the empty link appended above, so chaining tail after it leaves that empty link
  // between 1 and "abc".
  list->Cdr()->SetCdr(tail.get());
  EXPECT_EQ(list->AsString(), "(1 \"abc\")");

  auto empty = TBvCell::Create(TBvCellType::List);
  EXPECT_EQ(empty->AsString(), "(nil)");

  auto pair = TBvCell::Create(TBvCellType::Pair);
  pair->SetCar(one.get());
  pair->SetCdr(abc.get());
  EXPECT_EQ(pair->AsString(), "(1 . \"abc\")");
}

TEST_F(CellTest, AppendTurnsNilIntoAOneElementList) {
  auto cell = TBvCell::Create(TBvCellType::Nil);
  auto five = IntCell(5);
  cell->Append(five.get());
  EXPECT_EQ(cell->Type(), TBvCellType::List);
  EXPECT_EQ(cell->AsString(), "(5)");
  // Append stores a copy of the element, so the car is a different cell holding the same value.
  ASSERT_NE(cell->Car(), five.get()); // a copy
  EXPECT_EQ(cell->Car()->IntValue(), 5);
}

// Copying with a null manager builds every link and element of the copy, nested lists included,
// without a pool. The loop checks each top-level link and its car.
TEST_F(CellTest, CopyWithoutManagerStaysPoolLess) {
  auto list = TBvCell::Create(TBvCellType::Nil);
  auto inner = TBvCell::Create(TBvCellType::Nil);
  auto one = IntCell(1), two = IntCell(2);
  inner->Append(two.get());
  list->Append(one.get());
  list->Append(inner.get());
  auto copy = TBvCell::Create(TBvCellType::Nil);
  CopyCellTree(nullptr, list.get(), copy.get());
  EXPECT_EQ(copy->AsString(), "(1 (2))");
  for (const TBvCell *link = copy.get(); link; link = link->Cdr()) {
    EXPECT_EQ(link->PoolId(), kPoolNone);
    EXPECT_EQ(link->Car()->PoolId(), kPoolNone);
  }
}

TEST_F(CellTest, ConversionsFollowTheTypeTable) {
  // Reals convert to integers by rounding halves to even: 2.5 gives 2, 3.5 gives 4 and -2.5 gives
  // -2. The value 3e9 is beyond the 32-bit range and throws.
  EXPECT_EQ(RealCell(2.5)->AsInteger(), 2);
  EXPECT_EQ(RealCell(3.5)->AsInteger(), 4);
  EXPECT_EQ(RealCell(-2.5)->AsInteger(), -2);
  EXPECT_THROW(RealCell(3e9)->AsInteger(), EBvIntError);
  EXPECT_EQ(TCell()->AsReal(), 1.0);
  // Strings are not parsed as numbers, so "12" converts to 0.
  EXPECT_EQ(StrCell("12")->AsInteger(), 0);
  EXPECT_TRUE(StrCell("x")->IsTrue());
  EXPECT_FALSE(StrCell("")->IsTrue());
  EXPECT_FALSE(RealCell(0)->IsTrue());
  EXPECT_FALSE(IsTrue(nullptr));
  EXPECT_TRUE(TBvCell::Create(TBvCellType::List)->IsTrue()); // an empty list still has its link
  // SnapToZero turns 1e-15 into 0 but keeps 1e-13, so its cutoff lies between them.
  EXPECT_EQ(SnapToZero(1e-15), 0.0);
  EXPECT_EQ(SnapToZero(1e-13), 1e-13);
}

TEST_F(CellTest, ArithmeticInPlace) {
  auto a = IntCell(7);
  // Int plus Int stays Int (7 + 5 = 12), while adding a Real turns the cell into Real 12.5.
  a->AddCell(*IntCell(5));
  EXPECT_EQ(a->Type(), TBvCellType::Int);
  EXPECT_EQ(a->IntValue(), 12);
  a->AddCell(*RealCell(0.5));
  EXPECT_EQ(a->Type(), TBvCellType::Real);
  EXPECT_EQ(a->RealValue(), 12.5);

  auto m = IntCell(3);
  m->MultiplyCell(*IntCell(2));
  // Multiplying two Ints yields a Real cell here, even for the whole product 6.
  EXPECT_EQ(m->Type(), TBvCellType::Real);

  auto big = IntCell(std::numeric_limits<std::int32_t>::max());
  // INT32_MAX + 1 throws the integer error instead of wrapping, and dividing by zero throws the
  // float error, even for 0 / 0.
  EXPECT_THROW(big->AddCell(*IntCell(1)), EBvIntError);
  EXPECT_THROW(IntCell(1)->DivideCell(*IntCell(0)), EBvFloatError);
  EXPECT_THROW(IntCell(0)->DivideCell(*IntCell(0)), EBvFloatError);
  auto i = IntCell(1);
  i->Increment();
  EXPECT_EQ(i->IntValue(), 2);
}

// Assigning a value of the same kind writes into the existing value cell. A real that differs by
// 5e-7 from the stored 2.5 leaves it unchanged, while one that differs by 2e-6 is written.
TEST_F(CellTest, RebindingKeepsTheValueCellForTheSameKind) {
  TBvCell *x = Cmm().FindOrCreate("X", TBvCellType::Sym, true);
  x->AssignValue(RealCell(2.5).get());
  TBvCell *cell = x->BoundValue();
  x->AssignValue(RealCell(2.5000005).get());
  EXPECT_EQ(x->BoundValue(), cell);
  EXPECT_EQ(cell->RealValue(), 2.5);
  x->AssignValue(RealCell(2.500002).get());
  EXPECT_EQ(x->BoundValue(), cell);
  EXPECT_EQ(cell->RealValue(), 2.500002);

  TBvCell *n = Cmm().FindOrCreate("N", TBvCellType::Sym, true);
  n->AssignValue(IntCell(1).get());
  TBvCell *intCell = n->BoundValue();
  n->AssignValue(IntCell(2).get());
  EXPECT_EQ(n->BoundValue(), intCell);
  EXPECT_EQ(intCell->IntValue(), 2);

  // A value of another kind gets a new value cell, and the old one is marked -1 and adds one to
  // the global environment's garbage count.
  const int garbage = Cmm().GlobalEnvironment().GarbageCount();
  n->AssignValue(StrCell("two").get());
  EXPECT_NE(n->BoundValue(), intCell);
  EXPECT_EQ(n->BoundValue()->Text, "two");
  EXPECT_EQ(intCell->GcMark(), -1);
  EXPECT_EQ(Cmm().GlobalEnvironment().GarbageCount(), garbage + 1);
}

// Assigning a symbol binds a Ref cell rather than the symbol itself, and that cell prints the name
// upper-cased.
TEST_F(CellTest, BindingASymbolMakesAReference) {
  TBvCell *a = Cmm().FindOrCreate("A", TBvCellType::Sym, true);
  auto b = TBvCell::Create(TBvCellType::Sym);
  b->Text = "b";
  a->AssignValue(b.get());
  ASSERT_NE(a->BoundValue(), nullptr);
  EXPECT_EQ(a->BoundValue()->Type(), TBvCellType::Ref);
  EXPECT_EQ(a->BoundValue()->AsString(), "B");
}

} // namespace
} // namespace fendrel::lisp::test
