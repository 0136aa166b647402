/*
 * Parses a filter condition text into a tree of TNode values and evaluates that tree against
 * single records of a memory table. TLexer splits the text into tokens, and TParser builds the
 * tree by recursive descent. OR binds loosest, then AND, then NOT, then one comparison. Bind must
 * run before Matches so that every field node carries its column index. TEval walks the tree for
 * one record, reading field values straight from the record and converting literals to the type of
 * the field they are compared with.
 */
#include "db/MemFilter.h"

#include "db/MemIndex.h"
#include "platform/TextCodec.h"

#include <cctype>
#include <vector>

namespace fendrel::db {

namespace {

enum class TTok { End, Name, Number, Text, Op, LParen, RParen, Comma };

struct TToken {
  TTok kind = TTok::End;
  std::string text;
};

class TLexer {
public:
  explicit TLexer(std::string_view s) : s_(s) {}

  TToken Next() {
    // Whitespace between tokens is skipped, and the end of the text gives an End token.
    while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_])))
      ++pos_;
    if (pos_ >= s_.size()) return {TTok::End, {}};
    char c = s_[pos_];
    if (c == '(') return ++pos_, TToken{TTok::LParen, "("};
    if (c == ')') return ++pos_, TToken{TTok::RParen, ")"};
    if (c == ',') return ++pos_, TToken{TTok::Comma, ","};
    if (c == '\'') return QuotedText();
    if (c == '[' || c == '"') return QuotedName(c == '[' ? ']' : '"');
    if (c == '<' || c == '>' || c == '=' || c == '!') {
      std::string op(1, c);
      ++pos_;
      // A following '=' is joined to any of the four characters, and '<' also takes '>', forming
      // "<=", ">=", "!=" or "<>". A lone '!' is not an operator.
      if (pos_ < s_.size() && (s_[pos_] == '=' || (c == '<' && s_[pos_] == '>'))) op += s_[pos_++];
      if (op == "!") throw EDatabaseError("Invalid filter: '!'");
      return {TTok::Op, op};
    }
    // A number starts with a digit, a dot, or a sign directly followed by a digit. So "-5" is one
    // Number token, while "- 5" fails at the '-'.
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.' ||
        ((c == '-' || c == '+') && pos_ + 1 < s_.size() &&
         std::isdigit(static_cast<unsigned char>(s_[pos_ + 1])))) {
      std::size_t start = pos_++;
      // A sign is taken inside a number only right after 'e' or 'E', so "1e-3" stays one token.
      while (pos_ < s_.size() &&
             (std::isdigit(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '.' || s_[pos_] == 'e' ||
              s_[pos_] == 'E' ||
              ((s_[pos_] == '-' || s_[pos_] == '+') && (s_[pos_ - 1] == 'e' || s_[pos_ - 1] == 'E'))))
        ++pos_;
      return {TTok::Number, std::string(s_.substr(start, pos_ - start))};
    }
    // Names may contain dots and any byte of 0x80 or above, so qualified names and UTF-8 letters
    // stay one token.
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80) {
      std::size_t start = pos_;
      while (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_' ||
                                  s_[pos_] == '.' || static_cast<unsigned char>(s_[pos_]) >= 0x80))
        ++pos_;
      return {TTok::Name, std::string(s_.substr(start, pos_ - start))};
    }
    throw EDatabaseError(std::string("Invalid filter: unexpected '") + c + "'");
  }

private:
  TToken QuotedText() {
    std::string out;
    ++pos_;
    while (pos_ < s_.size()) {
      if (s_[pos_] == '\'') {
        // A doubled quote inside text stands for one quote: 'it''s' yields it's.
        if (pos_ + 1 < s_.size() && s_[pos_ + 1] == '\'') {
          out += '\'';
          pos_ += 2;
          continue;
        }
        ++pos_;
        return {TTok::Text, out};
      }
      out += s_[pos_++];
    }
    throw EDatabaseError("Invalid filter: unterminated text");
  }
  TToken QuotedName(char close) {
    std::size_t start = ++pos_;
    while (pos_ < s_.size() && s_[pos_] != close)
      ++pos_;
    if (pos_ >= s_.size()) throw EDatabaseError("Invalid filter: unterminated name");
    std::string name(s_.substr(start, pos_ - start));
    ++pos_;
    // The leading byte keeps a bracketed or quoted name such as [AND] from matching a keyword in
    // IsWord. Display and Operand strip it again.
    return {TTok::Name, "\x01" + name}; // marked: never a keyword
  }

  std::string_view s_;
  std::size_t pos_ = 0;
};

bool IsWord(const TToken &t, std::string_view word) {
  // Keywords match without letter case, so "and", "And" and "AND" are all the same operator.
  return t.kind == TTok::Name && platform::EqualsNoCase(t.text, word);
}

// LIKE with % (any run) and _ (one character), on bytes of folded texts.
bool LikeMatch(std::string_view text, std::string_view pattern) {
  // Backtracks only to the last % seen. Example: text "abc", pattern "a%c". 'a' matches; the %
  // records starP=1, starT=1; 'b' against 'c' fails, so t moves to 2; 'c' matches, and p reaches
  // 3, the pattern size, so the result is true.
  std::size_t t = 0, p = 0, starP = std::string_view::npos, starT = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '_' || pattern[p] == text[t])) {
      ++t, ++p;
    } else if (p < pattern.size() && pattern[p] == '%') {
      starP = p++;
      starT = t;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      t = ++starT;
    } else {
      return false;
    }
  }
  // Trailing % signs match the empty rest of the text.
  while (p < pattern.size() && pattern[p] == '%')
    ++p;
  return p == pattern.size();
}

} // namespace

// kids holds the operands: two for And, Or, Compare and Like, one for Not and IsNull, and for In
// the tested operand followed by the list items. field is the column index that BindNode fills.
struct TMemFilter::TNode {
  enum class Kind { And, Or, Not, Compare, IsNull, Like, In, Field, Literal } kind;
  std::string op;      // comparison operator
  bool negate = false; // IS NOT NULL, NOT LIKE, NOT IN
  std::vector<std::unique_ptr<TNode>> kids;
  std::string name; // field name
  int field = -1;
  TValue literal;
};

namespace {

using TNode = TMemFilter::TNode;

class TParser {
public:
  // The first token is read at once, so every parse step looks at tok_ as the current token.
  explicit TParser(std::string_view text) : lex_(text) { tok_ = lex_.Next(); }

  std::unique_ptr<TNode> ParseAll() {
    auto node = Or();
    // Text left over after a complete condition, e.g. "a = 1 b", is an error rather than being
    // ignored.
    if (tok_.kind != TTok::End) throw EDatabaseError("Invalid filter: unexpected '" + Display(tok_) + "'");
    return node;
  }

private:
  static std::string Display(const TToken &t) {
    return !t.text.empty() && t.text[0] == '\x01' ? t.text.substr(1) : t.text;
  }
  void Advance() { tok_ = lex_.Next(); }

  std::unique_ptr<TNode> Make(TNode::Kind kind) {
    auto n = std::make_unique<TNode>();
    n->kind = kind;
    return n;
  }

  // Left-associative: "a OR b OR c" becomes Or(Or(a, b), c).
  std::unique_ptr<TNode> Or() {
    auto left = And();
    while (IsWord(tok_, "OR")) {
      Advance();
      auto n = Make(TNode::Kind::Or);
      n->kids.push_back(std::move(left));
      n->kids.push_back(And());
      left = std::move(n);
    }
    return left;
  }
  std::unique_ptr<TNode> And() {
    auto left = Not();
    while (IsWord(tok_, "AND")) {
      Advance();
      auto n = Make(TNode::Kind::And);
      n->kids.push_back(std::move(left));
      n->kids.push_back(Not());
      left = std::move(n);
    }
    return left;
  }
  std::unique_ptr<TNode> Not() {
    if (IsWord(tok_, "NOT")) {
      Advance();
      auto n = Make(TNode::Kind::Not);
      // Recursing here lets NOT repeat, as in "NOT NOT a".
      n->kids.push_back(Not());
      return n;
    }
    return Comparison();
  }
  // Takes at most one operator, so "a = b = c" leaves "= c" unread, and ParseAll raises.
  std::unique_ptr<TNode> Comparison() {
    auto left = Operand();
    if (tok_.kind == TTok::Op) {
      auto n = Make(TNode::Kind::Compare);
      // "!=" is stored as "<>", so the evaluator only needs one spelling.
      n->op = tok_.text == "!=" ? "<>" : tok_.text;
      Advance();
      n->kids.push_back(std::move(left));
      n->kids.push_back(Operand());
      return n;
    }
    if (IsWord(tok_, "IS")) {
      Advance();
      auto n = Make(TNode::Kind::IsNull);
      if (IsWord(tok_, "NOT")) n->negate = true, Advance();
      if (!IsWord(tok_, "NULL")) throw EDatabaseError("Invalid filter: NULL expected");
      Advance();
      n->kids.push_back(std::move(left));
      return n;
    }
    bool negate = false;
    // NOT after an operand may only introduce LIKE or IN; anything else raises below.
    if (IsWord(tok_, "NOT")) negate = true, Advance();
    if (IsWord(tok_, "LIKE")) {
      Advance();
      auto n = Make(TNode::Kind::Like);
      n->negate = negate;
      n->kids.push_back(std::move(left));
      n->kids.push_back(Operand());
      return n;
    }
    if (IsWord(tok_, "IN")) {
      Advance();
      if (tok_.kind != TTok::LParen) throw EDatabaseError("Invalid filter: '(' expected after IN");
      Advance();
      auto n = Make(TNode::Kind::In);
      n->negate = negate;
      n->kids.push_back(std::move(left));
      // The list needs at least one item: "x IN ()" raises when Operand meets ')'.
      for (;;) {
        n->kids.push_back(Operand());
        if (tok_.kind == TTok::Comma) {
          Advance();
          continue;
        }
        if (tok_.kind != TTok::RParen) throw EDatabaseError("Invalid filter: ')' expected");
        Advance();
        break;
      }
      return n;
    }
    if (negate) throw EDatabaseError("Invalid filter: LIKE or IN expected after NOT");
    return left;
  }
  std::unique_ptr<TNode> Operand() {
    // A parenthesised operand holds a whole condition, which is how grouping such as "(a = 1 OR b
    // = 2) AND c" works.
    if (tok_.kind == TTok::LParen) {
      Advance();
      auto n = Or();
      if (tok_.kind != TTok::RParen) throw EDatabaseError("Invalid filter: ')' expected");
      Advance();
      return n;
    }
    auto n = Make(TNode::Kind::Literal);
    if (tok_.kind == TTok::Number) {
      // Integer parsing is tried before float parsing, so a text both accept becomes an integer
      // literal.
      if (auto i = TextToInt(tok_.text))
        n->literal = TValue(static_cast<std::int64_t>(*i));
      else if (auto f = TextToFloat(tok_.text))
        n->literal = TValue(*f);
      else
        throw EDatabaseError("Invalid filter: bad number '" + tok_.text + "'");
    } else if (tok_.kind == TTok::Text) {
      n->literal = TValue(tok_.text);
    } else if (IsWord(tok_, "NULL")) {
      n->literal = TValue();
    } else if (IsWord(tok_, "TRUE")) {
      n->literal = TValue(true);
    } else if (IsWord(tok_, "FALSE")) {
      n->literal = TValue(false);
    } else if (tok_.kind == TTok::Name) {
      n->kind = TNode::Kind::Field;
      n->name = tok_.text[0] == '\x01' ? tok_.text.substr(1) : tok_.text;
    } else {
      throw EDatabaseError(tok_.kind == TTok::End ? "Invalid filter: incomplete condition"
                                                  : "Invalid filter: unexpected '" + Display(tok_) + "'");
    }
    Advance();
    return n;
  }

  TLexer lex_;
  TToken tok_;
};

// Resolves each Field node's name to a column, depth first. The first unknown name raises, leaving
// the earlier nodes already resolved.
void BindNode(TNode &node, TMemTable &table) {
  if (node.kind == TNode::Kind::Field) {
    node.field = table.FieldIndex(node.name);
    if (node.field < 0) throw EDatabaseError("Field '" + node.name + "' not found");
  }
  for (auto &kid : node.kids)
    BindNode(*kid, table);
}

// Reads the record passed in directly rather than the table's cursor, so it can test rows that are
// not current.
struct TEval {
  const TMemTable &table;
  const TMemRecord *record;
  bool noCase;

  // The value of an operand, with the type of the field when it is one.
  const TValue &Value(const TNode &n, TFieldType &type) const {
    if (n.kind == TNode::Kind::Field) {
      type = table.FieldDefAt(n.field).dataType;
      return record->values[n.field];
    }
    // Literals report ftUnknown, which Compare uses to tell a literal from a field.
    type = ftUnknown;
    return n.literal;
  }

  // Brings the two values to one kind: a literal takes the other side's field type.
  int Compare(const TNode &a, const TNode &b, bool &comparable) const {
    TFieldType ta, tb;
    const TValue &va = Value(a, ta);
    const TValue &vb = Value(b, tb);
    // A null on either side makes the pair incomparable, so "x = NULL" and "x <> NULL" are both
    // false. IS NULL is the test for null.
    comparable = !va.IsNull() && !vb.IsNull();
    if (!comparable) return 0;
    TValue ca, cb;
    const TValue *pa = &va;
    const TValue *pb = &vb;
    // A literal takes the field's type when it converts, e.g. '5' against an integer field
    // compares as integer 5. If conversion fails, the literal is kept as it is.
    if (ta != ftUnknown && tb == ftUnknown && ConvertToFieldType(vb, ta, cb)) pb = &cb;
    if (tb != ftUnknown && ta == ftUnknown && ConvertToFieldType(va, tb, ca)) pa = &ca;
    // If the kinds still differ and one side is text, both sides are compared as their field
    // texts.
    if (pa->GetKind() != pb->GetKind() && (pa->IsText() || pb->IsText())) {
      ca = TValue(FieldValueText(*pa, ta));
      cb = TValue(FieldValueText(*pb, tb));
      pa = &ca;
      pb = &cb;
    }
    return CompareValues(*pa, *pb, noCase);
  }

  std::string Text(const TNode &n) const {
    TFieldType t;
    const TValue &v = Value(n, t);
    std::string s = FieldValueText(v, t);
    // With case ignored, both the text and the LIKE pattern are lowered the same way before
    // matching.
    return noCase ? platform::Utf8Lower(s) : s;
  }

  bool Eval(const TNode &n) const {
    switch (n.kind) {
    case TNode::Kind::And:
      return Eval(*n.kids[0]) && Eval(*n.kids[1]);
    case TNode::Kind::Or:
      return Eval(*n.kids[0]) || Eval(*n.kids[1]);
    case TNode::Kind::Not:
      return !Eval(*n.kids[0]);
    case TNode::Kind::IsNull: {
      TFieldType t;
      bool isNull = Value(*n.kids[0], t).IsNull();
      return n.negate ? !isNull : isNull;
    }
    case TNode::Kind::Like: {
      TFieldType t;
      // A null tested value fails both LIKE and NOT LIKE, since this returns before negate
      // applies.
      if (Value(*n.kids[0], t).IsNull()) return false;
      bool m = LikeMatch(Text(*n.kids[0]), Text(*n.kids[1]));
      return n.negate ? !m : m;
    }
    case TNode::Kind::In: {
      bool found = false;
      // Stops at the first list item that compares equal. A null tested value matches nothing, so
      // IN gives false and NOT IN gives true.
      for (std::size_t i = 1; i < n.kids.size() && !found; ++i) {
        bool comparable = false;
        found = Compare(*n.kids[0], *n.kids[i], comparable) == 0 && comparable;
      }
      return n.negate ? !found : found;
    }
    case TNode::Kind::Compare: {
      bool comparable = false;
      int c = Compare(*n.kids[0], *n.kids[1], comparable);
      // An incomparable pair is false for every operator, "<>" included.
      if (!comparable) return false;
      if (n.op == "=") return c == 0;
      if (n.op == "<>") return c != 0;
      if (n.op == "<") return c < 0;
      if (n.op == ">") return c > 0;
      if (n.op == "<=") return c <= 0;
      // Only ">=" remains here, because the parser admits just these operator spellings.
      return c >= 0;
    }
    case TNode::Kind::Field:
    case TNode::Kind::Literal: {
      TFieldType t;
      // A bare field or literal used as a whole condition counts by its Boolean value, e.g.
      // "Active" for a Boolean field.
      return Value(n, t).ToBool();
    }
    }
    return false;
  }
};

} // namespace

TMemFilter::~TMemFilter() = default;

std::unique_ptr<TMemFilter> TMemFilter::Parse(std::string_view text) {
  std::unique_ptr<TMemFilter> filter(new TMemFilter());
  // The new filter is unbound, so Matches accepts every record until Bind is called.
  filter->root_ = TParser(text).ParseAll();
  return filter;
}

void TMemFilter::Bind(TMemTable &table) {
  BindNode(*root_, table);
  // table_ is set only after every name resolves, so a failed Bind leaves the filter matching as
  // before.
  table_ = &table;
}

bool TMemFilter::Matches(const TMemRecord *record) const {
  // An unbound filter lets every record pass.
  if (!table_) return true;
  return TEval{*table_, record, caseInsensitive_}.Eval(*root_);
}

} // namespace fendrel::db
