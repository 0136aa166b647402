// The registration table of the configurator's 99 host functions (name and function, in
// registration order) and the registration itself. The configurator's data module registers
// them on its interpreter at start-up; catalogue formulas then call them by name in any case.
#pragma once

#include "lisp/LispTypes.h"

#include <array>

namespace fendrel::config {

struct THostFunctionEntry {
  const char *name;
  lisp::TBvHostFunction fn;
};

constexpr int kHostFunctionCount = 99;

const std::array<THostFunctionEntry, kHostFunctionCount> &HostFunctionTable();

// The interpreter the host functions were last registered on (null before any registration):
// their answers are cells of its top result pool, BV_EF evaluates through it and the query
// slots are its own.
lisp::TBvLispCore *ConfiguratorCore();

// Makes core the configurator's interpreter, replaces its host functions by the table's (empty
// help texts) and marks its host-function and external-command pools permanent. A null core
// changes nothing.
void RegisterConfiguratorPrimitives(lisp::TBvLispCore *core);
// Called when an interpreter goes: when it is the configurator's, there is none any more.
void ForgetConfiguratorCore(lisp::TBvLispCore *core);

} // namespace fendrel::config
