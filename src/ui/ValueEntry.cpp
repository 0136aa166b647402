/*
 * Turns what the user enters in the attribute controls into attribute values of the loaded
 * aggregate, and paints the value combos. Free helpers parse typed numbers, convert stored
 * millimetres for the measure edit and find a combo's picture folder and bitmaps. The two
 * delegates grey out unavailable values and draw arrangement pictures beside the text. The edit,
 * combo and check-list events all end in SetAttributeFromControl or a generation loop, followed by
 * rebuild and follow-selection messages. The power-module lists share their ticked and excluded
 * state with RefreshModuleList through core::PowerModules.
 */
#include "ui/ValueEntry.h"

#include "config/AggregateTables.h"
#include "config/CatalogueDescriptions.h"
#include "config/GenerationLoop.h"
#include "config/ModelOperations.h"
#include "core/FormatFloat.h"
#include "core/PowerModules.h"
#include "core/ProgramSettings.h"
#include "core/TextHelpers.h"
#include "core/UnitConversions.h"
#include "db/TextTables.h"
#include "photometry/painting/ProductPictures.h"
#include "platform/Folders.h"
#include "platform/Prompt.h"
#include "platform/WinPath.h"
#include "ui/AttributeControls.h"
#include "ui/SchedaCatalogo.h"
#include "ui/WaitCursor.h"
#include "ui/WindowText.h"

#include <QComboBox>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QTreeWidget>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <set>

namespace fendrel::ui {

namespace {

// Texts by number.
constexpr int kInvalidValueText = 12851;          // "Invalid value": heading of a value message
constexpr int kNotValidText = 70010;              // "not valid": the text is no number
constexpr int kBelowMinimumText = 204010;         // "below the minimum"
constexpr int kAboveMaximumText = 204011;         // "above the maximum"
constexpr int kNoInitialModuleText = 204120;      // no initial power module selected
constexpr int kNoIntermediateModuleText = 204121; // no intermediate power module selected

// Shorthand for the loaded aggregate's tables, used by every function below.
config::TAggregateTables &T() { return config::Aggregate(); }

// Attribute numbers run from 1 to attributeCount - 1 and need allocated tables, so a true answer
// lets callers index Attribute(a).
bool IsAttribute(int a) { return T().Allocated() && a >= 1 && a < T().counts.attributeCount; }

// A unit setting of 1 makes measure edits work in feet; any other value keeps millimetres.
bool Imperial() { return core::ProgramSettings().UnitaMisura == 1; }

void ShowValueMessage(const std::string &text) { platform::Prompt().ShowMessage(text); }

// The value messages speak the configuration's language.
std::string ValueText(int id) { return WindowText(id, TMissingText::Empty, config::LanguageNumber()); }

// "<Invalid value>: <shown> <why>", followed by the limit that was crossed, if any.
std::string InvalidValueMessage(const std::string &shown, int whyText, const std::string &limit = {}) {
  // For example, shown "12x" with kNotValidText gives the heading text, ": 12x " and the not-valid
  // text; a limit, when given, is appended after a space.
  std::string message = ValueText(kInvalidValueText) + ": " + shown + " " + ValueText(whyText);
  if (!limit.empty()) message += " " + limit;
  return message;
}

bool ValueAvailable(int a, int n) {
  // Value numbers are 1-based while the availability array is 0-based; numbers outside
  // 1..kMaxValuesPerAttribute answer false instead of indexing out of range.
  return n >= 1 && n <= config::kMaxValuesPerAttribute &&
         T().ValueState(a).available[static_cast<std::size_t>(n - 1)];
}

std::string Trimmed(const std::string &text) { return core::TrimText(text); }

void AddUnique(std::vector<std::string> &list, const std::string &text) {
  // A linear search keeps the first occurrence and the insertion order.
  if (std::find(list.begin(), list.end(), text) == list.end()) list.push_back(text);
}

// The entries of a module value: item and key, until an empty entry or "-none-".
std::vector<std::pair<std::string, std::string>> ModuleEntries(const std::string &value) {
  std::vector<std::pair<std::string, std::string>> entries;
  std::string rest = value;
  // The guard caps the scan at 10000 entries whatever the value holds.
  for (int guard = 0; guard < 10000; ++guard) {
    std::string entry;
    core::CutFirstToken(entry, rest);
    entry = Trimmed(entry);
    if (entry.empty() || entry == "-none-") break;
    // The item is the text before the first dash and the key the rest: "A-12" gives ("A", "12"),
    // "B" gives ("B", ""), and an entry starting with a dash ends the scan.
    const std::size_t dash = entry.find('-');
    const std::string item = entry.substr(0, dash);
    if (item.empty()) break;
    entries.emplace_back(item, dash == std::string::npos ? std::string() : entry.substr(dash + 1));
  }
  return entries;
}

} // namespace

// ---- helpers

std::optional<double> ReadDecimalText(const std::string &text) {
  std::string t = Trimmed(text);
  // A comma is taken as the decimal point, so " 3,5 " reads as 3.5.
  std::replace(t.begin(), t.end(), ',', '.');
  if (t.empty()) return std::nullopt;
  const char *first = t.data();
  // from_chars refuses a leading plus, so one is skipped here.
  if (*first == '+') ++first;
  double v = 0;
  // The fixed format refuses exponents, and the check below requires the whole text to be consumed
  // and the result to be finite: "1e3" and "3.5x" both give nullopt.
  const auto [end, ec] = std::from_chars(first, t.data() + t.size(), v, std::chars_format::fixed);
  if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<long long> ReadWholeText(const std::string &text) {
  const std::string t = Trimmed(text);
  // Unlike ReadDecimalText, no comma is converted, and a fraction such as "12.5" fails because
  // parsing stops at the dot.
  if (t.empty()) return std::nullopt;
  const char *first = t.data();
  if (*first == '+') ++first;
  long long v = 0;
  const auto [end, ec] = std::from_chars(first, t.data() + t.size(), v);
  if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return v;
}

std::string MeasureEditText(const std::string &storedMm, bool imperial) {
  // "N_A" shows an empty edit; in millimetres the stored text is shown unchanged.
  if (storedMm == "N_A") return {};
  if (!imperial) return storedMm;
  double mm = 0;
  // The whole stored text must parse as a number; anything else, empty included, gives an empty
  // edit text.
  const auto [end, ec] = std::from_chars(storedMm.data(), storedMm.data() + storedMm.size(), mm);
  if (storedMm.empty() || ec != std::errc() || end != storedMm.data() + storedMm.size()) return {};
  return core::FormatFloat("####0.0#", core::MmToFeet(mm));
}

std::string ComboPictureFolder(const std::string &code) {
  // The combo's object name is the attribute code: these eight codes are their own picture
  // folders, and every code starting with "DISPO" shares "DISPO"; any other code gets no pictures.
  static const char *const named[] = {"TOPOLOGIA", "ALIMENT", "LINEA",    "MONTAGGIO",
                                      "PROFILO",   "SCHERMO", "TIPOLAMP", "TSORGE"};
  for (const char *name : named)
    if (code == name) return code;
  if (code.rfind("DISPO", 0) == 0) return "DISPO";
  return {};
}

QPixmap ComboValuePicture(const std::string &folder, const std::string &value) {
  // The value becomes a file name, e.g. folder "LINEA" and value "X1" give
  // <Drawings>/LINEA/X1.bmp; a value that is not a plain file name, or a join SafeJoin refuses,
  // gives an empty pixmap.
  if (folder.empty() || !platform::IsPlainFileName(value)) return {};
  const std::filesystem::path drawings =
      platform::ResolveWinPath(core::ProgramSettings().Drawings, platform::DataHome()) / folder;
  const auto file = platform::SafeJoin(drawings, value + ".bmp");
  if (!file) return {};
  // The product pictures' memory gives the bitmap read before while its file stays as it was:
  // the arrangement combos draw their pictures again at every drawing of an item.
  QImage picture;
  if (!photometry::LoadImageFile(*file, picture)) return {}; // missing or unreadable
  return QPixmap::fromImage(picture);
}

std::vector<std::string> ModuleItems(const std::string &value) {
  // The set removes duplicates and sorts, so entries "B-1", "A-2", "B-3" give {"A", "B"}.
  std::set<std::string> items;
  for (const auto &[item, key] : ModuleEntries(value))
    items.insert(item);
  return {items.begin(), items.end()};
}

// ---- delegates

TValueComboDelegate::TValueComboDelegate(QComboBox *combo) : QStyledItemDelegate(combo), combo_(combo) {}

bool TValueComboDelegate::PaintText(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index, int left, int top) const {
  // Each row carries its value number and attribute in custom roles; a row whose pair does not
  // resolve draws nothing and answers false.
  const int n = index.data(kValueNumberRole).toInt();
  const int a = index.data(kAttributeRole).toInt();
  std::string v;
  std::uint8_t selectable = 0;
  if (!IsAttribute(a) || !config::GetAttributeValue(a, n, v, selectable)) return false;
  const bool selected = (option.state & QStyle::State_Selected) != 0;
  QColor colour = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
  const auto *combo = qobject_cast<const TValueCombo *>(combo_);
  // Unavailable values are grey even on the selected row; the row that was current when the list
  // dropped (Tag) is drawn black.
  if (!ValueAvailable(a, n))
    colour = QColor(192, 192, 192);
  else if (combo && index.row() == combo->Tag)
    colour = Qt::black;
  QFont font = option.font;
  font.setBold(false);
  font.setItalic(false);
  painter->setFont(font);
  painter->setPen(colour);
  // The point is the text baseline, so the text's top sits at the given top.
  painter->drawText(QPoint(left, top + painter->fontMetrics().ascent()),
                    index.data(Qt::DisplayRole).toString());
  return true;
}

void TValueComboDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const {
  painter->save();
  const bool selected = (option.state & QStyle::State_Selected) != 0;
  // The background is filled before the text, so the text is drawn over it.
  painter->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
  PaintText(painter, option, index, option.rect.left() + 2, option.rect.top());
  painter->restore();
}

QPixmap TPictureComboDelegate::ItemPicture(const QModelIndex &index) const {
  const std::string folder = ComboPictureFolder(combo_->objectName().toStdString());
  // Combos whose name maps to no folder get no pictures.
  if (folder.empty()) return {};
  const int n = index.data(kValueNumberRole).toInt();
  const int a = index.data(kAttributeRole).toInt();
  std::string v;
  std::uint8_t selectable = 0;
  // Empty and "DUMMY" values have no picture.
  if (!IsAttribute(a) || !config::GetAttributeValue(a, n, v, selectable) || v.empty() || v == "DUMMY")
    return {};
  // The arrangement pictures are those of available values only.
  if (folder == "DISPO" && !ValueAvailable(a, n)) return {};
  return ComboValuePicture(folder, v);
}

void TPictureComboDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const {
  painter->save();
  const bool selected = (option.state & QStyle::State_Selected) != 0;
  const QRect r = option.rect;
  painter->fillRect(r, selected ? option.palette.highlight() : option.palette.base());
  const std::string folder = ComboPictureFolder(combo_->objectName().toStdString());
  if (folder.empty()) {
    PaintText(painter, option, index, r.left() + 2, r.top());
  } else {
    const QPixmap picture = ItemPicture(index);
    int width = 0;
    if (!picture.isNull()) {
      painter->drawPixmap(r.left() + 1, r.top() + 1, picture);
      width = picture.width();
    }
    // The text starts 10 pixels past the picture, or 10 pixels from the left edge when there is
    // none, and 9 pixels down.
    PaintText(painter, option, index, r.left() + width + 10, r.top() + 9);
  }
  painter->restore();
}

QSize TPictureComboDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  // Every row of a combo using this delegate is 37 pixels high, including text-only combos.
  size.setHeight(37);
  return size;
}

// ---- the events

void TAttributeControls::SetAttributeFromControl(int n, const std::string &text, int a) {
  // The wait cursor stays up for the whole call, generation loops included.
  TWaitCursor hourglass;
  if (a < 1 || !IsAttribute(a)) return;
  config::AttributeRecord &r = T().Attribute(a);
  // Kinds 4 and 8 store the text as given; kind 7 needs a decimal within the record's limits; any
  // other kind stores value number n's own text, or, for n < 1, the text converted by
  // NoneMarkerFromText.
  switch (r.kind) {
  case 4:
  case 8:
    // An unchanged text returns before any generation loop or message.
    if (text == r.currentValue) return;
    config::SetAttributeValue(a, text);
    break;
  case 7: {
    if (text == r.currentValue) return;
    const std::optional<double> v = ReadDecimalText(text);
    // With limits 0 and 10, "12,5" reads as 12.5 and is dropped without a message; an accepted
    // text is stored as typed, not as the parsed number.
    if (!v || *v < r.minValue || *v > r.maxValue) return;
    config::SetAttributeValue(a, text);
    break;
  }
  default: {
    std::string stored;
    if (n >= 1) {
      std::uint8_t selectable = 0;
      if (!config::GetAttributeValue(a, n, stored, selectable)) return;
    } else {
      config::NoneMarkerFromText(text, stored);
    }
    config::SetAttributeValue(a, stored);
    break;
  }
  }
  config::RunGenerationLoop();
  if (core::PowerModules().PowerFilterActive) config::RunGenerationLoop();
  // Nothing is posted without a message target; rebuild goes before follow-selection.
  if (window_.MessageTarget) {
    PostConfiguratorMessage(window_.MessageTarget, kCodeRebuild);
    PostConfiguratorMessage(window_.MessageTarget, kCodeFollowSelection);
  }
}

void TAttributeControls::ValueEditExit(QLineEdit *edit) {
  const TValueItemRef *ref = EditRef(edit);
  // Non-measure attributes pass the typed text straight on; measures are checked here first.
  if (!ref || !IsAttribute(ref->attribute)) return;
  const int a = ref->attribute;
  const config::AttributeRecord &r = T().Attribute(a);
  const std::string text = edit->text().toStdString();
  if (r.kind != config::akMisura) {
    SetAttributeFromControl(ref->value, text, a);
    return;
  }
  // The stored value goes back in the unit the edit is read in: millimetres put back into a
  // feet edit would be read as feet when the edit is left again.
  const auto refuse = [&](const std::string &message) {
    // A refusal shows the message and puts the stored value back in the edit's current unit.
    ShowValueMessage(message);
    ShowEditText(edit, QString::fromStdString(MeasureEditText(r.currentValue, Imperial())));
  };
  if (!Imperial()) {
    // Millimetres are whole numbers: a decimal is refused like any other non-number.
    const std::optional<long long> mm = ReadWholeText(text);
    // In millimetres "12.5" is refused as not valid, like "abc".
    if (!mm) return refuse(InvalidValueMessage(text, kNotValidText));
    const double n = static_cast<double>(*mm);
    // With a minimum of 100, "50" shows the invalid-value heading, ": 50 ", the below-minimum text
    // and " 100".
    if (n < r.minValue)
      return refuse(InvalidValueMessage(std::to_string(*mm), kBelowMinimumText,
                                        core::FormatFloat("##0.##", r.minValue)));
    if (n > r.maxValue)
      return refuse(InvalidValueMessage(std::to_string(*mm), kAboveMaximumText,
                                        core::FormatFloat("##0.##", r.maxValue)));
    SetAttributeFromControl(ref->value, text, a);
    return;
  }
  // The edit shows feet rounded to two decimals: left as shown, it keeps the stored
  // millimetres rather than their rounded image.
  if (text == MeasureEditText(r.currentValue, true)) return;
  const std::optional<double> feet = ReadDecimalText(text);
  if (!feet) return refuse(InvalidValueMessage(text, kNotValidText));
  // The feet are turned into whole millimetres; the limits are compared in millimetres but
  // reported in feet.
  const std::int64_t m = core::FeetToMm(*feet);
  const double mm = static_cast<double>(m);
  if (mm < r.minValue)
    return refuse(InvalidValueMessage(core::FormatFloat("##0.##", *feet), kBelowMinimumText,
                                      core::FormatFloat("##0.##", core::MmToFeet(r.minValue))));
  if (mm > r.maxValue)
    return refuse(InvalidValueMessage(core::FormatFloat("##0.##", *feet), kAboveMaximumText,
                                      core::FormatFloat("##0.##", core::MmToFeet(r.maxValue))));
  // The stored value is the whole-millimetre number, not the typed feet.
  SetAttributeFromControl(ref->value, std::to_string(m), a);
}

void TAttributeControls::ValueComboDropDown(QComboBox *combo) {
  // Tag keeps the index current at drop-down, for the close-up's restore and for PaintText's black
  // row.
  if (auto *value = qobject_cast<TValueCombo *>(combo)) value->Tag = combo->currentIndex();
}

void TAttributeControls::ValueComboCloseUp(QComboBox *combo) {
  const int index = combo->currentIndex();
  if (index < 0) return;
  const int n = combo->itemData(index, kValueNumberRole).toInt();
  const int a = combo->itemData(index, kAttributeRole).toInt();
  if (!IsAttribute(a)) return;
  std::string v;
  std::uint8_t selectable = 0;
  if (!config::GetAttributeValue(a, n, v, selectable)) return;
  // Choosing an unavailable value puts back the drop-down index with signals blocked, so no change
  // handler runs; a plain QComboBox falls back to no selection.
  if (!ValueAvailable(a, n)) {
    const auto *value = qobject_cast<TValueCombo *>(combo);
    const QSignalBlocker quiet(combo);
    combo->setCurrentIndex(value ? value->Tag : -1);
    return;
  }
  const config::AttributeRecord &r = T().Attribute(a);
  // The comparison and the code are read before SetAttributeFromControl changes the record's
  // current value.
  const bool same = v == r.currentValue;
  const std::string code = r.code;
  SetAttributeFromControl(n, v, a);
  // A new topology resets the selected branch to 1 and quietly selects the first branch node;
  // since the blocker keeps the tree's signals from firing, the node handler is called directly
  // for tree 1 and then for tree 2.
  if (code == "TOPOLOGIA" && !same) {
    if (window_.SelectedBranch) *window_.SelectedBranch = 1;
    QTreeWidget *branches = TT[1];
    if (branches->topLevelItemCount() > 0) {
      const QSignalBlocker quiet(branches);
      branches->setCurrentItem(branches->topLevelItem(0));
    }
    TT1MouseDown(branches, branches->currentItem());
    TT1MouseDown(TT[2], TT[2]->currentItem());
  }
}

void TAttributeControls::CheckListClickCheck(QListWidget *list, QListWidgetItem *item) {
  if (!list || !T().Allocated()) return;
  const std::string code = list->objectName().toStdString();
  // The list's object name is the attribute code; a code the aggregate lacks stops the click.
  const int a = config::FindAttribute(code);
  if (a < 1) return;
  core::TPowerModules &pm = core::PowerModules();
  if (code != "MODINI" && code != "MODINT") {
    // A single choice: the clicked item alone keeps the state it just received.
    pm.PowerFilterActive = false;
    const QSignalBlocker quiet(list);
    const Qt::CheckState state = item ? item->checkState() : Qt::Unchecked;
    for (int i = 0; i < list->count(); ++i)
      list->item(i)->setCheckState(Qt::Unchecked);
    if (item) item->setCheckState(state);
    return;
  }
  const bool initial = code == "MODINI";
  bool &checked = initial ? pm.InitialModuleChecked : pm.IntermediateModuleChecked;
  std::vector<std::string> &checkedList = initial ? pm.CheckedInitialModules : pm.CheckedIntermediateModules;
  std::vector<std::string> &excluded = initial ? pm.ExcludedInitialModules : pm.ExcludedIntermediateModules;
  // Both lists are rebuilt from scratch at every click from the attribute's current entries.
  checked = false;
  checkedList.clear();
  excluded.clear();
  // For entries "A-1", "A-2" and "B-3" with row B unticked, key "3" is excluded and "A" is
  // checked; an item with no row counts as checked.
  for (const auto &[entryItem, key] : ModuleEntries(T().Attribute(a).currentValue)) {
    bool unticked = false;
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->text().toStdString() == entryItem && list->item(i)->checkState() != Qt::Checked)
        unticked = true;
    if (unticked) {
      AddUnique(excluded, key);
    } else {
      checked = true;
      AddUnique(checkedList, entryItem);
    }
  }
  // While a configuration is being applied only the filter flag may be set, with no generation
  // loop and no messages.
  if (ApplyingConfiguration) {
    if (pm.InitialModuleChecked && pm.IntermediateModuleChecked) pm.PowerFilterActive = true;
    return;
  }
  if (pm.InitialModuleChecked && pm.IntermediateModuleChecked) {
    pm.PowerFilterActive = true;
    {
      TWaitCursor hourglass;
      config::RunGenerationLoop();
    }
    if (window_.MessageTarget) {
      PostConfiguratorMessage(window_.MessageTarget, kCodeRebuild);
      PostConfiguratorMessage(window_.MessageTarget, kCodeFollowSelection);
    }
    return;
  }
  // When both module kinds lack a tick, both messages show, one after the other.
  if (!pm.InitialModuleChecked) ShowValueMessage(ValueText(kNoInitialModuleText));
  if (!pm.IntermediateModuleChecked) ShowValueMessage(ValueText(kNoIntermediateModuleText));
  pm.PowerFilterActive = false;
}

void TAttributeControls::RefreshModuleList(int a, QListWidget *list) {
  if (!IsAttribute(a) || !list) return;
  const config::AttributeRecord &r = T().Attribute(a);
  core::TPowerModules &pm = core::PowerModules();
  const bool initial = r.code == "MODINI";
  std::string &last = initial ? pm.LastInitialModuleValue : pm.LastIntermediateModuleValue;
  // The list is refilled only when it is empty or the value changed since the last fill.
  if (list->count() > 0 && r.currentValue == last) return; // the user's ticks stay
  bool &checked = initial ? pm.InitialModuleChecked : pm.IntermediateModuleChecked;
  std::vector<std::string> &checkedList = initial ? pm.CheckedInitialModules : pm.CheckedIntermediateModules;
  std::vector<std::string> &excluded = initial ? pm.ExcludedInitialModules : pm.ExcludedIntermediateModules;
  checkedList.clear();
  excluded.clear();
  last = r.currentValue;
  pm.PowerFilterActive = false;
  // Signals stay blocked while filling, so ticking the new rows does not run the click handler.
  const QSignalBlocker quiet(list);
  list->clear();
  const std::vector<std::string> items = ModuleItems(r.currentValue);
  for (const std::string &text : items) {
    auto *item = new QListWidgetItem(QString::fromStdString(text), list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
  }
  // Every item starts ticked, so the checked list equals the sorted items; an empty value leaves
  // the flag as it was.
  if (!items.empty()) {
    checked = true;
    checkedList = items;
  }
}

} // namespace fendrel::ui
