// The Cmdb_ helpers: aliases, opening tables by alias, missing tables and closed
// connections, index choice, the guards while terminating, bookmarks and conversions.
#include "K9Fixture.h"
#include "platform/ProgramState.h"

namespace fendrel::db {
namespace {

using test::K9EngineFixture;

// Each test runs once per engine, as instantiated at the end.
class CmdbTest : public K9EngineFixture {};

// Alias lookup ignores letter case. NeloUsr gives the ActiveUserHdbc pointer itself, and unknown
// or empty aliases give nullptr.
TEST_P(CmdbTest, AliasesNameTheGlobalConnections) {
  TDbConnections &c = DbConnections();
  struct Case {
    const char *alias;
    THdbc *connection;
  } cases[] = {{"NELONET", &c.BvHdbcNet},
               {"neloloc", &c.BvHdbcLoc},
               {"NeloUsr", c.ActiveUserHdbc},
               {"K9EXP", &c.BvHdbcExp},
               {"K9LOC", nullptr},
               {"NELOCAP", nullptr},
               {"", nullptr}};
  for (const Case &k : cases)
    EXPECT_EQ(Cmdb_HdbcByAlias(k.alias), k.connection) << k.alias;
}

// A .DB suffix is dropped and the SQL name is upper-cased. With an empty index list, the table is
// indexed on its primary key.
TEST_P(CmdbTest, OpenTableByAliasAndName) {
  std::unique_ptr<TK9Table> t;
  ASSERT_TRUE(Cmdb_OpenTable(t, "NELONET", "O7_Trad.DB", "", true));
  EXPECT_EQ(t->TableName(), "O7_Trad");
  EXPECT_EQ(t->SqlTableName(), "O7_TRAD");
  EXPECT_EQ(t->IndexFieldNames(), "ID");
  EXPECT_EQ(t->RecordCount(), 5);
  EXPECT_TRUE(t->IsQueryLoaded("SELECT * FROM O7_TRAD"));
  EXPECT_EQ(t->FieldByName("Id").AsInteger(), 1);
  Cmdb_TableInfo *info = t->TableInfo();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->primaryKey, "ID");
  EXPECT_EQ(info->keyList, std::vector<std::string>{"ID"});
  EXPECT_EQ(info->baseTable, "O7_TRAD");
  EXPECT_EQ(info->bufferCount, 1); // 0 becomes 50, lowered to the one row the open brought
  Cmdb_CloseTable(t);
  EXPECT_EQ(t, nullptr);
  // Closing removes the table's entry from Cmdb_TableInfoRegistry, if the registry holds any
  // entries.
  EXPECT_TRUE(Cmdb_TableInfoRegistry().empty() ||
              std::none_of(Cmdb_TableInfoRegistry().begin(), Cmdb_TableInfoRegistry().end(),
                           [](const auto &r) { return r->table->BaseTableName() == "O7_TRAD"; }));
}

TEST_P(CmdbTest, MissingTablesAndClosedConnections) {
  std::unique_ptr<TK9Table> t;
  core::ScopedLogCapture log;
  // A missing table is refused and logged by its upper-cased name, and an alias whose connection
  // was never made is refused.
  EXPECT_FALSE(Cmdb_OpenTable(t, "NELONET", "O7_Nope.DB", "", false));
  EXPECT_EQ(t, nullptr);
  EXPECT_TRUE(log.Contains("Table O7_NOPE does not exist"));
  EXPECT_FALSE(Cmdb_OpenTable(t, "K9EXP", "O7_Trad", "", false)); // never connected
  EXPECT_EQ(t, nullptr);

  // The existence check ignores letter case and the .DB suffix and answers per connection: O7_HAFE
  // exists only on the local connection, and the unconnected aliases find nothing.
  struct Case {
    const char *table;
    const char *alias;
    bool exists;
  } cases[] = {{"O7_Trad.DB", "NELONET", true}, {"o7_hafe.db", "NELOLOC", true},
               {"O7_HAFE", "NELONET", false},   {"O7_TRAD", "K9LOC", false},
               {"O7_TRAD", "K9EXP", false},     {"O7_TRAD", "NELOUSR", true}};
  for (const Case &c : cases)
    EXPECT_EQ(Cmdb_TableExists(c.table, c.alias), c.exists) << c.table << " " << c.alias;
  // A table registered in the catalogue of the export connection is found when asked for without
  // its dbo. schema prefix.
  std::vector<std::string> owned = {"dbo.O7_Extra"};
  RegisterCatalog(DbConnections().BvHdbcExp, kCatalogNetwork, &owned);
  EXPECT_TRUE(Cmdb_TableExists("O7_EXTRA.DB", "K9EXP"));

  // A table whose connection goes down answers from memory and fails quietly on demand.
  ASSERT_TRUE(Cmdb_OpenTable(t, "NELOLOC", "O7_Hafe.DB", "", false));
  EXPECT_EQ(t->IndexFieldNames(), "HASH_Id"); // local tables fall back on their primary index
  // After the disconnect, a key search answers from the rows already in memory, finding 1 but not
  // 2. Loading everything, reactivating after Close and a fresh open all fail.
  DbConnections().BvHdbcLoc.Disconnect();
  EXPECT_TRUE(Cmdb_FindKey(*t, {1}));
  EXPECT_FALSE(Cmdb_FindKey(*t, {2}));
  EXPECT_FALSE(Cmdb_LoadAll(*t));
  t->Close();
  EXPECT_FALSE(Cmdb_ActivateTable(*t));
  std::unique_ptr<TK9Table> again;
  EXPECT_FALSE(Cmdb_OpenTable(again, "NELOLOC", "O7_Hafe.DB", "", false));
}

// A network table without a primary key gets no index, and a key search on it fails.
TEST_P(CmdbTest, SettingsOfATableWithoutRowOrKey) {
  std::unique_ptr<TK9Table> t;
  ASSERT_TRUE(Cmdb_OpenTable(t, "NELONET", "NOKEY", "", false));
  EXPECT_EQ(t->IndexFieldNames(), ""); // no TAB_Primary on a network table: no index
  EXPECT_FALSE(Cmdb_FindKey(*t, {"x"}));

  std::unique_ptr<TK9Table> local;
  ASSERT_TRUE(Cmdb_OpenTable(local, "NELOLOC", "O7_HAFE", "", false));
  Cmdb_TableInfo *info = local->TableInfo();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->primaryKey, ""); // no DB_TABLES row
  EXPECT_EQ(info->baseTable, "");
  EXPECT_LE(info->bufferCount, 50);
  EXPECT_GE(info->bufferCount, 1);
  // Reading settings fails for the local table that has no DB_TABLES row and succeeds for the
  // network one.
  EXPECT_FALSE(Cmdb_ReadTableSettings(*local));
  EXPECT_TRUE(Cmdb_ReadTableSettings(*t));
}

// Index field names are upper-cased and split into the key list, with one search value per field.
// An empty name goes back to the primary key, and an unknown field is refused, leaving the index
// as it was.
TEST_P(CmdbTest, SetIndexByNames) {
  std::unique_ptr<TK9Table> t;
  ASSERT_TRUE(Cmdb_OpenTable(t, "NELONET", "O7_Tabe", "TAB_TipoTab;TAB_Chiave", true));
  EXPECT_EQ(t->IndexFieldNames(), "TAB_TIPOTAB;TAB_CHIAVE");
  EXPECT_EQ(t->TableInfo()->keyList, (std::vector<std::string>{"TAB_TIPOTAB", "TAB_CHIAVE"}));
  EXPECT_TRUE(Cmdb_FindKey(*t, {"draw", "a1"}));
  EXPECT_EQ(t->FieldByName("TAB_Id").AsInteger(), 2);
  EXPECT_TRUE(Cmdb_SetIndex(*t, ""));
  EXPECT_EQ(t->IndexFieldNames(), "TAB_ID");
  EXPECT_FALSE(Cmdb_SetIndex(*t, "NoSuchField"));
  EXPECT_EQ(t->IndexFieldNames(), "TAB_ID");
  std::vector<std::string> parts;
  // Splitting trims each part and drops empty ones.
  Cmdb_SplitKeyFields(" A ; B;;C ", parts);
  EXPECT_EQ(parts, (std::vector<std::string>{"A", "B", "C"}));
}

// While the environment is terminating, searches, ranges, loading and bookmarks all return without
// touching the table, and a closed table refuses a search too. The empty trace shows no statement
// was recorded.
TEST_P(CmdbTest, GuardsWhileTerminatingAndOnClosedTables) {
  std::unique_ptr<TK9Table> t;
  ASSERT_TRUE(Cmdb_OpenTable(t, "NELONET", "UTENTI", "", false));
  trace->Clear();
  DbEnvironment().terminating = true;
  EXPECT_FALSE(Cmdb_FindKey(*t, {"Rossi"}));
  EXPECT_FALSE(Cmdb_FindNearest(*t, {"R"}));
  Cmdb_SetRange(*t, {"A"}, {"Z"});
  Cmdb_SetRangeExact(*t, {"Rossi"});
  EXPECT_FALSE(Cmdb_LoadAll(*t));
  EXPECT_EQ(Cmdb_GetBookmark(*t), nullptr);
  EXPECT_FALSE(t->RangeActive());
  DbEnvironment().terminating = false;
  t->Close();
  EXPECT_FALSE(Cmdb_FindKey(*t, {"Rossi"}));
  EXPECT_TRUE(trace->Statements().empty()); // nothing was searched
}

TEST_P(CmdbTest, BookmarkOfARowNoLongerInMemory) {
  std::unique_ptr<TK9Table> t;
  ASSERT_TRUE(Cmdb_OpenTable(t, "NELONET", "O7_Trad", "", true));
  ASSERT_TRUE(Cmdb_FindKey(*t, {2}));
  // The bookmark keeps the SQL that loaded the table.
  std::unique_ptr<Cmdb_Bookmark> mark = Cmdb_GetBookmark(*t);
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->sql, "SELECT * FROM O7_TRAD");
  t->First();
  EXPECT_TRUE(Cmdb_GotoBookmark(*t, mark.get()));
  EXPECT_EQ(t->FieldByName("Id").AsInteger(), 2);
  // Once the marked row is deleted, going to the bookmark fails and leaves the cursor on the last
  // row; a null bookmark answers true.
  t->Delete();
  t->First();
  EXPECT_FALSE(Cmdb_GotoBookmark(*t, mark.get()));
  EXPECT_EQ(t->FieldByName("Id").AsInteger(), 5); // on the last row
  EXPECT_TRUE(Cmdb_GotoBookmark(*t, nullptr));
  Cmdb_FreeBookmark(mark);
  EXPECT_EQ(mark, nullptr);
}

// Conversions depend on the field type: null or empty text becomes 0 for integer types, a number
// becomes text for a string field, an unknown type gives empty text, and 1 becomes true. A failure
// overwrites the preset key with an empty TValue and sets a last error, whose code the test
// expects to be 1001 for integers and 1003 otherwise.
TEST(CmdbValues, KeyValuesByFieldType) {
  struct Case {
    TValue value;
    TFieldType type;
    bool ok;
    TValue key;
  } cases[] = {
      {TValue(), ftInteger, true, TValue(0)},      {TValue(""), ftSmallint, true, TValue(0)},
      {TValue("12"), ftInteger, true, TValue(12)}, {TValue(7), ftString, true, TValue("7")},
      {TValue("x"), ftUnknown, true, TValue("")},  {TValue(1.5), ftFloat, true, TValue(1.5)},
      {TValue(1), ftBoolean, true, TValue(true)},  {TValue("9"), ftLargeint, true, TValue(9)},
      {TValue("abc"), ftInteger, false, TValue()}, {TValue(45000.0), ftDate, false, TValue()},
      {TValue("a"), ftWideMemo, false, TValue()},
  };
  for (const Case &c : cases) {
    TValue key("unset");
    Cmdb_ClearLastError();
    EXPECT_EQ(Cmdb_KeyValueByFieldType(c.value, c.type, key), c.ok) << FieldTypeName(c.type);
    EXPECT_EQ(key, c.key) << FieldTypeName(c.type);
    if (!c.ok) {
      ASSERT_NE(Cmdb_LastError(), nullptr);
      EXPECT_EQ(Cmdb_LastError()->ErrorCode(), c.type == ftInteger ? 1001 : 1003);
    }
  }
  // Booleans are written as -1 and 0, and a null key is written as empty text.
  EXPECT_EQ(Cmdb_KeyValueToText(TValue(true)), "-1");
  EXPECT_EQ(Cmdb_KeyValueToText(TValue(false)), "0");
  EXPECT_EQ(Cmdb_KeyValueToText(TValue(2.5)), "2.5");
  EXPECT_EQ(Cmdb_KeyValueToText(TValue(std::int64_t{-7})), "-7");
  EXPECT_EQ(Cmdb_KeyValueToText(TValue()), "");
  TValue key;
  EXPECT_TRUE(Cmdb_VariantToTVarRec(TValue(), key));
  EXPECT_EQ(key, TValue(""));
  TValues copy;
  // At most kMaxKeyValues values are copied and the count is returned, 11 of the 14 here;
  // ftLargeint does not count as numeric.
  EXPECT_EQ(Cmdb_CopyKeyValues(TValues(14, TValue(1)), copy, kMaxKeyValues), 11u);
  EXPECT_TRUE(Cmdb_IsNumericType(ftAutoInc));
  EXPECT_FALSE(Cmdb_IsNumericType(ftLargeint));
  EXPECT_TRUE(Cmdb_IsTextType(ftWideString));
}

// The error a helper built is part of the program's state: a fresh start (the next test) does
// not find the last one's.
TEST(CmdbValues, TheLastErrorGoesWithTheProgramState) {
  // The reset clears the error left by the failed conversion.
  TValue key;
  ASSERT_FALSE(Cmdb_KeyValueByFieldType(TValue("abc"), ftInteger, key));
  ASSERT_NE(Cmdb_LastError(), nullptr);
  platform::ResetProgramState();
  EXPECT_EQ(Cmdb_LastError(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Engines, CmdbTest, test::AllEngines(), test::EngineParamName());

} // namespace
} // namespace fendrel::db
