/*
 * Prepares the export's shared state from the configured aggregate: it resets and releases the
 * export context and tree, and collects the listed attribute values. From these it builds the
 * per-language value descriptions, the export and article names, the name and description texts,
 * the picture file names and copies, and the luminaire's mounting flags. The steps share
 * ExportContext and ExportTree and depend on order. InitProductExport comes first and fills
 * ExportAttributeValues, which BuildDescriptions reads. BuildDescriptions sets DescriptionsFound
 * and ValueDescriptions, which BuildNameAndDescriptionTexts then reads. FreeProductExport releases
 * what these steps built.
 */
#include "export/ProductExport.h"

#include "config/AggregateTables.h"
#include "config/CatalogueDescriptions.h"
#include "config/ElementGroups.h"
#include "config/EnablingRules.h"
#include "config/ModelOperations.h"
#include "config/PartList.h"
#include "config/TechnicalDescriptions.h"
#include "core/DescriptionText.h"
#include "core/FileHelpers.h"
#include "core/FormatFloat.h"
#include "core/ProgramSettings.h"
#include "core/TextHelpers.h"
#include "db/Cmdb.h"
#include "db/TextTables.h"
#include "export/DataItemTree.h"
#include "export/DialuxFolders.h"
#include "export/ExportContext.h"
#include "export/ExportLog.h"
#include "export/LdtWriter.h"
#include "export/SourceLdtFiles.h"
#include "photometry/CatalogueReaders.h"
#include "photometry/DMFoto.h"
#include "photometry/InstanceStore.h"
#include "platform/Folders.h"
#include "platform/TextCodec.h"
#include "platform/WinPath.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <system_error>

namespace fendrel::dlx {

namespace {

namespace fs = std::filesystem;

// Every text built here joins its lines with this; Lines splits on the same character.
constexpr const char *kLineBreak = "\n";

bool EqualNoCase(const std::string &a, const std::string &b) {
  return platform::AsciiUpper(a) == platform::AsciiUpper(b);
}

bool Contains(const std::string &text, const std::string &part) {
  return text.find(part) != std::string::npos;
}

// Splits on single blanks only, so a run of blanks yields no empty words: "A  B " gives {"A",
// "B"}; tabs are part of a word.
std::vector<std::string> Words(const std::string &text) {
  std::vector<std::string> words;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = text.find_first_not_of(' ', pos);
    if (start == std::string::npos) break;
    const std::size_t end = std::min(text.find(' ', start), text.size());
    words.push_back(text.substr(start, end - start));
    pos = end;
  }
  return words;
}

bool HasWord(const std::vector<std::string> &words, const std::string &word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

// Every double blank becomes one, left to right, without scanning the result again.
std::string CollapseDoubleBlanks(const std::string &text) {
  // Three blanks become two: "A   B" gives "A  B", since only the blank after a copied blank is
  // skipped.
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == ' ' && i + 1 < text.size() && text[i + 1] == ' ') ++i;
  }
  return out;
}

// A sorted list that keeps each text once (letter case ignored, as the key lists compare).
void AddSorted(std::vector<std::string> &list, const std::string &text) {
  // The list must already be sorted by the upper-case comparison; a text equal to one already
  // there (ignoring case) is dropped, so the first spelling stays.
  const auto at =
      std::lower_bound(list.begin(), list.end(), text, [](const std::string &a, const std::string &b) {
        return platform::AsciiUpper(a) < platform::AsciiUpper(b);
      });
  if (at != list.end() && EqualNoCase(*at, text)) return;
  list.insert(at, text);
}

std::vector<std::string> Lines(const std::string &text) {
  // An empty text gives no lines and a final "\n" adds no empty line: "a\n" gives {"a"}, "a\n\nb"
  // gives {"a", "", "b"}.
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    const std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) {
      if (pos < text.size()) lines.push_back(text.substr(pos));
      break;
    }
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  return lines;
}

std::string Joined(const std::vector<std::string> &lines) {
  // Puts the lines back together with kLineBreak between them and none after the last one.
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) text += kLineBreak;
    text += lines[i];
  }
  return text;
}

config::TAggregateTables &T() { return config::Aggregate(); }

// Empty while the aggregate tables are not allocated, so IsRulesAggregate is then false.
std::string AggregateCode() { return T().Allocated() ? T().Header().name : std::string(); }

std::string WindowBodyCode() { return ExportWindow() ? ExportWindow()->BodyCode() : std::string(); }

// The file name with extension of a path text (either separator).
std::string FileNameOf(const std::string &path) {
  // "C:\\a/b.jpg" gives "b.jpg"; a text without a separator is returned whole.
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file name without folder and extension.
std::string BaseNameOf(const std::string &path) {
  std::string name = FileNameOf(path);
  // Only the last extension goes: "x.tar.gz" gives "x.tar", ".uld" gives "", and a name without a
  // dot stays as it is.
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

fs::path SettingFolder(const std::string &text) {
  // An empty setting gives an empty path, which CopyInto refuses and callers take as no folder.
  return text.empty() ? fs::path() : fs::path(core::ResolveSettingPath(core::WithTrailingSeparator(text)));
}

fs::path PrintFolder() { return SettingFolder(core::ProgramSettings().PrintDir); }

// Copies source over folder/name; false unless name is one plain file name inside folder and
// the copy succeeds.
bool CopyInto(const fs::path &source, const fs::path &folder, const std::string &name) {
  if (folder.empty() || !platform::IsPlainFileName(name)) return false;
  const std::optional<fs::path> target = platform::SafeJoin(folder, name);
  if (!target) return false;
  std::error_code ec;
  // An existing file at the target is replaced.
  fs::copy_file(source, *target, fs::copy_options::overwrite_existing, ec);
  return !ec;
}

void SetLanguageIndex(int index) { core::ProgramSettings().Lingua = index; }

// Restores the program's language when a step that switches it ends.
class TLanguageGuard {
public:
  // The language is saved when the guard is built, and set back by its destructor however the
  // scope ends, exceptions included.
  TLanguageGuard() : saved_(core::ProgramSettings().Lingua) {}
  ~TLanguageGuard() { SetLanguageIndex(saved_); }
  TLanguageGuard(const TLanguageGuard &) = delete;
  TLanguageGuard &operator=(const TLanguageGuard &) = delete;

private:
  int saved_;
};

void ShowInWindow(const std::vector<std::string> &lines) {
  if (IExportWindow *window = ExportWindow()) window->ShowDescriptionLines(lines);
}

// The user texts of the ranges the mounting step scans, read together once.
struct TMountingTexts {
  std::vector<std::string> angleKeys, nestedCodes;
  std::array<std::vector<std::string>, 3> wordLists;
};

TMountingTexts ReadMountingTexts() {
  // Each word list is built from the texts of its 51 ids (first to first + 50, both ends
  // included), joined by blanks, upper-cased and split into words.
  TMountingTexts texts;
  texts.angleKeys = UserTextRange(100000, 101000);
  texts.nestedCodes = UserTextRange(110000, 111000);
  const int firsts[3] = {10000, 11000, 12000};
  for (std::size_t i = 0; i < 3; ++i) {
    std::string joined;
    for (const std::string &t : UserTextRange(firsts[i], firsts[i] + 50))
      joined += (joined.empty() ? "" : " ") + t;
    texts.wordLists[i] = Words(platform::AsciiUpper(joined));
  }
  return texts;
}

// Adds the key texts whose first word is the aggregate code.
void CollectKeys(const std::vector<std::string> &texts, const std::string &code,
                 std::vector<std::string> &list) {
  // Texts starting with a lower-case 'x' are skipped. The first word is compared in upper case, so
  // code must be upper case, as SetLuminaireMounting passes it. Keys are stored upper-cased, with
  // double blanks collapsed.
  for (const std::string &text : texts) {
    if (text.empty() || text.front() == 'x') continue;
    const std::string t = platform::AsciiUpper(text);
    const std::vector<std::string> words = Words(t);
    if (words.empty() || words.front() != code) continue;
    AddSorted(list, CollapseDoubleBlanks(t));
  }
}

int WordListBits(const TMountingTexts &texts, const std::string &word, int bits) {
  // Each match assigns rather than adds, so the last matching list wins (pole over list 2 over
  // list 1); without a match the given bits come back unchanged.
  if (HasWord(texts.wordLists[0], word)) bits = kMountingList1;
  if (HasWord(texts.wordLists[1], word)) bits = kMountingList2;
  if (HasWord(texts.wordLists[2], word)) bits = kMountingPole;
  return bits;
}

platform::dialux::TULDLuminaire &Luminaire() {
  const auto &luminaire = ExportTree().luminaire;
  // SetLuminaireMounting does not catch this, so a missing luminaire object ends the mounting step
  // with an exception.
  if (!luminaire) throw std::runtime_error("no luminaire object");
  return *luminaire;
}

} // namespace

bool IsNoneValue(const std::string &value) {
  // An empty value counts as none, so attributes without a value are left out of lists and names.
  return value.empty() || value == "NESSUNO" || value == "NESSUNA" || value == "N_A";
}

bool IsRulesAggregate() {
  const std::string code = AggregateCode();
  return code == "_UNDERREGOLE" || code == "_INREGOLE";
}

std::vector<std::string> UserTextRange(int first, int last) {
  // Both ends of the range are included. An inactive or missing text table gives an empty list.
  std::vector<std::string> texts;
  db::TK9Table *table = db::TextTables().tbTrau;
  if (!table || !table->Active()) return texts;
  if (table->IndexFieldNames().empty()) {
    // No key to range on: the texts one by one.
    for (int id = first; id <= last; ++id) {
      // Unindexed tables are read id by id in language 1; a text equal to "x<id>" is the table's
      // answer for a missing id and is dropped.
      std::string text = db::TradUserTextLang(1, id);
      if (text != "x" + std::to_string(id)) texts.push_back(std::move(text));
    }
    return texts;
  }
  // Texts from the indexed table's "Testi0" column are read as stored, with nothing dropped. A
  // missing column gives an empty list, and an exception while reading empties the list. The range
  // is cancelled on every path through the try.
  db::Cmdb_SetRange(*table, {db::TValue(first)}, {db::TValue(last)});
  try {
    db::TField column = table->FindField("Testi0");
    if (column)
      for (table->First(); !table->Eof(); table->Next())
        texts.push_back(column.AsString());
  } catch (const std::exception &) {
    texts.clear();
  }
  db::Cmdb_CancelRange(*table);
  return texts;
}

void InitProductExport() {
  // Must run before BuildDescriptions and BuildExportNames: it clears the previous export and
  // fills ExportAttributeValues from the current configuration.
  TExportTree &tree = ExportTree();
  TExportContext &c = ExportContext();
  tree.InvalidConfiguration = false;
  tree.FurnitureModelCopied = false;
  tree.BaseLevel = 1;
  Turned90() = false;
  tree.PairDominant = false;
  // Slots 0 through kExportSourceSlots, both included, are reset.
  for (std::size_t n = 0; n <= static_cast<std::size_t>(kExportSourceSlots); ++n) {
    c.SourceLamps[n] = config::LampRecord{};
    c.SourceExports[n] = SourceExportRecord{};
  }
  c.SourceSlots.clear();

  c.ExportAttributeValues.clear();
  FreeDataItemList();
  FreeLeoList();
  c.ExcludedAngleKeys.clear();
  c.NestedAggregateCodes.clear();
  c.EnabledElements.clear();
  c.RemainingElements.clear();
  c.StandaloneElements.clear();
  c.ElementSources.clear();
  c.SourceElements.clear();
  for (TBranchRecord &record : c.BranchRecords)
    record = TBranchRecord{};

  photometry::TLuminaireInstance *instance = nullptr;
  photometry::InstGetInstance(photometry::kWorkingInstance, instance);
  c.WorkingInstance = instance;
  // Starts below any real count of sources.
  c.SourceCount = -1;

  config::TAggregateTables &t = T();
  // Takes only price-list and structure attributes that have a real value, each value once
  // ignoring case, in attribute order.
  if (t.Allocated())
    for (int a = 1; a < t.counts.attributeCount; ++a) {
      const config::AttributeRecord &r = t.Attribute(a);
      if (r.kind != config::akListino && r.kind != config::akStruttura) continue;
      if (IsNoneValue(r.currentValue)) continue;
      const bool listed = std::any_of(c.ExportAttributeValues.begin(), c.ExportAttributeValues.end(),
                                      [&](const std::string &v) { return EqualNoCase(v, r.currentValue); });
      if (!listed) c.ExportAttributeValues.push_back(r.currentValue);
    }
  // Runs after the context is cleared and the working instance is fetched.
  SetSourceExportFlags();
}

void FreeProductExport() {
  // Called by the photometric files' state guard when the save ends. Besides clearing, it releases
  // capacity, drops the level items and the luminaire and creator objects, and leaves level record
  // 0 untouched.
  TExportContext &c = ExportContext();
  TExportTree &tree = ExportTree();
  c.ExportAttributeValues.clear();
  c.ExportAttributeValues.shrink_to_fit();
  FreeDataItemList();
  FreeLeoList();
  for (int level = 1; level <= kTreeLevels; ++level) {
    TLevelRecord &record = tree.LevelRecords[static_cast<std::size_t>(level)];
    record.item.reset();
    record.dummyModel = 0;
    record.angleNumbers.clear();
  }
  for (SourceExportRecord &slot : c.SourceExports) {
    slot.candidateCodes.clear();
    slot.candidateCodes.shrink_to_fit();
  }
  for (TBranchRecord &record : c.BranchRecords)
    record = TBranchRecord{};
  for (TEntryList *list : {&c.EnabledElements, &c.RemainingElements, &c.StandaloneElements, &c.ElementSources,
                           &c.SourceElements}) {
    list->clear();
    list->shrink_to_fit();
  }
  c.ExcludedAngleKeys.clear();
  c.NestedAggregateCodes.clear();
  c.WorkingInstance = nullptr;
  tree.LastDataItem.reset();
  tree.LastLeo.reset();
  tree.LastEmergencyLeo.reset();
  tree.luminaire.reset();
  tree.creator.reset();
}

void BuildPartListTexts(std::array<std::string, 5> &texts) {
  // Builds one text for each of the five languages, with one line for each part-list item and a
  // heading line wherever the holder group changes.
  auto list = std::make_unique<config::TPartList>();
  config::BuildPartList(*list, true);
  std::array<std::vector<std::string>, 5> lines;
  int previousGroup = 0;
  for (const auto &item : *list) {
    // A heading comes whenever holder2 is positive and differs from the previous item's; an item
    // with holder2 0 resets the group, so the same group after it gets a second heading.
    if (item->holder2 > 0 && item->holder2 != previousGroup)
      for (int l = 1; l <= 5; ++l)
        lines[static_cast<std::size_t>(l - 1)].push_back(db::TradTextLang(l, kGroupHeadingText) + " " +
                                                         std::to_string(item->holder2));
    previousGroup = item->holder2;
    // Quantities have no decimals: 2.0 gives "2".
    const std::string quantity = core::FormatFloat("0", item->quantity);
    // Declared outside the language loop: a language without a description repeats the previous
    // language's line for this item, and an item without any yields an empty line in language 1.
    std::string line;
    for (int l = 1; l <= 5; ++l) {
      if (!item->productCode.empty()) {
        // The colour belongs to the line of this language: a language without a body
        // description repeats the previous line as it is.
        const std::string body = config::BodyDescriptionWithData(item->productCode, l);
        if (!body.empty()) {
          line = item->productCode + "(" + quantity + "): " + body;
          // Only a three-character colour code is described, by its last two characters.
          if (item->colorCode.size() == 3) {
            const std::string colour = config::ColorDescription(item->colorCode.substr(1, 2), l);
            if (!colour.empty()) line += " - " + colour;
          }
        }
      } else if (!item->lampCode.empty()) {
        const std::string lamp = config::LampDescription(item->lampCode, l);
        if (!lamp.empty()) line = item->lampCode + "(" + quantity + "): " + lamp;
      }
      lines[static_cast<std::size_t>(l - 1)].push_back(line);
    }
  }
  config::FreePartList(list, true);
  for (std::size_t l = 0; l < 5; ++l)
    texts[l] = Joined(lines[l]);
}

void BuildDescriptions() {
  // Fills ValueDescriptions[1..6] and sets DescriptionsFound, which BuildNameAndDescriptionTexts
  // reads to decide whether description texts are built at all.
  TExportContext &c = ExportContext();
  c.DescriptionsFound = false;
  for (std::string &d : c.ValueDescriptions)
    d.clear();

  // A rules aggregate gets the body code's "_DESC" description, a blank line and the part list in
  // each of languages 1 to 5; slot 6 repeats language 1.
  if (IsRulesAggregate()) {
    std::array<std::string, 5> partList;
    BuildPartListTexts(partList);
    const std::string body = core::TrimText(WindowBodyCode()) + "_DESC";
    for (int k = 1; k <= 5; ++k)
      c.ValueDescriptions[static_cast<std::size_t>(k)] = config::BodyDescriptionWithData(body, k) +
                                                         kLineBreak + kLineBreak +
                                                         partList[static_cast<std::size_t>(k - 1)];
    c.ValueDescriptions[6] = c.ValueDescriptions[1];
    c.DescriptionsFound = true;
    return;
  }

  try {
    for (int l = 1; l <= 6; ++l) {
      std::vector<std::pair<std::string, std::string>> used; // value, description
      std::string &slot = c.ValueDescriptions[static_cast<std::size_t>(l)];
      for (const std::string &v : c.ExportAttributeValues) {
        std::string d = core::TrimText(db::LookupUserDescription(l, "LDES", v));
        core::CleanDescriptionText(false, d);
        // Set as soon as any value is looked up, even when every description turns out empty.
        c.DescriptionsFound = true;
        if (d.empty()) continue;
        const auto earlier = std::find_if(used.begin(), used.end(),
                                          [&](const auto &entry) { return EqualNoCase(entry.second, d); });
        // A description already given for an earlier value points back to it: values A and B both
        // described "Alu body" give "B : " then "===== A" for B.
        std::string shown = earlier == used.end() ? d : "===== " + earlier->first;
        used.emplace_back(v, d);
        d = std::move(shown);
        if (!slot.empty()) slot += kLineBreak;
        slot += core::TrimText(v) + " : " + kLineBreak + d + kLineBreak;
      }
    }
  } catch (const std::exception &) {
    // What was built stays.
  }
}

void BuildExportNameFromAttributes() {
  // Builds ExportName and ArticleCode from the enabled, significant source, structure and
  // price-list attribute values, in priority order, joined with "_".
  TExportContext &c = ExportContext();
  config::TAggregateTables &t = T();
  if (!t.Allocated()) return;
  config::TValueIndexes indexes{};
  config::GetAttributeValueIndexes(indexes);
  config::TAttributeQuantities quantities{};
  config::CountAttributeQuantities(indexes, quantities);
  config::SetAttributeValuesFromIndexes(indexes);

  std::vector<std::string> listed;
  for (int a = 1; a < t.counts.attributeCount; ++a) {
    const std::uint8_t kind = t.Attribute(a).kind;
    if (kind != config::akSorgente && kind != config::akStruttura && kind != config::akListino) continue;
    if (!config::EvaluateAttributeEnablingFor(indexes, a) || !config::IsSignificantValue(indexes, a))
      continue;
    std::string text;
    std::uint8_t selectable = 0;
    if (!config::GetAttributeValue(a, indexes[static_cast<std::size_t>(a - 1)], text, selectable)) continue;
    // Numbers are kept as text so that SortAttributesByPriority can order them; they are parsed
    // back below.
    listed.push_back(std::to_string(a));
  }
  config::SortAttributesByPriority(listed);

  photometry::TDMFoto *module = photometry::DMFoto();
  for (const std::string &number : listed) {
    const int a = std::stoi(number);
    const config::AttributeRecord &r = t.Attribute(a);
    std::string text;
    std::uint8_t selectable = 0;
    config::GetAttributeValue(a, indexes[static_cast<std::size_t>(a - 1)], text, selectable);
    std::string v = core::TrimText(text);
    if (IsNoneValue(v)) continue;

    if (r.colorAttribute >= 1 && r.colorAttribute < t.counts.attributeCount) {
      const std::string colour = t.Attribute(r.colorAttribute).currentValue;
      // A three-character colour code adds its last two characters: value "ABC" with colour "X12"
      // gives "ABC-12".
      if (colour.size() == 3) v += "-" + colour.substr(1, 2);
    }
    // A lamp whose rule refuses the value of the attribute it looks at takes the first lamp
    // value of the aggregate that names a lamp.
    if (r.kind == config::akSorgente && r.onlyIfAttribute >= 1 &&
        r.onlyIfAttribute < t.counts.attributeCount && !r.onlyIfCondition.empty() &&
        !config::ValueMatchesList(platform::AsciiUpper(t.Attribute(r.onlyIfAttribute).currentValue),
                                  r.onlyIfCondition)) {
      // Stops at the first source value that is not a none word; if every one is, v ends as the
      // last source attribute's value.
      for (int b = 1; b < t.counts.attributeCount; ++b) {
        if (t.Attribute(b).kind != config::akSorgente) continue;
        v = platform::AsciiUpper(t.Attribute(b).currentValue);
        if (v != "NESSUNO" && v != "NESSUNA" && v != "N_A" && v != "NONE" && v != "XXXX") break;
      }
    }
    // The export name takes every value, the article code only those that pass the lamp checks
    // below.
    c.ExportName = c.ExportName.empty() ? v : c.ExportName + "_" + v;

    std::string article = v;
    bool add = true;
    if (r.kind == config::akSorgente) {
      // A lamp value joins the article only when the lamp table finds it. A lamp whose fitting is
      // "/" uses its English description instead, with blanks turned to underscores, and only when
      // that contains "Profile" or "0mA".
      add = module && module->dbLamp.Active() && db::Cmdb_FindKey(module->dbLamp, {db::TValue(v)});
      if (add && core::TrimText(module->dbLamp.FieldByName("Attacco").AsString()) == "/") {
        article = core::TrimText(module->dbLamp.FieldByName("Descrizione inglese").AsString());
        std::replace(article.begin(), article.end(), ' ', '_');
        add = Contains(article, "Profile") || Contains(article, "0mA");
      }
    }
    if (add) c.ArticleCode = c.ArticleCode.empty() ? article : c.ArticleCode + "_" + article;
  }
}

void BuildExportNames() {
  // Rule-based configurations take their names from the target file; otherwise they come from the
  // attributes. Either one falls back to the window's body code.
  TExportContext &c = ExportContext();
  const std::string target = core::ProgramSettings().TargetUldPath;
  c.ExportName.clear();
  if (config::IsRuleBased()) {
    c.ExportName = BaseNameOf(target);
    c.ArticleCode = c.ExportName;
  } else {
    BuildExportNameFromAttributes();
  }
  const std::string body = WindowBodyCode();
  if (c.ExportName.empty()) c.ExportName = body;
  if (c.ArticleCode.empty()) c.ArticleCode = body;

  // The chosen file names the export. Its body part (before the first "_") is the article's
  // only when it is the configured body; the window's body code and line value always stay
  // those of the configured product, which the next exports and the EULUMDAT files read.
  const std::string n = BaseNameOf(target);
  if (!n.empty() && n != c.ExportName) {
    const std::size_t underscore = n.find('_');
    const std::string fileBody = underscore == std::string::npos ? std::string() : n.substr(0, underscore);
    const bool sameBody =
        !fileBody.empty() && platform::Utf8Upper(fileBody) == platform::Utf8Upper(core::TrimText(body));
    c.ExportName = n;
    // When the target name differs from the article code, the article becomes the name less its
    // last five characters: "BODY_ABC12" gives "BODY_", and a name of five characters or fewer
    // gives "".
    if (sameBody) c.ArticleCode = c.ArticleCode != n ? n.substr(0, n.size() > 5 ? n.size() - 5 : 0) : n;
  }
}

void FindPictureFiles() {
  // Only file names are set here; CopyPictureFiles copies the files later.
  TExportContext &c = ExportContext();
  c.PictureSource.clear();
  c.DrawingSource.clear();
  if (IsRulesAggregate()) {
    const int a = config::FindAttribute("LINEA");
    // Without a LINEA attribute the name is just ".jpg".
    const std::string name = (a >= 1 ? T().Attribute(a).currentValue : std::string()) + ".jpg";
    const fs::path folder = SettingFolder(core::ProgramSettings().Drawings) / "LINEA";
    // A name that is not one plain file name, or that does not join safely, leaves no picture.
    if (platform::IsPlainFileName(name))
      if (const std::optional<fs::path> path = platform::SafeJoin(folder, name))
        c.PictureSource = path->string();
    return;
  }
  // The dictionary's photo and drawing of the body: the names, no picture loaded.
  const std::string body = WindowBodyCode();
  if (body.empty()) return;
  std::string file, folder;
  db::LookupDescription(0, "IMAG", body, file, folder);
  c.PictureSource = FileNameOf(file);
  db::LookupDescription(0, "DRAW", body, file, folder);
  c.DrawingSource = FileNameOf(file);
}

void CopyPictureFiles() {
  TExportContext &c = ExportContext();
  // The print folder is emptied of earlier LDT, model and picture files before the copies, so only
  // this export's files remain.
  const fs::path print = PrintFolder();
  if (!print.empty())
    for (const char *mask : {"*.LDT", "*.m3d", "*.jpg"})
      core::DeleteFiles(print.string(), mask);
  // The system's temporary folder is shared with other users and programs: only our own.
  core::DeleteFiles(platform::OwnTempFolder().string(), "Bri*.log");

  // A rules aggregate keeps the path found in the drawings folder and copies nothing.
  if (IsRulesAggregate()) {
    c.PictureFile = c.PictureSource;
    return;
  }
  c.PictureFile.clear();
  const fs::path temp = ExportTempFolder();
  if (temp.empty()) return; // no private folder: nothing was copied there
  if (!c.PictureSource.empty()) {
    const std::string name = FileNameOf(c.PictureSource);
    // PictureFile is set only when the copy into the print folder succeeds; the drawing is copied
    // without being recorded.
    if (platform::IsPlainFileName(name) && CopyInto(temp / name, print, name))
      c.PictureFile = (print / name).string();
  }
  if (!c.DrawingSource.empty()) {
    const std::string name = FileNameOf(c.DrawingSource);
    if (platform::IsPlainFileName(name)) CopyInto(temp / name, print, name);
  }
}

bool SelectedTreeNodes(TExportTreeNode &level0, TExportTreeNode &level1, TExportTreeNode &level2) {
  // True only when the window's selected path contains a level-1 node; for each level the last
  // node on the path is kept.
  level0 = level1 = level2 = TExportTreeNode{};
  bool found = false;
  if (IExportWindow *window = ExportWindow())
    for (const TExportTreeNode &node : window->SelectedNodePath()) {
      if (node.level == 0) level0 = node;
      if (node.level == 1) {
        level1 = node;
        found = true;
      }
      if (node.level == 2) level2 = node;
    }
  return found;
}

bool IsPoleProduct() {
  photometry::TDMFoto *module = photometry::DMFoto();
  if (!module || !module->O7Prod.Active()) return false;
  config::TAggregateTables &t = T();
  if (!t.Allocated()) return false;
  // The first price-list attribute coded PALO decides. A none value means no pole; a value the
  // product table does not find, or a product whose PR2_A004 is TA09, means a pole.
  for (int a = 1; a < t.counts.attributeCount; ++a) {
    const config::AttributeRecord &r = t.Attribute(a);
    if (r.kind != config::akListino || platform::AsciiUpper(r.code) != "PALO") continue;
    if (IsNoneValue(r.currentValue)) return false;
    if (!db::Cmdb_FindKey(module->O7Prod, {db::TValue(r.currentValue)})) return true;
    if (platform::AsciiUpper(module->O7Prod.FieldByName("PR2_A004").AsString()) == "TA09") return true;
  }
  return false;
}

void SetLuminaireMounting() {
  // The mounting bits are settled in order. First come the word lists for the aggregate code, then
  // for the selected level-1 caption. Rule-based MONTAGGIO values and the body's DIALux code are
  // added next. A pole product overrides all of them. With nothing found, the parent caption picks
  // outdoor, indoor or any.
  TExportContext &c = ExportContext();
  TExportTreeNode n0, n1, n2;
  const bool hasRecord = SelectedTreeNodes(n0, n1, n2);
  c.MountingText = "4";
  int bits = 0;

  const std::string code = platform::AsciiUpper(AggregateCode());
  const TMountingTexts texts = ReadMountingTexts();
  // CollectKeys only adds to these lists; InitProductExport clears them between exports.
  CollectKeys(texts.angleKeys, code, c.ExcludedAngleKeys);
  CollectKeys(texts.nestedCodes, code, c.NestedAggregateCodes);

  bits = WordListBits(texts, code, bits);
  if (hasRecord) bits = WordListBits(texts, platform::AsciiUpper(n1.caption), bits);

  if (config::IsRuleBased()) {
    const int a = config::FindAttribute("MONTAGGIO");
    const std::string mounting = a >= 1 ? platform::AsciiUpper(T().Attribute(a).currentValue) : std::string();
    if (mounting == "APPL") bits |= kMountingWall;
    if (mounting == "SOSP") {
      bits |= kMountingSuspended;
      // Suspended mounting is also given to the luminaire as a mounting of its own, with the value
      // 1.0.
      Luminaire().AddMounting(kMountingSuspended, 1.0);
    }
    if (mounting == "PLAF") bits |= kMountingCeiling;
    if (mounting == "ISOF" || mounting == "IPSO") bits |= kMountingInsulated;
  }

  std::int32_t dialux = 0, relux = 0;
  std::vector<std::string> descriptions;
  photometry::ReadMountingCodes(core::TrimText(WindowBodyCode()), dialux, relux, descriptions);
  if (dialux > 0) bits |= dialux;

  if (IsPoleProduct()) bits = kMountingPole;

  if (bits == 0) {
    bits = kMountingAny;
    if (hasRecord) {
      const std::string parent = platform::AsciiUpper(n1.parentCaption);
      if (Contains(parent, "ESTERNI"))
        bits = kMountingOutdoor;
      else if (Contains(parent, "INTERNI"))
        bits = kMountingIndoor;
    }
  }
  Luminaire().SetMountingFlags(bits);
}

void BuildNameAndDescriptionTexts() {
  // Fills NameTexts and DescriptionTexts for languages 1 to 5 from the technical descriptions.
  // These are built only when BuildDescriptions has set DescriptionsFound; otherwise every text
  // stays empty.
  TExportContext &c = ExportContext();
  for (std::string &n : c.NameTexts)
    n.clear();
  std::array<std::vector<std::string>, 5> tk;
  const std::string aggregate = AggregateCode();
  config::TValueIndexes indexes{};
  config::GetAttributeValueIndexes(indexes);

  if (c.DescriptionsFound) {
    TLanguageGuard language;
    const bool rules = IsRulesAggregate();
    for (int k = 1; k <= 5; ++k) {
      std::vector<std::string> &lines = tk[static_cast<std::size_t>(k - 1)];
      if (rules) {
        std::vector<std::string> shown;
        config::ShowTechnicalDescriptionInLanguage(aggregate, k, indexes,
                                                   [&](const std::vector<std::string> &l) {
                                                     shown = l;
                                                     ShowInWindow(l);
                                                   });
        const std::string second1 = db::TradText(kSecondBlockText), second2 = db::TradText(kSecondBlockText2),
                          end = db::TradText(kEndOfNotesText);
        std::vector<std::string> first, second;
        // An empty marker text (no text table) marks nothing.
        const auto marks = [](const std::string &line, const std::string &marker) {
          return !marker.empty() && Contains(line, marker);
        };
        bool inSecond = false;
        // The first two shown lines are skipped. Lines stop at the end marker and go to the second
        // block from the first second-block marker on.
        for (std::size_t i = 2; i < shown.size(); ++i) {
          std::string line = shown[i];
          core::ReplaceAllNoCase(line, "...", "");
          if (marks(line, end)) break;
          if (marks(line, second1) || marks(line, second2)) inSecond = true;
          (inSecond ? second : first).push_back(line);
        }
        // A blank line separates the blocks: first {"a"} and second {"b"} give {"a", "", "b"};
        // with an empty second block, {"a", ""}.
        lines = Lines(Joined(first) + kLineBreak + kLineBreak + Joined(second));
      } else {
        config::TAttributeQuantities quantities{};
        config::BuildShortTechnicalDescription(k, indexes, quantities);
        const std::vector<std::string> &list = config::DescriptionList();
        // The first two lines of the short description are left out.
        if (list.size() > 2) lines.assign(list.begin() + 2, list.end());
      }
    }
  }
  // The main window shows the description in the program's language again.
  config::ShowTechnicalDescription(aggregate, false, indexes, ShowInWindow);

  for (std::size_t k = 0; k < 5; ++k) {
    const std::vector<std::string> &lines = tk[k];
    // A name text is set only when there are one to three lines, and it is their first line.
    if (!lines.empty() && lines.size() <= 3) c.NameTexts[k] = lines.front();
    std::string text;
    for (const std::string &line : lines)
      text += line + kLineBreak;
    // The value description of the same language comes first, followed by a blank line. This
    // happens only when slot 6 holds a description.
    if (c.DescriptionsFound && !c.ValueDescriptions[6].empty())
      text = c.ValueDescriptions[k + 1] + kLineBreak + kLineBreak + text;
    c.DescriptionTexts[k] = text;
  }
}

void ExportProductData() {
  // Does nothing until BuildExportNames has given the export a name; the mounting and texts are
  // built before the source files are written and the scene is sized.
  if (ExportContext().ExportName.empty()) return;
  SetLuminaireMounting();
  BuildNameAndDescriptionTexts();
  ExportSourceLdtFiles(-1);
  ComputeSceneSizes();
}

bool CopyModelToFurniture() {
  TExportTree &tree = ExportTree();
  // Without a model nothing reaches the furniture folder: answering True would tell the user
  // the model was copied while the luminaire is neither copied nor saved.
  if (tree.LastModelName.empty()) return false;
  try {
    const std::optional<TDialuxFolders> folders = DialuxFolders();
    if (!folders) return false;
    std::error_code ec;
    fs::create_directories(folders->Furniture, ec);
    if (!fs::is_directory(folders->Furniture, ec)) return false;
    // Copies <model>.m3d from the symbols folder into the furniture folder under the body code and
    // "_" before the model's name; FurnitureModelCopied is set only when that copy succeeds.
    const std::string model = tree.LastModelName + ".m3d";
    const std::string target = core::TrimText(WindowBodyCode()) + "_" + model;
    const fs::path symbols = SettingFolder(core::ProgramSettings().Symbols);
    const std::optional<fs::path> source = platform::SafeJoin(symbols, model);
    if (symbols.empty() || !source || !CopyInto(*source, folders->Furniture, target)) return false;
  } catch (const std::exception &) {
    return false;
  }
  tree.FurnitureModelCopied = true;
  return true;
}

void CheckFurnitureProduct() {
  TExportTree &tree = ExportTree();
  // Applies only to a product with data items and no Leo entries; when the model cannot be copied,
  // the configuration is marked invalid and a log line is added.
  if (!tree.LeoList.empty() || tree.DataItemList.empty()) return;
  if (CopyModelToFurniture()) return;
  tree.InvalidConfiguration = true;
  AddExportLogLine("DL_CheckProdottoFittizio: error");
}

} // namespace fendrel::dlx
