// Conversion built-ins: atoi, atof, itoa, rtos, ascii and chr. Numbers are read and written
// without the process locale; rtos applies the user's decimal separator itself. ascii and chr
// map through Windows-1252, so that the codes 128 to 255 keep the meaning they had in the
// catalogue's formulas.
#include "lisp/Cell.h"
#include "lisp/CellMemory.h"
#include "lisp/Eval.h"
#include "lisp/HostInterface.h"
#include "lisp/LispCore.h"
#include "lisp/Reader.h"
#include "lisp/builtins/Primitives.h"
#include "platform/RegionalSettings.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace fendrel::lisp::builtins {

namespace {

constexpr TBvTypeSet kIntType = TypeBit(TBvCellType::Int);

// Exactly one argument, evaluated and checked against the set.
TBvCell *OneOperand(const char *name, TBvCell *args, TBvTypeSet types) {
  CheckArgCountIn(name, args, {1});
  TBvCell *value = Eval(args->Car());
  CheckOperandType(name, value, args, types);
  return value;
}

// The value of a text read as the reader reads numbers; 0 for a text that is no number.
double NumberOfText(const std::string &text) {
  std::string_view s = text;
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ')
    s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
    s.remove_suffix(1);
  double value = 0;
  return ReadNumber(s, value) ? value : 0.0;
}

// A value as decimal digits: 0.d1d2d3... times ten to the power `exponent`; no digits for 0.
struct TDecimal {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};

// Eighteen significant digits, as the system's formatter saw a number before rounding it.
constexpr int kFormatDigits = 18;

TDecimal ToDecimal(double value) {
  TDecimal d;
  d.negative = std::signbit(value);
  value = std::fabs(value);
  if (value == 0) return d;
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, kFormatDigits - 1);
  std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
  const auto e = sci.find('e');
  for (char c : sci.substr(0, e))
    if (c != '.') d.digits.push_back(c);
  int exponent = 0;
  std::string_view expText = sci.substr(e + 1);
  if (!expText.empty() && expText.front() == '+') expText.remove_prefix(1);
  std::from_chars(expText.data(), expText.data() + expText.size(), exponent);
  d.exponent = exponent + 1;
  while (!d.digits.empty() && d.digits.back() == '0')
    d.digits.pop_back();
  return d;
}

// Keeps the first `keep` digits, rounding half away from zero.
void RoundDecimal(TDecimal &d, int keep) {
  if (keep < 0) {
    d.digits.clear();
    return;
  }
  if (static_cast<std::size_t>(keep) >= d.digits.size()) return;
  const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
  d.digits.resize(static_cast<std::size_t>(keep));
  if (up) {
    int i = keep - 1;
    for (; i >= 0; --i) {
      char &c = d.digits[static_cast<std::size_t>(i)];
      if (c < '9') {
        ++c;
        break;
      }
      c = '0';
    }
    if (i < 0) {
      d.digits.insert(d.digits.begin(), '1');
      ++d.exponent;
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0')
    d.digits.pop_back();
}

char DigitAt(const TDecimal &d, int i) {
  return i >= 0 && static_cast<std::size_t>(i) < d.digits.size() ? d.digits[static_cast<std::size_t>(i)]
                                                                 : '0';
}

// "-d.ddd...E+ddd": `precision` significant digits and an exponent of at least three digits.
std::string ExponentForm(double value, int precision) {
  TDecimal d = ToDecimal(value);
  RoundDecimal(d, precision);
  std::string out = d.negative && !d.digits.empty() ? "-" : "";
  out += DigitAt(d, 0);
  if (precision > 1) {
    out += '.';
    for (int i = 1; i < precision; ++i)
      out += DigitAt(d, i);
  }
  const int exponent = d.digits.empty() ? 0 : d.exponent - 1;
  out += exponent < 0 ? "E-" : "E+";
  std::string e = std::to_string(std::abs(exponent));
  if (e.size() < 3) e.insert(0, 3 - e.size(), '0');
  return out + e;
}

// Fixed notation with `decimals` digits after the point; values beyond eighteen digits before
// the point fall back to the exponent form.
std::string FixedForm(double value, int decimals) {
  TDecimal d = ToDecimal(value);
  if (d.exponent > kFormatDigits) return ExponentForm(value, kFormatDigits);
  RoundDecimal(d, d.exponent + decimals);
  std::string out = d.negative && !d.digits.empty() ? "-" : "";
  if (d.digits.empty() || d.exponent <= 0) {
    out += '0';
  } else {
    for (int i = 0; i < d.exponent; ++i)
      out += DigitAt(d, i);
  }
  if (decimals > 0) {
    out += '.';
    for (int i = 0; i < decimals; ++i)
      out += DigitAt(d, d.exponent + i);
  }
  return out;
}

// rtos: "%.*e" for mode 1, "%.*f" for the others, as the system's formatter wrote them.
std::string FormatRtos(double value, int mode, int digits) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  std::string text = mode == 1 ? ExponentForm(value, std::clamp(digits, 1, kFormatDigits))
                               : FixedForm(value, std::clamp(digits, 0, kFormatDigits));
  return platform::ApplyDecimalSeparator(std::move(text),
                                         platform::CurrentRegionalSettings().decimalSeparator);
}

} // namespace

TBvCell *Atoi(TBvLispCore &core, TBvCell *args) {
  TBvCell *value = OneOperand("ATOI", args, kStringTypes);
  const std::int32_t n = RoundToInt32(NumberOfText(value->AsString()));
  TBvCell *result = core.CMM().NewResultCell(TBvCellType::Int);
  result->SetInteger(n);
  return result;
}

TBvCell *Atof(TBvLispCore &core, TBvCell *args) {
  TBvCell *value = OneOperand("ATOF", args, kStringTypes);
  TBvCell *result = core.CMM().NewResultCell(TBvCellType::Real);
  result->SetReal(NumberOfText(value->AsString()));
  return result;
}

TBvCell *Itoa(TBvLispCore &core, TBvCell *args) {
  TBvCell *value = OneOperand("ITOA", args, kIntType);
  TBvCell *result = core.CMM().NewResultCell(TBvCellType::Str);
  result->Text = std::to_string(value->IntValue());
  return result;
}

TBvCell *Rtos(TBvLispCore &core, TBvCell *args) {
  CheckArgCountIn("RTOS", args, {2, 3});
  TBvCell *number = Eval(ArgAt(args, 0));
  CheckOperandType("RTOS", number, args, kNumberTypes);
  TBvCell *mode = Eval(ArgAt(args, 1));
  CheckOperandType("RTOS", mode, args, kIntType);
  int digits = 2;
  if (args->Cdr()->Cdr()) {
    TBvCell *d = Eval(ArgAt(args, 2));
    CheckOperandType("RTOS", d, args, kIntType);
    digits = d->IntValue();
  }
  TBvCell *result = core.CMM().NewResultCell(TBvCellType::Str);
  result->Text = FormatRtos(number->AsReal(), mode->IntValue(), digits);
  return result;
}

TBvCell *Ascii(TBvLispCore &core, TBvCell *args) {
  TBvCell *value = OneOperand("ASCII", args, kStringTypes);
  const std::string text = value->AsString();
  std::int32_t code = 0;
  if (!text.empty()) {
    std::size_t pos = 0;
    const char32_t cp = platform::NextCodePoint(text, pos);
    unsigned char byte = '?';
    if (cp < 0x80)
      byte = static_cast<unsigned char>(cp);
    else if (!platform::CodePointToCp1252(cp, byte))
      byte = '?'; // the system's code page had no such character
    code = byte;
  }
  TBvCell *result = core.CMM().NewResultCell(TBvCellType::Int);
  result->SetInteger(code);
  return result;
}

TBvCell *Chr(TBvLispCore &core, TBvCell *args) {
  TBvCell *value = OneOperand("CHR", args, kIntType);
  TBvCell *result = core.CMM().NewResultCell(TBvCellType::Str);
  if (value->IntValue() > 0)
    platform::AppendUtf8(result->Text,
                         platform::Cp1252ToCodePoint(static_cast<unsigned char>(value->IntValue() % 256)));
  return result;
}

} // namespace fendrel::lisp::builtins
