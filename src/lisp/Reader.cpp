/*
 * Turns program text into cells in three layers. NextToken cuts tokens from the front of a view
 * the caller holds; ReadExpressionInto rebuilds one expression as canonical text with quote marks
 * spelled out as (quote ...); BuildCellTreeIn links tokens into List and ListChain cells of the
 * manager's parse pool. Each plain token goes through MakeAtomIn, which tries a lookup first and
 * then reads the token as a number, nil, T or a new symbol. ParseExpression puts the parse cache
 * in front of the tree builder and does not store a tree when any atom resolved to a variable of a
 * user function's environment. TNesting caps both recursive walks at kMaxNesting.
 */
#include "lisp/Reader.h"

#include "lisp/Cell.h"
#include "lisp/CellMemory.h"
#include "lisp/LispError.h"
#include "lisp/LispMessages.h"
#include "platform/TextCodec.h"

#include <charconv>
#include <cmath>
#include <fmt/printf.h>

namespace fendrel::lisp {

namespace {

// A process-wide switch that only InstallReaderWhitespace sets; IsReaderWhitespace reads it for
// every character.
bool g_fullWhitespace = false;

// State carried through one top-level BuildCellTreeIn call and all of its recursion: the depth
// counter for TNesting and whether the result may be cached.
struct TReadContext {
  bool cacheable = true; // no atom resolved to a cell of a user function's environment
  int depth = 0;
};

// An ASCII-only case fold: only a to z are raised, by subtracting 32, so other bytes must match
// exactly. For example, "NiL" equals "nil".
bool EqualsNoCaseAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// Nesting guard of the reader (lists and quote marks nest recursively).
class TNesting {
public:
  // The counter is raised before the check and lowered again before raising the error. The
  // destructor never runs when the constructor throws, so this keeps the counter balanced.
  explicit TNesting(int &depth) : depth_(depth) {
    if (++depth_ > kMaxNesting) {
      --depth_;
      RaiseLispError(msg::kException);
    }
  }
  ~TNesting() { --depth_; }
  TNesting(const TNesting &) = delete;
  TNesting &operator=(const TNesting &) = delete;

private:
  int &depth_;
};

// ReadExpressionInto carries no context, so its depth is counted per thread here. It recurses only
// through quoted lists; plain nested parentheses are counted by its local depth.
thread_local int g_expressionDepth = 0;

// Puts one blank between tokens, but not before the first token of this expression, judged by
// whether out has grown past start.
void AppendToken(std::string &out, std::size_t start, std::string_view token) {
  if (out.size() > start) out += ' ';
  out.append(token);
}

// Appends the canonical text of the next expression to out.
void ReadExpressionInto(std::string_view &source, std::string &out) {
  TNesting nesting(g_expressionDepth);
  const std::size_t start = out.size();
  // depth counts open parentheses. The loop ends when a ) brings depth from 1 to 0 or when tokens
  // run out. For example, "(a (b)) c" stops after the second ) and leaves " c" in source. Tokens
  // outside any list are all gathered into one text.
  int depth = 0;
  std::string_view token;
  while (NextToken(source, token)) {
    // A " token opens a literal. Its text up to the next quote is copied raw between quotes, and
    // its inside is not tokenized.
    if (token == "\"") {
      std::string_view literal = ReadStringLiteral(source);
      if (out.size() > start) out += ' ';
      out += '"';
      out.append(literal);
      out += '"';
    } else if (token == "'" && source.size() > 1) {
      if (out.size() > start) out += ' ';
      out += "(quote ";
      if (source.front() == '(') {
        ReadExpressionInto(source, out);
      } else {
        std::string_view next;
        NextToken(source, next);
        out.append(next);
      }
      out += ')';
    } else {
      AppendToken(out, start, token);
    }
    // The parenthesis check runs after appending, so the closing ) is part of the text.
    if (token == "(") {
      ++depth;
    } else if (token == ")") {
      if (depth-- == 1) break;
    }
  }
  if (depth > 0) RaiseLispError(fmt::sprintf(msg::kListNotClosed, out.substr(start)));
  if (depth < 0) RaiseLispError(fmt::sprintf(msg::kTooManyClosing, out.substr(start)));
}

// Lookup runs before the number and nil/T tests, so a token that names an existing cell resolves
// to that cell.
TBvCell *MakeAtomIn(TBvCellMemoryManager &manager, std::string_view token, TReadContext &context) {
  if (token.front() == '"' || token.back() == '"')
    RaiseLispError(fmt::sprintf(msg::kStringMalformed, std::string(token)));
  if (TBvCell *found = manager.Lookup(token, kLookupAtom)) {
    // A user function is never returned as itself. A fresh LAMBDAREF parse cell points to it and
    // copies its name.
    if (found->Type() == TBvCellType::UserFunction) {
      TBvCell *ref = manager.NewParseCell(TBvCellType::LambdaRef);
      ref->SetLambdaTarget(found);
      ref->Text = found->Text;
      return ref;
    }
    // A variable of a user function's environment is gone after the call: such a tree is used
    // once and never served from the cache.
    if (found->Pool() && found->Pool()->IsEnvironment() && found->Pool()->Id() > 0) context.cacheable = false;
    return found;
  }
  TBvCell *cell = manager.NewParseCell(TBvCellType::Nil);
  double value = 0;
  if (ReadNumber(token, value)) {
    // A whole value becomes an Int and anything else a Real. "3.0" gives Int 3, "3e2" gives Int
    // 300, and "2.5" gives a Real.
    if (value == std::nearbyint(value))
      cell->SetInteger(RoundToInt32(value));
    else
      cell->SetReal(value);
  } else if (EqualsNoCaseAscii(token, "nil")) {
    cell->SetNil();
  } else if (EqualsNoCaseAscii(token, "t")) {
    cell->SetT();
  } else {
    cell->SetType(TBvCellType::Sym);
    cell->Text.assign(token);
  }
  return cell;
}

// Reads tokens until a ) or the end of the text and links them into one list. The first element
// sits in a List cell, and each later one in a ListChain cell hung from the previous cdr. The
// result is null when no element was read, as for ().
TBvCell *BuildCellTreeIn(TBvCellMemoryManager &manager, std::string_view &text, TReadContext &context) {
  TNesting nesting(context.depth);
  TBvCell *head = nullptr;
  TBvCell *last = nullptr;
  auto append = [&](TBvCell *element) {
    if (!head) {
      head = manager.NewParseCell(TBvCellType::List);
      head->SetCar(element);
      last = head;
      return;
    }
    TBvCell *link = manager.NewParseCell(TBvCellType::ListChain);
    link->SetCar(element);
    last->SetCdr(link);
    last = link;
  };
  std::string_view token;
  while (NextToken(text, token)) {
    if (token == "(") {
      TBvCell *inner = BuildCellTreeIn(manager, text, context);
      // An empty inner list comes back null and is stored as NilCell(), so the element still holds
      // a cell.
      append(inner ? inner : NilCell());
    } else if (token == ")") {
      break;
    } else if (token == "\"") {
      std::string_view literal = ReadStringLiteral(text);
      TBvCell *cell = manager.NewParseCell(TBvCellType::Str);
      cell->Text.assign(literal);
      append(cell);
    } else if (token == "'" && text.size() > 1) {
      std::string quoted = "(quote ";
      if (text.front() == '(') {
        ReadExpressionInto(text, quoted);
      } else {
        std::string_view next;
        NextToken(text, next);
        quoted.append(next);
      }
      quoted += ')';
      std::string_view view = quoted;
      TBvCell *tree = BuildCellTreeIn(manager, view, context);
      append(tree ? tree->Car() : nullptr);
    } else {
      append(MakeAtomIn(manager, token, context));
    }
  }
  return head;
}

} // namespace

void InstallReaderWhitespace() { g_fullWhitespace = true; }

bool IsReaderWhitespace(char c) {
  return c == '\t' || c == ' ' || (g_fullWhitespace && (c == '\n' || c == '\r'));
}

// After leading whitespace, a ( or ) alone is a token. Otherwise characters are taken up to
// whitespace or a parenthesis, and a " or ' ends the token with itself included: "ab(c" gives ab,
// and "ab'c" gives ab'.
bool NextToken(std::string_view &source, std::string_view &token) {
  token = {};
  std::size_t skip = 0;
  while (skip < source.size() && IsReaderWhitespace(source[skip]))
    ++skip;
  source.remove_prefix(skip);
  std::size_t n = 0;
  while (n < source.size()) {
    const char c = source[n];
    if (c == ';') {
      // The comment takes with it what was read of the token before it.
      SkipComment(source);
      // SkipComment has already dropped the line from the source's front, so scanning restarts at
      // index 0 of the shortened view.
      n = 0;
      continue;
    }
    if (c == '(' || c == ')') {
      if (n == 0) n = 1;
      break;
    }
    if (c == '"' || c == '\'') {
      ++n;
      break;
    }
    if (IsReaderWhitespace(c)) break;
    ++n;
  }
  // The token is trimmed, but all n scanned characters are removed from the source.
  token = platform::TrimView(source.substr(0, n));
  source.remove_prefix(n);
  return !token.empty();
}

void SkipComment(std::string_view &source) {
  auto lf = source.find('\n');
  if (lf == std::string_view::npos)
    source = {};
  else
    source = platform::TrimView(source.substr(lf + 1));
}

// There are no escapes: the first double quote always ends the literal.
std::string_view ReadStringLiteral(std::string_view &source) {
  auto quote = source.find('"');
  if (quote == std::string_view::npos)
    RaiseLispError(fmt::sprintf(msg::kStringNotClosed, std::string(source)));
  std::string_view literal = source.substr(0, quote);
  source.remove_prefix(quote + 1);
  return literal;
}

void ReadExpression(std::string_view &source, std::string &expression) {
  expression.clear();
  ReadExpressionInto(source, expression);
}

// The form is checked by hand before from_chars: an optional sign, digits with at most one '.', at
// least one digit in all, an optional exponent that has digits, and nothing after. A leading + is
// stripped because from_chars rejects it. ".5" and "5." are numbers; "1e" and "+" are not.
bool ReadNumber(std::string_view text, double &value) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  bool plus = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    plus = text[i] == '+';
    ++i;
  }
  std::size_t digits = 0;
  while (i < n && text[i] >= '0' && text[i] <= '9')
    ++i, ++digits;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && text[i] >= '0' && text[i] <= '9')
      ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t expDigits = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9')
      ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  if (i != n) return false;
  std::string_view number = plus ? text.substr(1) : text;
  auto res = std::from_chars(number.data(), number.data() + number.size(), value);
  if (res.ec == std::errc::result_out_of_range) {
    // Beyond the range of a double: a tiny value reads as 0, a huge one as infinity.
    auto e = number.find_first_of("eE");
    // Whether a value is tiny is judged only by a minus sign right after the exponent mark: 1e-999
    // gives 0, and -1e999 gives minus infinity.
    const bool tiny = e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-';
    value = tiny ? 0.0 : (number.front() == '-' ? -HUGE_VAL : HUGE_VAL);
    return true;
  }
  return res.ec == std::errc() && res.ptr == number.data() + number.size();
}

TBvCell *MakeAtom(TBvCellMemoryManager &manager, std::string_view token) {
  TReadContext context;
  return MakeAtomIn(manager, token, context);
}

TBvCell *BuildCellTree(TBvCellMemoryManager &manager, std::string_view &text) {
  TReadContext context;
  return BuildCellTreeIn(manager, text, context);
}

// On a cache hit the stored tree is shared and the view jumps to the stored leftover. After a
// fresh parse that may be cached, the record is looked up again, so the view and the cached flag
// follow what the cache kept. If nothing was kept, the view stays where parsing left it and cached
// stays false.
TBvCell *ParseExpression(TBvCellMemoryManager &manager, std::string_view &expression, bool *cached) {
  if (cached) *cached = false;
  if (const TTokenizerCache *record = manager.FindParse(expression)) {
    expression = record->leftover;
    if (cached) *cached = true;
    return record->tree;
  }
  const std::string_view original = expression;
  TReadContext context;
  TBvCell *tree = BuildCellTreeIn(manager, expression, context);
  if (context.cacheable) {
    manager.StoreParse(original, tree, expression);
    if (const TTokenizerCache *record = manager.FindParse(original)) {
      expression = record->leftover;
      if (cached) *cached = true;
    }
  }
  return tree;
}

} // namespace fendrel::lisp
