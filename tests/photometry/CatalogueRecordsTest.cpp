// The catalogue lookups the configuration model reaches through its hooks, on the demo
// catalogue with the photometric data module open: lamp records, lamp counts of products and
// the part list's lamp articles counted from them.
#include "DemoPhotometryFixture.h"

#include "config/CatalogueDescriptions.h"
#include "config/CatalogueHooks.h"
#include "config/PartList.h"
#include "photometry/CatalogueRecords.h"

namespace fendrel::photometry {
namespace {

class CatalogueRecordsTest : public test::DemoPhotometryFixture {
protected:
  int Count(const std::string &product, const std::string &lamp, int &count, bool fromNetwork = true) {
    bool lampFound = false, productFound = false;
    return config::FindProductLampCount({product}, lamp, fromNetwork, lampFound, productFound, count);
  }
};

TEST_F(CatalogueRecordsTest, TheModuleHandsOverItsTablesAndHooks) {
  EXPECT_EQ(config::DescriptionTables().dbCorp, &module->dbCorp);
  EXPECT_EQ(config::DescriptionTables().dbuLamp, &module->dbuLamp);
  EXPECT_EQ(config::LampDescription("L940", 2), "LED 24 W 4000 K CRI 90 (site)");
  module.reset();
  EXPECT_EQ(config::DescriptionTables().dbCorp, nullptr);
}

TEST_F(CatalogueRecordsTest, LampCounts) {
  struct Case {
    const char *product, *lamp;
    int result, count;
  } cases[] = {
      {"FN24T5", "T528", 1, 2}, // two lamps per product
      {"FN24", "L840", 1, 1},
      {"FN24", "T528", 1, 2},   // FN24 has no link to T528: the walk over FN24... finds FN24T5
      {"FN24X", "L840", 1, 1},  // withdrawn: never read; its four characters find FN24
      {"KS24", "L840", 1, 1},   // no product
      {"FN24", "NOPE", -16, 1}, // unknown lamp
      {"FN24", "", -16, 1},
  };
  for (const Case &c : cases) {
    int count = 0;
    bool lampFound = false, productFound = false;
    EXPECT_EQ(config::FindProductLampCount({c.product}, c.lamp, true, lampFound, productFound, count),
              c.result)
        << c.product << " " << c.lamp;
    EXPECT_EQ(count, c.count) << c.product << " " << c.lamp;
    EXPECT_EQ(productFound, std::string(c.product) != "KS24") << c.product;
  }
}

TEST_F(CatalogueRecordsTest, NoLampCountAndNoTables) {
  Sql({"UPDATE PRODLAMP SET \"Numero lampade\" = 0 WHERE \"Prodotto id\" = 4"});
  CloseProductLampCountTables();
  int count = 0;
  EXPECT_EQ(Count("FN24T5", "T528", count), -17);
  EXPECT_EQ(count, 1);
  // The user pass: the installation's tables hold no product, and only the lamp L940.
  EXPECT_EQ(Count("FN24T5", "T528", count, false), -16);
  EXPECT_EQ(Count("FN24T5", "L940", count, false), 1);
  EXPECT_EQ(count, 1);
  Sql({"DROP TABLE PRODLAMP"});
  CloseProductLampCountTables();
  {
    core::ScopedLogCapture quiet;
    EXPECT_EQ(Count("FN24T5", "T528", count), -1);
  }
}

// Before a data module hands over its hooks there are no tables to count in.
TEST(CatalogueHooks, WithoutADataModuleTheLampCountHasNoTables) {
  bool lampFound = true, productFound = true;
  int count = 0;
  EXPECT_EQ(config::FindProductLampCount({"FN24T5"}, "T528", true, lampFound, productFound, count),
            config::kLampCountNoTables);
  EXPECT_EQ(count, 1);
}

TEST_F(CatalogueRecordsTest, LampRecords) {
  LampRecord r;
  ASSERT_TRUE(photometry::ReadLampRecord(-1, "L840", true, r));
  EXPECT_EQ(r.Id, 2);
  EXPECT_EQ(r.Lampada, "L840");
  EXPECT_DOUBLE_EQ(r.Potenza, 24);
  EXPECT_FLOAT_EQ(r.Flusso, 3200);
  EXPECT_EQ(r.TemperaturaColore, 4000);
  EXPECT_EQ(r.Dummy1, "LED");
  EXPECT_EQ(r.description, "LED 24 W 4000 K");
  ASSERT_TRUE(photometry::ReadLampRecord(4, "", true, r));
  EXPECT_EQ(r.Lampada, "T528");
  EXPECT_EQ(r.Attacco, "G5");
  core::ProgramSettings().Lingua = 2;
  ASSERT_TRUE(photometry::ReadLampRecord(-1, "T528", true, r));
  EXPECT_EQ(r.description, "Leuchtstofflampe T5 28 W");
  ASSERT_TRUE(config::ReadLampRecord(-1, "L940", false, r)); // the user's lamp table
  EXPECT_EQ(r.TemperaturaColore, 4000);
  EXPECT_FALSE(photometry::ReadLampRecord(-1, "", true, r));
  EXPECT_FALSE(photometry::ReadLampRecord(-1, "NOPE", true, r));
  EXPECT_FALSE(photometry::ReadLampRecord(-1, "L840", false, r));
}

// An element of FN24T5 with lamp T528 and three active sources: 3 x 2 lamps.
TEST_F(CatalogueRecordsTest, PartListCountsTheCatalogueLampsPerActiveSource) {
  config::TAggregateTables &t = config::Aggregate();
  t.ResetCounts();
  const int e = t.counts.elementCount++;
  config::ClearRecord(t.Element(e));
  t.Element(e).enabled = 1;
  t.Element(e).code = "FN24T5";
  t.Element(e).colorCode = "015";
  t.Element(e).lamp = "T528";
  t.Element(e).quantity = 1;
  for (int k = 0; k < 3; ++k) {
    const int s = t.counts.sourceCount++;
    config::ClearRecord(t.Source(s));
    t.Source(s).element = e;
  }
  config::TPartList list;
  t.partListLampTypeValue = "LED";
  config::BuildPartList(list, false);
  ASSERT_EQ(list.size(), 1u);
  t.partListLampTypeValue = "FL";
  config::BuildPartList(list, false);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1]->articleCode, "ZZZZ000T528");
  EXPECT_DOUBLE_EQ(list[1]->quantity, 6);
}

} // namespace
} // namespace fendrel::photometry
