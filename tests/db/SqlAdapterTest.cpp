// The adapter of data-aware controls: aliases and their tables, and the index questions
// answered by a TK9Table, with the fixed answers (or the invalid cast) for other data sets.
#include "db/SqlAdapter.h"
#include "K9Fixture.h"

#include <algorithm>

namespace fendrel::db {
namespace {

using test::K9EngineFixture;

// Each test below runs once for each engine through the instantiation at the end, with
// BvDataHelper, dir, trace and NewTable taken from the engine fixture.
class SqlAdapterTest : public K9EngineFixture {};

TEST_P(SqlAdapterTest, AliasesAndTheirTables) {
  TOvcDbSqlHelper &helper = BvDataHelper();
  std::vector<std::string> aliases;
  helper.GetAliasNames(aliases);
  // The alias list comes in this fixed order; on PostgreSQL the network alias reports an empty
  // path, and so does the unknown alias K9LOC.
  EXPECT_EQ(aliases, (std::vector<std::string>{"NELONET", "NELOLOC", "NELOUSR", "K9EXP"}));
  EXPECT_EQ(helper.GetAliasPath("NELOLOC"), dir.Path().string());
  EXPECT_EQ(helper.GetAliasPath("NELONET"), IsPostgres() ? std::string() : dir.Path().string());
  EXPECT_EQ(helper.GetAliasPath("K9LOC"), "");
  // Starting from "unset" shows that GetAliasDriverName leaves its out parameter untouched for
  // NELONET.
  std::string driver = "unset";
  helper.GetAliasDriverName("NELONET", driver);
  EXPECT_EQ(driver, "unset");

  std::vector<std::string> tables;
  helper.GetTableNames("NELONET", tables);
  // Names are compared folded, so the letter case the catalogue reports on either engine does not
  // matter; "Curve Tab" checks a name with a space.
  for (const char *name : {"DB_TABLES", "O7_TRAD", "V_TRAD", "Curve Tab"})
    EXPECT_TRUE(std::any_of(tables.begin(), tables.end(), [&](const std::string &t) {
      return Folded(t) == Folded(name);
    })) << name;
  // rfind with position 0 is a prefix test: no listed name may begin with sqlite_.
  for (const std::string &t : tables)
    EXPECT_EQ(t.rfind("sqlite_", 0), std::string::npos) << t; // no system tables
  // tables still holds NELONET's names here, so the empty result shows GetTableNames clears the
  // vector rather than appending to it.
  helper.GetTableNames("K9EXP", tables);                      // never connected
  EXPECT_TRUE(tables.empty());
}

TEST_P(SqlAdapterTest, IndexQuestionsOnATable) {
  TOvcDbSqlHelper &helper = BvDataHelper();
  std::unique_ptr<TK9Table> t;
  ASSERT_TRUE(Cmdb_OpenTable(t, "NELONET", "UTENTI", "", false));
  EXPECT_EQ(helper.GetIndexFieldNames(*t), "UTENTE");
  EXPECT_EQ(helper.GetIndexFieldCount(*t), 1);
  EXPECT_EQ(Folded(helper.GetIndexField(*t, 0).FieldName()), Folded("Utente"));
  // UTENTI's key has one field, so position 1 is out of range and throws EDatabaseError rather
  // than giving an empty field.
  EXPECT_THROW(helper.GetIndexField(*t, 1), EDatabaseError);
  std::vector<TIndexDef> defs;
  helper.GetIndexDefs(*t, defs);
  EXPECT_EQ(defs.size(), t->IndexDefs().size());
  EXPECT_EQ(helper.GetIndexName(*t), "");
  EXPECT_FALSE(helper.IsChildDataSet(*t));
  // Clearing the trace first makes the count cover only FindNearestKey: it sends one statement and
  // leaves the table on Brambilla.
  trace->Clear();
  helper.FindNearestKey(*t, {"Br"}); // from the server, as the table's own nearest search
  EXPECT_EQ(trace->Statements().size(), 1u);
  EXPECT_EQ(t->FieldByName("Utente").AsString(), "Brambilla");
  helper.SetIndexFieldNames(*t, "Diritti");
  EXPECT_EQ(t->IndexFieldNames(), "Diritti");
  ASSERT_FALSE(defs.empty());
  helper.SetIndexName(*t, defs[0].name);
  EXPECT_EQ(helper.GetIndexName(*t), defs[0].name);

  // A table given a master source counts as a child data set, where UTENTI without one did not.
  TK9Table &detail = NewTable("tbSezi", "FOTOSEZI");
  detail.SetMasterSource(t.get());
  EXPECT_TRUE(helper.IsChildDataSet(detail));
}

TEST_P(SqlAdapterTest, OtherDataSets) {
  TOvcDbSqlHelper &helper = BvDataHelper();
  TMemTable plain("plain");
  plain.FieldDefs() = {{"A", ftInteger}};
  plain.Open();
  plain.SetIndexFieldNames("A");
  // defs starts non-empty, so the empty result proves GetIndexDefs clears it for a data set that
  // is not a TK9Table.
  std::vector<TIndexDef> defs = {{"x", "A", 0}};
  helper.GetIndexDefs(plain, defs);
  EXPECT_TRUE(defs.empty());
  EXPECT_EQ(helper.GetIndexFieldCount(plain), 0);
  EXPECT_EQ(helper.GetIndexName(plain), "");
  EXPECT_FALSE(helper.IsChildDataSet(plain));
  // Both setters do nothing on a plain data set: the field names set before it survive.
  helper.SetIndexFieldNames(plain, "");
  helper.SetIndexName(plain, "x");
  EXPECT_EQ(plain.IndexFieldNames(), "A"); // ignored
  // The calls that need a TK9Table's own answers throw EInvalidCast instead of giving a fixed one.
  EXPECT_THROW(helper.FindNearestKey(plain, {1}), EInvalidCast);
  EXPECT_THROW(helper.GetIndexField(plain, 0), EInvalidCast);
  EXPECT_THROW(helper.GetIndexFieldNames(plain), EInvalidCast);
}

// Test names end in /SQLite or /PostgreSQL through EngineParamName.
INSTANTIATE_TEST_SUITE_P(Engines, SqlAdapterTest, test::AllEngines(), test::EngineParamName());

} // namespace
} // namespace fendrel::db
