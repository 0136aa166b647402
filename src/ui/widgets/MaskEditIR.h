// The edit box the windows use for integer and real values with an allowed range. Leaving the
// field checks the value: one outside the range is replaced by the nearest bound, a message
// names the range, and the focus stays. Separators come from the regional settings.
#pragma once

#include <QLineEdit>
#include <QString>

#include <cstdint>
#include <string>

namespace fendrel::ui {

enum class TQoFieldType {
  bv_tInt,
  bv_tRea,
  bv_tAlf,
  bv_tDat,
  bv_tBoo,
  bv_tCon,
  bv_tMbi,
  bv_tBtm,
  bv_tCal,
  bv_tCur,
  bv_tAlu,
  bv_tAld,
  bv_tEnu,
  bv_tEnb,
  bv_tSta,
  bv_tStc,
  bv_tStr
};

// Brings a number typed with either separator into the regional form.
std::string NormalizeNumberText(const std::string &text);

class TMaskEditIR : public QLineEdit {
  Q_OBJECT
public:
  explicit TMaskEditIR(QWidget *parent = nullptr);

  std::int32_t MinI = 0, MaxI = 0;
  double MinR = 0, MaxR = 0;
  TQoFieldType ViewStyle = TQoFieldType::bv_tInt;
  QString DisplayFormat;

  // The mask check, then CheckValue; false when leaving is refused.
  bool ValidateEdit();
  // False (with the text at the nearest bound and the message shown) when out of range.
  bool CheckValue();

  std::int32_t LastInt() const { return lastInt_; }
  double LastReal() const { return lastReal_; }

protected:
  void focusOutEvent(QFocusEvent *e) override;

private:
  std::int32_t lastInt_ = 0;
  double lastReal_ = 0;
};

} // namespace fendrel::ui
