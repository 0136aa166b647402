// The catalogue start run by the main window when it starts the configurator: the second
// ini reading, the light settings, the graphic environment (owner is the main panel), the
// month and day names and the photometric tables.
#pragma once

class QWidget;

namespace fendrel::ui {

bool StartCatalogue(QWidget *owner, bool flag);

} // namespace fendrel::ui
