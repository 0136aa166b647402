// Stand-in for the run-time attribute controls, which the composition rebuild refreshes at its
// end. The controls' own implementation replaces this header.
#pragma once

namespace fendrel::ui {

class TSchedaCatalogo;

inline void IntControlCreate(TSchedaCatalogo & /*window*/) {}

} // namespace fendrel::ui
