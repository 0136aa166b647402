/*
 * Builds the words that describe a configured luminaire, into one shared line list and into
 * per-language texts. ShowTechnicalDescription clears the list and may first compile the
 * aggregate. The builders then count attribute quantities, reset the list with title lines and
 * copy the indexes into the attributes' current values. They keep only the enabled, significant
 * attributes and append one line per kind, with the part list last in the long form. Attribute
 * records come from Aggregate(), texts from the text table and the catalogue lookups. The XML
 * helpers clean or escape what the configuration file receives.
 */
#include "config/TechnicalDescriptions.h"

#include "config/AggregateCompiler.h"
#include "config/AggregateTables.h"
#include "config/CatalogueDescriptions.h"
#include "config/CatalogueHooks.h"
#include "config/EnablingRules.h"
#include "config/PartList.h"
#include "core/DescriptionText.h"
#include "core/FormatFloat.h"
#include "core/ProgramSettings.h"
#include "core/TextHelpers.h"
#include "core/UnitConversions.h"
#include "db/Cmdb.h"
#include "db/TextTables.h"
#include "platform/ProgramState.h"
#include "platform/TextCodec.h"

#include <charconv>
#include <exception>

namespace fendrel::config {

namespace {

// Ids of the text table read through TextById; kHighContrastTexts + 1..4 gives one caption id per
// side.
constexpr int kTitleText = 2011;
constexpr int kLampWordText = 2000;
constexpr int kColourTemperatureText = 7865;
constexpr int kHighContrastTexts = 204090; // + side 1..4
// An attribute with either of bits 1 or 9 set gets no line in the long description; the short form
// does not check them.
constexpr std::int32_t kHiddenFlags = (1 << 1) | (1 << 9);
// Bit 3 makes a text attribute's value be described as a body code rather than shown as typed.
constexpr std::int32_t kBodyDescriptionFlag = 1 << 3;

// The lines on display: TitleLines and ShowTechnicalDescription clear it, and every builder only
// appends after that.
std::vector<std::string> g_descriptionList;

// Restores the list above for the next test (platform/ProgramState.h): no lines of a luminaire
// described before.
const platform::TStateReset kDescriptionListReset{platform::TStateLayer::kConfig, "config.DescriptionList",
                                                  [] { g_descriptionList.clear(); }};

// A null table counts as closed, so callers need no separate null check.
bool IsOpen(const db::TK9Table *table) { return table && table->Active(); }

std::string Label(const AttributeRecord &a, int language) {
  return TextByIdOrDefault(a.description, a.descriptionTextId, language);
}

// Attribute numbers start at 1 while indexes is zero-based, hence a - 1; an out-of-range number
// gives empty text without a lookup.
std::string ValueTextOf(const TValueIndexes &indexes, int a) {
  std::string text;
  std::uint8_t selectable = 0;
  if (a >= 1 && a <= kMaxAttributes)
    GetAttributeValue(a, indexes[static_cast<std::size_t>(a - 1)], text, selectable);
  return text;
}

// The current value of the attribute of that code; empty when the aggregate has none.
std::string CurrentValueOf(const char *code) {
  const int a = FindAttribute(code);
  return a > 0 ? Aggregate().Attribute(a).currentValue : std::string();
}

// The catalogue description comes first; the lamp table is asked only when it is empty.
std::string LampDescriptionOrTable(const std::string &lamp, int language) {
  std::string text = LampDescription(lamp, language);
  if (text.empty()) LookupLampDescription(lamp, text);
  return text;
}

std::string BodyDescriptionOrTable(const std::string &code, int language) {
  std::string text = BodyDescriptionWithData(code, language);
  if (text.empty()) LookupBodyDescription(code, text);
  return text;
}

// Pads on the left only, so quantity 3 at width 2 becomes " 3", while "12" or "123" stay as they
// are.
std::string RightAligned(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

// Characters 2 and 3 of a three-character colour code (the finish without its first digit).
std::string ColourSuffix(const std::string &colour) { return colour.size() == 3 ? colour.substr(1, 2) : ""; }

// Gives "<lamp code> - <lamp word>", followed by a space and the lamp's description when there is
// one.
std::string SourceLine(const std::string &v, int language) {
  std::string line = v + " - " + TextById(kLampWordText, language);
  if (const std::string description = LampDescriptionOrTable(v, language); !description.empty())
    line += " " + description;
  return line;
}

// Example: v "ABC", a colour attribute valued "W12" (suffix "12") and quantity 3 give "ABC.12 -
// <body description or label> (n°  3)  - <colour name>". A colour attribute number outside the
// table leaves no suffix.
std::string PriceListLine(const TValueIndexes &indexes, const TAttributeQuantities &quantities, int a,
                          const std::string &v, const std::string &label, int language) {
  const AttributeRecord &attribute = Aggregate().Attribute(a);
  const int c = attribute.colorAttribute;
  const std::string colour = c >= 1 && c < Aggregate().counts.attributeCount ? ValueTextOf(indexes, c) : "";
  const std::string suffix = ColourSuffix(colour);
  std::string line = v;
  if (!suffix.empty()) line += "." + suffix;
  std::string description = BodyDescriptionOrTable(v, language);
  if (description.empty()) description = label;
  if (!description.empty()) line += " - " + description;
  // Only quantities of 2 or more are written; a single piece shows no count.
  if (const int quantity = quantities[static_cast<std::size_t>(a - 1)]; quantity >= 2)
    line += " (n° " + RightAligned(std::to_string(quantity), 2) + ") ";
  if (!suffix.empty())
    if (const std::string name = ColorDescription(suffix, language); !name.empty()) line += " - " + name;
  return line;
}

// Converts only when the unit setting is 1 and the whole trimmed text parses as a number;
// otherwise v is returned untrimmed and unchanged.
std::string MeasureText(const std::string &v) {
  if (core::ProgramSettings().UnitaMisura != 1) return v;
  double mm = 0;
  const std::string t = core::TrimText(v);
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), mm);
  if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return v;
  return core::FormatFloat("##0.##", core::MmToFeet(mm));
}

// A measure's caption names the unit its value is written in.
std::string MeasureLabel(std::string label) {
  if (core::ProgramSettings().UnitaMisura != 1) return label;
  // "(ft)" has the same length as "(mm)", so the search resumes just past the text it has
  // replaced.
  for (std::size_t at = label.find("(mm)"); at != std::string::npos; at = label.find("(mm)", at + 4))
    label.replace(at, 4, "(ft)");
  return label;
}

// The selected attributes of steps 1-4 shared by the long and short descriptions.
std::vector<int> SelectAttributes(const TValueIndexes &indexes, bool shortForm) {
  std::vector<int> selected;
  TAggregateTables &t = Aggregate();
  // Attribute 0 is never considered, and the result keeps attribute order, which the long
  // description prints in.
  for (int i = 1; i < t.counts.attributeCount; ++i) {
    const std::uint8_t kind = t.Attribute(i).kind;
    const bool wanted = shortForm ? (kind == akSorgente || kind == akStruttura || kind == akListino)
                                  : (kind == akGroupStart || kind == akSorgente || kind == akStruttura ||
                                     kind == akMisura || kind == akTesto || kind == akListino);
    // Disabled or insignificant values drop out for every kind; measures, texts and group starts
    // need no value from the value list.
    if (!wanted || !EvaluateAttributeEnablingFor(indexes, i) || !IsSignificantValue(indexes, i)) continue;
    std::string value;
    std::uint8_t selectable = 0;
    if (kind != akMisura && kind != akTesto && kind != akGroupStart &&
        !GetAttributeValue(i, indexes[static_cast<std::size_t>(i - 1)], value, selectable))
      continue;
    selected.push_back(i);
  }
  return selected;
}

// Measures and texts show what was typed; a group start falls back to its typed value when its
// index gives no text.
std::string ValueForLine(const TValueIndexes &indexes, int i) {
  const AttributeRecord &a = Aggregate().Attribute(i);
  if (a.kind == akMisura || a.kind == akTesto) return core::TrimText(a.currentValue);
  std::string value = ValueTextOf(indexes, i);
  if (value.empty() && a.kind == akGroupStart) value = a.currentValue;
  return core::TrimText(value);
}

// A "Ramo<n>" header comes before an item whose holder2 is 1 or more and differs from the previous
// item's. Holder2 values 1,1,2 give headers before the first and third items, while 1,0,1 give two
// headers for branch 1.
void PartListSection(int language) {
  TPartList list;
  BuildPartList(list, true);
  std::int32_t previous = 0;
  for (const auto &item : list) {
    if (item->holder2 >= 1 && item->holder2 != previous)
      g_descriptionList.push_back("Ramo" + core::FormatFloat("0", item->holder2) + "  ----------------");
    previous = item->holder2;
    // Unlike price-list lines, any positive quantity is shown here, including 1.
    const std::string quantity =
        item->quantity > 0 ? " (n° " + core::FormatFloat("0", item->quantity) + ") " : std::string();
    // A product code wins over a lamp code; an item with neither adds no line.
    if (!item->productCode.empty()) {
      std::string line = item->productCode;
      if (!item->colorCode.empty()) line += "." + item->colorCode;
      if (const std::string d = BodyDescriptionOrTable(item->productCode, language); !d.empty())
        line += " - " + d;
      line += quantity;
      // Only three-character colour codes get a colour name, looked up by their last two
      // characters.
      if (item->colorCode.size() == 3)
        if (const std::string name = ColorDescription(item->colorCode.substr(1, 2), language); !name.empty())
          line += " - " + name;
      g_descriptionList.push_back(line);
    } else if (!item->lampCode.empty()) {
      std::string line = item->lampCode;
      if (const std::string d = LampDescriptionOrTable(item->lampCode, language); !d.empty())
        line += " - " + d;
      g_descriptionList.push_back(line + quantity);
    }
  }
}

void AppendEscaped(std::string &out, const std::string &text) { out += core::XmlEscaped(text); }

// Clears the list, so it has to run before any other line is appended: the title text, then the
// aggregate's description ending in a period.
void TitleLines(int language) {
  g_descriptionList.clear();
  g_descriptionList.push_back(TextById(kTitleText, language));
  const AggregateHeader &header = Aggregate().Header();
  g_descriptionList.push_back(TextByIdOrDefault(header.description, header.descriptionTextId, language) +
                              ".");
}

void ForXml(std::string &text) { core::CleanDescriptionTextForXmlWriter(text); }

} // namespace

std::vector<std::string> &DescriptionList() { return g_descriptionList; }

// Language n reads column "Testi" + (n - 1), so language 3 reads "Testi2". Any database exception
// gives empty text, as a missing record does.
std::string TextById(int id, int language) {
  db::TK9Table *table = db::TextTables().tbTrad;
  if (id <= 0 || language < 1 || !IsOpen(table)) return {};
  try {
    if (!db::Cmdb_FindKey(*table, {db::TValue(id)})) return {};
    db::TField column = table->FindField("Testi" + std::to_string(language - 1));
    std::string text = column && !column.IsNull() ? column.AsString() : std::string();
    // Language 6 falls back only when the value is empty or null, not when its column is missing.
    if (text.empty() && language == 6)
      if (db::TField english = table->FindField("Testi1"); english && !english.IsNull())
        text = english.AsString();
    return text;
  } catch (const std::exception &) {
    return {};
  }
}

// An empty text counts as missing, so a text that is empty in the table also yields the default.
std::string TextByIdOrDefault(const std::string &defaultText, int id, int language) {
  std::string text = TextById(id, language);
  return text.empty() ? defaultText : text;
}

// "NONE" and numbers outside the table give empty text; the language is whatever LanguageNumber
// returns now.
std::string AttributeValueDescription(int attribute, const std::string &value) {
  if (value == "NONE" || attribute < 1 || attribute >= Aggregate().counts.attributeCount) return {};
  const AttributeRecord &a = Aggregate().Attribute(attribute);
  const int n = LanguageNumber();
  switch (a.kind) {
  case akListino:
    return BodyDescriptionWithData(value, n);
  case akSorgente:
    return LampDescription(value, n);
  case akColore:
    return ColorDescription(value, n);
  case akStruttura: {
    std::string own;
    // A structure attribute uses its own value descriptions only when it has the descriptions flag
    // and one is found; otherwise the value is described as a body code.
    if (a.descriptionsFlag &&
        GetAttributeValueDescription(attribute, FindAttributeValueIndex(attribute, value), own))
      return own;
    return BodyDescriptionWithData(value, n);
  }
  case akMisura:
    return value;
  case akTesto: {
    if ((a.flags & kBodyDescriptionFlag) == 0) return value;
    std::string text = BodyDescriptionWithData(value, n);
    return text.empty() ? value : text;
  }
  default:
    return {};
  }
}

// Every slot starts as the value itself, which plain, measure and unflagged text attributes keep,
// as do the values "NONE" and "N_A".
void AttributeValueDescriptionAllLanguages(int attribute, const std::string &value,
                                           std::array<std::string, 6> &texts) {
  texts.fill(value);
  if (attribute < 1 || attribute >= Aggregate().counts.attributeCount) return;
  const AttributeRecord &a = Aggregate().Attribute(attribute);
  const bool flaggedText = a.kind == akTesto && (a.flags & kBodyDescriptionFlag) != 0;
  bool keep = a.kind == akNormal || a.kind == akMisura || (a.kind == akTesto && !flaggedText) ||
              value == "NONE" || value == "N_A";
  if (!keep) {
    bool found = false;
    std::string data;
    if (a.kind == akListino || flaggedText) {
      found = BodyDescriptions(value, texts, data);
    } else if (a.kind == akSorgente) {
      found = LampDescriptions(value, texts);
    } else if (a.kind == akColore) {
      found = ColorDescriptions(value, texts);
    } else if (a.kind == akStruttura) {
      std::string own;
      if (a.descriptionsFlag &&
          GetAttributeValueDescription(attribute, FindAttributeValueIndex(attribute, value), own) &&
          !own.empty()) {
        texts.fill(own);
        found = true;
      } else {
        found = BodyDescriptions(value, texts, data);
      }
    }
    // When no lookup succeeds, slots 0-4 take the attribute's label in languages 1-5, and the last
    // slot the label in language 2.
    if (!found) {
      for (int n = 1; n <= 5; ++n)
        texts[static_cast<std::size_t>(n - 1)] = Label(a, n);
      texts[5] = Label(a, 2);
    }
  }
  // Cleaning runs on every slot, including those that kept the raw value.
  for (std::string &text : texts)
    ForXml(text);
}

void AttributeDescriptionAllLanguages(int attribute, std::array<std::string, 5> &texts) {
  texts.fill({});
  if (attribute < 1 || attribute >= Aggregate().counts.attributeCount) return;
  const AttributeRecord &a = Aggregate().Attribute(attribute);
  for (int n = 1; n <= 5; ++n) {
    std::string &text = texts[static_cast<std::size_t>(n - 1)];
    text = Label(a, n);
    ForXml(text);
  }
}

// Quantities are counted first because price-list lines read them. Current values are set before
// selection because the enabling rules and ValueForLine read them.
void BuildTechnicalDescription(const TValueIndexes &indexes, TAttributeQuantities &quantities) {
  const int n = LanguageNumber();
  CountAttributeQuantities(indexes, quantities);
  TitleLines(n);
  SetAttributeValuesFromIndexes(indexes);
  const std::vector<int> selected = SelectAttributes(indexes, false);

  bool highContrast = false;
  if (IsRuleBased()) {
    const int linea = FindAttribute("LINEA"), tipolamp = FindAttribute("TIPOLAMP");
    // In rule-based mode, an aggregate with neither LINEA nor TIPOLAMP ends after the title lines,
    // with no part list.
    if (linea < 1 && tipolamp < 1) return;
    // High-contrast captions are used only when LINEA is "TS30" and TIPOLAMP is "LED".
    highContrast = linea > 0 && tipolamp > 0 && Aggregate().Attribute(linea).currentValue == "TS30" &&
                   Aggregate().Attribute(tipolamp).currentValue == "LED";
  }
  const bool ledLamps = CurrentValueOf("TIPOLAMP") == "LED";

  for (const int i : selected) {
    const AttributeRecord &a = Aggregate().Attribute(i);
    if ((a.flags & kHiddenFlags) != 0) continue;
    const std::string v = ValueForLine(indexes, i);
    const std::string label = Label(a, n);
    switch (a.kind) {
    case akSorgente:
      g_descriptionList.push_back(SourceLine(v, n));
      break;
    case akStruttura:
    case akGroupStart: {
      std::string caption = label;
      // With "LED" lamps the TSORGE line is captioned with the colour temperature text instead of
      // the attribute's label.
      if (a.code == "TSORGE" && ledLamps)
        caption = TextByIdOrDefault("Temperatura colore (K)", kColourTemperatureText, n);
      for (int side = 1; side <= 4 && highContrast; ++side)
        if (a.code == "BINARIO_" + std::to_string(side))
          caption = TextByIdOrDefault("N. tratti High Contrast lato " + std::to_string(side),
                                      kHighContrastTexts + side, n);
      std::string description = BodyDescriptionWithData(v, n);
      // Group starts and structures show the body description of the value when there is one, else
      // the value itself.
      g_descriptionList.push_back(caption + ": " + (description.empty() ? v : description));
      break;
    }
    case akMisura:
      // A measure with no label shows the converted value alone.
      g_descriptionList.push_back((label.empty() ? "" : MeasureLabel(label) + ": ") + MeasureText(v));
      break;
    case akTesto:
      g_descriptionList.push_back((label.empty() ? "" : label + ": ") + v);
      break;
    case akListino:
      g_descriptionList.push_back(PriceListLine(indexes, quantities, i, v, label, n));
      break;
    default:
      break;
    }
  }
  PartListSection(n);
}

// Compared with the long form, there is no hidden-flag check, no rule-based early return and no
// part list.
void BuildShortTechnicalDescription(int language, const TValueIndexes &indexes,
                                    TAttributeQuantities &quantities) {
  CountAttributeQuantities(indexes, quantities);
  TitleLines(language);
  SetAttributeValuesFromIndexes(indexes);
  // The priority sort works on attribute numbers as strings; each entry is turned back into a
  // number below.
  std::vector<std::string> order;
  for (const int i : SelectAttributes(indexes, true))
    order.push_back(std::to_string(i));
  SortAttributesByPriority(order);
  for (const std::string &entry : order) {
    const int i = std::stoi(entry);
    const AttributeRecord &a = Aggregate().Attribute(i);
    const std::string v = ValueForLine(indexes, i);
    const std::string label = Label(a, language);
    if (a.kind == akSorgente) {
      g_descriptionList.push_back(SourceLine(v, language));
    } else if (a.kind == akStruttura) {
      std::string description = BodyDescriptionWithData(v, language);
      if (description.empty()) description = label;
      // The description falls back to the label, and to the bare value only when both are empty.
      g_descriptionList.push_back(description.empty() ? v : v + " - " + description);
    } else if (a.kind == akListino) {
      g_descriptionList.push_back(PriceListLine(indexes, quantities, i, v, label, language));
    }
  }
}

// The aggregate is compiled from "<name>.lds" in the default compositions folder. On failure the
// sink gets the list as it is after the clear, which is empty.
void ShowTechnicalDescription(const std::string &aggregateName, bool compileFirst,
                              const TValueIndexes &indexes, const TListControlSink &listControl) {
  g_descriptionList.clear();
  if (compileFirst && !CompileAggregateDescription(core::ProgramSettings().DefaultComposizioni,
                                                   aggregateName + ".lds", LdsLanguageIndex())) {
    if (listControl) listControl(g_descriptionList);
    return;
  }
  TAttributeQuantities quantities{};
  BuildTechnicalDescription(indexes, quantities);
  if (listControl) listControl(g_descriptionList);
}

// The aggregate name is ignored. The language is changed before building because the long
// description reads LanguageNumber, and it is not restored here.
void ShowTechnicalDescriptionInLanguage(const std::string &, int language, const TValueIndexes &indexes,
                                        const TListControlSink &listControl) {
  core::ProgramSettings().Lingua = language - 1;
  TAttributeQuantities quantities{};
  BuildTechnicalDescription(indexes, quantities);
  if (listControl) listControl(g_descriptionList);
}

// Writes highest + 1 attributes, with empty strings for names or values beyond their vectors. Tag
// "P", text "x", names {"a","b"}, values {"1","2"} and highest 1 give <P a="1" b="2">x</P>.
std::string BuildXmlElement(const std::string &tag, const std::string &text,
                            const std::vector<std::string> &names, const std::vector<std::string> &values,
                            int highest) {
  if (tag.empty()) return {};
  std::string attributes;
  for (int k = 0; k <= highest; ++k) {
    const auto i = static_cast<std::size_t>(k);
    attributes += " ";
    AppendEscaped(attributes, i < names.size() ? names[i] : std::string());
    attributes += "=\"";
    AppendEscaped(attributes, i < values.size() ? values[i] : std::string());
    attributes += "\"";
  }
  std::string out = "<" + tag;
  if (text.empty()) {
    if (highest < 0) return {};
    return out + attributes + " />";
  }
  out += attributes + ">";
  AppendEscaped(out, text);
  return out + "</" + tag + ">";
}

} // namespace fendrel::config
