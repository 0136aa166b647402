/*
 * Builds the XML document that saves the current configuration from the aggregate tables, encodes
 * it as UTF-16LE with a byte-order mark and writes it, and applies a configuration string back to
 * the attributes. TConfigurationWriter walks the enabled attributes once, in table order. Group
 * start and end records open and fill slots, and other attributes append att_attribute elements to
 * a running text that the next group end stores in its slot. Root then nests the slots and appends
 * the conf_save string, which needs the module lists gathered during the walk.
 * ApplyConfigurationText splits a string, sets each pair through the attribute checks, re-checks
 * measures against the restored limits and reports refused pairs in one message.
 */
#include "ui/ConfigurationFile.h"

#include "config/AggregateTables.h"
#include "config/EnablingRules.h"
#include "config/FinishColors.h"
#include "config/GenerationLoop.h"
#include "config/ModelOperations.h"
#include "config/TechnicalDescriptions.h"
#include "config/ValueAvailability.h"
#include "core/DescriptionText.h"
#include "core/FileHelpers.h"
#include "core/FormatFloat.h"
#include "core/PowerModules.h"
#include "core/ProgramSettings.h"
#include "core/TextHelpers.h"
#include "core/TextLookup.h"
#include "db/TextTables.h"
#include "graphics/kernel/GrPalette.h"
#include "platform/Prompt.h"
#include "platform/SafeFile.h"
#include "platform/TextCodec.h"
#include "platform/WinPath.h"
#include "ui/AttributeControls.h"

#include <QListWidget>
#include <QSignalBlocker>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <set>

namespace fendrel::ui {

namespace fs = std::filesystem;

namespace {

// Every step reads the one shared aggregate table set through this accessor.
config::TAggregateTables &T() { return config::Aggregate(); }

// Written as attributes in this order; AppendTexts supplies the five matching texts in the same
// order.
const char *const kDescriptionNames[5] = {"description", "descriptionEN", "descriptionDE", "descriptionFR",
                                          "descriptionES"};

// Attribute names: the given ones, then the five descriptions.
std::vector<std::string> NamesWithDescriptions(std::initializer_list<const char *> first) {
  std::vector<std::string> names(first.begin(), first.end());
  for (const char *name : kDescriptionNames)
    names.emplace_back(name);
  return names;
}

template <std::size_t N>
void AppendTexts(std::vector<std::string> &values, const std::array<std::string, N> &texts) {
  // Only the first five texts are taken. With the six-text arrays of value descriptions, the sixth
  // text is never written.
  for (std::size_t k = 0; k < 5; ++k)
    values.push_back(texts[k]);
}

// An element with a plain text and no attributes (nothing for an empty text).
std::string Leaf(const std::string &tag, const std::string &text) {
  // The last argument is the index of the last attribute, as Empty passes it, so -1 writes none.
  return config::BuildXmlElement(tag, text, {}, {}, -1);
}

// An element with attributes and no text: "<tag a="v" />".
std::string Empty(const std::string &tag, const std::vector<std::string> &names,
                  const std::vector<std::string> &values) {
  return config::BuildXmlElement(tag, "", names, values, static_cast<int>(names.size()) - 1);
}

// The start tag of an element with attributes: "<tag a="v">".
std::string StartTag(const std::string &tag, const std::vector<std::string> &names,
                     const std::vector<std::string> &values) {
  std::string element = Empty(tag, names, values);
  // Swaps the closing " />" for ">": `<x a="v" />` becomes `<x a="v">`. This relies on Empty
  // ending in exactly those three characters.
  element.replace(element.size() - 3, 3, ">");
  return element;
}

// An element whose content is other elements (already XML, not escaped again); without
// attributes and content nothing is written.
std::string Parent(const std::string &tag, const std::string &children,
                   const std::vector<std::string> &names = {}, const std::vector<std::string> &values = {}) {
  // Without names, values are ignored. Empty children then write nothing, so an empty group leaves
  // no trace in the document.
  if (names.empty()) return children.empty() ? std::string() : "<" + tag + ">" + children + "</" + tag + ">";
  if (children.empty()) return Empty(tag, names, values);
  return StartTag(tag, names, values) + children + "</" + tag + ">";
}

std::string TwoDigits(int n) {
  // n % 100 keeps the last two digits: year 2024 gives "24", and month 3 gives "3", which is
  // padded to "03".
  std::string s = std::to_string(n % 100);
  return s.size() < 2 ? "0" + s : s;
}

bool IsBranchAttribute(const std::string &code) {
  // The prefix before the first underscore is compared ignoring case, so "ger_x" matches. A code
  // with no underscore is compared whole, because substr(0, npos) is the whole string.
  return platform::EqualsNoCase(code.substr(0, code.find('_')), "GER");
}

// Exact, case-sensitive codes. These attributes carry a check list that is written and restored on
// its own path.
bool IsModuleAttribute(const std::string &code) { return code == "MODINI" || code == "MODINT"; }

// Copies the dictionary's picture (folder and file name) from the working folder into the
// listener's attachment folder, replacing an older copy. The file name must be one plain name
// and the source must lie inside the working folder; otherwise the copy counts as failed.
bool CopyPicture(const TConfigurationWriteContext &context, const std::string &folderText,
                 const std::string &fileName, const char *attachFolder) {
  // Without a listener folder there is no place for the copy (an empty setting names no folder).
  if (!platform::IsPlainFileName(fileName) || context.listenerConfigFolder.empty()) return false;
  try {
    // The resolved working folder is both the default source folder and the boundary the source
    // must stay inside.
    const fs::path working = core::ResolveSettingPath(context.workingFolder);
    const fs::path sourceFolder =
        folderText.empty() ? working : platform::ResolveWinPath(folderText, working);
    const auto source = platform::SafeJoin(sourceFolder, fileName);
    // SafeJoin gives no path when the join is refused. A joined path that leaves the working
    // folder also fails.
    if (!source || !platform::IsPathInside(*source, working)) return false;
    std::error_code ec;
    // The error_code overloads turn a missing or unreadable file into false instead of an
    // exception.
    if (!fs::is_regular_file(*source, ec)) return false;
    const fs::path targetFolder = core::ResolveSettingPath(
        platform::WithTrailingBackslash(context.listenerConfigFolder) + attachFolder);
    const auto target = platform::SafeJoin(targetFolder, fileName);
    // The attachment folder must already exist; nothing is created here.
    if (!target || !fs::is_directory(targetFolder, ec)) return false;
    // The copy is made beside the target and renamed over it, so no half picture stays.
    const fs::path partial = target->string() + ".part";
    // A failed or partial copy removes the ".part" file, so no stray copy stays beside the target.
    if (!fs::copy_file(*source, partial, fs::copy_options::overwrite_existing, ec) || ec) {
      fs::remove(partial, ec);
      return false;
    }
    // Renaming over the target replaces an older copy in one step.
    fs::rename(partial, *target, ec);
    if (ec) {
      fs::remove(partial, ec);
      return false;
    }
    return true;
  } catch (const std::exception &) {
    return false;
  }
}

// The writer's state while it walks the attribute table.
struct TGroupSlot {
  // Set by Open; a slot never opened is left out of the document.
  bool open = false;
  // The index of the group start record. GroupElement takes its code and descriptions from it.
  int attribute = 0;
  // The attribute elements collected between the group start and its matching end.
  std::string content;
  // The elemento elements moved here by ElementEnd; used only by the four branch slots.
  std::string elements;
};

// Slots 1 to 4 belong to GRAMO1 through GRAMO4, so kRami follows them at 5.
enum TSlot { kGenerali = 0, kRamo1 = 1, kRami = 5, kPotenze = 6, kSlotCount = 7 };

class TConfigurationWriter {
public:
  // Keeps a reference only, so the context must outlive the writer.
  explicit TConfigurationWriter(const TConfigurationWriteContext &context) : context_(context) {}

  std::string Document() {
    // Index 0 is never visited, and no index beyond kMaxAttributes is read, however large the
    // count.
    const int end = std::min(T().counts.attributeCount, config::kMaxAttributes + 1);
    // Disabled records are skipped whole, group starts and ends included, so a disabled group
    // never opens its slot.
    for (int i = 1; i < end; ++i)
      if (config::EvaluateAttributeEnabling(i)) Attribute(i);
    // Text after the last group end belongs to no slot and is dropped.
    current_.clear();
    return Root();
  }

private:
  // Clearing current_ keeps attributes read before the group start out of the group's content.
  void Open(int slot, int i) {
    slots_[slot].open = true;
    slots_[slot].attribute = i;
    current_.clear();
  }

  void Attribute(int i) {
    const config::AttributeRecord &r = T().Attribute(i);
    const std::string &code = r.code;
    if (r.kind == config::akGroupStart) {
      if (code == "G01") {
        Open(kGenerali, i);
      } else if (code == "G02") {
        branchesSeen_ = true;
        Open(kRami, i);
      } else if (code.size() == 6 && code.rfind("GRAMO", 0) == 0 && code[5] >= '1' && code[5] <= '4') {
        Open(kRamo1 + (code[5] - '1'), i);
      } else if (code == "GE00") {
        elementTag_ = "elementi";
        current_.clear();
        insideElements_ = true;
        return;
      } else if (code == "MP01") {
        Open(kPotenze, i);
        return;
      }
      // G01, G02 and GRAMOn starts also reach here after opening their slot. Outside an elements
      // section they stop; inside one they also begin an element.
      if (!insideElements_) return;
      elementTag_ = "elemento";
      current_.clear();
      ElementStart(i);
      return;
    }
    if (r.kind == config::akGroupEnd) {
      int slot = -1;
      if (code == "G01_END") slot = kGenerali;
      if (code == "G02_END") slot = kRami;
      if (code == "MP01_END") slot = kPotenze;
      // "GRAMO1_END" is ten characters long, and the text from index 6 must be "_END".
      if (code.size() == 10 && code.rfind("GRAMO", 0) == 0 && code.substr(6) == "_END" && code[5] >= '1' &&
          code[5] <= '4')
        slot = kRamo1 + (code[5] - '1');
      if (slot >= 0) {
        // A second end for the same slot overwrites the earlier content.
        slots_[slot].content = current_;
        current_.clear();
      } else if (code == "GE00_END") {
        current_.clear();
        insideElements_ = false;
      }
      // Every group end inside the section closes an element, slot ends included. GE00_END has
      // already cleared the flag, so it does not.
      if (!insideElements_) return;
      ElementEnd();
      return;
    }
    // Runs before the hidden check, so a hidden branch attribute still moves later elements to its
    // branch.
    if (IsBranchAttribute(code)) branch_ = BranchNumberOf(r.currentValue);
    if (r.flags & kFlagHidden) return;
    current_ += AttributeElement(i);
  }

  void ElementStart(int i) {
    const config::AttributeRecord &r = T().Attribute(i);
    std::array<std::string, 5> texts;
    config::AttributeDescriptionAllLanguages(i, texts);
    // The length comes from the fourth record after the group start: a start at 20 reads attribute
    // 24. It is empty when that index lies outside the table or the cap.
    const int lengthAttribute = i + 4;
    const std::string length =
        lengthAttribute < T().counts.attributeCount && lengthAttribute <= config::kMaxAttributes
            ? T().Attribute(lengthAttribute).currentValue
            : std::string();
    std::vector<std::string> values{r.code, AttributeTypeCode(r.kind, r.flags), length};
    AppendTexts(values, texts);
    current_ += StartTag("elemento", NamesWithDescriptions({"name", "type", "length"}), values);
  }

  void ElementEnd() {
    // Closes the element and moves it whole into the current branch's slot. BranchNumberOf keeps
    // branch_ in 1..4, so branch_ 3 fills slot 3. Until a branch attribute is read, branch 1 is
    // used.
    current_ += "</" + elementTag_ + ">";
    slots_[kRamo1 + branch_ - 1].elements += current_;
    current_.clear();
  }

  std::string AttributeElement(int i) {
    const config::AttributeRecord &r = T().Attribute(i);
    std::array<std::string, 5> texts;
    config::AttributeDescriptionAllLanguages(i, texts);
    // propertyname is the prefix before the first underscore: "GER_COL" gives "GER", and a code
    // without one gives an empty text.
    const std::size_t underscore = r.code.find('_');
    std::vector<std::string> values{
        r.code, underscore == std::string::npos ? std::string() : r.code.substr(0, underscore),
        AttributeTypeCode(r.kind, r.flags)};
    AppendTexts(values, texts);
    std::string inner = Leaf("att_default", r.defaultValue) + Leaf("att_current", r.currentValue) +
                        Leaf("att_min", core::FormatFloat("##0.##", r.minValue)) +
                        Leaf("att_max", core::FormatFloat("##0.##", r.maxValue)) +
                        Leaf("att_status", AttributeStatusCode(r.currentValue, r.state));
    // att_values disappears when no value qualifies, because Parent writes nothing for empty
    // children.
    inner += Parent("att_values", ValueElements(i));
    return Parent("att_attribute", inner, NamesWithDescriptions({"name", "propertyname", "type"}), values);
  }

  std::string ValueElements(int i) {
    const config::AttributeRecord &r = T().Attribute(i);
    const bool multiple = (r.flags & kFlagMultipleChoice) != 0;
    std::string out;
    // Values are numbered from 1 and capped at kMaxValuesPerAttribute; the availability table is
    // indexed from 0.
    for (int v = 1; v <= r.valueCount && v <= config::kMaxValuesPerAttribute; ++v) {
      std::string text;
      std::uint8_t flag = 0;
      if (!config::GetAttributeValue(i, v, text, flag)) continue;
      const bool available = T().ValueState(i).available[static_cast<std::size_t>(v - 1)] != 0;
      // An unavailable value is still written, with enabled "0", unless a G02 group was seen
      // earlier in the walk or the attribute has pictures or only available values.
      if (!available && (branchesSeen_ || (r.flags & kFlagPictures) || (r.flags & kFlagAvailableOnly)))
        continue;
      // The listener folder is joined as it stands, with no separator added.
      const std::string pathImage =
          (r.flags & kFlagPictures) ? context_.listenerConfigFolder + "Attach\\Images\\" + text + ".jpg" : "";
      // Measures and multiple-choice texts write the current value, and single-choice texts write
      // its description. Every such value element therefore carries the same text.
      if (r.kind == config::akMisura) {
        text = r.currentValue;
      } else if (r.kind == config::akTesto && !multiple) {
        text = config::AttributeValueDescription(i, r.currentValue);
      } else if (r.kind == config::akTesto) {
        text = r.currentValue;
        // Module attributes add their check-list entries here and then skip their own val_value
        // element below.
        if (IsModuleAttribute(r.code)) out += ModuleEntries(i);
      }
      std::string children;
      if (r.kind == config::akColore) children = ColorElement(config::FinishCodeToColor(text));
      // Price-list values get their children only when GetAttributeValue gave a non-zero flag.
      if (r.kind == config::akListino && flag != 0) children = PriceListChildren(r, text);
      if (IsModuleAttribute(r.code)) continue;
      std::array<std::string, 6> texts;
      config::AttributeValueDescriptionAllLanguages(i, text, texts);
      std::vector<std::string> values{r.code, text, pathImage, text == r.currentValue ? "1" : "0",
                                      available ? "1" : "0"};
      AppendTexts(values, texts);
      out += Parent("val_value", children,
                    NamesWithDescriptions({"name", "value", "pathimage", "current", "enabled"}), values);
    }
    return out;
  }

  // The pictures, long description and colour of a price-list value.
  std::string PriceListChildren(const config::AttributeRecord &r, const std::string &key) {
    std::string image, drawing;
    const struct {
      const char *type, *folder, *element;
      std::string *out;
    } pictures[] = {{"IMAG", "Attach\\Images\\", "val_image", &image},
                    {"DRAW", "Attach\\Drawings\\", "val_tec_image", &drawing}};
    // Two lookups, IMAG then DRAW. A picture element is written only when the copy succeeded, with
    // text such as "Attach\\Images\\" + "a.jpg".
    for (const auto &picture : pictures) {
      std::string file, folder;
      db::LookupDescription(0, picture.type, key, file, folder);
      if (!file.empty() && CopyPicture(context_, folder, file, picture.folder))
        *picture.out = Leaf(picture.element, std::string(picture.folder) + file);
    }
    // The long description is taken in the context's language and cleaned before it is written.
    std::string description = db::LookupUserDescription(context_.languageNumber, "LDES", key);
    core::CleanDescriptionTextForXmlWriter(description);
    // The colour comes from the attribute record, not from the value's key.
    return ColorElement(r.color) + image + drawing + Leaf("val_longdescription", description);
  }

  std::string ModuleEntries(int i) {
    const config::AttributeRecord &r = T().Attribute(i);
    const bool initial = r.code == "MODINI";
    // The member list is chosen by code and replaced whole, so Root later passes both lists to
    // BuildConfigurationString.
    std::vector<std::string> &entries = initial ? initial_ : intermediate_;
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
      config::AttributeValueDescriptionAllLanguages(i, entry, texts);
      std::vector<std::string> values{r.code, entry, "", "1", "1"};
      AppendTexts(values, texts);
      // checked is "1" when the entry appears in the shared list of checked modules.
      values.emplace_back(std::find(checked.begin(), checked.end(), entry) != checked.end() ? "1" : "0");
      // Eleven names meet eleven values: five fixed, five descriptions and "checked".
      out += Empty("val_value", names, values);
    }
    return out;
  }

  std::string GroupElement(int slot, const std::string &tag, const std::string &content) {
    const int i = slots_[slot].attribute;
    std::array<std::string, 5> texts;
    config::AttributeDescriptionAllLanguages(i, texts);
    // Every group is written with the same fixed type value, whatever its record's kind.
    std::vector<std::string> values{T().Attribute(i).code, "5"};
    AppendTexts(values, texts);
    return Parent(tag, content, NamesWithDescriptions({"name", "type"}), values);
  }

  bool Written(int slot) const { return slots_[slot].open && slots_[slot].attribute >= 1; }

  std::string Root() {
    std::string generali, ramoElements, rami, potenze;
    // The branch slots nest inside rami only when G02 was written; otherwise their ramo elements
    // are dropped.
    if (Written(kGenerali)) generali = GroupElement(kGenerali, "generali", slots_[kGenerali].content);
    for (int slot = kRamo1; slot < kRamo1 + 4; ++slot)
      if (Written(slot))
        ramoElements +=
            GroupElement(slot, "ramo", slots_[slot].content + Parent("elementi", slots_[slot].elements));
    if (Written(kRami)) rami = GroupElement(kRami, "rami", ramoElements);
    if (Written(kPotenze)) potenze = GroupElement(kPotenze, "potenze", slots_[kPotenze].content);
    const config::AggregateHeader &header = T().Header();
    // conf_save comes last and uses the module lists the walk collected, so Root must run after
    // the walk.
    std::string root =
        Leaf("application", "Brivane-WebConfigurator") + Leaf("manufacturer", "Zelvoro") +
        Leaf("version", "1.0") + Leaf("datetime", ConfigurationDateTime(context_.when, context_.regional)) +
        Leaf("aggregate_name", header.name) +
        Leaf("aggregate_description", config::TextByIdOrDefault(header.description, header.descriptionTextId,
                                                                context_.languageNumber)) +
        Leaf("confid", "-1") + generali + rami + potenze +
        Leaf("conf_save", BuildConfigurationString(initial_, intermediate_));
    return Parent("att_attrib", root);
  }

  const TConfigurationWriteContext &context_;
  // The text of the group or element now being built. Group starts, group ends and Open clear it.
  std::string current_;
  // True between GE00 and GE00_END. Group starts and ends inside this span also open and close
  // elements.
  bool insideElements_ = false;
  // Set by G02. It filters unavailable values for every later attribute.
  bool branchesSeen_ = false;
  int branch_ = 1;
  std::string elementTag_;
  std::array<TGroupSlot, kSlotCount> slots_{};
  std::vector<std::string> initial_, intermediate_;
};

// Cuts the text before the first separator off text; a text without one is cut whole. The
// view only moves on, so a long check list is cut in linear time.
std::string CutAt(std::string_view &text, char separator) {
  // "12W1-18W0" cut at '-' gives "12W1" and leaves "18W0". A second cut gives "18W0" and leaves an
  // empty view.
  const std::size_t at = text.find(separator);
  std::string field(text.substr(0, at));
  text = at == std::string_view::npos ? std::string_view() : text.substr(at + 1);
  return field;
}

// Restores a module attribute: the head before "%" is its value, the tail its check list
// ("12W1-18W0").
void RestoreModules(int a, const std::string &code, const std::string &value, TAttributeControls *controls) {
  // Without a '%', the whole value is the head and the check list is empty.
  const std::size_t percent = value.find('%');
  const std::string head = value.substr(0, percent);
  std::string_view tail =
      percent == std::string::npos ? std::string_view() : std::string_view(value).substr(percent + 1);
  config::TrySetAttributeValue(a, head);
  core::TPowerModules &pm = core::PowerModules();
  (code == "MODINI" ? pm.LastInitialModuleValue : pm.LastIntermediateModuleValue) = head;
  if (!controls) return;
  QListWidget *list = nullptr;
  // The check list is found by an object name equal to the attribute's code.
  for (const TAttributeControlRecord &record : controls->Records())
    if (record.CheckList && record.CheckList->objectName().toStdString() == code) {
      list = record.CheckList;
      break;
    }
  if (!list) return;
  {
    // Signals stay blocked while items are rebuilt. The list is then checked once through
    // CheckListClickCheck.
    const QSignalBlocker quiet(list);
    list->clear();
    for (;;) {
      // "12W1" adds a checked item "12W", and "18W0" an unchecked "18W". An entry without 'W' adds
      // its whole text plus "W" unchecked and ends the list.
      const std::string entry = CutAt(tail, '-');
      if (entry.empty()) break;
      const std::size_t w = entry.find('W');
      const std::string item = entry.substr(0, w);
      if (item.empty()) break;
      const std::string mark = w == std::string::npos ? std::string() : entry.substr(w + 1);
      auto *listItem = new QListWidgetItem(QString::fromStdString(item + "W"), list);
      listItem->setFlags(listItem->flags() | Qt::ItemIsUserCheckable);
      listItem->setCheckState(mark == "1" ? Qt::Checked : Qt::Unchecked);
      if (mark.empty()) break;
    }
  }
  controls->CheckListClickCheck(list, nullptr);
}

} // namespace

// Takes a snapshot of the settings, so later changes to them do not reach a document already being
// built.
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
  // Multiple choice wins over pictures. Kinds 0 to 8 are written as their number, and any other
  // kind as an empty text.
  if (flags & kFlagMultipleChoice) return "10";
  if (flags & kFlagPictures) return "9";
  return kind >= 0 && kind <= 8 ? std::to_string(kind) : std::string();
}

std::string AttributeStatusCode(const std::string &currentValue, std::int32_t state) {
  // Four codes from two tests: "N_A" with state <= 0 gives "1" and with state > 0 gives "3"; any
  // other value gives "2" when state > 0 and "0" otherwise.
  if (currentValue == "N_A") return state <= 0 ? "1" : "3";
  return state > 0 ? "2" : "0";
}

std::string ColorElement(int colorIndex) {
  int red = 0, green = 0, blue = 0;
  // A negative index or a failed palette lookup writes black. The alpha is always 255, and value
  // keeps the index.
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
  // The whole value must be an integer from 1 to 4: "2" gives 2, while "", " 2", "2a" and "5" give
  // 1.
  if (ec != std::errc() || end != last || n < 1 || n > 4) return 1;
  return n;
}

std::string ConfigurationDateTime(const QDateTime &when, const platform::RegionalSettings &regional) {
  const QDate d = when.date();
  const QTime t = when.time();
  // 2024-03-05 09:07:02 with "/" and ":" gives "24/03/05-09:07:02".
  return TwoDigits(d.year()) + regional.dateSeparator + TwoDigits(d.month()) + regional.dateSeparator +
         TwoDigits(d.day()) + "-" + TwoDigits(t.hour()) + regional.timeSeparator + TwoDigits(t.minute()) +
         regional.timeSeparator + TwoDigits(t.second());
}

std::vector<std::string> ModuleEntryList(const std::string &value) {
  std::set<std::string> items;
  std::string rest = value;
  // Stops at an empty or "-none-" token, or after a token with no dash or ending in a dash. The
  // guard caps the walk at 10000 tokens.
  for (int guard = 0; guard < 10000; ++guard) {
    std::string token;
    core::CutFirstToken(token, rest);
    token = core::TrimText(token);
    if (token.empty() || token == "-none-") break;
    const std::size_t dash = token.find('-');
    const std::string item = token.substr(0, dash);
    if (item.empty()) break;
    // The item is the token's text before its first dash. The set sorts the items and drops
    // duplicates: "18-x" then "12-y" give {"12", "18"}.
    items.insert(item);
    if (dash == std::string::npos || dash + 1 >= token.size()) break;
  }
  return {items.begin(), items.end()};
}

std::string BuildConfigurationString(const std::vector<std::string> &initialEntries,
                                     const std::vector<std::string> &intermediateEntries) {
  std::string line = T().partListLineValue;
  // The string starts with the aggregate name and the line value, each followed by "[".
  std::string out = T().Header().name + "[" + line + "[";
  const core::TPowerModules &pm = core::PowerModules();
  // Same bounds as the writer's walk, but every record is written: enabled or not, hidden or not.
  const int end = std::min(T().counts.attributeCount, config::kMaxAttributes + 1);
  for (int i = 1; i < end; ++i) {
    const config::AttributeRecord &r = T().Attribute(i);
    std::string stored = r.currentValue;
    if (IsModuleAttribute(r.code)) {
      const bool initial = r.code == "MODINI";
      const std::vector<std::string> &entries = initial ? initialEntries : intermediateEntries;
      const std::vector<std::string> &checked =
          initial ? pm.CheckedInitialModules : pm.CheckedIntermediateModules;
      // Entries "12W" and "18W", with only "12W" checked, turn "A" into "A%12W1-18W0", the form
      // RestoreModules reads back.
      stored += "%";
      for (std::size_t k = 0; k < entries.size(); ++k) {
        if (k > 0) stored += "-";
        stored += entries[k];
        stored += std::find(checked.begin(), checked.end(), entries[k]) != checked.end() ? "1" : "0";
      }
    }
    out += r.code + "[" + stored + "[";
  }
  return out;
}

std::string BuildConfigurationDocument(const TConfigurationWriteContext &context) {
  // Without allocated tables the document is empty.
  if (!T().Allocated()) return {};
  TConfigurationWriter writer(context);
  return writer.Document();
}

std::string EncodeConfigurationFile(const std::string &document) {
  // UTF-16LE with a byte-order mark, which DecodeConfigurationFile recognizes by its first two
  // bytes. A CRLF ends the document.
  QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
  const QByteArray bytes = encoder.encode(QString::fromStdString(document + "\r\n"));
  return bytes.toStdString();
}

bool SaveConfigurationFile(const std::string &fileName, const std::string &document) {
  // An empty name fails without touching the disk.
  if (fileName.empty()) return false;
  return platform::WriteFileAtomically(fs::path(fileName), EncodeConfigurationFile(document));
}

bool ApplyConfigurationText(const std::string &text, std::string &lineValue, TAttributeControls *controls) {
  // lineValue is cleared first. Empty text, or tables that are not allocated, count as success
  // with nothing changed.
  lineValue.clear();
  if (text.empty() || !T().Allocated()) return true;
  // Raises the controls' applying flag for the whole call and lowers it on every exit, exceptions
  // included.
  struct TApplying {
    TAttributeControls *controls;
    explicit TApplying(TAttributeControls *c) : controls(c) {
      if (controls) controls->ApplyingConfiguration = true;
    }
    ~TApplying() {
      if (controls) controls->ApplyingConfiguration = false;
    }
  } applying(controls);
  // A file is outside input: its values get the checks of a typed value. A refused pair keeps
  // the previous value and the others are restored all the same.
  std::vector<std::pair<std::size_t, std::string>> refused; // in the order of the pairs
  // Counts every pair, unknown codes included, so refusals are numbered by their place in the
  // string.
  std::size_t pair = 0;
  const auto refuse = [&](std::size_t at, const std::string &code, const std::string &reason) {
    refused.emplace_back(at, code + ": " + reason);
  };
  struct TMeasurePair {
    std::size_t at;
    int attribute;
    std::string code, previous;
  };
  std::vector<TMeasurePair> measures;
  for (const auto &[code, value] : SplitConfigurationString(text, lineValue)) {
    ++pair;
    const int a = config::FindAttribute(code);
    // Empty or unknown codes are skipped without a message.
    if (code.empty() || a < 1) continue;
    const config::AttributeRecord &r = T().Attribute(a);
    if (IsModuleAttribute(code)) {
      RestoreModules(a, code, value, controls);
    } else if (r.kind == config::akTesto || value == "N_A") {
      config::TrySetAttributeValue(a, value);
    } else if (r.kind == config::akMisura) {
      // The previous value is kept so a measure that fails its later check can be put back.
      measures.push_back({pair, a, code, r.currentValue});
      config::TrySetAttributeValue(a, value);
    } else if (config::FindAttributeValueIndex(a, value) >= 1) {
      config::TrySetAttributeValue(a, value);
    } else {
      refuse(pair, code, core::TradText(config::kTextInvalidValue) + ": " + value + " valore non trovato");
    }
  }
  // The limits are those of the restored configuration: its constraints formulas move them
  // (a line value read after the length).
  for (const TMeasurePair &m : measures) {
    // Runs after every pair is set, so limits that depend on a line value read later in the string
    // already apply.
    const std::string value = T().Attribute(m.attribute).currentValue;
    config::IsValueAvailable(m.attribute, value);
    std::string reason = config::MeasureValueRefusal(m.attribute, value);
    if (reason.empty()) continue;
    // A refused measure goes back to its value from before this call.
    config::TrySetAttributeValue(m.attribute, m.previous);
    refuse(m.at, m.code, reason);
  }
  if (!refused.empty()) {
    // A stable sort by position merges measure refusals into pair order; refusals at the same
    // position keep their order.
    std::stable_sort(refused.begin(), refused.end(),
                     [](const auto &x, const auto &y) { return x.first < y.first; });
    std::string message;
    for (const auto &entry : refused)
      message += (message.empty() ? "" : "\n") + entry.second;
    // All refusals are shown together, one per line.
    platform::Prompt().ShowMessage(message);
  }
  // Refusals are reported, not returned: the result is always true.
  return true;
}

} // namespace fendrel::ui
