// Attribute value entry: what a choice in a value combo, an entry in a measure or text edit
// or a tick in a check list writes into the attribute table, the checks it runs first, the
// generation that follows; the drawing of the combo items (plain and with pictures) and the
// power-module check lists. The handlers are members of TAttributeControls (ValueEntry.cpp);
// this header holds the delegates and the helpers they and the tests share.
#pragma once

#include <QPixmap>
#include <QStyledItemDelegate>

#include <optional>
#include <string>
#include <vector>

class QComboBox;

namespace fendrel::ui {

// Item data of the value combos: the value number, the attribute and the stored value text.
inline constexpr int kValueNumberRole = Qt::UserRole + 1;
inline constexpr int kAttributeRole = Qt::UserRole + 2;
inline constexpr int kValueTextRole = Qt::UserRole + 3;

// A decimal number with a point or a comma, blanks around it allowed; nullopt otherwise.
std::optional<double> ReadDecimalText(const std::string &text);
// A whole number (optional sign and digits), blanks around it allowed; nullopt otherwise.
std::optional<long long> ReadWholeText(const std::string &text);

// What a measure edit shows for a stored value in millimetres: the value as stored in metric
// units; in imperial ones the feet with up to two decimals, empty for a value that is no
// number. "N_A" shows as empty in both.
std::string MeasureEditText(const std::string &storedMm, bool imperial);

// The picture folder of a picture combo named code ("DISPO..." shares "DISPO"); empty for a
// name without pictures.
std::string ComboPictureFolder(const std::string &code);
// The picture of a value of a picture combo (kept while its file stays as it was read); null
// when the value is not one plain file name or the bitmap is missing or unreadable.
QPixmap ComboValuePicture(const std::string &folder, const std::string &value);

// The module items (text before the first "-") of a MODINI/MODINT value, sorted, without
// duplicates; the walk ends at an empty entry or "-none-".
std::vector<std::string> ModuleItems(const std::string &value);

// Plain value combos: unavailable values in silver, the item kept in the tag in black.
class TValueComboDelegate : public QStyledItemDelegate {
public:
  explicit TValueComboDelegate(QComboBox *combo);
  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
  // Writes the item's text as the plain combos do; false when the value does not exist.
  bool PaintText(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index, int left,
                 int top) const;
  QComboBox *combo_;
};

// Picture combos: the picture of the item's own value, then its text; items 37 pixels high.
class TPictureComboDelegate : public TValueComboDelegate {
public:
  using TValueComboDelegate::TValueComboDelegate;
  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
  QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
  // The picture drawn beside the item (null when none), as the paint finds it.
  QPixmap ItemPicture(const QModelIndex &index) const;
};

} // namespace fendrel::ui
