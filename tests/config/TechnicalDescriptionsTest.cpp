// The technical descriptions: golden long and short descriptions of the demo's FEN24RB in
// millimetres and feet, small aggregates for the price-list line, measures, the High Contrast
// and colour-temperature labels, the text lookups by id, the descriptions in all languages
// and the XML element builder.
#include "DemoCatalogueFixture.h"

#include "config/CatalogueDescriptions.h"
#include "config/DMConf.h"
#include "config/ElementGroups.h"
#include "config/EnablingRules.h"
#include "config/GenerationLoop.h"
#include "config/PartList.h"
#include "config/TechnicalDescriptions.h"
#include "platform/ProgramState.h"

#include <map>
#include <set>

namespace fendrel::config {
namespace {

// Gives the tests two ways to set up an aggregate. One builds a small one by hand, attribute by
// attribute and element by element. The other loads a demo aggregate and runs it to its defaults.
// The fixture also keeps the configuration object and the value indexes that the description
// builders are handed.
class TechnicalDescriptionsTest : public test::DemoCatalogueFixture {
protected:
  // The configuration object made by DemoAtDefaults is released first, before the base fixture
  // tears down its own state.
  void TearDown() override {
    dmConf.reset();
    DemoCatalogueFixture::TearDown();
  }

  // Appends one attribute record at the next free attribute number and its values at the end of
  // the value table, and returns the attribute's number. Each record is cleared before it is
  // filled, so nothing from an earlier test survives. Example: with 3 attributes and 5 values
  // already counted, adding {"TS30", "TS40"} gives attribute 3. Its firstValue is 5, and the value
  // count goes to 7.
  int AddAttribute(const std::string &code, std::uint8_t kind, std::initializer_list<std::string> values,
                   const std::string &current, const std::string &label = {}) {
    TAggregateTables &t = Aggregate();
    const int a = t.counts.attributeCount;
    AttributeRecord &r = t.Attribute(a);
    ClearRecord(r);
    r.number = a;
    r.code = code;
    r.kind = kind;
    r.description = label;
    // Read before the loop raises valueCount, so it points at the first of the new values. It is
    // -1 when the attribute has no listed values, as with measures and free texts.
    r.firstValue = values.size() ? t.counts.valueCount : -1;
    for (const std::string &v : values) {
      AttributeValueRecord &value = t.AttributeValue(t.counts.valueCount++);
      ClearRecord(value);
      value.value = v;
      value.selectable = 1;
    }
    // The value count and the current value are set after the values are written. The attribute
    // count is raised last, once the record is complete.
    r.valueCount = static_cast<int>(values.size());
    r.currentValue = current;
    t.counts.attributeCount = a + 1;
    return a;
  }
  // Takes the next element number, clears the record and gives the element a rotation count of 1.
  // Returns the new element's number.
  int AddElement() {
    TAggregateTables &t = Aggregate();
    const int e = t.counts.elementCount++;
    ClearRecord(t.Element(e));
    t.Element(e).number = e;
    t.Element(e).rotationCount = 1;
    return e;
  }
  // Empties the tables and names the aggregate "Prova", which every long description prints as its
  // second line, "Prova.". The ruleBased flag is written into the header; without a line attribute
  // and a lamp type, a rule-based aggregate describes nothing more.
  void Small(bool ruleBased) {
    Aggregate().ResetCounts();
    Aggregate().Header().description = "Prova";
    Aggregate().Header().ruleBased = ruleBased ? 1 : 0;
  }
  // The value indexes are rebuilt from the current values on every call, so a currentValue changed
  // just before is taken into account. The description is built with empty quantities and the
  // resulting list is returned.
  std::vector<std::string> Long() {
    TValueIndexes indexes{};
    GetAttributeValueIndexes(indexes);
    TAttributeQuantities q{};
    BuildTechnicalDescription(indexes, q);
    return DescriptionList();
  }
  // FEN24RB (or another demo aggregate) at its defaults after the generation loop, with the
  // element groups read.
  void DemoAtDefaults(const std::map<std::string, std::string> &values = {},
                      const char *aggregate = "FEN24RB") {
    // A new configuration object is made before the aggregate is loaded. The assertion stops the
    // test if the load fails.
    dmConf = std::make_unique<TDMConf>(nullptr);
    ASSERT_TRUE(Load(aggregate));
    RunGenerationLoop();
    // The loop runs again after each override, so the formulas that depend on the changed value
    // are brought up to date before the next value is set.
    for (const auto &[code, value] : values) {
      SetAttributeValue(FindAttribute(code), value);
      RunGenerationLoop();
    }
    // The scene decides the elements (their formulas give codes, lamps and holders).
    for (int e = 1; e < Aggregate().counts.elementCount; ++e)
      EvaluateElementEnabling(e);
    // The group list is built for its effect on the tables; the local list itself is not used
    // afterwards.
    TElementGroupList groups;
    BuildElementGroupList(groups);
    // The indexes are read last, so they match the values after the loops and the enabling.
    GetAttributeValueIndexes(indexes);
  }

  // Owned by the fixture and released in TearDown.
  std::unique_ptr<TDMConf> dmConf;
  // Filled by DemoAtDefaults and passed to the description builders by the demo tests.
  TValueIndexes indexes{};
};

// The 30 lines of FEN24RB at its defaults in millimetres. Entries 3, 20 and 28 are the three lines
// that change in feet. The last two entries are each one string split across two lines of source.
const std::vector<std::string> kDemoLong = {
    "Descrizione tecnica",
    "Fendrel Orlan 24 da incasso.",
    "Generali: G01",
    "FN24.15 - Corpo lineare Fendrel Orlan 24 in alluminio, Classe II - IP40 - Grigio alluminio",
    "Tipo di lampada: LED",
    "L840 - Lampada LED 24 W 4000 K",
    "Temperatura di colore (K): 4000",
    "Ottica: Diffusore opale",
    "Montaggio: Montaggio a incasso",
    "Alimentazione: Alimentatore on/off",
    "Profilo: Profilo standard",
    "Schermo: Diffusore opale",
    "Disposizione: Sinistra",
    "Note: ",
    "Note di installazione",
    "Fine note",
    "Rami: G02",
    "Topologia: Composizione lineare",
    "Lato 1: GRAMO1",
    "Testata lato 1: Testata chiusa con tappo",
    "Lunghezza lato 1 (mm): 1200",
    "Gruppi di elementi: GE00",
    "Gruppo 1: GE01",
    "Controllo gruppo 1: Sì",
    "Lato del gruppo 1: 1",
    "Montaggio: Montaggio a incasso",
    "Potenze: MP01",
    "Ramo1  ----------------",
    "FN24.1200.840.015 - Corpo Fendrel Orlan 24 da 1200 mm, LED 4000 K, Classe II - IP40 (n° 1)  - Grigio "
    "alluminio",
    "FN24.ARM.840.015 - Braccio orientabile Fendrel Orlan 24, LED 4000 K, Classe II - IP40 (n° 1)  - Grigio "
    "alluminio",
};

// The lines of a luminaire described in one test are not the next test's: the state reset
// empties the list.
TEST_F(TechnicalDescriptionsTest, TheStateResetForgetsTheLinesOfTheLuminaireDescribed) {
  DemoAtDefaults();
  TAttributeQuantities q{};
  BuildTechnicalDescription(indexes, q);
  ASSERT_EQ(DescriptionList(), kDemoLong);
  // Resetting the program state empties the list without a new build.
  platform::ResetProgramState();
  EXPECT_TRUE(DescriptionList().empty());
}

TEST_F(TechnicalDescriptionsTest, DemoLongDescriptionInMillimetresAndFeet) {
  DemoAtDefaults();
  TAttributeQuantities q{};
  BuildTechnicalDescription(indexes, q);
  EXPECT_EQ(DescriptionList(), kDemoLong);
  // Switches the measures to feet. The same indexes and quantities are reused, so only the unit
  // changes between the two builds.
  core::ProgramSettings().UnitaMisura = 1;
  BuildTechnicalDescription(indexes, q);
  // Only the bodies with American words and the length change; every other value keeps the
  // window's Italian.
  std::vector<std::string> feet = kDemoLong;
  feet[3] = "FN24.15 - Fendrel Orlan 24 linear aluminum housing, Class II - IP40 - Grigio alluminio";
  // 1200 mm divided by 304.8 is 3.937 ft, written with two decimals as 3.94.
  feet[20] = "Lunghezza lato 1 (ft): 3.94";
  feet[28] = "FN24.1200.840.015 - Fendrel Orlan 24 housing, 3.94 ft, LED 4000 K, Class II - IP40 (n° 1)  - "
             "Grigio alluminio";
  EXPECT_EQ(DescriptionList(), feet);
}

TEST_F(TechnicalDescriptionsTest, DemoShortDescriptionInEnglish) {
  DemoAtDefaults();
  TAttributeQuantities q{};
  // The short form writes "code - description" and drops the label lines of the long form. The
  // language argument 2 gives English words, yet the check below shows the program's Lingua still
  // at 0 afterwards.
  BuildShortTechnicalDescription(2, indexes, q);
  EXPECT_EQ(DescriptionList(),
            (std::vector<std::string>{
                "Technical description",
                "Fendrel Orlan 24 recessed.",
                "FN24.15 - Fendrel Orlan 24 linear aluminium body, Class II - IP40 - Aluminium grey",
                "LED - Lamp type",
                "L840 - Lamp LED 24 W 4000 K",
                "4000 - Colour temperature",
                "OPAL - Opal diffuser",
                "INC - Recessed mounting",
                "ON - On/off driver",
                "STD - Standard profile",
                "OPAL - Opal diffuser",
                "SX - Left",
                "LIN - Linear layout",
                "TAPPO - Closed end with cap",
                "SI - Yes",
                "1 - Side of group 1",
                "INC - Recessed mounting",
            }));
  EXPECT_EQ(core::ProgramSettings().Lingua, 0);
}

// Without the catalogue's hooks each traditional lamp counts once per active source.
TEST_F(TechnicalDescriptionsTest, DemoWithTraditionalLamps) {
  // Switches the lamp type to fluorescent and the source to the T5 28 W lamp before the
  // description is built.
  DemoAtDefaults({{"TIPOLAMP", "FL"}, {"SORG", "T528"}});
  TAttributeQuantities q{};
  BuildTechnicalDescription(indexes, q);
  const std::vector<std::string> &lines = DescriptionList();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[4], "Tipo di lampada: Fluorescente");
  EXPECT_EQ(lines[5], "T528 - Lampada Fluorescente T5 28 W");
  // With the fluorescent lamp the colour-temperature label carries no "(K)", unlike the LED line
  // in kDemoLong.
  EXPECT_EQ(lines[6], "Temperatura di colore: 4000");
  ASSERT_GE(lines.size(), 5u);
  // The last five lines hold the branch heading, the two bodies with the T5 wording, and one line
  // for each of the two traditional lamps, each counted "(n° 1)".
  EXPECT_EQ(std::vector<std::string>(lines.end() - 5, lines.end()),
            (std::vector<std::string>{
                "Ramo1  ----------------",
                "FN24.1200.T5.015 - Corpo Fendrel Orlan 24 da 1200 mm, fluorescente T5, Classe II - "
                "IP40 (n° 1)  - Grigio alluminio",
                "FN24.ARM.T5.015 - Braccio orientabile Fendrel Orlan 24, fluorescente T5, Classe II - IP40 "
                "(n° 1)  "
                "- Grigio alluminio",
                "T508 - Fluorescente T5 8 W (n° 1) ", "T528 - Fluorescente T5 28 W (n° 1) "}));
}

// FEN24ST's photometric lengths are helpers the formulas keep in step with the sides: the
// window hides them and the description shows the sides' lengths only.
TEST_F(TechnicalDescriptionsTest, HiddenHelperAttributesStayOutOfTheDescription) {
  // Languages are given as strings for SCOPED_TRACE and turned into Lingua with stoi. Each pass
  // reloads FEN24ST from the start.
  for (const char *language : {"0", "2"}) {
    SCOPED_TRACE(language);
    core::ProgramSettings().Lingua = std::stoi(language);
    DemoAtDefaults({{"LUNGH1", "2400"}, {"TOPOLOGIA", "L"}}, "FEN24ST");
    // The formulas must have set both helper values before the test looks for them in the text.
    ASSERT_EQ(Aggregate().Attribute(FindAttribute("LUNGHF")).currentValue, "K2400");
    ASSERT_EQ(Aggregate().Attribute(FindAttribute("LUNGHF2")).currentValue, "K0600");
    TAttributeQuantities q{};
    BuildTechnicalDescription(indexes, q);
    const std::vector<std::string> &lines = DescriptionList();
    int sides = 0;
    for (const std::string &line : lines) {
      EXPECT_EQ(line.find("K2400"), std::string::npos) << line;
      EXPECT_EQ(line.find("K0600"), std::string::npos) << line;
      EXPECT_EQ(line.find("fotometrica"), std::string::npos) << line;
      EXPECT_EQ(line.find("Photometric"), std::string::npos) << line;
      // Each line adds at most one, as the two tests are joined by ||. The expected 2 is the line
      // for side 1 (2400 mm) and the line for side 2 (600 mm).
      sides += line.find("(mm): 2400") != std::string::npos || line.find("(mm): 600") != std::string::npos;
    }
    EXPECT_EQ(sides, 2);
  }
}

TEST_F(TechnicalDescriptionsTest, EveryPartListCodeOfTheDemoRulesHasADescription) {
  DemoAtDefaults();
  // Each case names a line, a lamp type, a source and a body length to be set in turn on the same
  // loaded demo.
  const struct {
    const char *line, *lamp, *source, *length;
  } cases[] = {
      {"FN24", "LED", "L840", "1200"}, {"FN24", "LED", "L830", "1200"}, {"FN24", "LED", "L940", "2400"},
      {"FN24", "FL", "T528", "600"},   {"FN24", "LED", "L840", "4800"}, {"FE24", "LED", "L840", "1200"},
      {"FE24", "LED", "L830", "2400"}, {"FE24", "LED", "L840", "3600"}, {"FO24", "LED", "L840", "1800"},
  };
  std::set<std::string> codes;
  for (const auto &c : cases) {
    // A std::map sorts its keys, so the values are set in the order LINEA, LUNGH1, SORG, TIPOLAMP,
    // not the order written.
    for (const auto &[code, value] : std::map<std::string, std::string>{
             {"LINEA", c.line}, {"TIPOLAMP", c.lamp}, {"SORG", c.source}, {"LUNGH1", c.length}})
      SetAttributeValue(FindAttribute(code), value);
    RunGenerationLoop();
    RunGenerationLoop();
    for (int e = 1; e < Aggregate().counts.elementCount; ++e)
      EvaluateElementEnabling(e);
    TPartList list;
    // Items with a product code are bodies and must have texts in languages 1 and 2. Items without
    // one are lamps, looked up by their lamp code.
    ASSERT_TRUE(BuildPartList(list, false)) << c.line;
    for (const auto &item : list) {
      const std::string what = std::string(c.line) + " " + c.source + " " + c.length + ": ";
      if (!item->productCode.empty()) {
        codes.insert(item->productCode);
        EXPECT_FALSE(BodyDescription(item->productCode, 1).empty()) << what << item->productCode;
        EXPECT_FALSE(BodyDescription(item->productCode, 2).empty()) << what << item->productCode;
      } else {
        EXPECT_FALSE(LampDescription(item->lampCode, 1).empty()) << what << item->lampCode;
      }
    }
  }
  // Each code carries the body's length and its light source.
  EXPECT_EQ(codes, (std::set<std::string>{"FE24.1200.840", "FE24.2400.830", "FE24.3600.840", "FE24.ARM.830",
                                          "FE24.ARM.840", "FN24.0600.T5", "FN24.1200.830", "FN24.1200.840",
                                          "FN24.2400.940", "FN24.4800.840", "FN24.ARM.830", "FN24.ARM.840",
                                          "FN24.ARM.940", "FN24.ARM.T5", "FO24.1800.840", "FO24.ARM.840"}));
}

TEST_F(TechnicalDescriptionsTest, PriceListLineWithColourAndCountAndMeasuresInFeet) {
  Small(false);
  // The line attribute prints its value, its colour code and, in mode 2, the count of elements
  // marked listino. With three such elements the line reads "(n°  3)", and colour "016" appears as
  // "16" after the line value, with its word "Blu" at the end.
  const int linea = AddAttribute("LINEA", akListino, {"0100"}, "0100", "Linea");
  const int colour = AddAttribute("COLORE", akColore, {"016"}, "016");
  AddAttribute("LUNGH", akMisura, {}, "1000", "Lunghezza");
  // A text attribute with no label prints its value alone, as the last line "nota".
  AddAttribute("NOTE", akTesto, {}, "nota", "");
  Aggregate().Attribute(linea).colorAttribute = colour;
  Aggregate().Attribute(linea).listinoMode = 2;
  for (int k = 0; k < 3; ++k) {
    const int e = AddElement();
    Aggregate().Element(e).listino = 1;
    Aggregate().Element(e).colorAttribute = colour;
  }
  EXPECT_EQ(Long(), (std::vector<std::string>{"Descrizione tecnica", "Prova.",
                                              "0100.16 - Linea (n°  3)  - Blu", "Lunghezza: 1000", "nota"}));
  // In feet, 1000 mm becomes 1000 / 304.8 = 3.28.
  core::ProgramSettings().UnitaMisura = 1;
  Aggregate().Attribute(linea).listinoMode = 1; // a count of 1 is not written
  EXPECT_EQ(Long(), (std::vector<std::string>{"Descrizione tecnica", "Prova.", "0100.16 - Linea - Blu",
                                              "Lunghezza: 3.28", "nota"}));
}

TEST_F(TechnicalDescriptionsTest, RuleBasedWithoutLineAndLampTypeGivesTwoLines) {
  Small(true);
  // Only the header lines come out: a rule-based aggregate without LINEA and TIPOLAMP gets no body
  // lines.
  AddAttribute("BODY", akListino, {"FN24"}, "FN24", "Corpo");
  EXPECT_EQ(Long(), (std::vector<std::string>{"Descrizione tecnica", "Prova."}));
}

TEST_F(TechnicalDescriptionsTest, HighContrastAndColourTemperatureLabels) {
  Small(true);
  // With line TS30 the attribute BINARIO_2 is labelled as High Contrast runs on side 2, and TSORGE
  // with lamp type LED gets the Kelvin label.
  const int linea = AddAttribute("LINEA", akListino, {"TS30", "TS40"}, "TS30", "Linea");
  const int tipolamp = AddAttribute("TIPOLAMP", akStruttura, {"LED", "FL"}, "LED", "Tipo");
  AddAttribute("BINARIO_2", akStruttura, {"4"}, "4", "Binario");
  AddAttribute("TSORGE", akStruttura, {"3000"}, "3000", "Sorgente");
  const std::vector<std::string> on = Long();
  EXPECT_EQ(std::vector<std::string>(on.begin() + 3, on.end()),
            (std::vector<std::string>{"Tipo: LED", "N. tratti High Contrast lato 2: 4",
                                      "Temperatura di colore (K): 3000"}));
  // The current value changes too, but the description is built from the indexes set by hand
  // below.
  Aggregate().Attribute(linea).currentValue = "TS40";
  TValueIndexes off{};
  GetAttributeValueIndexes(off);
  // Each index entry belongs to attribute number minus one and counts values from 1. Setting 2
  // picks TS40, after which BINARIO_2 keeps its own label.
  off[static_cast<std::size_t>(linea - 1)] = 2;
  TAttributeQuantities q{};
  BuildTechnicalDescription(off, q);
  EXPECT_EQ(DescriptionList()[4], "Binario: 4");
  // Picking the second lamp type, FL, drops the Kelvin label, so TSORGE's line shows its own
  // label.
  off[static_cast<std::size_t>(tipolamp - 1)] = 2;
  BuildTechnicalDescription(off, q);
  EXPECT_EQ(DescriptionList()[5], "Sorgente: 3000");
}

TEST_F(TechnicalDescriptionsTest, TextById) {
  // Languages count from 1 here. Entries 0 and 9 fall outside the table and give an empty text, as
  // do ids that are not positive or not present.
  EXPECT_EQ(TextById(2011, 1), "Descrizione tecnica");
  EXPECT_EQ(TextById(2011, 3), "Technische Beschreibung");
  EXPECT_EQ(TextById(2011, 6), "Technical description"); // American: empty, so English
  for (const auto &[id, language] : {std::pair{0, 1}, {-5, 1}, {999999, 1}, {2011, 0}, {2011, 9}})
    EXPECT_EQ(TextById(id, language), "") << id << " " << language;
  EXPECT_EQ(TextByIdOrDefault("Predefinito", 999999, 1), "Predefinito");
  // A found id wins over the default.
  EXPECT_EQ(TextByIdOrDefault("Predefinito", 2000, 2), "Lamp");
  // With the text table closed, every lookup gives an empty text.
  trad.Close();
  EXPECT_EQ(TextById(2011, 1), "");
}

TEST_F(TechnicalDescriptionsTest, XmlElements) {
  // Shows four cases. An empty text gives a self-closing element. Attribute names and values are
  // paired by position. An element with no name, or with neither text nor attributes, gives an
  // empty string.
  EXPECT_EQ(BuildXmlElement("a", "", {"b"}, {"1"}, 0), "<a b=\"1\" />");
  EXPECT_EQ(BuildXmlElement("a", "x", {}, {}, -1), "<a>x</a>");
  EXPECT_EQ(BuildXmlElement("a", "x", {"b", "c"}, {"1", "2"}, 1), "<a b=\"1\" c=\"2\">x</a>");
  EXPECT_EQ(BuildXmlElement("a", "", {}, {}, -1), "");
  EXPECT_EQ(BuildXmlElement("", "x", {}, {}, -1), "");
  // The five XML special characters are escaped both in attribute values and in the text.
  EXPECT_EQ(BuildXmlElement("v", "R&D <\"x\"> 'y'", {"n"}, {"a&b\""}, 0),
            "<v n=\"a&amp;b&quot;\">R&amp;D &lt;&quot;x&quot;&gt; &apos;y&apos;</v>");
}

TEST_F(TechnicalDescriptionsTest, CatalogueTextsAreEscapedOnceInXml) {
  // The Italian text is stored already escaped. Closing and reactivating the table makes the new
  // row visible to the lookups.
  Sql({"INSERT INTO CORPI (Corpo, \"Descrizione italiano\", \"Descrizione inglese\") VALUES "
       "('AMP', 'Rosso &amp; blu', 'Red & blue <b>')"});
  corp.Close();
  db::Cmdb_ActivateTable(corp);
  Small(false);
  const int a = AddAttribute("BODY", akListino, {"AMP"}, "AMP", "Corpo");
  std::array<std::string, 6> texts;
  AttributeValueDescriptionAllLanguages(a, "AMP", texts);
  // The stored text is unescaped once when read, so building the element escapes it just once
  // again.
  EXPECT_EQ(texts[0], "Rosso & blu");
  EXPECT_EQ(BuildXmlElement("d", texts[0], {}, {}, -1), "<d>Rosso &amp; blu</d>");
  EXPECT_EQ(BuildXmlElement("d", texts[1], {}, {}, -1), "<d>Red&amp;blue &lt;b&gt;</d>");
  // No record: the attribute's own texts, English in the sixth.
  AttributeValueDescriptionAllLanguages(a, "NOPE", texts);
  EXPECT_EQ(texts[0], "Corpo");
  AttributeValueDescriptionAllLanguages(a, "N_A", texts);
  EXPECT_EQ(texts[5], "N_A");
  std::array<std::string, 5> own;
  // The attribute's own descriptions fill a five-slot array; the fifth holds the label "Corpo"
  // here.
  AttributeDescriptionAllLanguages(a, own);
  EXPECT_EQ(own[4], "Corpo");
}

TEST_F(TechnicalDescriptionsTest, ValueDescriptionsByKind) {
  Small(false);
  const int body = AddAttribute("BODY", akListino, {"FN24"}, "FN24");
  const int lamp = AddAttribute("SORG", akSorgente, {"L840"}, "L840");
  const int colour = AddAttribute("COLORE", akColore, {"015"}, "015");
  const int measure = AddAttribute("LUNGH", akMisura, {}, "600");
  const int note = AddAttribute("NOTE", akTesto, {}, "KS24");
  const int group = AddAttribute("G01", akGroupStart, {}, "");
  // With Lingua 1 the catalogue's English texts are returned.
  core::ProgramSettings().Lingua = 1;
  EXPECT_EQ(AttributeValueDescription(body, "FN24"),
            "Fendrel Orlan 24 linear aluminium body, Class II - IP40");
  EXPECT_EQ(AttributeValueDescription(lamp, "L840"), "LED 24 W 4000 K");
  EXPECT_EQ(AttributeValueDescription(colour, "015"), "Aluminium grey");
  // Measures and plain texts return the value as given.
  EXPECT_EQ(AttributeValueDescription(measure, "600"), "600");
  EXPECT_EQ(AttributeValueDescription(note, "KS24"), "KS24");
  // With flag 8 a text attribute looks its value up in the catalogue. A value with no entry still
  // comes back unchanged.
  Aggregate().Attribute(note).flags = 8;
  EXPECT_EQ(AttributeValueDescription(note, "KS24"), "Suspension kit");
  EXPECT_EQ(AttributeValueDescription(note, "free"), "free");
  // A group start and an unknown line value give an empty description.
  EXPECT_EQ(AttributeValueDescription(group, "X"), "");
  EXPECT_EQ(AttributeValueDescription(body, "NONE"), "");
}

// In feet a value keeps the window's words on the Configurator page unless the catalogue gives
// it American ones: the line FN24 then reads "aluminum housing" in every window.
TEST_F(TechnicalDescriptionsTest, InFeetValuesKeepTheWindowsLanguageUnlessTheyHaveAmericanWords) {
  DemoAtDefaults({}, "FEN24ST");
  core::ProgramSettings().UnitaMisura = 1;
  const char *const kAmerican = "Fendrel Orlan 24 linear aluminum housing, Class II - IP40";
  const struct {
    int lingua;
    const char *attribute, *value, *text;
  } cases[] = {
      {0, "OTTICA", "OPAL", "Diffusore opale"},
      {0, "MONTAGGIO", "INC", "Montaggio a incasso"},
      {0, "SCHERMO", "PRISMA", "Schermo prismatico"},
      {0, "TOPOLOGIA", "LIN", "Composizione lineare"},
      {0, "TESTA1", "TAPPO", "Testata chiusa con tappo"},
      {0, "KITSOSP", "KS24", "Kit di sospensione"},
      {2, "OTTICA", "OPAL", "Opale Abdeckung"},
      {2, "OTTICA", "DARK", "Darklight-Optik"},
      {2, "MONTAGGIO", "SOSP", "Pendelmontage"},
      {2, "SCHERMO", "PRISMA", "Prismatische Abdeckung"},
      {2, "TOPOLOGIA", "L", "L-förmige Anordnung"},
      {2, "TESTA1", "APERTA", "Offenes Ende"},
      {2, "DIFFUS", "STD", "Standardprofil"},
      {2, "KITSOSP", "KS24", "Pendelset"},
      {1, "OTTICA", "OPAL", "Opal diffuser"},
      {1, "MONTAGGIO", "INC", "Recessed mounting"},
      {1, "TOPOLOGIA", "LIN", "Linear layout"},
      {1, "KITSOSP", "KS24", "Suspension kit"},
      {0, "LINEA", "FN24", kAmerican},
      {1, "LINEA", "FN24", kAmerican},
      {2, "LINEA", "FN24", kAmerican},
      {3, "LINEA", "FN24", kAmerican},
      {4, "LINEA", "FN24", kAmerican},
  };
  for (const auto &c : cases) {
    core::ProgramSettings().Lingua = c.lingua;
    const int a = FindAttribute(c.attribute);
    // Each attribute must exist in FEN24ST before its value is looked up.
    ASSERT_GT(a, 0) << c.attribute;
    EXPECT_EQ(AttributeValueDescription(a, c.value), c.text) << c.lingua << " " << c.attribute;
  }
}

TEST_F(TechnicalDescriptionsTest, ShowingInALanguageLeavesTheLanguageSet) {
  Small(false);
  AddAttribute("LUNGH", akMisura, {}, "600", "Lunghezza");
  std::vector<std::string> shown;
  TValueIndexes indexes{};
  // Builds the description in language 2 and hands the lines to the callback. Afterwards Lingua is
  // 1, the setting under which the value descriptions above came out in English.
  ShowTechnicalDescriptionInLanguage("FEN24RB", 2, indexes, [&](const auto &lines) { shown = lines; });
  EXPECT_EQ(core::ProgramSettings().Lingua, 1);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], "Technical description");
  shown.clear();
  ShowTechnicalDescription("NOSUCH", true, indexes, [&](const auto &lines) { shown = lines; });
  EXPECT_TRUE(shown.empty()); // the compile failed: the list as it stands
  // A compiled demo gives more lines than the two header lines.
  ShowTechnicalDescription("FEN24RB", true, indexes, [&](const auto &lines) { shown = lines; });
  EXPECT_GT(shown.size(), 2u);
}

} // namespace
} // namespace fendrel::config
