// The luminaire identifier on a real luminaire-id table O7_HAFE (the demo's columns, identity
// HASH_Id, audit columns) in the network catalogue, on SQLite and on PostgreSQL: the text of
// the loaded aggregate, its code-unit sum, the look-up and append with HASH_Progressivo, the
// same configuration getting the same id twice, a closed table, the GUID part and the varying
// term with the 32-bit checks and the fallback.
#include "export/LuminaireId.h"
#include "config/AggregateTables.h"
#include "db/K9Fixture.h"
#include "export/ExportContext.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <limits>
#include <set>

namespace fendrel::dlx {
namespace {

// Two texts with the same code-unit sum: the letters of the code exchanged.
constexpr const char *kTextA = "PROD_ AB ";
constexpr const char *kTextB = "PROD_ BA ";

class LuminaireIdTest : public db::test::K9EngineFixture {
protected:
  void SetUp() override {
    K9EngineFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    RunNet({
        "CREATE TABLE O7_HAFE (HASH_Id @IDENTITY, HASH_C1 @REAL NOT NULL, HASH_Progressivo INTEGER NOT NULL, "
        "HASH_CX @MEMO, CreazioneUtente @TEXT(255), CreazioneData @DATETIME, ModificaUtente @TEXT(255), "
        "ModificaData @DATETIME, XMLGuid @TEXT(38))",
        "CREATE UNIQUE INDEX IX_O7_HAFE_C1 ON O7_HAFE (HASH_C1, HASH_Progressivo)",
        "INSERT INTO DB_TABLES (TAB_Tabella, TAB_Primary, TAB_BaseTable, TAB_IdentityField0, "
        "TAB_FindKeyMethod, "
        "TAB_BufferCount, TAB_Policy, TAB_LastModified) VALUES ('O7_HAFE', 'HASH_C1;HASH_Progressivo', "
        "'O7_HAFE', 'HASH_Id', 0, 0, 'toco_memory', '2024-05-06 11:00:00')",
    });
    db::RegisterConnectionTables(db::DbConnections().BvHdbcNet, db::kCatalogNetwork);
    OpenDbTables();
    OpenIdTable();
    config::AllocateAggregateTables();
    ExportContext().IdTable = &table;
  }
  void TearDown() override {
    table.Close();
    K9EngineFixture::TearDown();
  }

  // The table as the photometric data module opens it.
  void OpenIdTable() {
    core::ScopedLogCapture quiet;
    table.Close();
    table.SetDatabaseName("NELONET");
    table.SetTableName("O7_Hafe.db");
    table.OEData().SetConnection(&db::DbConnections().BvHdbcNet);
    ASSERT_TRUE(db::Cmdb_ActivateTable(table));
  }

  // An aggregate with a code and attributes (code, current value).
  static void SetAggregate(const std::string &code,
                           const std::vector<std::pair<std::string, std::string>> &attributes) {
    config::TAggregateTables &t = config::Aggregate();
    t.Header().name = code;
    t.counts.attributeCount = 1;
    for (const auto &[name, value] : attributes) {
      config::AttributeRecord &a = t.Attribute(t.counts.attributeCount++);
      a.code = name;
      a.currentValue = value;
    }
  }

  // The server's rows as "id progressivo text", by id.
  std::vector<std::string> ServerRows() const {
    auto c = net->Connect();
    db::TOdbcStatement st(*c);
    st.Execute("SELECT HASH_Id, HASH_Progressivo, HASH_CX FROM O7_HAFE ORDER BY HASH_Id");
    std::vector<std::string> rows;
    while (st.Fetch())
      rows.push_back(st.Get(0).ToText() + " " + st.Get(1).ToText() + " " + st.Get(2).ToText());
    return rows;
  }

  db::TK9Table table{"O7Hafe"};
};

TEST_P(LuminaireIdTest, IdentifierTextOfTheAggregate) {
  SetAggregate("FEN24RB", {});
  EXPECT_EQ(LuminaireIdText("PROD_"), "PROD_ FEN24RB ");
  SetAggregate("FEN24RB", {{"LUNG", "1200"}, {"COL", ""}, {"TIPO", "Àb"}});
  EXPECT_EQ(LuminaireIdText("PROD_LOC_"), "PROD_LOC_ FEN24RB %LUNG1200%COL%TIPOÀb");
}

TEST_P(LuminaireIdTest, SumOfUtf16CodeUnits) {
  EXPECT_EQ(LuminaireTextSum(""), 0.0);
  EXPECT_EQ(LuminaireTextSum("AB"), 65.0 + 66.0);
  EXPECT_EQ(LuminaireTextSum("à"), 0xE0);
  // Outside the basic plane: the two surrogates, not the code point.
  EXPECT_EQ(LuminaireTextSum("\xF0\x9F\x98\x80"), 0xD83D + 0xDE00);
}

TEST_P(LuminaireIdTest, ClosedTableGivesTheSum) {
  SetAggregate("AGG", {});
  const double sum = LuminaireTextSum("PROD_ AGG ");
  table.Close();
  EXPECT_EQ(LuminaireHashValue("PROD_ AGG "), sum);
  EXPECT_EQ(LuminaireIdBase("PROD_"), static_cast<std::int32_t>(sum));
  ExportContext().IdTable = nullptr;
  EXPECT_EQ(LuminaireIdBase("PROD_"), static_cast<std::int32_t>(sum));
  EXPECT_TRUE(ServerRows().empty());
}

TEST_P(LuminaireIdTest, SameConfigurationGetsTheSameIdTwice) {
  SetAggregate("AGG", {});
  const std::int32_t first = LuminaireIdBase("PROD_");
  EXPECT_EQ(ServerRows(), std::vector<std::string>{std::to_string(first) + " 0 PROD_ AGG "});
  // The row is kept under the text's code-unit sum.
  EXPECT_EQ(LookupLuminaireHash(table, "PROD_ AGG ", LuminaireTextSum("PROD_ AGG ")), first);
  // A second export, with the table opened again, finds the row the first appended.
  OpenIdTable();
  EXPECT_EQ(LuminaireIdBase("PROD_"), first);
  EXPECT_EQ(ServerRows().size(), 1u);
}

TEST_P(LuminaireIdTest, SameSumGetsTheNextProgressivoAndAnotherId) {
  ASSERT_EQ(LuminaireTextSum(kTextA), LuminaireTextSum(kTextB));
  const double a = LuminaireHashValue(kTextA), b = LuminaireHashValue(kTextB);
  EXPECT_NE(a, b);
  EXPECT_EQ(ServerRows(), (std::vector<std::string>{fmt::format("{} 0 {}", static_cast<int>(a), kTextA),
                                                    fmt::format("{} 1 {}", static_cast<int>(b), kTextB)}));
  EXPECT_EQ(LookupLuminaireHash(table, kTextA, LuminaireTextSum(kTextA)), a);
  EXPECT_EQ(LookupLuminaireHash(table, kTextB, LuminaireTextSum(kTextB)), b);
  // The range is gone after the look-up.
  EXPECT_FALSE(table.RangeActive());
}

TEST_P(LuminaireIdTest, LetterCaseMakesAnotherConfiguration) {
  // Both engines compare the column without regard to case; the identifier does not.
  const double upper = LuminaireHashValue("PROD_ AGG %COLx");
  const double lower = LuminaireHashValue("PROD_ AGG %COLX");
  EXPECT_NE(upper, lower);
  EXPECT_EQ(LookupLuminaireHash(table, "PROD_ AGG %colx", LuminaireTextSum("PROD_ AGG %colx")), -1);
  EXPECT_EQ(ServerRows().size(), 2u);
}

TEST_P(LuminaireIdTest, FailedAppendCancelsTheRowAndGivesTheSum) {
  // A row of another text already holds (sum, 0) on the server only: the unique index refuses
  // the append, the row is cancelled and the sum itself is the value.
  const double sum = LuminaireTextSum("PROD_ X ");
  RunNet(
      {fmt::format("INSERT INTO O7_HAFE (HASH_C1, HASH_Progressivo, HASH_CX) VALUES ({}, 0, 'other')", sum)});
  core::ScopedLogCapture quiet;
  EXPECT_FALSE(AppendLuminaireHash(table, "PROD_ X ", sum));
  EXPECT_EQ(table.State(), db::dsBrowse);
  EXPECT_EQ(LookupLuminaireHash(table, "PROD_ X ", sum), -1);
  EXPECT_EQ(LuminaireHashValue("PROD_ X "), sum);
  EXPECT_EQ(ServerRows().size(), 1u);
}

TEST_P(LuminaireIdTest, IdentifierAddsGuidPartAndVaryingTerm) {
  SetAggregate("AGG", {});
  const std::int32_t base = LuminaireIdBase("PROD_");
  const struct {
    const char *guid;
    std::int32_t varying, expected;
  } cases[] = {
      {"00000A", 5, base + 10 + 5},
      {"FFFFFF", 0, base + 16777215},
      {"ffffff", 1, base + 16777215 + 1},
      {"", 7, base + 7},       // empty GUID part: the fallback
      {"12G456", 7, base + 7}, // no hexadecimal number
  };
  for (const auto &c : cases)
    EXPECT_EQ(ComputeLuminaireId("PROD_", c.guid, c.varying), c.expected) << c.guid;
  // A sum beyond 32 bits: the fallback leaves the GUID part out.
  const std::int32_t big = std::numeric_limits<std::int32_t>::max() - base;
  EXPECT_EQ(ComputeLuminaireId("PROD_", "000001", big), base + big);
  // The fallback overflowing too reaches the caller.
  EXPECT_THROW(ComputeLuminaireId("PROD_", "", big + 1), ELuminaireIdError);
  EXPECT_EQ(ServerRows().size(), 1u);
}

TEST_P(LuminaireIdTest, BaseOutsideThe32BitRangeRaises) {
  // 40000 characters U+FFFF sum to more than 2^31.
  std::string code;
  for (int i = 0; i < 40000; ++i)
    code += "\xEF\xBF\xBF";
  SetAggregate(code, {});
  ExportContext().IdTable = nullptr;
  EXPECT_THROW(LuminaireIdBase("PROD_"), ELuminaireIdError);
  EXPECT_THROW(ComputeLuminaireId("PROD_", "000001", 0), ELuminaireIdError);
}

TEST_P(LuminaireIdTest, GuidSuffixAndVaryingTerm) {
  std::set<std::string> seen;
  for (int i = 0; i < 20; ++i) {
    const std::string part = GuidSuffix();
    ASSERT_EQ(part.size(), 6u);
    EXPECT_EQ(part.find_first_not_of("0123456789ABCDEF"), std::string::npos) << part;
    seen.insert(part);
  }
  EXPECT_GT(seen.size(), 1u);
  const QDateTime t(QDate(2026, 1, 2), QTime(10, 0, 0, 0), Qt::UTC);
  for (int ms : {0, 1, 999, 1234567}) {
    const std::int32_t v = LuminaireIdVaryingTerm(t.addMSecs(ms));
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 1 << 20);
  }
  EXPECT_NE(LuminaireIdVaryingTerm(t), LuminaireIdVaryingTerm(t.addMSecs(1)));
  // The pinned clock gives the term of its time.
  SetAggregate("AGG", {});
  const auto saved = LuminaireIdClock;
  LuminaireIdClock = [&] { return t; };
  const std::int32_t id = ComputeLuminaireId("PROD_");
  LuminaireIdClock = saved;
  const std::int32_t base = LuminaireIdBase("PROD_");
  EXPECT_GE(id - base, LuminaireIdVaryingTerm(t));
  EXPECT_LE(id - base, LuminaireIdVaryingTerm(t) + 16777215);
}

INSTANTIATE_TEST_SUITE_P(Engines, LuminaireIdTest, db::test::AllEngines(), db::test::EngineParamName());

} // namespace
} // namespace fendrel::dlx
