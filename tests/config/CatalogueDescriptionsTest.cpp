// Body, lamp and colour descriptions by language on the demo catalogue: the user tables
// first, the feet-mode American column, technical data, colour codes, the lamp fallbacks and
// language numbers outside a lookup's range.
#include "DemoCatalogueFixture.h"

#include "config/CatalogueDescriptions.h"

namespace fendrel::config {
namespace {

class CatalogueDescriptionsTest : public test::DemoCatalogueFixture {
protected:
  // Runs statements on the network catalogue and reopens the body table.
  void Net(const std::vector<std::string> &statements) {
    Sql(statements);
    corp.Close();
    db::Cmdb_ActivateTable(corp);
  }
};

TEST_F(CatalogueDescriptionsTest, BodyDescriptionsInFeetModeReadTheAmericanColumnFirst) {
  Net({"INSERT INTO CORPI (Corpo, \"Descrizione italiano\", \"Descrizione americano\") VALUES ('NOAM', "
       "'Solo italiano', '')"});
  EXPECT_EQ(BodyDescription("FN24", 1), "Corpo lineare Fendrel Orlan 24 in alluminio, Classe II");
  core::ProgramSettings().UnitaMisura = 1;
  EXPECT_EQ(BodyDescription("FN24", 1), "Fendrel Orlan 24 linear aluminum housing, Class II");
  EXPECT_EQ(BodyDescription("NOAM", 1), "Solo italiano");
  EXPECT_EQ(BodyDescriptionWithData("FN24", 3), "Fendrel Orlan 24 linear aluminum housing, Class II - IP40");
}

// In feet no row of the catalogue turns an Italian, German, French or Spanish window English: a
// row shows its American words or, without them, the window's own.
TEST_F(CatalogueDescriptionsTest, InFeetNoBodyRowTurnsAnotherWindowEnglish) {
  const struct {
    int language;
    const char *column;
  } windows[] = {{1, "Descrizione italiano"},
                 {3, "Descrizione tedesco"},
                 {4, "Descrizione francese"},
                 {5, "Descrizione spagnolo"}};
  struct TRow {
    std::string code, english;
    std::array<std::string, 4> own;
  };
  std::vector<TRow> rows;
  for (corp.First(); !corp.Eof(); corp.Next()) {
    TRow row{corp.FindField("Corpo").AsString(), corp.FindField("Descrizione inglese").AsString(), {}};
    for (std::size_t w = 0; w < 4; ++w)
      row.own[w] = corp.FindField(windows[w].column).AsString();
    rows.push_back(std::move(row));
  }
  ASSERT_FALSE(rows.empty());
  core::ProgramSettings().UnitaMisura = 1;
  for (const TRow &row : rows)
    for (std::size_t w = 0; w < 4; ++w)
      if (!row.own[w].empty() && row.own[w] != row.english) {
        EXPECT_NE(BodyDescription(row.code, windows[w].language), row.english)
            << row.code << " in window " << windows[w].language;
      }
}

// A body code of any length is described, in every language, by its line's row for every
// length with the code's length in it and the protection class in that language's word; in feet mode the
// American text names it in feet. A row of the code's own comes first, and a code whose middle part is no
// length has no such row.
TEST_F(CatalogueDescriptionsTest, BodyCodesOfEveryLengthAreDescribedWithTheirLength) {
  const struct {
    const char *code;
    int language;
    const char *text;
  } cases[] = {
      {"FN24.2450.840", 2, "Fendrel Orlan 24 body, 2450 mm, LED 4000 K, Class II - IP40"},
      {"FN24.2000.840", 1, "Corpo Fendrel Orlan 24 da 2000 mm, LED 4000 K, Classe II - IP40"},
      {"FN24.1850.T5", 3, "Gehäuse Fendrel Orlan 24, 1850 mm, Leuchtstofflampe T5, Schutzklasse II - IP40"},
      {"FN24.0600.830", 4, "Corps Fendrel Orlan 24, 600 mm, LED 3000 K, Classe II - IP40"},
      {"FN24X.2438.830", 5,
       "Cuerpo empotrado en suelo Fendrel Orlan 24, 2438 mm, LED 3000 K, Clase I - IP67"},
      {"FE24.2450", 7, "Уличный корпус Fendrel Orlan 24, 2450 мм, Класс I - IP66"},
      {"FN24.1200.840", 2, "Fendrel Orlan 24 body, 1200 mm, LED 4000 K, Class II - IP40"},
      {"FN24.ARM.999", 2, ""},
      {"FN24.24X0.840", 2, ""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(BodyDescriptionWithData(c.code, c.language), c.text) << c.code;
  TSixTexts texts;
  std::string data;
  ASSERT_TRUE(BodyDescriptions("FN24.2438.940", texts, data));
  for (const std::string &text : texts)
    EXPECT_NE(text.find("2438"), std::string::npos) << text;
  EXPECT_EQ(data, "IP40");
  core::ProgramSettings().UnitaMisura = 1;
  EXPECT_EQ(BodyDescription("FN24.2438.840", 2), "Fendrel Orlan 24 housing, 8.00 ft, LED 4000 K, Class II");
}

TEST_F(CatalogueDescriptionsTest, TechnicalDataFollowUnlessTheDescriptionNamesThem) {
  Net({"INSERT INTO CORPI (Corpo, \"Descrizione italiano\", DatiTecnici) VALUES ('CRI', 'Corpo CRI 90', "
       "'X'), "
       "('WATT', 'Corpo 24 W totali', 'X'), ('BRK', 'Riga uno\r\nriga due', 'IP20\nClasse III')"});
  EXPECT_EQ(BodyDescriptionWithData("FN24", 1),
            "Corpo lineare Fendrel Orlan 24 in alluminio, Classe II - IP40");
  EXPECT_EQ(BodyDescriptionWithData("FE24", 2), "Fendrel Orlan 24 outdoor body, 3200 lm IP66, Class I");
  EXPECT_EQ(BodyDescriptionWithData("KS24", 2), "Suspension kit");
  EXPECT_EQ(BodyDescriptionWithData("CRI", 1), "Corpo CRI 90");
  EXPECT_EQ(BodyDescriptionWithData("WATT", 1), "Corpo 24 W totali");
  EXPECT_EQ(BodyDescriptionWithData("BRK", 1), "Riga uno  riga due - IP20 Classe III");
  std::string data, text;
  BodyDescriptionAndData("FN24", 7, data, text);
  EXPECT_EQ(data, "IP40");
  EXPECT_EQ(text, "Линейный алюминиевый корпус Fendrel Orlan 24, Класс II - IP40");
}

TEST_F(CatalogueDescriptionsTest, TheInstallationsOwnDescriptionsComeFirst) {
  // PL50 has only an Italian text of its own: every language falls back to it.
  EXPECT_EQ(UserBodyDescription("PL50", 2), "Palo zincato 5 m (fornitura locale)");
  EXPECT_EQ(BodyDescription("PL50", 4), "Palo zincato 5 m (fornitura locale)");
  EXPECT_EQ(BodyDescriptionWithData("PL50", 2), "Palo zincato 5 m (fornitura locale)");
  // PL35, the pole a window shows, has its own text in each of the five languages.
  const char *pole[] = {"Palo zincato 3,5 m (fornitura locale)", "Galvanised pole 3.5 m (supplied locally)",
                        "Verzinkter Mast 3,5 m (bauseits)", "Mât galvanisé 3,5 m (fourniture locale)",
                        "Poste galvanizado 3,5 m (suministro local)"};
  for (int language = 1; language <= 5; ++language)
    EXPECT_EQ(BodyDescription("PL35", language), pole[language - 1]) << language;
  std::string data, text;
  BodyDescriptionAndData("PL35", 2, data, text); // the catalogue only
  EXPECT_EQ(text, "Steel pole 3.5 m");
  EXPECT_EQ(LampDescription("L940", 2), "LED 24 W 4000 K CRI 90 (site)");
  EXPECT_EQ(LampDescription("L940", 3), "LED 24 W 4000 K CRI 90 (installazione)");
  EXPECT_EQ(LampDescription("L840", 3), "LED 24 W 4000 K");
  TSixTexts texts;
  ASSERT_TRUE(BodyDescriptions("PL35", texts, data)); // the catalogue's texts
  EXPECT_EQ(texts[1], "Steel pole 3.5 m");
}

TEST_F(CatalogueDescriptionsTest, ColourCodesOfThreeCharactersLoseTheirFirst) {
  EXPECT_EQ(ColorDescription("015", 2), "Aluminium grey");
  EXPECT_EQ(ColorDescription("15", 1), "Grigio alluminio");
  EXPECT_EQ(ColorDescription("016", 6), "Blue");
  EXPECT_EQ(ColorDescription("016", 7), "Синий");
  EXPECT_EQ(ColorDescription("0150", 1), "");
  TSixTexts texts;
  ASSERT_TRUE(ColorDescriptions("003", texts));
  EXPECT_EQ(texts, (TSixTexts{"Bronzo", "Bronze", "Bronze", "Bronze", "Bronce", "Бронза"}));
  EXPECT_FALSE(ColorDescriptions("", texts));
  EXPECT_FALSE(ColorDescriptions("099", texts));
}

TEST_F(CatalogueDescriptionsTest, ALampWithOnlyAnEnglishTextShowsItEverywhere) {
  TSixTexts texts;
  ASSERT_TRUE(LampDescriptions("LAMB", texts));
  for (const std::string &text : texts)
    EXPECT_EQ(text, "LED amber 10 W");
  ASSERT_TRUE(LampDescriptions("T528", texts));
  EXPECT_EQ(texts[2], "Leuchtstofflampe T5 28 W");
  EXPECT_FALSE(LampDescriptions("NONE", texts));
  EXPECT_EQ(LampDescription("LAMB", 1), "");
  EXPECT_EQ(LampDescription("LAMB", 6), "LED amber 10 W");
  // The lamps a combo offers have a text in every language.
  for (int language = 1; language <= 5; ++language)
    EXPECT_EQ(LampDescription("L830", language), "LED 24 W 3000 K") << language;
}

TEST_F(CatalogueDescriptionsTest, LanguageNumbersOutsideTheRangeGiveTheEmptyText) {
  struct Case {
    std::string text;
    const char *what;
  } cases[] = {
      {UserBodyDescription("PL35", 0), "user body 0"},  {UserBodyDescription("PL35", 7), "user body 7"},
      {BodyDescription("FN24", 0), "body 0"},           {BodyDescription("FN24", 8), "body 8"},
      {BodyDescriptionWithData("FN24", -1), "data -1"}, {UserLampDescription("L940", 7), "user lamp 7"},
      {LampDescription("L840", 7), "lamp 7"},           {LampDescription("L840", 0), "lamp 0"},
      {ColorDescription("015", 8), "colour 8"},         {ColorDescription("015", 0), "colour 0"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(c.text, "") << c.what;
}

TEST_F(CatalogueDescriptionsTest, ClosedOrMissingTablesGiveTheEmptyText) {
  DescriptionTables() = {};
  EXPECT_EQ(BodyDescriptionWithData("FN24", 1), "");
  EXPECT_EQ(LampDescription("L840", 1), "");
  EXPECT_EQ(ColorDescription("015", 1), "");
  DescriptionTables() = {&corp, &lamp, &colo, &ucorp, &ulamp};
  lamp.Close();
  EXPECT_EQ(LampDescription("L840", 1), "");
  EXPECT_EQ(BodyDescription("", 1), "");
}

TEST_F(CatalogueDescriptionsTest, LanguageNumberAndLineBreaks) {
  core::ProgramSettings().Lingua = 2;
  EXPECT_EQ(LanguageNumber(), 3);
  EXPECT_EQ(StripLineBreaksToBlanks("a\r\nb\nc\rd"), "a  b c d");
}

} // namespace
} // namespace fendrel::config
