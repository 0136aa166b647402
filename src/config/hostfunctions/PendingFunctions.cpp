// Families not yet built: they raise so that no formula mistakes them for working ones.
#include "config/hostfunctions/HostFunctions.h"
#include "lisp/LispError.h"
namespace fendrel::config::hostfn {
// None of these evaluates its argument list, so side effects inside a formula's arguments to them
// never happen; each raises through RaiseLispError instead of answering nil, and none sits inside
// Guarded.
TBvCell *OpenQuery(TBvCell *) { lisp::RaiseLispError("OpenQuery: not available"); }
TBvCell *TableAttach(TBvCell *) { lisp::RaiseLispError("TableAttach: not available"); }
TBvCell *CloseQuery(TBvCell *) { lisp::RaiseLispError("CloseQuery: not available"); }
TBvCell *Locate(TBvCell *) { lisp::RaiseLispError("Locate: not available"); }
TBvCell *CloseAll(TBvCell *) { lisp::RaiseLispError("CloseAll: not available"); }
// The message names the function without its BVLQ_ prefix, e.g. BVLQ_RecordCount reports
// RecordCount.
TBvCell *RecordCount(TBvCell *) { lisp::RaiseLispError("RecordCount: not available"); }
// BVLQ_Eof, BVLQ_Bof and the navigation names map to these Query-prefixed functions, whose
// messages carry the C++ name, e.g. BVLQ_Eof reports QueryEof.
TBvCell *QueryEof(TBvCell *) { lisp::RaiseLispError("QueryEof: not available"); }
TBvCell *QueryBof(TBvCell *) { lisp::RaiseLispError("QueryBof: not available"); }
TBvCell *QueryFirst(TBvCell *) { lisp::RaiseLispError("QueryFirst: not available"); }
TBvCell *QueryNext(TBvCell *) { lisp::RaiseLispError("QueryNext: not available"); }
TBvCell *QueryPrior(TBvCell *) { lisp::RaiseLispError("QueryPrior: not available"); }
TBvCell *QueryLast(TBvCell *) { lisp::RaiseLispError("QueryLast: not available"); }
TBvCell *QueryAppend(TBvCell *) { lisp::RaiseLispError("QueryAppend: not available"); }
TBvCell *QueryInsert(TBvCell *) { lisp::RaiseLispError("QueryInsert: not available"); }
TBvCell *QueryDelete(TBvCell *) { lisp::RaiseLispError("QueryDelete: not available"); }
TBvCell *QueryEdit(TBvCell *) { lisp::RaiseLispError("QueryEdit: not available"); }
TBvCell *QueryPost(TBvCell *) { lisp::RaiseLispError("QueryPost: not available"); }
TBvCell *QueryCancel(TBvCell *) { lisp::RaiseLispError("QueryCancel: not available"); }
// Last of the nineteen table entries, BVLQ_OpenQuery through BVLQ_Field, that land in this file.
TBvCell *QueryField(TBvCell *) { lisp::RaiseLispError("QueryField: not available"); }
} // namespace fendrel::config::hostfn
