// Cell memory: lookup rules, environments, garbage marking, sweeping and the collection
// thresholds.
#include "LispTestSupport.h"

#include "lisp/LispError.h"

namespace fendrel::lisp::test {
namespace {

// A primitive body with no behaviour; only its registration matters.
TBvCell *Dummy(TBvLispCore &, TBvCell *) { return nullptr; }
// HostA returns TCell() and HostB nullptr, so a call shows which of the two was kept.
TBvCell *HostA(TBvCell *) { return TCell(); }
TBvCell *HostB(TBvCell *) { return nullptr; }

class CellMemoryTest : public LispFixture {
protected:
  // Defines the primitive only when no subr of that name exists yet.
  void EnsurePrimitive(const char *name) {
    if (!Cmm().Lookup(name, kLookupSubr)) Cmm().DefinePrimitive(name, "", &Dummy, &core);
  }
  std::unique_ptr<TBvCell> Int(int v) {
    auto c = TBvCell::Create(TBvCellType::Int);
    c->SetInteger(v);
    return c;
  }
  std::unique_ptr<TBvCell> Str(std::string_view s) {
    auto c = TBvCell::Create(TBvCellType::Str);
    c->SetString(s);
    return c;
  }
};

TEST_F(CellMemoryTest, NamingRulesOfLookup) {
  EnsurePrimitive("1+");
  core.RegisterHostFunction("-x", "", &HostA);
  core.RegisterHostFunction("12abc", "", &HostA);
  Cmm().FindOrCreate("NIL", TBvCellType::Sym, true);
  struct Case {
    const char *name;
    TBvTypeSet flags;
    bool found;
  } cases[] = {
      {"1+", kLookupAtom, true},    {"car", kLookupAtom, true}, {"CaR", kLookupSubr, true},
      {"12abc", kLookupAny, false}, {"-x", kLookupAny, false},  {"nil", kLookupAny, false},
      {"t", kLookupAny, false},     {"", kLookupAny, false},    {"pi", kLookupSym, true},
      {"PI", kLookupSubr, false},   {"INT", kLookupType, true}, {"release", kLookupSym, true},
  };
  // Lookup ignores case (CaR finds car), while names starting with a digit or a minus are not
  // found even though registered; nil, t and the empty name are not found, and PI is found as a
  // symbol but not as a subr.
  for (const Case &c : cases)
    EXPECT_EQ(Cmm().Lookup(c.name, c.flags) != nullptr, c.found) << c.name;
}

TEST_F(CellMemoryTest, DollarNamesAreAlwaysGlobal) {
  // Parameters named x$ and $y bind no locals: f reads the globals 1 and 2, so the result is 12
  // rather than 56.
  EXPECT_EQ(Run("(setq x$ 1 $y 2) (defun f (x$ $y) (strcat x$ $y)) (f 5 6)"), "12");
  Cmm().PushEnvironment();
  Cmm().NewLocalVariable("z$");
  // A local created with a dollar name cannot be found by lookup.
  EXPECT_EQ(Cmm().Lookup("z$", kLookupSym), nullptr);
  Cmm().PopEnvironment();
}

TEST_F(CellMemoryTest, InnermostEnvironmentWins) {
  TBvCell *global = Cmm().FindOrCreate("v", TBvCellType::Sym, true);
  Cmm().PushEnvironment();
  // The local differs from the global despite the case difference; lookup finds it first, and
  // FindOrCreateLocal returns it again.
  TBvCell *local = Cmm().FindOrCreateLocal("V", TBvCellType::Sym, true);
  EXPECT_NE(local, global);
  EXPECT_EQ(Cmm().Lookup("v", kLookupSym), local);
  EXPECT_EQ(Cmm().FindOrCreateLocal("v", TBvCellType::Sym, true), local);
  Cmm().PopEnvironment();
  EXPECT_EQ(Cmm().Lookup("V", kLookupSym), global);
}

TEST_F(CellMemoryTest, PoppingTheGlobalEnvironmentFails) {
  try {
    Cmm().PopEnvironment();
    FAIL() << "no error";
  } catch (const ELispError &e) {
    EXPECT_STREQ(e.what(), "Errore PopHeap su CMM.");
    EXPECT_FALSE(e.HasCell());
  }
  // The failed pop leaves the global environment in place, so the count is still 1.
  EXPECT_EQ(Cmm().EnvironmentCount(), 1);
}

TEST_F(CellMemoryTest, DefiningAUserFunctionRemovesEverythingOfThatName) {
  ASSERT_NE(Cmm().Lookup("car", kLookupSubr), nullptr);
  EXPECT_EQ(Run("(defun car (x) 99) (car 1)"), "99");
  // The defun removed the car primitive; likewise, defun w after setq w removes the variable.
  EXPECT_EQ(Cmm().Lookup("car", kLookupSubr), nullptr);
  Run("(setq w 5) (defun w () 1)");
  EXPECT_EQ(Variable("w"), nullptr);
  // A string value that happens to carry the name is a value, not a definition.
  EXPECT_EQ(Run("(setq s \"FOO\") (defun foo () 1) s"), "FOO");
}

TEST_F(CellMemoryTest, UserFunctionMissesAreRemembered) {
  Run("(defun other () 1)");
  EXPECT_EQ(Cmm().FindUserFunction("nope"), nullptr);
  // A failed lookup is stored as an absent name in upper case, and the later defun clears it.
  EXPECT_TRUE(Cmm().UserFunctionPool().IsAbsentName("NOPE"));
  Run("(defun nope () 1)");
  EXPECT_FALSE(Cmm().UserFunctionPool().IsAbsentName("NOPE"));
  EXPECT_NE(Cmm().FindUserFunction("nope"), nullptr);
}

TEST_F(CellMemoryTest, HostFunctionRegisteredTwiceKeepsTheFirst) {
  core.RegisterHostFunction("bv_twice", "", &HostA);
  core.RegisterHostFunction("BV_TWICE", "", &HostB);
  TBvCell *found = Cmm().Lookup("Bv_Twice", kLookupHost);
  ASSERT_NE(found, nullptr);
  // The first function stays bound while the cell's Text takes the second registration's name.
  EXPECT_EQ(found->HostFunction(), &HostA);
  EXPECT_EQ(found->Text, "BV_TWICE");
  EXPECT_EQ(Run("(bv_twice)"), "T");
  Cmm().ClearHostFunctions();
  EXPECT_EQ(Cmm().Lookup("bv_twice", kLookupHost), nullptr);
}

TEST_F(CellMemoryTest, SweepFreesGarbageAndKeepsValues) {
  TBvCell *a = Cmm().FindOrCreate("A", TBvCellType::Sym, true);
  TBvCell *b = Cmm().FindOrCreate("B", TBvCellType::Sym, true);
  b->AssignValue(VoidCell()); // a void value stays a value
  TBvCellPool &global = Cmm().GlobalEnvironment();
  for (int i = 0; i < 10; ++i)
    a->AssignValue(i % 2 ? Int(i).get() : Str("s").get());
  // Ten assignments replace nine earlier values, which become garbage; B's single void value is
  // not garbage.
  EXPECT_EQ(global.GarbageCount(), 9);
  const int live = global.LiveCount();
  Cmm().Sweep();
  EXPECT_EQ(global.GarbageCount(), 0);
  // Sweeping frees exactly those nine and renumbers the remaining cells so that each PoolIndex
  // equals its slot.
  EXPECT_EQ(global.LiveCount(), live - 9);
  EXPECT_EQ(a->BoundValue()->IntValue(), 9);
  ASSERT_NE(b->BoundValue(), nullptr);
  EXPECT_EQ(b->BoundValue()->Type(), TBvCellType::Void);
  for (int i = 0; i < global.SlotCount(); ++i)
    EXPECT_EQ(global.CellAt(i)->PoolIndex(), i);
}

TEST_F(CellMemoryTest, CollectionRunsWhenGarbageExceeds1500) {
  struct Case {
    int rebinds;
    bool collected;
  } cases[] = {{1500, false}, {1501, true}};
  for (const Case &c : cases) {
    // A fresh core per case keeps garbage from other evaluations out of the count.
    TBvLispCore fresh;
    TBvCellMemoryManager &cmm = fresh.CMM();
    fresh.EvalString("(setq keep 1)");
    ASSERT_EQ(cmm.ParseCacheRecordCount(), 1u);
    TBvCell *x = cmm.FindOrCreate("X", TBvCellType::Sym, true);
    x->AssignValue(Str("start").get());
    for (int i = 0; i < c.rebinds; ++i)
      x->AssignValue(i % 2 ? Str("s").get() : Int(i).get());
    EXPECT_EQ(cmm.GlobalEnvironment().GarbageCount(), c.rebinds);
    // The check runs at the next evaluation: 1500 pieces of garbage stay, while 1501 trigger a
    // full collection.
    fresh.EvalString("1");
    EXPECT_EQ(cmm.GlobalEnvironment().GarbageCount(), c.collected ? 0 : c.rebinds) << c.rebinds;
    // A full collection also drops the parse cache.
    EXPECT_EQ(cmm.FindParse("( setq keep 1 )") == nullptr, c.collected) << c.rebinds;
  }
}

TEST_F(CellMemoryTest, ParseCacheIsDroppedAbove5000Cells) {
  int i = 0;
  // Distinct texts add new cache records until more than 5000 cells are live.
  while (Cmm().ParseCachePool().LiveCount() <= 5000)
    Run("(strcat \"" + std::to_string(i++) + "\" \"x\")");
  const auto records = Cmm().ParseCacheRecordCount();
  EXPECT_GT(records, 500u);
  Run("(strcat \"a\" \"b\")");
  // The next evaluation drops the cache, leaving only its own record.
  EXPECT_EQ(Cmm().ParseCacheRecordCount(), 1u);
  EXPECT_LT(Cmm().ParseCachePool().LiveCount(), 10);
}

TEST_F(CellMemoryTest, ResultPoolIsEmptiedBeforeEachEvaluation) {
  Run("(strcat \"a\" \"b\")");
  // The strcat result takes one slot, and the pool is empty again after the following evaluation.
  EXPECT_EQ(Cmm().ResultPool().SlotCount(), 1);
  Run("1");
  EXPECT_EQ(Cmm().ResultPool().SlotCount(), 0);
}

TEST_F(CellMemoryTest, AllNamedCellsListsDefinitionsAndVariables) {
  Run("(setq zz 1)");
  TBvCell *list = Cmm().AllNamedCells();
  bool sawCar = false, sawZz = false, sawPi = false;
  // The list links through Cdr, and each Car is a named cell under its upper-case name.
  for (TBvCell *link = list; link; link = link->Cdr()) {
    sawCar |= link->Car()->Text == "CAR";
    sawZz |= link->Car()->Text == "ZZ";
    sawPi |= link->Car()->Text == "PI";
  }
  EXPECT_TRUE(sawCar && sawZz && sawPi);
  EXPECT_GT(Cmm().CellCount(), 20);
}

} // namespace
} // namespace fendrel::lisp::test
