/*
 * Turns typed numbers into the regional form and checks them against the field's range when the
 * focus leaves. CheckValue reads the text as an integer or as a real according to ViewStyle,
 * stores it as the last value and, when it is out of range, sets the text to the nearest bound and
 * shows a message. focusOutEvent keeps the focus in the field when the check fails.
 */
#include "ui/widgets/MaskEditIR.h"

#include "core/TextLookup.h"
#include "platform/IniFile.h"
#include "platform/RegionalSettings.h"
#include "platform/TextTrim.h"

#include <QFocusEvent>
#include <QTimer>

#include <charconv>
#include <cmath>

#include <fmt/format.h>

namespace fendrel::ui {

namespace {

// Texts by number.
constexpr int kOutOfRangeText = 640; // "Value out of range:", before the allowed range

// A thousands separator within the last three characters is kept; others are dropped.
void ResolveThousands(std::string &text, char separator, std::size_t n) {
  // n is the length before any separator was removed. With '.' as the separator, "12.345.678" (n =
  // 10) loses the dot at 2 (10 - 2 > 3) and then the one at 5, giving "12345678", while in "1.25"
  // (n = 4) the dot at 1 is kept.
  std::size_t at;
  while ((at = text.find(separator)) != std::string::npos) {
    if (n - at > 3)
      text.erase(at, 1);
    else
      text[at] = '#';
  }
  // Kept separators were marked '#' so that find moves past them; here they become separators
  // again.
  for (char &c : text)
    if (c == '#') c = separator;
}

// The regional text of a real with two decimals.
std::string RealText(double value) {
  return platform::ApplyDecimalSeparator(fmt::format("{:.2f}", value),
                                         platform::CurrentRegionalSettings().decimalSeparator);
}

// The regional conversion to a real; false when the text is not one.
bool TextToReal(const std::string &text, double &value) {
  const auto &rs = platform::CurrentRegionalSettings();
  std::string c;
  for (char ch : text) {
    // Only the first character of each regional separator is compared.
    if (!rs.decimalSeparator.empty() && ch == rs.decimalSeparator[0])
      c += '.';
    else if (!rs.thousandsSeparator.empty() && ch == rs.thousandsSeparator[0])
      continue;
    else
      c += ch;
  }
  // std::from_chars does not accept a leading '+', so it is removed first.
  if (!c.empty() && c[0] == '+') c.erase(0, 1);
  const char *end = c.data() + c.size();
  auto [p, ec] = std::from_chars(c.data(), end, value);
  // The whole text must be used up, so "1.5x" fails, and infinities and NaN are refused.
  return ec == std::errc() && p == end && std::isfinite(value);
}

} // namespace

std::string NormalizeNumberText(const std::string &text) {
  const auto &rs = platform::CurrentRegionalSettings();
  const std::size_t n = text.size();
  std::string result = text;
  // Either separator typed as the decimal point becomes the regional one.
  if (rs.decimalSeparator == ",") {
    for (char &c : result)
      if (c == '.') c = ',';
  } else if (rs.decimalSeparator == ".") {
    for (char &c : result)
      if (c == ',') c = '.';
  }
  if (rs.thousandsSeparator == ",")
    ResolveThousands(result, ',', n);
  else if (rs.thousandsSeparator == ".")
    ResolveThousands(result, '.', n);
  return result;
}

TMaskEditIR::TMaskEditIR(QWidget *parent) : QLineEdit(parent) {}

bool TMaskEditIR::ValidateEdit() {
  // An incomplete masked entry is refused before any range check.
  if (!inputMask().isEmpty() && !hasAcceptableInput()) return false;
  return CheckValue();
}

bool TMaskEditIR::CheckValue() {
  // Text the user has not edited always passes.
  if (!isModified()) return true;
  std::string message;
  if (ViewStyle == TQoFieldType::bv_tInt) {
    auto value = platform::ParseInt(text().toStdString());
    // Text that is not an integer stores 0 and passes.
    lastInt_ = value.value_or(0);
    // MinI and MaxI both zero mean the field has no range.
    if (!value || (MinI == 0 && MaxI == 0)) return true;
    if (*value >= MinI && *value <= MaxI) return true;
    message = core::TradText(kOutOfRangeText) + " " + std::to_string(MinI) + " - " + std::to_string(MaxI);
    // For example, with a range of 1 to 10, a typed 15 becomes "10" and a typed -3 becomes "1".
    setText(QString::number(*value < MinI ? MinI : MaxI));
  } else if (ViewStyle == TQoFieldType::bv_tRea) {
    const std::string trimmed = std::string(platform::TrimView(text().toStdString(), platform::kBlanks));
    double value = 0;
    if (trimmed.empty()) {
      lastReal_ = 0;
      return true;
    }
    if (!TextToReal(NormalizeNumberText(trimmed), value)) {
      lastReal_ = 0;
      return true;
    }
    lastReal_ = value;
    // Both bounds within 1e-9 of zero mean the field has no range.
    if (std::fabs(MinR) < 1e-9 && std::fabs(MaxR) < 1e-9) return true;
    if (value >= MinR && value <= MaxR) return true;
    message = core::TradText(kOutOfRangeText) + " " + RealText(MinR) + " - " + RealText(MaxR);
    // The text is set to the bound the value lies past.
    if (value - 1e-9 < MinR)
      setText(QString::fromStdString(RealText(MinR)));
    else if (value + 1e-9 > MaxR)
      setText(QString::fromStdString(RealText(MaxR)));
  } else {
    return true;
  }
  core::ShowPromptMessage(message);
  return false;
}

void TMaskEditIR::focusOutEvent(QFocusEvent *e) {
  // The immediate setFocus has effect while the focus change is still under way; the zero-delay
  // call takes the focus back once that change has finished.
  if (!ValidateEdit()) {
    // Leaving is refused: the focus comes back and the exit handling does not run.
    QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
    setFocus(Qt::OtherFocusReason);
    e->accept();
    return;
  }
  // The base exit handling runs only for a value that passed the check.
  QLineEdit::focusOutEvent(e);
}

} // namespace fendrel::ui
