// Product codes, drawings and memo texts from the code table O7_Gcod (BV_GCode, BV_GCode01,
// BV_GCode02, BV_GCode03), named formulas of the settings table run from inside a formula
// (BV_EF, BV_EvaluateFormula) and the two reserved names that answer nil.
#include "config/CodeLookupCache.h"
#include "config/ConfEngine.h"
#include "config/DMConf.h"
#include "config/SettingsTable.h"
#include "config/hostfunctions/HostFunctionTable.h"
#include "config/hostfunctions/HostFunctions.h"
#include "config/hostfunctions/HostSupport.h"
#include "core/TextHelpers.h"
#include "db/Cmdb.h"
#include "lisp/CellMemory.h"
#include "lisp/Eval.h"
#include "lisp/HostInterface.h"
#include "lisp/LispCore.h"
#include "lisp/Reader.h"
#include "platform/TextCodec.h"

#include <bitset>
#include <string>
#include <vector>

namespace fendrel::config::hostfn {

namespace {

constexpr int kMaxElements = 31;

// The texts of the first 31 elements of the values list, each element evaluated and printed.
std::vector<std::string> ElementTexts(const TBvCell *values) {
  std::vector<std::string> texts;
  ForEachElement(values, kMaxElements,
                 [&](TBvCell *element) { texts.push_back(lisp::AsString(lisp::Eval(element))); });
  return texts;
}

// The cache question: the 31 element texts (absent ones empty, the first carrying the
// function's suffix) followed by the mode.
std::vector<std::string> CacheQuestion(const std::vector<std::string> &texts, const char *suffix, int mode) {
  std::vector<std::string> question(kMaxElements);
  for (std::size_t i = 0; i < texts.size() && i < question.size(); ++i)
    question[i] = texts[i];
  question[0] += suffix;
  question.push_back(std::to_string(mode));
  return question;
}

// The code table, opened when it is closed; null when it cannot be.
db::TK9Table *CodeTable() {
  TDMConf *module = DMConf();
  if (!module) return nullptr;
  if (!module->O7Gcod.Active() && !db::Cmdb_ActivateTable(module->O7Gcod)) return nullptr;
  return &module->O7Gcod;
}

// Field indexes of F1..Fn; raises when the table lacks one.
std::vector<int> QualifierFields(db::TK9Table &table, int n) {
  std::vector<int> fields;
  for (int k = 1; k <= n; ++k) {
    const int index = table.FieldIndex("F" + std::to_string(k));
    if (index < 0) throw std::runtime_error("code table without F" + std::to_string(k));
    fields.push_back(index);
  }
  return fields;
}

std::string FieldText(db::TK9Table &table, int field) {
  return core::TrimText(table.Fields(field).AsString());
}

// The answer of the current row by mode.
std::string AnswerOf(db::TK9Table &table, int mode) {
  switch (mode) {
  case -1:
  case 0:
    return FieldText(table, table.FieldByName("codice").Index()) + "|" +
           FieldText(table, table.FieldByName("disegno").Index());
  case 1:
    return FieldText(table, table.FieldByName("codice").Index());
  case 2:
    return FieldText(table, table.FieldByName("disegno").Index());
  case 3:
  case 4:
    return table.FieldByName("strmemo").AsString();
  default:
    return {};
  }
}

// Restricts the table to one record type on the given index for the life of the scope. The
// range may compare without regard to case: OfType tells whether the current row's type is
// exactly the one asked.
class TRecordTypeRange {
public:
  TRecordTypeRange(db::TK9Table &table, const std::string &index, const std::string &type)
      : table_(table), type_(type) {
    db::Cmdb_SetIndex(table_, index);
    db::Cmdb_CancelRange(table_);
    db::Cmdb_SetRangeExact(table_, {db::TValue(type)});
    typeField_ = table_.FieldByName("Tiporecord").Index();
  }
  bool OfType() const { return FieldText(table_, typeField_) == type_; }
  ~TRecordTypeRange() { db::Cmdb_CancelRange(table_); }
  TRecordTypeRange(const TRecordTypeRange &) = delete;
  TRecordTypeRange &operator=(const TRecordTypeRange &) = delete;

private:
  db::TK9Table &table_;
  std::string type_;
  int typeField_ = -1;
};

struct TCodeAnswer {
  std::string text;
  std::int32_t number = -1;
};

// Reads the values list and the optional mode (neither check guarded).
void ReadTupleArguments(const char *name, TBvCell *args, std::vector<std::string> &texts, int &mode) {
  lisp::CheckArgCountIn(name, args, {1, 2});
  TBvCell *values = EvalArg(name, args, 0, kList);
  mode = -1;
  if (args->Cdr()) mode = EvalArg(name, args, 1, kInteger)->IntValue();
  texts = ElementTexts(values);
  if (texts.empty()) texts.emplace_back();
}

// The exact search: F1..F(m-1) equal the given values and Fm is empty.
bool ExactSearch(const std::vector<std::string> &texts, int mode, TCodeAnswer &answer) {
  db::TK9Table *table = CodeTable();
  if (!table) return false;
  const std::vector<std::string> question = CacheQuestion(texts, "", mode);
  if (FindCodeLookup(question, answer.text, answer.number)) return true;
  const int m = static_cast<int>(texts.size());
  {
    TRecordTypeRange range(*table, "Tiporecord", texts[0]);
    const std::vector<int> fields = QualifierFields(*table, m);
    for (table->First(); !table->Eof(); table->Next()) {
      bool match = range.OfType();
      for (int k = 1; k <= m && match; ++k) {
        const std::string expected = k < m ? texts[static_cast<std::size_t>(k)] : std::string();
        match = FieldText(*table, fields[static_cast<std::size_t>(k - 1)]) == expected;
      }
      if (match) {
        answer.text = AnswerOf(*table, mode);
        break;
      }
    }
  }
  StoreCodeLookup(question, answer.text, -1);
  FindCodeLookup(question, answer.text, answer.number);
  return true;
}

using TCandidates = std::bitset<1024>;

// Wildcard sets of BV_GCode02: the given tuple, every cyclic run of 1 to n-1 positions, and
// all positions.
TCandidates CyclicRunCandidates(int n) {
  TCandidates candidates;
  candidates.set(0);
  for (int b = 1; b <= n - 1; ++b)
    for (int s = 0; s < n; ++s) {
      unsigned w = 0;
      for (int j = 0; j < b; ++j)
        w |= 1u << (n - 1 - (s + j) % n); // flag position mirrored to its value position
      candidates.set(w);
    }
  candidates.set((1u << n) - 1);
  return candidates;
}

TCandidates AllSubsetCandidates(int n) {
  TCandidates candidates;
  for (unsigned w = 0; w < (1u << n); ++w)
    candidates.set(w);
  return candidates;
}

// A row matches some candidate W (positions holding "*") when M <= W <= S, M being the
// positions whose field differs from the value and S those whose field holds "*": the same as
// trying every candidate tuple in turn.
bool RowMatches(unsigned mismatch, unsigned stars, const TCandidates &candidates) {
  if ((mismatch & ~stars) != 0) return false;
  const unsigned free = stars & ~mismatch;
  for (unsigned extra = free;; extra = (extra - 1) & free) {
    if (candidates.test(mismatch | extra)) return true;
    if (extra == 0) return false;
  }
}

bool WildcardSearch(const std::vector<std::string> &texts, int mode, const char *suffix, const char *index,
                    const TCandidates &candidates, bool withNumber, TCodeAnswer &answer) {
  db::TK9Table *table = CodeTable();
  if (!table) return false;
  const std::vector<std::string> question = CacheQuestion(texts, suffix, mode);
  if (FindCodeLookup(question, answer.text, answer.number)) return true;
  const int n = static_cast<int>(texts.size()) - 1;
  {
    TRecordTypeRange range(*table, index, texts[0]);
    const std::vector<int> fields = QualifierFields(*table, n);
    for (table->First(); !table->Eof(); table->Next()) {
      if (!range.OfType()) continue;
      unsigned mismatch = 0, stars = 0;
      for (int k = 0; k < n; ++k) {
        const std::string field = FieldText(*table, fields[static_cast<std::size_t>(k)]);
        if (field != texts[static_cast<std::size_t>(k + 1)]) mismatch |= 1u << k;
        if (field == "*") stars |= 1u << k;
      }
      if (!RowMatches(mismatch, stars, candidates)) continue;
      answer.text = AnswerOf(*table, mode);
      if (withNumber && mode == 4)
        answer.number = static_cast<std::int32_t>(table->FieldByName("progressivo").AsInteger());
      break;
    }
  }
  StoreCodeLookup(question, answer.text, answer.number);
  FindCodeLookup(question, answer.text, answer.number);
  return true;
}

// The formula text of a BV_FORMULA setting; false when there is none.
bool FormulaText(const std::string &name, std::string &text) {
  std::vector<std::string> parameters;
  std::string description;
  return LookupSetting(kAnyUser, kFormulaSetting, name, "", "", 0, parameters, description, text);
}

std::string Unquoted(const std::string &text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
  return text;
}

} // namespace

TBvCell *GCode(TBvCell *args) {
  std::vector<std::string> texts;
  int mode = -1;
  ReadTupleArguments("BV_GCode", args, texts, mode);
  return Guarded([&]() -> TBvCell * {
    TCodeAnswer answer;
    if (!ExactSearch(texts, mode, answer)) return nullptr;
    return NewString(answer.text);
  });
}

TBvCell *GCode02(TBvCell *args) {
  std::vector<std::string> texts;
  int mode = -1;
  ReadTupleArguments("BV_GCode02", args, texts, mode);
  const int n = static_cast<int>(texts.size()) - 1;
  if (n > 6) return nullptr;
  return Guarded([&]() -> TBvCell * {
    TCodeAnswer answer;
    if (!WildcardSearch(texts, mode, "_GCODE02", "Tiporecord;Codice;Progressivo", CyclicRunCandidates(n),
                        false, answer) ||
        answer.text.empty())
      return nullptr;
    return NewString(answer.text);
  });
}

TBvCell *GCode03(TBvCell *args) {
  std::vector<std::string> texts;
  int mode = -1;
  ReadTupleArguments("BV_GCode03", args, texts, mode);
  const int n = static_cast<int>(texts.size()) - 1;
  if (n > 10) return nullptr;
  return Guarded([&]() -> TBvCell * {
    TCodeAnswer answer;
    if (!WildcardSearch(texts, mode, "_GCODE03", "Tiporecord;Progressivo", AllSubsetCandidates(n), true,
                        answer) ||
        answer.text.empty())
      return nullptr;
    if (mode != 4) return NewString(answer.text);
    lisp::TBvListBuilder list(ConfiguratorCore()->CMM());
    list.AddShared(NewString(answer.text));
    list.AddShared(NewInteger(answer.number));
    return list.Head();
  });
}

TBvCell *GCode01(TBvCell *args) {
  lisp::CheckArgCount("BV_GCode01", args, 1);
  TBvCell *spec = EvalArg("BV_GCode01", args, 0, kList);
  return Guarded([&]() -> TBvCell * {
    std::vector<TBvCell *> elements;
    ForEachElement(spec, kMaxElements + 2, [&](TBvCell *element) { elements.push_back(element); });
    if (elements.size() < 3) return nullptr; // no pair: nothing can match
    const std::string type = core::TrimText(lisp::AsString(lisp::Eval(elements[0])));
    const std::string resultName = core::TrimText(lisp::AsString(lisp::Eval(elements[1])));
    struct TPair {
      std::string name, value;
      int field = -1;
    };
    std::vector<TPair> pairs;
    for (std::size_t i = 2; i < elements.size(); ++i) {
      TBvCell *pair = elements[i];
      if (!pair || !pair->IsList()) return nullptr;
      TBvCell *second = pair->Cdr() ? pair->Cdr()->Car() : nullptr;
      pairs.push_back({core::TrimText(lisp::AsString(lisp::Eval(pair->Car()))),
                       core::TrimText(lisp::AsString(lisp::Eval(second))), -1});
    }
    db::TK9Table *table = CodeTable();
    if (!table) return nullptr;
    // Names are looked up among the table's fields, never put into a statement.
    const int resultField = table->FieldIndex(resultName);
    if (resultField < 0) return nullptr;
    for (TPair &pair : pairs) {
      pair.field = table->FieldIndex(pair.name);
      if (pair.field < 0) return nullptr;
    }
    std::vector<std::string> found, foundUpper;
    {
      TRecordTypeRange range(*table, "Tiporecord", type);
      for (table->First(); !table->Eof(); table->Next()) {
        bool match = range.OfType();
        for (const TPair &pair : pairs)
          if (FieldText(*table, pair.field) != pair.value) {
            match = false;
            break;
          }
        if (!match) continue;
        std::string value = FieldText(*table, resultField);
        if (value.empty()) continue;
        std::string upper = platform::Utf8Upper(value);
        bool seen = false;
        for (const std::string &u : foundUpper)
          if (u == upper) seen = true;
        if (seen) continue;
        found.push_back(std::move(value));
        foundUpper.push_back(std::move(upper));
      }
    }
    if (found.empty()) return nullptr;
    // Values go between double quotes as they are: the rule language's strings have no escape.
    std::string text = "(";
    for (std::size_t i = 0; i < found.size(); ++i) {
      if (i) text += ' ';
      text += '"' + found[i] + '"';
    }
    text += ')';
    return NewString(text);
  });
}

TBvCell *EF(TBvCell *args) {
  lisp::CheckArgCount("BV_EF", args, 1);
  return Guarded([&]() -> TBvCell * {
    const std::string name = Unquoted(EvalArg("BV_EF", args, 0, kString)->Text);
    std::string text;
    if (!FormulaText(name, text)) return nullptr;
    lisp::TBvLispCore *core = ConfiguratorCore();
    core->SetSource(name);
    return core->EvalString(text, false);
  });
}

TBvCell *EvaluateFormula(TBvCell *args) {
  lisp::CheckArgCount("BV_EvaluateFormula", args, 1);
  return Guarded([&]() -> TBvCell * {
    const std::string name = Unquoted(EvalArg("BV_EvaluateFormula", args, 0, kString)->Text);
    std::string text;
    if (!FormulaText(name, text)) return nullptr;
    std::string_view source = text;
    std::string expression;
    lisp::ReadExpression(source, expression);
    if (expression.empty()) return nullptr;
    lisp::TBvLispCore *core = ConfEngine().lisp ? ConfEngine().lisp : ConfiguratorCore();
    std::string_view view = expression;
    TBvCell *forms = lisp::BuildCellTree(core->CMM(), view);
    if (!forms) return nullptr;
    return core->EvalCells(forms);
  });
}

TBvCell *Scegli(TBvCell *) { return nullptr; }

} // namespace fendrel::config::hostfn
