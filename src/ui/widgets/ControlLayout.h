// Window-layout persistence: the size, position and state of a form and of a chosen set of its
// controls, and the folded state of the panel captions, in the [User] section of the ini file.
// The main window saves at close and loads at creation. Keys are FormName_ControlName_W (and _H,
// _T, _L, _S for forms) and OwnerName_LabelName_State / _SplitHeight, from the objects' names.
#pragma once

#include <string>
#include <vector>

class QWidget;

namespace fendrel::platform {
class TIniFile;
}

namespace fendrel::ui {

class TK9Lb00;

void SaveLabelState(TK9Lb00 *label, platform::TIniFile &ini);
void LoadLabelState(TK9Lb00 *label, platform::TIniFile &ini);
// All keys in one write of the ini file. Nothing without a file name.
void SaveControlLayout(const std::string &iniFileName, QWidget *form, const std::vector<QWidget *> &controls);
// A damaged value or an unreadable file keeps the design layout, with one log line.
void LoadControlLayout(const std::string &iniFileName, QWidget *form, const std::vector<QWidget *> &controls);
// The extents of the controls that a splitter sizes, once the splitter has its own size: a
// splitter (and the layouts around it) gives its children their sizes, so what
// LoadControlLayout set before the layout existed does not last. When every shown child of a
// splitter has its extent stored, each gets its stored share of the splitter's extent now.
void LoadSplitterSizes(const std::string &iniFileName, QWidget *form, const std::vector<QWidget *> &controls);

} // namespace fendrel::ui
