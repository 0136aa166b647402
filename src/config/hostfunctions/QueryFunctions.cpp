// The numbered query slots of the rule formulas (BVLQ_): a slot holds a TK9Query made on its
// first alias, whose inner ODBC data set is opened in its static mode (the whole result read at
// open), walked both ways, searched, read field by field and edited back to its base table.
// Slots live in the configurator interpreter's slot list until closed. No type check of this
// family is guarded.
#include "config/hostfunctions/HostFunctionTable.h"
#include "config/hostfunctions/HostFunctions.h"
#include "config/hostfunctions/HostSupport.h"
#include "db/Cmdb.h"
#include "db/FieldTypes.h"
#include "lisp/CellMemory.h"
#include "lisp/Eval.h"
#include "lisp/HostInterface.h"
#include "lisp/LispCore.h"
#include "lisp/LispError.h"
#include "lisp/builtins/ConfinedPath.h"
#include "platform/SafeFile.h"
#include "platform/TextCodec.h"

#include <filesystem>

namespace fendrel::config::hostfn {

namespace {

// Slot numbers a formula may use: a larger one would grow the list without bound.
constexpr int kMaxSlot = 1023;

class TBvQuerySlotRecord final : public lisp::TBvQuerySlot {
public:
  ~TBvQuerySlotRecord() override { CloseAll(); }
  void CloseAll() {
    if (!query) return;
    query->OEQueryData().Close();
    try {
      query->Close();
    } catch (const std::exception &) {
    }
  }
  std::uint8_t kind = 0;
  std::unique_ptr<db::TK9Query> query;
};

std::vector<std::unique_ptr<lisp::TBvQuerySlot>> &Slots() { return ConfiguratorCore()->QuerySlots(); }

// The slot's record, made (zeroed) when the entry is empty; the list grows to the number.
TBvQuerySlotRecord &SlotRecord(int n) {
  if (n < 0 || n > kMaxSlot) lisp::RaiseLispError("List index out of bounds (" + std::to_string(n) + ")");
  auto &slots = Slots();
  if (static_cast<std::size_t>(n) >= slots.size()) slots.resize(static_cast<std::size_t>(n) + 1);
  auto &entry = slots[static_cast<std::size_t>(n)];
  if (!entry) entry = std::make_unique<TBvQuerySlotRecord>();
  return static_cast<TBvQuerySlotRecord &>(*entry);
}

// The slot's data set: the inner query of a kind-1 slot while it is open; null otherwise.
db::TOEDataSet *DataSetOf(TBvCell *args, const char *name) {
  const int n = EvalArg(name, args, 0, kInteger)->IntValue();
  TBvQuerySlotRecord &slot = SlotRecord(n);
  if (slot.kind != 1 || !slot.query) return nullptr;
  db::TOEDataSet &data = slot.query->OEQueryData();
  return data.Active() && data.StaticMode() ? &data : nullptr;
}

// A move or edit: T when it worked, nil without a data set or when it failed.
TBvCell *Operation(const char *name, TBvCell *args, void (db::TOEDataSet::*operation)()) {
  lisp::CheckArgCount(name, args, 1);
  db::TOEDataSet *data = DataSetOf(args, name);
  if (!data) return nullptr;
  try {
    (data->*operation)();
    return lisp::TCell();
  } catch (const std::bad_alloc &) {
    throw;
  } catch (const std::exception &) {
    return nullptr;
  }
}

// The SQL text of a file inside the allowed folders, decoded as formula files are; false when
// there is none or it cannot be read.
bool ReadSqlFile(const std::string &name, std::string &sql) {
  const std::optional<std::filesystem::path> path = lisp::ConfinedPath(name);
  std::error_code ec;
  if (!path || !std::filesystem::is_regular_file(*path, ec)) return false;
  std::string bytes;
  if (!platform::ReadWholeFile(*path, bytes)) return false;
  const std::string text = platform::DecodeTextBytes(bytes);
  // Lines joined with line breaks.
  sql.clear();
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (end == std::string::npos) {
      if (!line.empty()) sql += (sql.empty() ? "" : "\n") + line;
      break;
    }
    sql += (start == 0 ? "" : "\n") + line;
    start = end + 1;
  }
  return true;
}

} // namespace

TBvCell *OpenQuery(TBvCell *args) {
  lisp::CheckArgCountIn("BVLQ_OpenQuery", args, {4, 5});
  const int n = EvalArg("BVLQ_OpenQuery", args, 0, kInteger)->IntValue();
  const std::string alias = EvalArg("BVLQ_OpenQuery", args, 1, kString)->Text;
  const int kind = EvalArg("BVLQ_OpenQuery", args, 2, kInteger)->IntValue();
  const std::string text = EvalArg("BVLQ_OpenQuery", args, 3, kString)->Text;
  if (lisp::CellListLength(args) == 5)
    EvalArg("BVLQ_OpenQuery", args, 4, kInteger); // checked, without effect
  if (kind < 1 || kind > 4) return nullptr;
  std::string sql = text;
  if ((kind == 3 || kind == 4) && !ReadSqlFile(text, sql)) return nullptr;
  TBvQuerySlotRecord &slot = SlotRecord(n);
  // The first alias of a slot stays its alias.
  if (!slot.query && !db::Cmdb_CreateQuery(slot.query, alias)) return nullptr;
  slot.kind = 1;
  db::TOEDataSet &data = slot.query->OEQueryData();
  data.Close();
  data.SetSql(db::TSqlText::Plain(sql));
  try {
    if (kind == 1 || kind == 3) {
      data.OpenStatic();
    } else {
      data.Execute();
      data.Close();
    }
    return lisp::TCell();
  } catch (const std::bad_alloc &) {
    throw;
  } catch (const std::exception &) {
    data.Close();
    return nullptr;
  }
}

TBvCell *TableAttach(TBvCell *args) {
  lisp::CheckArgCount("BVLQ_TableAttach", args, 3);
  EvalArg("BVLQ_TableAttach", args, 0, kInteger);
  EvalArg("BVLQ_TableAttach", args, 1, kString);
  EvalArg("BVLQ_TableAttach", args, 2, kString);
  return nullptr;
}

TBvCell *CloseQuery(TBvCell *args) {
  lisp::CheckArgCount("BVLQ_CloseQuery", args, 1);
  const int n = EvalArg("BVLQ_CloseQuery", args, 0, kInteger)->IntValue();
  auto &slots = Slots();
  if (n < 0 || static_cast<std::size_t>(n) >= slots.size() || !slots[static_cast<std::size_t>(n)])
    return nullptr;
  slots[static_cast<std::size_t>(n)].reset(); // closes its queries
  return lisp::TCell();
}

TBvCell *CloseAll(TBvCell *args) {
  lisp::CheckArgCount("BVLQ_CloseAll", args, 0);
  Slots().clear();
  return lisp::TCell();
}

TBvCell *Locate(TBvCell *args) {
  const int count = lisp::CellListLength(args);
  if (count < 3 || count > 14)
    lisp::CheckArgCountIn("BVLQ_Locate", args, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
  db::TOEDataSet *data = DataSetOf(args, "BVLQ_Locate");
  const std::string fields = EvalArg("BVLQ_Locate", args, 1, kString)->Text;
  std::vector<std::string> values;
  for (int i = 2; i < count; ++i)
    values.push_back(lisp::AsString(lisp::Eval(lisp::ArgAt(args, i))));
  if (!data) return nullptr;
  try {
    return data->Locate(fields, values) ? lisp::TCell() : nullptr;
  } catch (const std::bad_alloc &) {
    throw;
  } catch (const std::exception &) {
    return nullptr;
  }
}

TBvCell *RecordCount(TBvCell *args) {
  lisp::CheckArgCount("BVLQ_RecordCount", args, 1);
  db::TOEDataSet *data = DataSetOf(args, "BVLQ_RecordCount");
  return data ? NewInteger(data->RecordCount()) : nullptr;
}

TBvCell *QueryEof(TBvCell *args) {
  lisp::CheckArgCount("BVLQ_Eof", args, 1);
  db::TOEDataSet *data = DataSetOf(args, "BVLQ_Eof");
  return data && data->Eof() ? lisp::TCell() : nullptr;
}

TBvCell *QueryBof(TBvCell *args) {
  lisp::CheckArgCount("BVLQ_Bof", args, 1);
  db::TOEDataSet *data = DataSetOf(args, "BVLQ_Bof");
  return data && data->Bof() ? lisp::TCell() : nullptr;
}

TBvCell *QueryFirst(TBvCell *args) { return Operation("BVLQ_First", args, &db::TOEDataSet::StaticFirst); }
TBvCell *QueryNext(TBvCell *args) { return Operation("BVLQ_Next", args, &db::TOEDataSet::StaticNext); }
TBvCell *QueryPrior(TBvCell *args) { return Operation("BVLQ_Prior", args, &db::TOEDataSet::StaticPrior); }
TBvCell *QueryLast(TBvCell *args) { return Operation("BVLQ_Last", args, &db::TOEDataSet::StaticLast); }
TBvCell *QueryAppend(TBvCell *args) { return Operation("BVLQ_Append", args, &db::TOEDataSet::Append); }
TBvCell *QueryInsert(TBvCell *args) { return Operation("BVLQ_Insert", args, &db::TOEDataSet::Append); }
TBvCell *QueryDelete(TBvCell *args) { return Operation("BVLQ_Delete", args, &db::TOEDataSet::Delete); }
TBvCell *QueryEdit(TBvCell *args) { return Operation("BVLQ_Edit", args, &db::TOEDataSet::Edit); }

TBvCell *QueryPost(TBvCell *args) {
  lisp::CheckArgCount("BVLQ_Post", args, 1);
  db::TOEDataSet *data = DataSetOf(args, "BVLQ_Post");
  if (!data) return nullptr;
  try {
    data->Post();
    return lisp::TCell();
  } catch (const std::bad_alloc &) {
    throw;
  } catch (const std::exception &) {
    data->Cancel(); // the row returns to its stored state
    return nullptr;
  }
}

TBvCell *QueryCancel(TBvCell *args) {
  lisp::CheckArgCount("BVLQ_Cancel", args, 1);
  db::TOEDataSet *data = DataSetOf(args, "BVLQ_Cancel");
  if (!data) return nullptr;
  try {
    data->Cancel();
    return lisp::TCell();
  } catch (const std::bad_alloc &) {
    throw;
  } catch (const std::exception &) {
    data->Cancel(); // a second failure reaches the evaluator
    return nullptr;
  }
}

TBvCell *QueryField(TBvCell *args) {
  lisp::CheckArgCountIn("BVLQ_Field", args, {2, 3});
  db::TOEDataSet *data = DataSetOf(args, "BVLQ_Field");
  const std::string name = EvalArg("BVLQ_Field", args, 1, kString)->Text;
  if (!data) return nullptr;
  const int field = data->FieldIndex(name);
  if (field < 0) return nullptr;
  const db::TValue *value = data->CurrentValue(field);
  if (!value) return nullptr;
  TBvCell *answer = nullptr;
  switch (data->Field(field).fieldType) {
  case db::ftSmallint:
  case db::ftInteger:
  case db::ftWord:
  case db::ftCurrency:
  case db::ftAutoInc:
    answer = NewInteger(static_cast<std::int32_t>(value->ToInt()));
    break;
  case db::ftFloat:
    answer = NewReal(value->ToFloat());
    break;
  default:
    answer = NewString(value->ToText());
    break;
  }
  if (lisp::ArgAt(args, 2) || lisp::CellListLength(args) == 3) {
    TBvCell *newValue = lisp::Eval(lisp::ArgAt(args, 2));
    if (data->State() != db::TOEDataSet::ssBrowse && newValue) {
      if (newValue->Type() == TBvCellType::Int)
        data->SetCurrentValue(field, db::TValue(newValue->IntValue()));
      else if (newValue->Type() == TBvCellType::Real)
        data->SetCurrentValue(field, db::TValue(newValue->RealValue()));
      else if (newValue->Type() == TBvCellType::Str)
        data->SetCurrentValue(field, db::TValue(newValue->Text));
    }
  }
  return answer;
}

} // namespace fendrel::config::hostfn
