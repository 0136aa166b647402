// The readers of the event formulas' replies: a formula text from the settings table is
// evaluated in a fresh interpreter and its value read as a draw reply into an element, as a
// source reply and as a tuple reply, all under one evaluation scope as the event handlers
// hold it. Unreadable entries and items are skipped; nothing is raised.
#include "FuzzSupport.h"

#include "config/AggregateTables.h"
#include "config/ConfEngine.h"
#include "config/EventFormulas.h"
#include "lisp/CellMemory.h"
#include "lisp/LispCore.h"

using namespace fendrel;

namespace {

// A small rule-based aggregate: elements BODY and ARM, one source, photometry PH1.
void LoadAggregate() {
  static const bool allocated = config::AllocateAggregateTables();
  (void)allocated;
  config::TAggregateTables &t = config::Aggregate();
  t.ResetCounts();
  t.Header().name = "FUZZ";
  t.Header().ruleBased = 1;
  for (const char *name : {"BODY", "ARM"}) {
    config::ElementRecord &e = t.Element(t.counts.elementCount);
    config::ClearRecord(e);
    e.number = t.counts.elementCount++;
    e.name = name;
  }
  config::ClearRecord(t.Source(1));
  t.Source(1).elementName = "BODY";
  t.Source(1).element = 1;
  t.counts.sourceCount = 2;
  config::ClearRecord(t.Photometry(1));
  t.Photometry(1).name = "PH1";
  t.counts.photometryCount = 2;
  t.InvalidateIndexes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  fuzz::FuzzFolder();
  LoadAggregate();
  lisp::TBvLispCore core;
  core.OnError = [](const std::string &, lisp::TBvCell *) {};
  core.WarningSink = [](const std::string &) {};
  core.OnPrint = [](const std::string &) {};
  config::ConfEngine() = {&core, nullptr};
  {
    lisp::TBvEvaluationScope scope(core.CMM());
    lisp::TBvCell *reply = core.EvalString(fuzz::Bytes(data, size));
    config::ElementRecord element = config::Aggregate().Element(1);
    config::ReadInsertDrawReply(reply, element);
    (void)config::ReadSourceCalcReply(reply, 1);
    int tuple = 0;
    config::PhotometryTuple entry;
    (void)config::ReadFotomTupleReply(reply, tuple, entry);
  }
  config::ConfEngine() = {};
  return 0;
}
