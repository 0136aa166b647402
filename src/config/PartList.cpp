/*
 * Builds and exports the part list and derives product codes from a configuration. BuildPartList
 * walks the enabled elements and merges each one into an item found by a text key, adding
 * quantities. Unless the lamp type is LED, it also adds a separate item per lamp, with quantity
 * equal to lamps per product times active sources. The list owns its items and is stably sorted by
 * article code. ExportCodeList writes the list as a Windows-1252 file. ProductCodeParts and
 * ProductCodePartsText read value codes or texts through the ModelOperations helpers.
 * SplitCompositeCode splits codes joined by a separator.
 */
#include "config/PartList.h"

#include "config/AggregateTables.h"
#include "config/CatalogueHooks.h"
#include "config/EnablingRules.h"
#include "core/FormatFloat.h"
#include "platform/SafeFile.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace fendrel::config {

namespace {

constexpr std::size_t kCodePartLength = 4;

// The holder number formatted with the pattern "000".
std::string Holder(std::int32_t holder) { return core::FormatFloat("000", holder); }

// Linear search by grouping key; nullptr when no item has it.
Lds_partlist_item *FindItem(TPartList &list, const std::string &key) {
  for (auto &item : list)
    if (item->key == key) return item.get();
  return nullptr;
}

// Number of light sources the element carries that are on.
int ActiveSources(int element) {
  int n = 0;
  // Sources are numbered 1..sourceCount - 1.
  for (int s = 1; s < Aggregate().counts.sourceCount; ++s)
    n += SourceActiveOnElement(s, element) ? 1 : 0;
  return n;
}

int CatalogueLampCount(const std::string &product, const std::string &lamp) {
  bool lampFound = false, productFound = false;
  int count = 1;
  FindProductLampCount({product}, lamp, true, lampFound, productFound, count);
  // The count starts at 1, and a lookup result of zero or less also becomes 1, so a lamp line
  // never gets quantity 0 from this factor.
  return count > 0 ? count : 1;
}

std::string FourCharacters(const std::string &text) {
  std::string out = platform::Utf8Left(text, kCodePartLength);
  const std::size_t length = platform::Utf8Length(out);
  // Cut or padded with spaces to exactly four characters: "AB" becomes "AB  ", "ABCDEF" becomes
  // "ABCD".
  if (length < kCodePartLength) out.append(kCodePartLength - length, ' ');
  return out;
}

bool ValueText(const TValueIndexes &indexes, int a, std::string &text) {
  text.clear();
  std::uint8_t selectable = 0;
  return a >= 1 && a <= kMaxAttributes &&
         GetAttributeValue(a, indexes[static_cast<std::size_t>(a - 1)], text, selectable);
}

int ValueNumber(const TValueIndexes &indexes, int a) { return indexes[static_cast<std::size_t>(a - 1)]; }

} // namespace

bool BuildPartList(TPartList &list, bool withHolders) {
  list.clear();
  TAggregateTables &t = Aggregate();
  const bool ledLamps = t.partListLampTypeValue == "LED";
  for (int e = 1; e < t.counts.elementCount; ++e) {
    const ElementRecord &element = t.Element(e);
    if (!element.enabled) continue;
    const std::string &c = element.code, &k = element.colorCode, &l = element.lamp;
    // An element with neither a product nor a lamp code adds nothing.
    if (c.empty() && l.empty()) continue;
    const std::string h2 = withHolders ? Holder(element.holder2) : std::string();

    // Product, colour and lamp form the key, e.g. "1234.01-T5", with "-holder2" appended when
    // holders are used. Elements with equal keys merge into one item.
    std::string key = c + "." + k + "-" + l;
    if (withHolders) key += "-" + std::to_string(element.holder2);
    Lds_partlist_item *item = FindItem(list, key);
    if (!item) {
      auto created = std::make_unique<Lds_partlist_item>();
      created->productCode = c;
      created->colorCode = k;
      created->lampCode = l;
      created->quantity = element.quantity;
      created->holder1 = element.holder1;
      created->holder2 = element.holder2;
      created->element = e;
      item = created.get();
      list.push_back(std::move(created));
    } else {
      // A merged item keeps the fields of its first element, but its articleCode is rebuilt below
      // from the current element, so with holders the last element's holder1 is the one used.
      item->quantity += element.quantity;
    }
    item->key = key;
    // An empty product code becomes "0000". A product without a lamp gets the "RRRR000" prefix.
    const std::string codePart = c.empty() ? "0000" : !l.empty() ? c : "RRRR000" + c;
    const std::string colorPart = k.empty() ? "000" : k;
    const std::string lampPart = l.empty() ? "0000" : l;
    item->articleCode = withHolders ? h2 + element.holder1 + codePart + colorPart + lampPart
                                    : codePart + colorPart + lampPart;

    if (l.empty() || ledLamps) continue;
    // Two lamps per product on 3 active sources gives 6.
    const double n = static_cast<double>(CatalogueLampCount(c, l)) * ActiveSources(e);
    // The lamp key is the lamp code alone (plus holder), so lamps of different products merge into
    // one item, whose colorCode comes from the element that created it.
    std::string key2 = l;
    if (withHolders) key2 += "-" + std::to_string(element.holder2);
    Lds_partlist_item *lampItem = FindItem(list, key2);
    if (!lampItem) {
      auto created = std::make_unique<Lds_partlist_item>();
      created->colorCode = k;
      created->lampCode = l;
      created->quantity = n;
      created->holder2 = element.holder2;
      created->element = e;
      lampItem = created.get();
      list.push_back(std::move(created));
    } else {
      lampItem->quantity += n;
    }
    lampItem->productCode.clear();
    lampItem->holder1.clear();
    lampItem->key = key2;
    lampItem->articleCode = withHolders ? h2 + "ZZZZ000" + l : "ZZZZ000" + l;
  }
  // A stable sort keeps elements' order among items with equal article codes.
  std::stable_sort(list.begin(), list.end(),
                   [](const auto &a, const auto &b) { return a->articleCode < b->articleCode; });
  return !list.empty();
}

void FreePartList(std::unique_ptr<TPartList> &list, bool freeList) {
  if (!list) return;
  if (freeList)
    list.reset();
  else
    list->clear();
}

void ExportCodeList(const TPartList &list, const std::filesystem::path &fileName) {
  std::string text;
  for (const auto &item : list) {
    // A null item aborts the whole export before anything is written.
    if (!item)
      throw std::filesystem::filesystem_error("code list: an empty item", fileName,
                                              std::make_error_code(std::errc::invalid_argument));
    const std::string &code = !item->productCode.empty() ? item->productCode : item->lampCode;
    if (code.empty()) continue;
    // Each line is "CODE";;N, with N formatted by the pattern "0"; items with neither code are
    // skipped.
    text += "\"" + code + "\";;" + core::FormatFloat("0", item->quantity) + "\r\n";
  }
  if (!platform::WriteFileAtomically(fileName, platform::Utf8ToCp1252(text))) {
    // errno is read right after the failed write, before WrittenFileOf can change it.
    const std::error_code error(errno, std::generic_category());
    // A name the user made a link is written where the link leads: the failure is there.
    std::string unread;
    const std::filesystem::path target = platform::WrittenFileOf(fileName, unread);
    if (target.empty() || target == fileName)
      throw std::filesystem::filesystem_error("code list cannot be written", fileName, error);
    // The second path names the link target, where the write actually failed.
    throw std::filesystem::filesystem_error("code list cannot be written", fileName, target, error);
  }
}

bool CodeListHasLines(const TPartList &list) {
  return std::any_of(list.begin(), list.end(), [](const auto &item) {
    // Uses the same skip rule as ExportCodeList, so true means at least one line would be written.
    return item && (!item->productCode.empty() || !item->lampCode.empty());
  });
}

bool ProductCodeParts(const TValueIndexes &indexes, std::string &body, std::string &second,
                      std::string &lamp) {
  body.clear();
  second.clear();
  lamp.clear();
  TValueCodes codes;
  CollectValueCodes(indexes, codes);
  // Codes are the 12-character cuts from CollectValueCodes.
  const auto code = [&](int a) -> const std::string & { return codes[static_cast<std::size_t>(a - 1)].text; };
  const int count = Aggregate().counts.attributeCount;
  // Only attributes below the aggregate's count can be price-list attributes, so the loops up to
  // kMaxAttributes never read past it.
  const auto isListino = [&](int a) { return a < count && Aggregate().Attribute(a).kind == akListino; };

  if (IsRuleBased()) {
    int a = FindAttribute("LINEA");
    if (a < 1) a = FirstMainAttribute();
    // Rule-based: only body is set, cut to four characters without padding; second and lamp stay
    // empty.
    if (a >= 1 && a < count) body = platform::Utf8Left(code(a), kCodePartLength);
    return true;
  }
  // The main attribute supplies the body when it is a price-list attribute; otherwise the first
  // price-list attribute with a positive value number does.
  if (const int main = FirstMainAttribute(); main >= 1 && isListino(main)) {
    body = code(main);
  } else {
    for (int a = 1; a <= kMaxAttributes; ++a)
      if (isListino(a) && ValueNumber(indexes, a) > 0) {
        body = code(a);
        break;
      }
  }
  for (int a = 2; a <= kMaxAttributes; ++a)
    if (isListino(a) && ValueNumber(indexes, a) > 0 && code(a) != body) {
      second = code(a);
      break;
    }
  // An empty second part, or a "NESS…" marker, becomes "0000".
  if (second.empty() || second.rfind("NESS", 0) == 0) second = "0000";
  for (int a = 2; a < count && a <= kMaxAttributes; ++a)
    if (Aggregate().Attribute(a).kind == akSorgente) {
      // The first source attribute is taken even when its code is empty; "0000" replaces that
      // below.
      lamp = code(a);
      break;
    }
  if (lamp.empty()) lamp = "0000";
  body = FourCharacters(body);
  second = FourCharacters(second);
  lamp = FourCharacters(lamp);
  return true;
}

bool ProductCodePartsText(const TValueIndexes &indexes, std::string &body, std::string &second,
                          std::string &lamp) {
  body.clear();
  second.clear();
  lamp.clear();
  TAggregateTables &t = Aggregate();
  const int count = t.counts.attributeCount;
  ValueText(indexes, FirstMainAttribute(), body);
  // The texts are neither cut nor padded. Failing here leaves second and lamp empty.
  if (body.empty() || count <= 1 || t.Attribute(1).kind != akListino) return false;
  for (int a = 2; a < count && a <= kMaxAttributes; ++a) {
    std::string text;
    if (t.Attribute(a).kind == akListino && ValueNumber(indexes, a) > 0 && ValueText(indexes, a, text) &&
        text != body) {
      second = text;
      break;
    }
  }
  // The none markers and "N_A" count as no second part.
  if (second.empty() || second == "NESSUNO" || second == "NESSUNA" || second == "N_A") second = "0000";
  for (int a = 2; a < count && a <= kMaxAttributes; ++a)
    if (t.Attribute(a).kind == akSorgente) {
      ValueText(indexes, a, lamp);
      break;
    }
  if (lamp.empty()) lamp = "0000";
  return true;
}

void SplitCompositeCode(const std::string &code, std::string &part1, std::string &part2, std::string &part3) {
  part1.clear();
  part2.clear();
  part3.clear();
  // At most 80 characters are split.
  const std::string text = platform::Utf8Left(code, 80);
  // The first separator found, in the order '.', ',', '+', decides the split: "AB.CD.EF" gives AB,
  // CD, EF; "AB.CD" gives AB and two empty parts; "A+B.C" splits at '.' into "A+B" and "C";
  // "AB.CD.EF.GH" leaves "EF.GH" as part3.
  for (const char separator : {'.', ',', '+'}) {
    const std::size_t first = text.find(separator);
    if (first == std::string::npos) continue;
    part1 = text.substr(0, first);
    const std::string rest = text.substr(first + 1);
    if (const std::size_t second = rest.find(separator); second != std::string::npos) {
      part2 = rest.substr(0, second);
      part3 = rest.substr(second + 1);
    }
    return;
  }
  // Without a separator, only a four-character code fills parts 1 and 3; any other text leaves all
  // three empty.
  if (platform::Utf8Length(text) == 4) part1 = part3 = text;
}

} // namespace fendrel::config
