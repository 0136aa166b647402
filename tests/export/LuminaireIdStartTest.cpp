// The luminaire identifier on the local O7_HAFE exactly as the database start opens it (the
// table of the "DEFAULT" configuration code): the look-ups range on its index, so a text
// appended once is found again, two texts of one hash count 0 and 1 and a new hash starts at
// 0 whatever other hashes hold, and no range fails for want of an index.
#include "db/StartFixture.h"

#include "config/AggregateTables.h"
#include "db/Cmdb.h"
#include "export/ExportContext.h"
#include "export/LuminaireId.h"

#include <gtest/gtest.h>

namespace fendrel::dlx {
namespace {

class LuminaireIdOnTheStartTable : public db::test::StartFixture {
protected:
  // HASH_Progressivo of the row holding text.
  static long long Progressive(db::TK9Table &table, const std::string &text) {
    for (table.First(); !table.Eof(); table.Next())
      if (table.FieldByName("HASH_CX").AsString() == text)
        return table.FieldByName("HASH_Progressivo").AsInteger();
    return -1;
  }
};

TEST_F(LuminaireIdOnTheStartTable, LookUpsRangeOnTheHashAndNumberFromZero) {
  ASSERT_TRUE(db::test::StartsTheDatabases());
  db::TK9Table &table = *db::DMGlobalTables().O7Hafe;
  ASSERT_TRUE(table.Active());
  log.Clear();
  ExportContext().IdTable = &table;
  config::AllocateAggregateTables();
  config::Aggregate().Header().name = "AB";

  // Rows of another hash (running numbers 0 and 1) do not move a new hash's numbering.
  const std::string other = "PROD_LOC_ ZZZZ ";
  ASSERT_TRUE(AppendLuminaireHash(table, other, LuminaireTextSum(other)));
  ASSERT_TRUE(AppendLuminaireHash(table, other, LuminaireTextSum(other)));

  // An aggregate without attributes: prefix, blank, code and blank.
  const std::string a = "PROD_LOC_ AB ", b = "PROD_LOC_ BA ";
  ASSERT_EQ(LuminaireIdText("PROD_LOC_"), a);
  ASSERT_EQ(LuminaireTextSum(a), LuminaireTextSum(b));
  const double first = LuminaireHashValue(a);
  EXPECT_EQ(LuminaireHashValue(a), first); // the second export finds the first one's row
  const double second = LuminaireHashValue(b);
  EXPECT_NE(second, first);
  EXPECT_EQ(Progressive(table, a), 0);
  EXPECT_EQ(Progressive(table, b), 1);
  EXPECT_EQ(LookupLuminaireHash(table, a, LuminaireTextSum(a)), first);
  for (const std::string &line : log.Lines())
    EXPECT_EQ(line.find("range not set"), std::string::npos) << line;
}

} // namespace
} // namespace fendrel::dlx
