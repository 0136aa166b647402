// The part list of hand-built elements (without a catalogue: one lamp per source), the code
// list file, the product-code parts and the splitting of composite codes.
#include "ModelFixture.h"

#include "config/CatalogueHooks.h"
#include "config/PartList.h"
#include "platform/SafeFile.h"
#include "support/TempDir.h"

#include <filesystem>

namespace fendrel::config {
namespace {

// Builds enabled elements and their sources directly in the tables; without a catalogue each
// source stands for one lamp.
class PartListTest : public test::ModelFixture {
protected:
  int Element(const std::string &code, const std::string &colour, const std::string &lamp, double quantity,
              const std::string &holder1 = {}, int holder2 = 0) {
    const int e = AddElement("E" + std::to_string(T().counts.elementCount));
    ElementRecord &r = T().Element(e);
    r.enabled = 1;
    r.code = code;
    r.colorCode = colour;
    r.lamp = lamp;
    r.quantity = quantity;
    r.holder1 = holder1;
    r.holder2 = holder2;
    return e;
  }
  void Source(int element) {
    const int s = T().counts.sourceCount++;
    SourceRecord &r = T().Source(s);
    ClearRecord(r);
    r.number = s;
    r.element = element;
  }
  // Renders each item as article code, "=", then the quantity truncated to an int.
  std::vector<std::string> Articles(const TPartList &list) {
    std::vector<std::string> out;
    for (const auto &item : list)
      out.push_back(item->articleCode + "=" + std::to_string(static_cast<int>(item->quantity)));
    return out;
  }
  fendrel::test::TempDir dir;
};

// Equal articles add up, 1 + 2 + 4 = 7, while the disabled element and the one with neither
// product nor lamp are left out. Split by holder, holder 1 gives "001A" with 5 and holder 2 gives
// "002A" with 2.
TEST_F(PartListTest, EqualArticlesSumAndHoldersSplitThem) {
  Element("FN24", "015", "L840", 1, "A", 1);
  Element("FN24", "015", "L840", 2, "A", 2);
  Element("FN24", "015", "L840", 4, "A", 1);
  const int disabled = Element("FN24", "015", "L840", 8);
  T().Element(disabled).enabled = 0;
  Element("", "", "", 16); // neither product nor lamp
  T().partListLampTypeValue = "LED";
  TPartList list;
  EXPECT_TRUE(BuildPartList(list, false));
  EXPECT_EQ(Articles(list), std::vector<std::string>{"FN24015L840=7"});
  EXPECT_TRUE(BuildPartList(list, true));
  EXPECT_EQ(Articles(list), (std::vector<std::string>{"001AFN24015L840=5", "002AFN24015L840=2"}));
  // The key joins code, colour and lamp with "." and "-" and ends with the holder number.
  EXPECT_EQ(list[0]->key, "FN24.015-L840-1");
}

// Article codes join the code, the three-character colour and the lamp. A missing lamp adds the
// "RRRR000" prefix and "0000", a missing colour "000", a missing code "0000". The expected order
// is not the element order.
TEST_F(PartListTest, ArticleCodeParts) {
  Element("FN24", "", "", 1);    // no lamp: RRRR000 + code, colour 000, lamp 0000
  Element("KS24", "016", "", 1); // colour part as given
  Element("", "003", "T528", 1); // lamp only: code part 0000
  T().partListLampTypeValue = "LED";
  TPartList list;
  BuildPartList(list, false);
  EXPECT_EQ(Articles(list),
            (std::vector<std::string>{"0000003T528=1", "RRRR000FN240000000=1", "RRRR000KS240160000=1"}));
}

// Lamp type "LED" gives one article per element. With "FL" a separate lamp article "ZZZZ000" plus
// lamp appears, counting one lamp per source (3), with no product code and key "T528-1".
TEST_F(PartListTest, TraditionalLampsBecomeArticlesPerActiveSource) {
  const int e = Element("FN24T5", "015", "T528", 1, "", 1);
  for (int k = 0; k < 3; ++k)
    Source(e);
  TPartList list;
  T().partListLampTypeValue = "LED";
  BuildPartList(list, false);
  EXPECT_EQ(list.size(), 1u);
  T().partListLampTypeValue = "FL";
  BuildPartList(list, true);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(Articles(list), (std::vector<std::string>{"001FN24T5015T528=1", "001ZZZZ000T528=3"}));
  EXPECT_TRUE(list[1]->productCode.empty());
  EXPECT_EQ(list[1]->key, "T528-1");
}

// With false, FreePartList empties the list and keeps it; with true it destroys the list and nulls
// the pointer, and a further call on the null pointer is accepted.
TEST_F(PartListTest, FreePartListDisposesTheItems) {
  auto list = std::make_unique<TPartList>();
  list->push_back(std::make_unique<Lds_partlist_item>());
  FreePartList(list, false);
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->empty());
  FreePartList(list, true);
  EXPECT_FALSE(list);
  FreePartList(list, true);
}

// Each line holds the quoted product code, or the lamp code when that is empty, then ";;" and the
// quantity rounded half up (2.4 to 2, 2.5 to 3), ending in CRLF. An item with neither code writes
// no line.
TEST_F(PartListTest, CodeListBytes) {
  TPartList list;
  const auto add = [&](const std::string &product, const std::string &lamp, double quantity) {
    auto item = std::make_unique<Lds_partlist_item>();
    item->productCode = product;
    item->lampCode = lamp;
    item->quantity = quantity;
    list.push_back(std::move(item));
  };
  add("ABC", "", 2.4);
  add("", "T528", 2.5);
  add("", "", 9);
  add("Ä€Ж", "", 1);
  const std::filesystem::path file = dir / "codes.csv";
  ExportCodeList(list, file);
  std::string bytes;
  ASSERT_TRUE(platform::ReadWholeFile(file, bytes));
  EXPECT_EQ(bytes, "\"ABC\";;2\r\n\"T528\";;3\r\n\"\xC4\x80?\";;1\r\n");
}

// The export throws on a null item and on a missing directory. The old file keeps its bytes and
// the directory holds only that file afterwards, so no partial or temporary file is left.
TEST_F(PartListTest, AnInterruptedCodeListLeavesTheOldFile) {
  const std::filesystem::path file = dir / "codes.csv";
  ASSERT_TRUE(platform::WriteFileAtomically(file, "old\r\n"));
  TPartList list;
  list.push_back(std::make_unique<Lds_partlist_item>());
  list.back()->productCode = "ABC";
  list.push_back(nullptr); // an error in the middle of the list
  EXPECT_THROW(ExportCodeList(list, file), std::filesystem::filesystem_error);
  std::string bytes;
  ASSERT_TRUE(platform::ReadWholeFile(file, bytes));
  EXPECT_EQ(bytes, "old\r\n");
  EXPECT_THROW(ExportCodeList({}, dir / "missing" / "codes.csv"), std::filesystem::filesystem_error);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

// Codes split at '.', ',' or '+': the first two separators end parts 1 and 2, and part 3 keeps the
// rest ("L8.40"). One separator yields only part 1, a four-character code without a separator
// fills parts 1 and 3, and a five-character one fills nothing.
TEST_F(PartListTest, SplitCompositeCode) {
  struct Case {
    const char *code, *p1, *p2, *p3;
  } cases[] = {
      {"FN24.015.L840", "FN24", "015", "L840"},
      {"FN24.015", "FN24", "", ""},
      {"FN24.015.L8.40", "FN24", "015", "L8.40"},
      {"FN24,015,L840", "FN24", "015", "L840"},
      {"FN24+L940+X", "FN24", "L940", "X"},
      {"FN24", "FN24", "", "FN24"},
      {"FN245", "", "", ""},
      {"", "", "", ""},
  };
  for (const Case &c : cases) {
    std::string p1, p2, p3;
    SplitCompositeCode(c.code, p1, p2, p3);
    EXPECT_EQ(p1, c.p1) << c.code;
    EXPECT_EQ(p2, c.p2) << c.code;
    EXPECT_EQ(p3, c.p3) << c.code;
  }
  std::string p1, p2, p3;
  SplitCompositeCode(std::string(79, 'A') + ".B.C", p1, p2, p3); // the "." lies beyond 80 characters
  EXPECT_EQ(p1, std::string(79, 'A'));
  EXPECT_EQ(p2, "");
}

// ProductCodeParts takes the body from the main attribute's current value, turns the kit's NESSUNO
// into "0000" and pads other kit codes to four characters with spaces. ProductCodePartsText
// returns them unpadded; index slots are attribute numbers minus 1.
TEST_F(PartListTest, ProductCodeParts) {
  const int body = AddAttribute("BODY", akListino, {"FN24", "FE24"});
  T().Attribute(body).flags = 1;
  const int kit = AddAttribute("KIT", akListino, {"NESSUNO", "KS2"});
  const int lamp = AddAttribute("SORG", akSorgente, {"L840"});
  TValueIndexes indexes{};
  indexes[static_cast<std::size_t>(body - 1)] = 2;
  indexes[static_cast<std::size_t>(kit - 1)] = 1;
  indexes[static_cast<std::size_t>(lamp - 1)] = 1;
  T().Attribute(body).currentValue = "FE24";
  std::string b, s, l;
  ASSERT_TRUE(ProductCodeParts(indexes, b, s, l));
  EXPECT_EQ(b, "FE24");
  EXPECT_EQ(s, "0000");
  EXPECT_EQ(l, "L840");
  indexes[static_cast<std::size_t>(kit - 1)] = 2;
  ASSERT_TRUE(ProductCodeParts(indexes, b, s, l));
  EXPECT_EQ(s, "KS2 "); // a short code is padded to four characters
  ASSERT_TRUE(ProductCodePartsText(indexes, b, s, l));
  EXPECT_EQ(b, "FE24");
  EXPECT_EQ(s, "KS2");
  EXPECT_EQ(l, "L840");
}

} // namespace
} // namespace fendrel::config
