// Text lookup over the text tables the database start opens: the four lookups and their
// fallbacks, the dictionary descriptions, and the self-closing prompt's caption.
#include "StartFixture.h"
#include "db/K9Table.h"

#include <gtest/gtest.h>

namespace fendrel::db {
namespace {

class TextLookupTest : public test::StartFixture {
protected:
  void SetUp() override {
    StartFixture::SetUp();
    ASSERT_TRUE(test::StartsTheDatabases());
  }
  void SetLanguage(int index) { core::ProgramSettings().Lingua = index; }
};

// Each case gives the current language index, the id and the expected text. An id found in a
// filled column gives that column's text. An id that is not found gives "x" followed by the id, so
// 99 gives "x99" and -3 gives "x-3". Index 5 falls back to the English text of index 1 when its
// own cell is empty or null.
TEST_F(TextLookupTest, TradTextInTheCurrentLanguage) {
  struct Case {
    int language, id;
    std::string text;
  } cases[] = {
      {0, 1, "Uno"},  {1, 1, "One"},   {2, 2, "Zwei"},     {4, 2, "Dos"},
      {1, 99, "x99"}, {0, -3, "x-3"},  {5, 2, "Two (US)"}, // the column of index 5 when it has a text
      {5, 1, "One"},  {5, 3, "Three"},                     // empty or null: English
      {5, 99, "x99"},
  };
  for (const Case &c : cases) {
    SetLanguage(c.language);
    EXPECT_EQ(TradText(c.id), c.text) << "language " << c.language << " id " << c.id;
    // The core entry point has to give the same answer as the db function, for every case.
    EXPECT_EQ(core::TradText(c.id), c.text) << "through the seam";
  }
}

// The user-text table has no column for index 5. A found id (1) therefore throws EDatabaseError
// when its column is read. An unknown id (99) never reaches the read and gets the "x99" fallback.
TEST_F(TextLookupTest, TradTextOfAMissingColumnOrClosedTableIsEmpty) {
  SetLanguage(5);
  // tbTrau has no Testi5: the user-text lookups read the column after the search.
  EXPECT_THROW(TradUserText(1), EDatabaseError);
  EXPECT_THROW(TradUserTextLang(6, 1), EDatabaseError);
  EXPECT_EQ(TradUserTextLang(6, 99), "x99");

  // Once the table is closed, TradText returns an empty string, not the "x" fallback.
  DMGlobalTables().tbTrad->Close();
  SetLanguage(1);
  EXPECT_EQ(TradText(1), "");
  // No text table at all.
  TextTables().tbTrad = TextTables().tbTrau = nullptr;
  // With both table pointers null, both lookups answer empty and nothing throws.
  EXPECT_EQ(TradText(1), "");
  EXPECT_EQ(TradUserText(1), "");
}

TEST_F(TextLookupTest, TradTextChecksItsColumnBeforeSearching) {
  // O7_TRAD is rebuilt with only Testi0 and Testi1, and its .mec file is removed from the home
  // folder before the restart. Language index 3 then has no column.
  test::RunSql(netFile, {"CREATE TABLE O7_TRAD_OLD AS SELECT Id, Testi0, Testi1 FROM O7_TRAD",
                         "DROP TABLE O7_TRAD", "ALTER TABLE O7_TRAD_OLD RENAME TO O7_TRAD"});
  Restart();
  std::filesystem::remove(home / "O7_TRAD.mec");
  ASSERT_TRUE(test::StartsTheDatabases());
  SetLanguage(3);
  EXPECT_EQ(TradText(99), ""); // never "x99": the column is missing
  EXPECT_EQ(TradText(1), "");
  // Asked for a language whose column is missing, TradTextLang throws, while TradText gave an
  // empty string.
  EXPECT_THROW(TradTextLang(4, 1), EDatabaseError);
}

// TradTextLang(1, 1) reads the same column as index 0 ("Uno"), so language n reads index n-1.
// TradUserText follows the current index, set to 2 here.
TEST_F(TextLookupTest, LanguageNumbersAreOneBased) {
  SetLanguage(2);
  EXPECT_EQ(TradTextLang(1, 1), "Uno");
  EXPECT_EQ(TradTextLang(2, 2), "Two");
  EXPECT_EQ(TradTextLang(1, 42), "x42");
  EXPECT_EQ(TradUserText(1), "Knopf");
  EXPECT_EQ(TradUserTextLang(1, 2), "Solo italiano");
  // Id 2 exists but has no text in language 2. The result is empty, not "x2", because the search
  // found the id.
  EXPECT_EQ(TradUserTextLang(2, 2), "");
  EXPECT_EQ(TradUserText(7), "x7");
}

TEST_F(TextLookupTest, WhileTerminatingTheSearchIsSkipped) {
  // With terminating set, no search is made, so even id 1, which exists, gets the "x1" fallback.
  DbEnvironment().terminating = true;
  EXPECT_EQ(TradText(1), "x1");
  EXPECT_EQ(TradUserText(1), "x1");
}

TEST_F(TextLookupTest, DescriptionsFallBackToLanguageOne) {
  std::string d, d2;
  // The out strings d and d2 receive the two description texts. Type and key match whatever their
  // case, so "imag" and "a1" find the same record as "IMAG" and "A1".
  EXPECT_TRUE(LookupDescription(2, "IMAG", "A1", d, d2));
  EXPECT_EQ(d, "photo.jpg");
  EXPECT_EQ(d2, "photos");
  EXPECT_TRUE(LookupDescription(4, "imag", "a1", d, d2));
  EXPECT_EQ(d, "foto.jpg");
  EXPECT_EQ(d2, "foto");
  EXPECT_TRUE(LookupDescription(2, "IMAG", "NODESC", d, d2));
  EXPECT_EQ(d, "");
  // An unknown key still returns true, with both strings empty.
  EXPECT_TRUE(LookupDescription(2, "IMAG", "UNKNOWN", d, d2));
  EXPECT_EQ(d + d2, "");
  // After the lookups O7Tabe is indexed on type and then key.
  EXPECT_EQ(DMGlobalTables().O7Tabe->IndexFieldNames(), "TAB_TIPOTAB;TAB_CHIAVE");

  EXPECT_EQ(LookupUserDescription(3, "LDES", "V1"), "Longue description");
  EXPECT_EQ(LookupUserDescription(2, "LDES", "V1"), "Descrizione lunga");
  EXPECT_EQ(LookupUserDescription(2, "LDES", "none"), "");

  // With the description table closed the call returns false and clears d, so a stale value does
  // not survive.
  DMGlobalTables().O7Desn->Close();
  d = "stale";
  EXPECT_FALSE(LookupDescription(1, "IMAG", "A1", d, d2));
  EXPECT_EQ(d, "");
  // With the user-description table closed the lookup gives an empty string.
  DMGlobalTables().O7Desu->Close();
  EXPECT_EQ(LookupUserDescription(1, "LDES", "V1"), "");
}

TEST_F(TextLookupTest, PromptIsCaptionedWithText508) {
  // The prompt is recorded once, as a timed message, with its caption taken from text 508.
  core::ShowPromptMessage("Hello");
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].kind, "timed");
  EXPECT_EQ(prompt.shown[0].text, "Hello");
  EXPECT_EQ(prompt.shown[0].caption, "Message");
}

} // namespace
} // namespace fendrel::db
