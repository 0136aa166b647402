// String built-ins: strcat, strcase, strlen, substr, strlsort and pos. Lengths and positions
// count the characters of the UTF-8 text, never its bytes.
#include "lisp/Cell.h"
#include "lisp/CellMemory.h"
#include "lisp/Eval.h"
#include "lisp/HostInterface.h"
#include "lisp/LispCore.h"
#include "lisp/LispError.h"
#include "lisp/LispMessages.h"
#include "lisp/builtins/Primitives.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <cstdlib>
#include <fmt/printf.h>
#include <locale>
#include <map>
#include <mutex>
#include <vector>

namespace fendrel::lisp::builtins {

namespace {

// Type sets for CheckOperandType: SUBSTR's start and count accept only integers, and STRLSORT
// accepts only the two list cell types.
constexpr TBvTypeSet kIntType = TypeBit(TBvCellType::Int);
constexpr TBvTypeSet kListOnly = TypeBit(TBvCellType::List) | TypeBit(TBvCellType::ListChain);

// What a value contributes to strcat: its quoted printed form, trimmed, without the enclosing
// double quotes when it begins with one.
void AppendContribution(std::string &out, const TBvCell *value) {
  // A STR whose text does not open with a double quote is appended as stored, which skips the
  // quoted-form round trip. Null and every other type take the general path below.
  if (value && value->Type() == TBvCellType::Str && (value->Text.empty() || value->Text.front() != '"')) {
    out += value->Text; // "text" trims to itself and gives the text back
    return;
  }
  // The printed form is trimmed, and if it opens with a quote, its first and last characters are
  // dropped. A form "ab" gives ab, and a lone quote gives nothing.
  const std::string quoted = ToQuotedString(value);
  std::string_view text = platform::TrimView(quoted);
  if (!text.empty() && text.front() == '"')
    text = text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string_view();
  out.append(text);
}

// The quoted form of a STR without its enclosing double quotes.
std::string_view Unquoted(const TBvCell &str) {
  // Removal starts only at a leading quote. A trailing quote with no leading one stays, and a lone
  // " becomes empty.
  std::string_view text = str.Text;
  if (!text.empty() && text.front() == '"') {
    text.remove_prefix(1);
    if (!text.empty() && text.back() == '"') text.remove_suffix(1);
  }
  return text;
}

// The user's collation (LC_ALL, LC_COLLATE, LANG), read from the environment without touching
// the process locale; the classic locale when it cannot be loaded.
const std::locale &UserCollation() {
  // Locales are cached by name under the mutex, so each name is built once per process, even
  // across threads. The returned reference stays valid because std::map never moves its nodes on
  // insertion, and the shown code never erases an entry.
  static std::mutex mutex;
  static std::map<std::string, std::locale> loaded;
  std::string name;
  // The first non-empty variable wins, in the order LC_ALL, LC_COLLATE, LANG. If none is set, the
  // classic locale is used.
  for (const char *variable : {"LC_ALL", "LC_COLLATE", "LANG"})
    if (const char *value = std::getenv(variable); value && *value) {
      name = value;
      break;
    }
  std::lock_guard lock(mutex);
  auto it = loaded.find(name);
  if (it == loaded.end()) {
    std::locale locale = std::locale::classic();
    // An unknown name makes the std::locale constructor throw runtime_error. The classic fallback
    // is cached under that name too, so a failing name is not retried on later calls.
    try {
      if (!name.empty()) locale = std::locale(name.c_str());
    } catch (const std::runtime_error &) {
    }
    it = loaded.emplace(name, locale).first;
  }
  return it->second;
}

} // namespace

TBvCell *Strcat(TBvLispCore &core, TBvCell *args) {
  // Arguments are evaluated in order and appended straight into the result's text. With no
  // arguments the result is an empty STR.
  TBvCell *result = core.CMM().NewResultCell(TBvCellType::Str);
  for (TBvCell *link = args; link; link = link->Cdr())
    AppendContribution(result->Text, Eval(link->Car()));
  return result;
}

TBvCell *Strcase(TBvLispCore &core, TBvCell *args) {
  CheckArgCountIn("STRCASE", args, {1, 2});
  TBvCell *value = Eval(args->Car());
  CheckOperandType("STRCASE", value, args, kStringTypes);
  // The case indicator is taken as written, not evaluated.
  const bool upper = args->Cdr() && IsTrue(args->Cdr()->Car());
  // The case mapping runs over the value's quoted printed form, as ToQuotedString gives it, not
  // over AsString().
  const std::string quoted = ToQuotedString(value);
  TBvCell *result = core.CMM().NewResultCell(TBvCellType::Str);
  result->Text = upper ? platform::Utf8Upper(quoted) : platform::Utf8Lower(quoted);
  return result;
}

TBvCell *Strlen(TBvLispCore &core, TBvCell *args) {
  // No count check is made here. Only the first argument is evaluated, and any further ones are
  // ignored.
  TBvCell *value = Eval(ArgAt(args, 0));
  CheckOperandType("STRLEN", value, args, kStringTypes);
  TBvCell *result = core.CMM().NewResultCell(TBvCellType::Int);
  // The count is in characters and narrowed to 32 bits. For example, "été" gives 3, though it is 5
  // bytes.
  result->SetInteger(static_cast<std::int32_t>(platform::Utf8Length(value->AsString())));
  return result;
}

TBvCell *Substr(TBvLispCore &core, TBvCell *args) {
  CheckArgCountIn("SUBSTR", args, {2, 3});
  TBvCell *str = Eval(ArgAt(args, 0));
  CheckOperandType("SUBSTR", str, args, kStringTypes);
  TBvCell *start = Eval(ArgAt(args, 1));
  CheckOperandType("SUBSTR", start, args, kIntType);
  // Start positions are 1-based. Zero raises an operand error, while a negative start is clamped
  // to 1 where first is computed.
  if (start->IntValue() == 0)
    RaiseLispError(fmt::sprintf(msg::kOperandIn, "SUBSTR", ToQuotedString(start), ToQuotedString(args)));
  const std::string text = str->AsString();
  const std::size_t length = platform::Utf8Length(text);
  std::size_t count = length;
  // The count argument exists only when the list has a third link. A negative count clamps to 0
  // and gives an empty string. Without a count, it defaults to the whole length, enough to reach
  // the end from any start.
  if (args->Cdr()->Cdr()) {
    TBvCell *n = Eval(ArgAt(args, 2));
    CheckOperandType("SUBSTR", n, args, kIntType);
    count = static_cast<std::size_t>(std::max(n->IntValue(), 0));
  }
  // For example, (substr "abcdef" 3 2) gives first = 2, from = the byte offset of character 2, and
  // the result "cd". A start past the end leaves the result empty.
  const auto first = static_cast<std::size_t>(std::max(start->IntValue(), 1) - 1);
  TBvCell *result = core.CMM().NewResultCell(TBvCellType::Str);
  if (first < length) {
    const std::size_t from = platform::Utf8Offset(text, first);
    result->Text = platform::Utf8Left(std::string_view(text).substr(from), count);
  }
  return result;
}

TBvCell *Strlsort(TBvLispCore &core, TBvCell *args) {
  TBvCell *list = Eval(ArgAt(args, 0));
  CheckOperandType("STRLSORT", list, args, kListOnly);
  std::vector<std::string> texts;
  // Nil elements are skipped rather than rejected. Every other element must be a string, and it
  // enters without its surrounding quotes.
  for (TBvCell *link = list; link; link = link->Cdr()) {
    TBvCell *element = link->Car();
    if (!element) continue; // an empty list
    CheckOperandType("STRLSORT", element, args, kStringTypes);
    texts.emplace_back(Unquoted(*element));
  }
  // Letter case is ignored by comparing the lower-case forms in the user's collation.
  const auto &collate = std::use_facet<std::collate<char>>(UserCollation());
  // Each text is paired with its lower-case key, so the result keeps the original spelling.
  // stable_sort keeps equal keys, such as "Abc" and "abc", in their input order.
  std::vector<std::pair<std::string, std::string>> keyed;
  keyed.reserve(texts.size());
  for (auto &t : texts)
    keyed.emplace_back(platform::Utf8Lower(t), std::move(t));
  std::stable_sort(keyed.begin(), keyed.end(), [&](const auto &a, const auto &b) {
    return collate.compare(a.first.data(), a.first.data() + a.first.size(), b.first.data(),
                           b.first.data() + b.first.size()) < 0;
  });
  TBvListBuilder result(core.CMM());
  for (auto &entry : keyed) {
    // Each sorted text gets a fresh STR cell in the result pool.
    TBvCell *str = core.CMM().NewResultCell(TBvCellType::Str);
    str->Text = std::move(entry.second);
    result.AddShared(str);
  }
  return result.HeadOrEmpty();
}

TBvCell *Pos(TBvLispCore &core, TBvCell *args) {
  CheckArgCountIn("POS", args, {2});
  TBvCell *search = Eval(ArgAt(args, 0));
  CheckOperandType("POS", search, args, kStringTypes);
  TBvCell *str = Eval(ArgAt(args, 1));
  CheckOperandType("POS", str, args, kStringTypes);
  const std::string needle = search->AsString();
  const std::string text = str->AsString();
  std::int32_t position = 0;
  // An empty needle answers 0, and so does a miss. find works on bytes, so the byte prefix before
  // the hit is counted in characters and then made 1-based. For example, "b" in "ébc" sits at byte
  // 2 with one character before it, so POS answers 2.
  if (!needle.empty())
    if (const std::size_t at = text.find(needle); at != std::string::npos)
      position = static_cast<std::int32_t>(platform::Utf8Length(std::string_view(text).substr(0, at))) + 1;
  TBvCell *result = core.CMM().NewResultCell(TBvCellType::Int);
  result->SetInteger(position);
  return result;
}

} // namespace fendrel::lisp::builtins
