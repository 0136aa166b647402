// String built-ins.
#include "lisp/Cell.h"
#include "lisp/CellMemory.h"
#include "lisp/Eval.h"
#include "lisp/LispCore.h"
#include "lisp/builtins/Primitives.h"

namespace fendrel::lisp::builtins {

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ')
    s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
    s.remove_suffix(1);
  return s;
}

// What a value contributes to strcat: its quoted printed form, trimmed, without the enclosing
// double quotes when it begins with one.
void AppendContribution(std::string &out, const TBvCell *value) {
  if (value && value->Type() == TBvCellType::Str && (value->Text.empty() || value->Text.front() != '"')) {
    out += value->Text; // "text" trims to itself and gives the text back
    return;
  }
  const std::string quoted = ToQuotedString(value);
  std::string_view text = Trim(quoted);
  if (!text.empty() && text.front() == '"')
    text = text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string_view();
  out.append(text);
}

} // namespace

TBvCell *Strcat(TBvLispCore &core, TBvCell *args) {
  TBvCell *result = core.CMM().NewResultCell(TBvCellType::Str);
  for (TBvCell *link = args; link; link = link->Cdr())
    AppendContribution(result->Text, Eval(link->Car()));
  return result;
}

} // namespace fendrel::lisp::builtins
