// The luminaire identifier of a demo aggregate on the catalogue's own O7_HAFE as the
// photometric data module opens it: the text of FEN24RB's attributes, one row appended by the
// first export and found by the second, and the value chosen by another configuration.
#include "ExportFixture.h"
#include "config/AggregateTables.h"
#include "export/LuminaireId.h"

#include <gtest/gtest.h>

namespace fendrel::dlx::test {
namespace {

class LuminaireIdDemoTest : public ExportFixture {};

TEST_F(LuminaireIdDemoTest, Fen24rbOnTheCatalogueTable) {
  ASSERT_TRUE(Load("FEN24RB"));
  ASSERT_TRUE(module->O7Hafe.Active());
  ExportContext().IdTable = &module->O7Hafe;
  ExportContext().IdPrefix = "PROD_";
  const std::string text = LuminaireIdText("PROD_");
  EXPECT_EQ(text.rfind("PROD_ FEN24RB %", 0), 0u) << text;
  config::TAggregateTables &t = config::Aggregate();
  ASSERT_GT(t.counts.attributeCount, 2);
  const config::AttributeRecord &first = t.Attribute(1);
  EXPECT_NE(text.find("%" + first.code + first.currentValue), std::string::npos) << text;

  const std::int32_t id = LuminaireIdBase("PROD_");
  EXPECT_EQ(id, 1); // the first row of the empty demo table
  OpenModule();
  ExportContext().IdTable = &module->O7Hafe;
  EXPECT_EQ(LuminaireIdBase("PROD_"), id);
  // Another value of the first attribute is another configuration.
  t.Attribute(1).currentValue += "X";
  EXPECT_EQ(LuminaireIdBase("PROD_"), 2);
}

} // namespace
} // namespace fendrel::dlx::test
