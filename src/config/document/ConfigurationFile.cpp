/*
 * Builds the configuration document for the current aggregate and the compact configuration string
 * that ConfSaveReader reads back. TConfigurationWriter walks the attribute table once, in order.
 * Group-start and group-end records open and close slots, and other attributes append their XML
 * element to the text being collected. Element groups go to the ramo named by the last branch
 * attribute. Root then nests the slots and builds the conf_save string from the module lists
 * gathered during the walk. EncodeConfigurationFile and SaveConfigurationFile turn the text into
 * UTF-16LE bytes with a byte-order mark and write them atomically.
 */
#include "config/document/ConfigurationFile.h"

#include "config/AggregateTables.h"
#include "config/EnablingRules.h"
#include "config/FinishColors.h"
#include "config/ModelOperations.h"
#include "config/TechnicalDescriptions.h"
#include "config/document/ConfSaveReader.h"
#include "core/DescriptionText.h"
#include "core/FileHelpers.h"
#include "core/FormatFloat.h"
#include "core/PowerModules.h"
#include "core/ProgramSettings.h"
#include "db/TextTables.h"
#include "graphics/kernel/GrPalette.h"
#include "platform/SafeFile.h"
#include "platform/TextCodec.h"
#include "platform/WinPath.h"

#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <set>

namespace fendrel::config {

namespace fs = std::filesystem;

namespace {

TAggregateTables &T() { return Aggregate(); }

// Name k pairs with the k-th text that AppendTexts copies, so this order must match the order of
// the description arrays.
const char *const kDescriptionNames[5] = {"description", "descriptionEN", "descriptionDE", "descriptionFR",
                                          "descriptionES"};

// Attribute names: the given ones, then the five descriptions.
std::vector<std::string> NamesWithDescriptions(std::initializer_list<const char *> first) {
  std::vector<std::string> names(first.begin(), first.end());
  for (const char *name : kDescriptionNames)
    names.emplace_back(name);
  return names;
}

// Copies exactly the first five texts, so N must be at least 5. A value's six-entry description
// array loses its sixth text here.
template <std::size_t N>
void AppendTexts(std::vector<std::string> &values, const std::array<std::string, N> &texts) {
  for (std::size_t k = 0; k < 5; ++k)
    values.push_back(texts[k]);
}

// An element with a plain text and no attributes (nothing for an empty text).
std::string Leaf(const std::string &tag, const std::string &text) {
  return BuildXmlElement(tag, text, {}, {}, -1);
}

// An element with attributes and no text: "<tag a="v" />".
std::string Empty(const std::string &tag, const std::vector<std::string> &names,
                  const std::vector<std::string> &values) {
  return BuildXmlElement(tag, "", names, values, static_cast<int>(names.size()) - 1);
}

// The start tag of an element with attributes: "<tag a="v">".
std::string StartTag(const std::string &tag, const std::vector<std::string> &names,
                     const std::vector<std::string> &values) {
  std::string element = Empty(tag, names, values);
  // Relies on Empty ending in " />". Those three characters become ">", so <a x="1" /> turns into
  // <a x="1">.
  element.replace(element.size() - 3, 3, ">");
  return element;
}

// An element whose content is other elements (already XML, not escaped again); without
// attributes and content nothing is written.
std::string Parent(const std::string &tag, const std::string &children,
                   const std::vector<std::string> &names = {}, const std::vector<std::string> &values = {}) {
  // Without attributes, an empty parent is not written at all. With attributes and no children it
  // becomes a self-closing element, so a group still appears when nothing inside it was written.
  if (names.empty()) return children.empty() ? std::string() : "<" + tag + ">" + children + "</" + tag + ">";
  if (children.empty()) return Empty(tag, names, values);
  return StartTag(tag, names, values) + children + "</" + tag + ">";
}

// Keeps the last two digits, zero-padded: 1234 gives "34" and 7 gives "07".
std::string TwoDigits(int n) {
  std::string s = std::to_string(n % 100);
  return s.size() < 2 ? "0" + s : s;
}

bool IsBranchAttribute(const std::string &code) {
  // Compares the code up to its first underscore, letter case aside. "GER_2" and "ger" match;
  // "GERX_1" does not.
  return platform::EqualsNoCase(code.substr(0, code.find('_')), "GER");
}

// Copies the dictionary's picture (folder and file name) from the working folder into the
// listener's attachment folder, replacing an older copy. The file name must be one plain name
// and the source must lie inside the working folder; otherwise the copy counts as failed. The
// attachment folders are the program's own: a link at the copy's name is not written through.
bool CopyPicture(const TConfigurationWriteContext &context, const std::string &folderText,
                 const std::string &fileName, const char *attachFolder) {
  // Without a listener folder there is no place for the copy (an empty setting names no folder).
  if (!platform::IsPlainFileName(fileName) || context.listenerConfigFolder.empty()) return false;
  try {
    const fs::path working = core::ResolveSettingPath(context.workingFolder);
    const fs::path sourceFolder =
        folderText.empty() ? working : platform::ResolveWinPath(folderText, working);
    const auto source = platform::SafeJoin(sourceFolder, fileName);
    // The resolved source must lie within the working folder, so a dictionary folder that points
    // elsewhere makes the copy fail.
    if (!source || !platform::IsPathInside(*source, working)) return false;
    std::error_code ec;
    if (!fs::is_regular_file(*source, ec)) return false;
    const fs::path targetFolder = core::ResolveSettingPath(
        platform::WithTrailingBackslash(context.listenerConfigFolder) + attachFolder);
    const auto target = platform::SafeJoin(targetFolder, fileName);
    // The attachment folder is not created. When it is missing nothing is copied, and the caller
    // leaves the picture element out.
    if (!target || !fs::is_directory(targetFolder, ec)) return false;
    std::string bytes;
    return platform::ReadWholeFile(*source, bytes) && platform::WriteOwnFileAtomically(*target, bytes);
  } catch (const std::exception &) {
    return false;
  }
}

// The writer's state while it walks the attribute table.
struct TGroupSlot {
  bool open = false;
  // The group-start attribute whose code and descriptions GroupElement writes. 0 means the slot
  // was never opened.
  int attribute = 0;
  // The attribute elements collected up to the group's end record.
  std::string content;
  // Closed elemento groups routed here by ElementEnd; only the four ramo slots receive them.
  std::string elements;
};

// Slots 1 to 4 belong to GRAMO1 to GRAMO4, so kRamo1 + (digit - 1) picks the slot.
enum TSlot { kGenerali = 0, kRamo1 = 1, kRami = 5, kPotenze = 6, kSlotCount = 7 };

class TConfigurationWriter {
public:
  explicit TConfigurationWriter(const TConfigurationWriteContext &context) : context_(context) {}

  std::string Document() {
    const int end = std::min(T().counts.attributeCount, kMaxAttributes + 1);
    // Disabled attributes are skipped, group markers included. A disabled group start therefore
    // leaves its slot unopened, and Root drops that group.
    for (int i = 1; i < end; ++i)
      if (EvaluateAttributeEnabling(i)) Attribute(i);
    // Text gathered after the last group end belongs to no slot and is discarded.
    current_.clear();
    return Root();
  }

private:
  void Open(int slot, int i) {
    slots_[slot].open = true;
    slots_[slot].attribute = i;
    current_.clear();
  }

  void Attribute(int i) {
    const AttributeRecord &r = T().Attribute(i);
    const std::string &code = r.code;
    if (r.kind == akGroupStart) {
      if (code == "G01") {
        Open(kGenerali, i);
      } else if (code == "G02") {
        branchesSeen_ = true;
        Open(kRami, i);
      } else if (code.size() == 6 && code.rfind("GRAMO", 0) == 0 && code[5] >= '1' && code[5] <= '4') {
        Open(kRamo1 + (code[5] - '1'), i);
      } else if (code == "GE00") {
        // Inside a GE00 region every following group start begins an elemento, and the next group
        // end closes it.
        elementTag_ = "elementi";
        current_.clear();
        insideElements_ = true;
        return;
      } else if (code == "MP01") {
        Open(kPotenze, i);
        return;
      }
      // All group starts except GE00 and MP01 reach this point, slot openers included.
      if (!insideElements_) return;
      elementTag_ = "elemento";
      current_.clear();
      ElementStart(i);
      return;
    }
    if (r.kind == akGroupEnd) {
      int slot = -1;
      if (code == "G01_END") slot = kGenerali;
      if (code == "G02_END") slot = kRami;
      if (code == "MP01_END") slot = kPotenze;
      if (code.size() == 10 && code.rfind("GRAMO", 0) == 0 && code.substr(6) == "_END" && code[5] >= '1' &&
          code[5] <= '4')
        slot = kRamo1 + (code[5] - '1');
      if (slot >= 0) {
        // The content is whatever was collected since the last clear: the slot's Open, an element
        // start or an element end.
        slots_[slot].content = current_;
        current_.clear();
      } else if (code == "GE00_END") {
        current_.clear();
        insideElements_ = false;
      }
      if (!insideElements_) return;
      ElementEnd();
      return;
    }
    // This runs before the hidden check, so a hidden branch attribute still decides which ramo
    // later element groups go to.
    if (IsBranchAttribute(code)) branch_ = BranchNumberOf(r.currentValue);
    if (r.flags & kFlagHidden) return;
    current_ += AttributeElement(i);
  }

  void ElementStart(int i) {
    const AttributeRecord &r = T().Attribute(i);
    std::array<std::string, 5> texts;
    AttributeDescriptionAllLanguages(i, texts);
    // The length is the current value of the attribute four places after the group start, or empty
    // when that number is outside the table.
    const int lengthAttribute = i + 4;
    const std::string length =
        lengthAttribute < T().counts.attributeCount && lengthAttribute <= kMaxAttributes
            ? T().Attribute(lengthAttribute).currentValue
            : std::string();
    std::vector<std::string> values{r.code, AttributeTypeCode(r.kind, r.flags), length};
    AppendTexts(values, texts);
    current_ += StartTag("elemento", NamesWithDescriptions({"name", "type", "length"}), values);
  }

  void ElementEnd() {
    current_ += "</" + elementTag_ + ">";
    // BranchNumberOf keeps branch_ between 1 and 4. Branch 3, for example, routes the element to
    // slot kRamo1 + 2, the GRAMO3 slot.
    slots_[kRamo1 + branch_ - 1].elements += current_;
    current_.clear();
  }

  std::string AttributeElement(int i) {
    const AttributeRecord &r = T().Attribute(i);
    std::array<std::string, 5> texts;
    AttributeDescriptionAllLanguages(i, texts);
    const std::size_t underscore = r.code.find('_');
    // propertyname is the code before its first underscore ("GER_1" gives "GER"), and empty when
    // there is none.
    std::vector<std::string> values{
        r.code, underscore == std::string::npos ? std::string() : r.code.substr(0, underscore),
        AttributeTypeCode(r.kind, r.flags)};
    AppendTexts(values, texts);
    std::string inner = Leaf("att_default", r.defaultValue) + Leaf("att_current", r.currentValue) +
                        Leaf("att_min", core::FormatFloat("##0.##", r.minValue)) +
                        Leaf("att_max", core::FormatFloat("##0.##", r.maxValue)) +
                        Leaf("att_status", AttributeStatusCode(r.currentValue, r.state));
    inner += Parent("att_values", ValueElements(i));
    return Parent("att_attribute", inner, NamesWithDescriptions({"name", "propertyname", "type"}), values);
  }

  std::string ValueElements(int i) {
    const AttributeRecord &r = T().Attribute(i);
    const bool multiple = (r.flags & kFlagMultipleChoice) != 0;
    std::string out;
    for (int v = 1; v <= r.valueCount && v <= kMaxValuesPerAttribute; ++v) {
      std::string text;
      std::uint8_t flag = 0;
      if (!GetAttributeValue(i, v, text, flag)) continue;
      const bool available = T().ValueState(i).available[static_cast<std::size_t>(v - 1)] != 0;
      // An unavailable value is still written, with enabled="0". It is skipped instead once a G02
      // group start has been met earlier in the walk, or when the attribute has the picture or
      // available-only flag.
      if (!available && (branchesSeen_ || (r.flags & kFlagPictures) || (r.flags & kFlagAvailableOnly)))
        continue;
      // Built from the list entry before text is rewritten below.
      const std::string pathImage =
          (r.flags & kFlagPictures) ? context_.listenerConfigFolder + "Attach\\Images\\" + text + ".jpg" : "";
      // For akMisura and multiple-choice akTesto the written value is the current value. For
      // single-choice akTesto it is the description of the current value. Every entry of such an
      // attribute therefore carries the same text.
      if (r.kind == akMisura) {
        text = r.currentValue;
      } else if (r.kind == akTesto && !multiple) {
        text = AttributeValueDescription(i, r.currentValue);
      } else if (r.kind == akTesto) {
        text = r.currentValue;
        // Module attributes write ModuleEntries' elements, and their own val_value is skipped at
        // the continue below.
        if (IsModuleAttribute(r.code)) out += ModuleEntries(i);
      }
      std::string children;
      if (r.kind == akColore) children = ColorElement(FinishCodeToColor(text));
      if (r.kind == akListino && flag != 0) children = PriceListChildren(r, text);
      if (IsModuleAttribute(r.code)) continue;
      std::array<std::string, 6> texts;
      AttributeValueDescriptionAllLanguages(i, text, texts);
      std::vector<std::string> values{r.code, text, pathImage, text == r.currentValue ? "1" : "0",
                                      available ? "1" : "0"};
      AppendTexts(values, texts);
      out += Parent("val_value", children,
                    NamesWithDescriptions({"name", "value", "pathimage", "current", "enabled"}), values);
    }
    return out;
  }

  // The pictures, long description and colour of a price-list value.
  std::string PriceListChildren(const AttributeRecord &r, const std::string &key) {
    std::string image, drawing;
    const struct {
      const char *type, *folder, *element;
      std::string *out;
    } pictures[] = {{"IMAG", "Attach\\Images\\", "val_image", &image},
                    {"DRAW", "Attach\\Drawings\\", "val_tec_image", &drawing}};
    for (const auto &picture : pictures) {
      std::string file, folder;
      // The lookup fills the picture's file and folder. An element is written only when the copy
      // succeeded, naming the file under its attachment folder, such as "Attach\Drawings\" + file.
      db::LookupDescription(0, picture.type, key, file, folder);
      if (!file.empty() && CopyPicture(context_, folder, file, picture.folder))
        *picture.out = Leaf(picture.element, std::string(picture.folder) + file);
    }
    std::string description = db::LookupUserDescription(context_.languageNumber, "LDES", key);
    core::CleanDescriptionTextForXmlWriter(description);
    return ColorElement(r.color) + image + drawing + Leaf("val_longdescription", description);
  }

  std::string ModuleEntries(int i) {
    const AttributeRecord &r = T().Attribute(i);
    const bool initial = r.code == "MODINI";
    std::vector<std::string> &entries = initial ? initial_ : intermediate_;
    // The entries are kept in initial_ or intermediate_ so that the conf_save string built in Root
    // lists the same modules.
    entries = ModuleEntryList(r.currentValue);
    const core::TPowerModules &pm = core::PowerModules();
    const std::vector<std::string> &checked =
        initial ? pm.CheckedInitialModules : pm.CheckedIntermediateModules;
    std::vector<std::string> names =
        NamesWithDescriptions({"name", "value", "pathimage", "current", "enabled"});
    names.emplace_back("checked");
    std::string out;
    for (const std::string &entry : entries) {
      std::array<std::string, 6> texts;
      AttributeValueDescriptionAllLanguages(i, entry, texts);
      std::vector<std::string> values{r.code, entry, "", "1", "1"};
      AppendTexts(values, texts);
      // checked is "1" when the entry is in PowerModules' checked list for this attribute.
      values.emplace_back(std::find(checked.begin(), checked.end(), entry) != checked.end() ? "1" : "0");
      out += Empty("val_value", names, values);
    }
    return out;
  }

  std::string GroupElement(int slot, const std::string &tag, const std::string &content) {
    const int i = slots_[slot].attribute;
    std::array<std::string, 5> texts;
    AttributeDescriptionAllLanguages(i, texts);
    // Every group is written with type "5", whatever the group attribute's kind.
    std::vector<std::string> values{T().Attribute(i).code, "5"};
    AppendTexts(values, texts);
    return Parent(tag, content, NamesWithDescriptions({"name", "type"}), values);
  }

  bool Written(int slot) const { return slots_[slot].open && slots_[slot].attribute >= 1; }

  std::string Root() {
    std::string generali, ramoElements, rami, potenze;
    if (Written(kGenerali)) generali = GroupElement(kGenerali, "generali", slots_[kGenerali].content);
    for (int slot = kRamo1; slot < kRamo1 + 4; ++slot)
      if (Written(slot))
        ramoElements +=
            GroupElement(slot, "ramo", slots_[slot].content + Parent("elementi", slots_[slot].elements));
    // ramo groups are written only inside rami. Without an opened G02 slot, the ramo elements are
    // dropped.
    if (Written(kRami)) rami = GroupElement(kRami, "rami", ramoElements);
    if (Written(kPotenze)) potenze = GroupElement(kPotenze, "potenze", slots_[kPotenze].content);
    const AggregateHeader &header = T().Header();
    std::string root =
        Leaf("application", "Brivane-WebConfigurator") + Leaf("manufacturer", "Zelvoro") +
        Leaf("version", "1.0") + Leaf("datetime", ConfigurationDateTime(context_.when, context_.regional)) +
        Leaf("aggregate_name", header.name) +
        Leaf("aggregate_description",
             TextByIdOrDefault(header.description, header.descriptionTextId, context_.languageNumber)) +
        Leaf("confid", "-1") + generali + rami + potenze +
        Leaf("conf_save", BuildConfigurationString(initial_, intermediate_));
    return Parent("att_attrib", root);
  }

  // Held by reference, so the writer must not outlive the context; BuildConfigurationDocument
  // keeps both within one call.
  const TConfigurationWriteContext &context_;
  std::string current_;
  bool insideElements_ = false;
  bool branchesSeen_ = false;
  // The branch named by the last branch attribute seen, or 1 until one is met.
  int branch_ = 1;
  std::string elementTag_;
  std::array<TGroupSlot, kSlotCount> slots_{};
  std::vector<std::string> initial_, intermediate_;
};

} // namespace

TConfigurationWriteContext CurrentConfigurationWriteContext(int languageNumber, const QDateTime &when) {
  TConfigurationWriteContext context;
  context.languageNumber = languageNumber;
  context.listenerConfigFolder = core::ProgramSettings().BrivaneListenerConfigDir;
  context.workingFolder = core::ProgramSettings().WorkingFolder;
  context.when = when;
  context.regional = platform::CurrentRegionalSettings();
  return context;
}

std::string AttributeTypeCode(int kind, std::int32_t flags) {
  // The multiple-choice flag wins over the picture flag: with both set the result is "10".
  // Otherwise kinds 0 to 8 are written as themselves, and other kinds give an empty code.
  if (flags & kFlagMultipleChoice) return "10";
  if (flags & kFlagPictures) return "9";
  return kind >= 0 && kind <= 8 ? std::to_string(kind) : std::string();
}

std::string AttributeStatusCode(const std::string &currentValue, std::int32_t state) {
  // An "N_A" value gives "1" with state 0 or below and "3" above. Any other value gives "2" above
  // 0 and "0" otherwise.
  if (currentValue == "N_A") return state <= 0 ? "1" : "3";
  return state > 0 ? "2" : "0";
}

std::string ColorElement(int colorIndex) {
  int red = 0, green = 0, blue = 0;
  // A negative index or a palette failure gives black. The value attribute still carries the index
  // as given, and alpha is always 255.
  if (colorIndex < 0 || graphics::GrPaletteRGB(colorIndex, red, green, blue) < 0) red = green = blue = 0;
  return Empty("val_color", {"value", "r", "g", "b", "a"},
               {std::to_string(colorIndex), core::FormatFloat("##0", red), core::FormatFloat("##0", green),
                core::FormatFloat("##0", blue), "255"});
}

int BranchNumberOf(const std::string &value) {
  int n = 0;
  const char *first = value.data();
  const char *last = value.data() + value.size();
  const auto [end, ec] = std::from_chars(first, last, n);
  // The whole string must be a number from 1 to 4: "3" gives 3, while " 3", "2a" and "5" all give
  // 1.
  if (ec != std::errc() || end != last || n < 1 || n > 4) return 1;
  return n;
}

std::string ConfigurationDateTime(const QDateTime &when, const platform::RegionalSettings &regional) {
  const QDate d = when.date();
  const QTime t = when.time();
  // Gives YY, MM and DD joined by the regional date separator, then "-", then hh, mm and ss joined
  // by the time separator.
  return TwoDigits(d.year()) + regional.dateSeparator + TwoDigits(d.month()) + regional.dateSeparator +
         TwoDigits(d.day()) + "-" + TwoDigits(t.hour()) + regional.timeSeparator + TwoDigits(t.minute()) +
         regional.timeSeparator + TwoDigits(t.second());
}

std::vector<std::string> ModuleEntryList(const std::string &value) {
  std::set<std::string, std::less<>> items;
  // The view only moves on: the reader walks a file's values, of any length, with it.
  std::string_view rest = value;
  // Reads at most 10,000 blank-separated tokens. The part of each token before its first "-" is a
  // module; the set sorts them and removes duplicates.
  for (int guard = 0; guard < 10000; ++guard) {
    rest = platform::TrimView(rest);
    const std::size_t blank = rest.find(' ');
    const std::string_view token = platform::TrimView(rest.substr(0, blank));
    rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
    if (token.empty() || token == "-none-") break;
    const std::size_t dash = token.find('-');
    const std::string_view item = token.substr(0, dash);
    if (item.empty()) break;
    items.emplace(item);
    // The walk stops at an empty token, at "-none-", at an empty item, or after a token with no
    // "-" or with nothing after it. "18W-1 12W-2" gives {"12W", "18W"}.
    if (dash == std::string_view::npos || dash + 1 >= token.size()) break;
  }
  return {items.begin(), items.end()};
}

std::string BuildConfigurationString(const std::vector<std::string> &initialEntries,
                                     const std::vector<std::string> &intermediateEntries) {
  std::string line = T().partListLineValue;
  std::string out = T().Header().name + "[" + line + "[";
  const core::TPowerModules &pm = core::PowerModules();
  const int end = std::min(T().counts.attributeCount, kMaxAttributes + 1);
  for (int i = 1; i < end; ++i) {
    const AttributeRecord &r = T().Attribute(i);
    std::string stored = r.currentValue;
    // A module value gets "%" and then each entry with its checked mark, joined by "-": with 12W
    // checked and 18W not, this gives "...%12W1-18W0". When the walk wrote no entries, the value
    // ends in a bare "%".
    if (IsModuleAttribute(r.code)) {
      const bool initial = r.code == "MODINI";
      const std::vector<std::string> &entries = initial ? initialEntries : intermediateEntries;
      const std::vector<std::string> &checked =
          initial ? pm.CheckedInitialModules : pm.CheckedIntermediateModules;
      stored += "%";
      for (std::size_t k = 0; k < entries.size(); ++k) {
        if (k > 0) stored += "-";
        stored += entries[k];
        stored += std::find(checked.begin(), checked.end(), entries[k]) != checked.end() ? "1" : "0";
      }
    }
    // Every attribute is written here, enabled or not, as CODE[VALUE[.
    out += r.code + "[" + stored + "[";
  }
  return out;
}

std::string BuildConfigurationDocument(const TConfigurationWriteContext &context) {
  // Without allocated tables there is nothing to walk, and the document is empty.
  if (!T().Allocated()) return {};
  TConfigurationWriter writer(context);
  return writer.Document();
}

std::string EncodeConfigurationFile(const std::string &document) {
  // The byte-order mark is what DecodeConfigurationFile checks to pick UTF-16LE when the file is
  // read back.
  QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
  const QByteArray bytes = encoder.encode(QString::fromStdString(document + "\r\n"));
  return bytes.toStdString();
}

bool SaveConfigurationFile(const std::string &fileName, const std::string &document, std::string &reason) {
  // An empty name fails at once and leaves reason unchanged.
  if (fileName.empty()) return false;
  return platform::WriteFileAtomically(fs::path(fileName), EncodeConfigurationFile(document), reason);
}

} // namespace fendrel::config
