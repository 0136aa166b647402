// Dialog built-ins: showmessage, messagebox and inputbox. They go through the prompt
// interface (platform/Prompt.h), which the GUI implements with its message and input boxes
// and tests answer from a script.
#include "lisp/Cell.h"
#include "lisp/CellMemory.h"
#include "lisp/Eval.h"
#include "lisp/HostInterface.h"
#include "lisp/LispCore.h"
#include "lisp/LispError.h"
#include "lisp/builtins/Primitives.h"
#include "platform/Prompt.h"

#include <charconv>

namespace fendrel::lisp::builtins {

namespace {

// Message and caption may be texts, symbols or references, read through AsString.
constexpr TBvTypeSet kTextTypes =
    TypeBit(TBvCellType::Str) | TypeBit(TBvCellType::Sym) | TypeBit(TBvCellType::Ref);
// The style may be an integer, symbol or reference, read through AsInteger.
constexpr TBvTypeSet kModeTypes =
    TypeBit(TBvCellType::Int) | TypeBit(TBvCellType::Sym) | TypeBit(TBvCellType::Ref);
constexpr TBvTypeSet kIntType = TypeBit(TBvCellType::Int);

// The button group of a Windows message-box style (MB_OK .. MB_RETRYCANCEL, low four bits).
platform::PromptButtons ButtonsOfStyle(std::int32_t style) {
  // For example, style 0x24 has low bits 4, which gives YesNo. Its high nibble 0x20 gives the
  // Question icon in IconOfStyle. The values 6 to 15 fall back to Ok.
  switch (style & 0x0F) {
  case 1:
    return platform::PromptButtons::OkCancel;
  case 2:
    return platform::PromptButtons::AbortRetryIgnore;
  case 3:
    return platform::PromptButtons::YesNoCancel;
  case 4:
    return platform::PromptButtons::YesNo;
  case 5:
    return platform::PromptButtons::RetryCancel;
  default:
    return platform::PromptButtons::Ok;
  }
}

// The icon of a Windows message-box style (MB_ICONHAND .. MB_ICONASTERISK, bits 4 to 7).
platform::PromptIcon IconOfStyle(std::int32_t style) {
  // High-nibble values 0x50 and above, like 0, give no icon.
  switch (style & 0xF0) {
  case 0x10:
    return platform::PromptIcon::Error;
  case 0x20:
    return platform::PromptIcon::Question;
  case 0x30:
    return platform::PromptIcon::Warning;
  case 0x40:
    return platform::PromptIcon::Information;
  default:
    return platform::PromptIcon::None;
  }
}

// The data types of inputbox.
constexpr std::int32_t kInputText = 1;
// Any other inputbox type opens the dialog with an empty initial text and gives nil afterwards.
constexpr std::int32_t kInputInteger = 2;

// Strips spaces only (not tabs) at both ends and one leading '+'. The rest must parse completely
// as an int32, so " +42 " gives 42, while "4x", "" and values beyond the int32 range fail.
bool ParseInteger(std::string_view text, std::int32_t &value) {
  while (!text.empty() && text.front() == ' ')
    text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ')
    text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  auto res = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && res.ec == std::errc() && res.ptr == text.data() + text.size();
}

} // namespace

TBvCell *ShowMessage(TBvLispCore &, TBvCell *args) {
  // With no arguments nothing is shown. Extra arguments are neither evaluated nor checked.
  if (args) platform::Prompt().ShowMessage(AsString(Eval(args->Car())));
  return NilCell();
}

TBvCell *MessageBox(TBvLispCore &core, TBvCell *args) {
  // The count is checked only when there are fewer than three arguments; extra ones are ignored.
  if (CellListLength(args) < 3) CheckArgCount("MESSAGEBOX", args, 3);
  TBvCell *message = Eval(ArgAt(args, 0));
  CheckOperandType("MESSAGEBOX", message, nullptr, kTextTypes);
  TBvCell *caption = Eval(ArgAt(args, 1));
  CheckOperandType("MESSAGEBOX", caption, nullptr, kTextTypes);
  TBvCell *mode = Eval(ArgAt(args, 2));
  CheckOperandType("MESSAGEBOX", mode, nullptr, kModeTypes);
  // The whole style goes to both mappings, and each reads only its own bits.
  const std::int32_t style = mode->AsInteger();
  const platform::PromptResult answer = platform::Prompt().MessageBox(
      message->AsString(), caption->AsString(), ButtonsOfStyle(style), IconOfStyle(style));
  TBvCell *result = core.CMM().NewResultCell(TBvCellType::Int);
  // The answer is returned as the integer value of the PromptResult enumerator.
  result->SetInteger(static_cast<std::int32_t>(answer));
  return result;
}

TBvCell *InputBox(TBvLispCore &core, TBvCell *args) {
  // This check sits outside the try, so a wrong argument count still raises an error.
  CheckArgCountIn("inputbox", args, {4});
  // A wrong argument or an answer that is no integer gives nil, not an error.
  try {
    TBvCell *title = Eval(ArgAt(args, 0));
    CheckOperandType("inputbox", title, args, kStringTypes);
    TBvCell *prompt = Eval(ArgAt(args, 1));
    CheckOperandType("inputbox", prompt, args, kStringTypes);
    TBvCell *type = Eval(ArgAt(args, 2));
    CheckOperandType("inputbox", type, args, kIntType);
    const std::int32_t dataType = type->IntValue();
    // The initial value is evaluated before the type is known to be supported. For other types it
    // is not checked.
    TBvCell *initial = Eval(ArgAt(args, 3));
    std::string value;
    if (dataType == kInputText) {
      CheckOperandType("inputbox", initial, args, kStringTypes);
      value = initial->AsString();
    } else if (dataType == kInputInteger) {
      CheckOperandType("inputbox", initial, args, kIntType);
      value = std::to_string(initial->IntValue());
    }
    // A cancelled dialog gives a null pointer. An integer answer that fails to parse gives NilCell
    // instead.
    if (!platform::Prompt().InputBox(title->AsString(), prompt->AsString(), value)) return nullptr;
    if (dataType == kInputText) {
      TBvCell *result = core.CMM().NewResultCell(TBvCellType::Str);
      result->Text = value;
      return result;
    }
    if (dataType == kInputInteger) {
      std::int32_t n = 0;
      // For example, the answer "12a" gives NilCell and " 7 " gives the integer 7.
      if (!ParseInteger(value, n)) return NilCell();
      TBvCell *result = core.CMM().NewResultCell(TBvCellType::Int);
      result->SetInteger(n);
      return result;
    }
    return nullptr;
  } catch (const std::exception &) {
    // Only errors derived from std::exception are turned into NilCell here.
    return NilCell();
  }
}

} // namespace fendrel::lisp::builtins
