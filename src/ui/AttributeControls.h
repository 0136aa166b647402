// The run-time attribute controls of the main window: the five collapsible group panels with
// their group trees and pages, and one caption and value control (combo, measure edit, text
// edit or check list) per attribute of the loaded aggregate. The main window creates the
// fixed components with its form and calls IntControlCreate after every generation (the
// composition rebuild, an opened configuration file); the first call for an aggregate builds
// the controls, the following ones only refresh them. The value events live in ValueEntry.cpp.
#pragma once

#include "config/AggregateRecords.h"

#include <QColor>
#include <QComboBox>
#include <QLineEdit>
#include <QObject>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class QImage;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QScrollArea;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace fendrel::ui {

class TK9Lb00;

// The layout's limits: five top-level groups with 5, 9, 25, 9 and 9 pages; 25 nesting levels.
inline constexpr int kControlGroupCount = 5;
inline constexpr std::array<int, kControlGroupCount> kControlGroupPages{5, 9, 25, 9, 9};
inline constexpr int kMaxControlLevels = 25;
// The group panels' title bars.
inline constexpr QRgb kGroupTitleColour = qRgb(96, 125, 165);

// The attribute flag bits the controls read, kept beside the attribute record.
using config::kFlagAvailableOnly;
using config::kFlagHidden;
using config::kFlagMultipleChoice;
using config::kFlagPictures;

// ---- placement (a pure function of the attribute kinds and flags)

struct TAttributeShape {
  int kind = 0;
  std::int32_t flags = 0;
};

enum class TControlKind { None, PictureCombo, Combo, Measure, TextEdit, CheckList };

struct TControlPlace {
  int attribute = 0;            // 1-based
  int groupLevel = -1;          // for a group start: the level it opens (0 top-level, 1 sub-group, ...)
  int group = -1;               // 0-based top-level group of a group start or control
  int page = -1;                // 0-based page of a sub-group start or control
  bool groupRegistered = false; // a top-level group or sub-group inside the limits
  TControlKind control = TControlKind::None;
  int y = 0; // top of the control's caption on its page
};

// The control a visible attribute of kind and flags gets (None for the others).
TControlKind ControlKindOf(int kind, std::int32_t flags);
// Pixels a control takes on its page.
int ControlAdvance(TControlKind kind);

// One entry per record in build order (group ends that close a level take none). Attributes
// outside any group, hidden ones and those beyond the limits get no control; each group or
// sub-group beyond the limits writes one log line.
std::vector<TControlPlace> PlaceAttributeControls(const std::vector<TAttributeShape> &shapes);

// ---- group-tree node states

// -1 normal, 1 selectable and set, 0 and 2 disabled and drawn blank. With a selected branch
// (neither 0 nor -1) an element group whose "GER_" attribute (two places after a) names
// another branch becomes 0; the matching one sets elementScrollIndex to the number after
// "GER_".
int GroupNodeState(int attribute, std::int32_t selectedBranch, std::int32_t &elementScrollIndex);

// ---- the records

struct TAttributeControlRecord {
  int AttrIndex = 0;
  TK9Lb00 *TitleLabel = nullptr;
  QTreeWidget *GroupTree = nullptr;
  QTreeWidgetItem *TreeNode = nullptr;
  QScrollArea *TabSheet = nullptr;
  QLabel *CaptionLabel = nullptr;
  QLineEdit *ValueEdit = nullptr;
  QListWidget *CheckList = nullptr;
  QLabel *MinLabel = nullptr, *DashLabel = nullptr, *MaxLabel = nullptr;
  QComboBox *ValueCombo = nullptr;
};

// A value reference: the value number and the attribute (for an edit: the value count).
struct TValueItemRef {
  int value = 0;
  int attribute = 0;
};

// The combo of a value list: keeps its item index when it opens (the tag) and reports its
// close-up once the item chosen in its list is set. A key that moves the choice without the
// list reports a close-up too; the wheel scrolls the panel and never changes the choice. Each
// item's tool tip holds its whole text, and the combo's tool tip is its current item's.
class TValueCombo : public QComboBox {
  Q_OBJECT
public:
  explicit TValueCombo(QWidget *parent);
  int Tag = -1;
  std::function<void(TValueCombo *)> OnDropDown, OnCloseUp;
  void showPopup() override;
  void hidePopup() override;
  void ShowCurrentItemToolTip();

protected:
  void wheelEvent(QWheelEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;

private:
  void PostCloseUp();
  bool open_ = false;
};

// The edit of a measure or text: reports leaving it, and Enter, which keeps the focus.
class TValueEdit : public QLineEdit {
  Q_OBJECT
public:
  explicit TValueEdit(QWidget *parent);
  std::function<void(TValueEdit *)> OnExit;

protected:
  void focusOutEvent(QFocusEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;

private:
  void EndEntry();
  bool ending_ = false;
};

// Puts a text the window made into a value edit: a length shown in the other unit, a value a
// rule corrected, a value read from a file, a refused entry's stored value. In the field where
// the window's focus rests, the new text is selected whole, so the next key the user types
// replaces it instead of joining a number the user never typed. The window's focus, not the
// application's: a menu or a message box that comes with the rewrite holds the application's
// focus for a moment and gives it back to this field. The same text is left as it is, with
// the user's caret and selection.
void ShowEditText(QLineEdit *edit, const QString &text);

// The window state the controls read and write, and what they ask of the window.
struct TControlsWindow {
  std::int32_t *SelectedBranch = nullptr;
  std::int32_t *SelectedElementGroup = nullptr;
  std::int32_t *ElementScrollIndex = nullptr;
  QObject *MessageTarget = nullptr; // receives message 1199
  std::function<void()> RedrawScene;
  std::function<void(int branch)> HighlightBranch;
  std::function<void()> ShowInformationDialog;           // modal; the default shows TPromptDlgConf
  std::function<void(const QImage &)> LinePictureLoaded; // also for the report pictures
  std::function<void()> ShowWorkingArea;                 // the end of every build
};

class TAttributeControls : public QObject {
  Q_OBJECT
public:
  // Creates the fixed components inside host (a vertical stack of the five group panels).
  TAttributeControls(QWidget *host, TControlsWindow window);
  ~TAttributeControls() override;

  // ---- build and refresh (AttributeControls.cpp)
  // Finds the loaded aggregate's nodes through the selection of the attribute tree, then
  // builds or refreshes.
  void IntControlCreate(QTreeWidget *attributeTree);
  // The build or refresh for the loaded aggregate, named aggregateCode.
  void BuildControls(const std::string &aggregateCode);
  void IntControlFree();
  void RefreshAttributeControl(int attribute, TAttributeControlRecord &record);
  // Sets the node's state and flags; true when either changed.
  bool TT1CustomDrawItem(QTreeWidget *tree, QTreeWidgetItem *node, int &state);
  void TT1MouseDown(QTreeWidget *tree, QTreeWidgetItem *node);
  void TT1Change(QTreeWidget *tree, QTreeWidgetItem *node);
  void ShowLinePicture(const std::string &value);

  // ---- value entry (ValueEntry.cpp)
  void SetAttributeFromControl(int value, const std::string &text, int attribute);
  void ValueEditExit(QLineEdit *edit);
  void ValueComboDropDown(QComboBox *combo);
  void ValueComboCloseUp(QComboBox *combo);
  void CheckListClickCheck(QListWidget *list, QListWidgetItem *item);
  void RefreshModuleList(int attribute, QListWidget *list);
  // Set by the configuration file reader while it applies stored values.
  bool ApplyingConfiguration = false;

  // ---- components and state read by the window and tests
  const std::vector<TAttributeControlRecord> &Records() const { return records_; }
  const std::string &LastControlAggregate() const { return lastAggregate_; }
  bool InfoDialogShown() const { return infoDialogShown_; }
  std::size_t EditLookupSize() const { return editLookup_.size(); }
  const TValueItemRef *EditRef(const QLineEdit *edit) const;
  QTreeWidget *Tree(int group) const { return TT[static_cast<std::size_t>(group)]; }
  QStackedWidget *PageControl(int group) const { return PG[static_cast<std::size_t>(group)]; }
  QWidget *GroupPanel(int group) const { return paMain[static_cast<std::size_t>(group)]; }
  QScrollArea *Page(int group, int page) const;
  QLabel *LinePicture() const { return imgGenerali; }
  TK9Lb00 *GroupTitle(int group) const { return lbBv[static_cast<std::size_t>(group)]; }

private:
  void ResetWorkingState();
  void CreateControl(const TControlPlace &place, TAttributeControlRecord &record, const std::string &caption);
  void RegisterGroup(const TControlPlace &place, TAttributeControlRecord &record, const std::string &caption);
  void ShowGroupPanel(int group);
  void SetGroupPanelHeight(int group, int height);
  // The page's box sized to its controls (at least height tall); the page never scrolls.
  void FitPage(QScrollArea *page, int height);
  int TallestPage(int group) const;
  void FitControlColumn();
  void OrderTabChain();
  void ScrollElementPanel();
  void CheckInformationDialog();
  std::string CaptionText(int attribute) const;
  void RepaintTree(QTreeWidget *tree);
  int TreeIndex(const QTreeWidget *tree) const;

  TControlsWindow window_;
  std::array<QWidget *, kControlGroupCount> paMain{}, paTit{}, paSon{};
  std::array<QScrollArea *, kControlGroupCount> PP{};
  std::array<QTreeWidget *, kControlGroupCount> TT{};
  std::array<QStackedWidget *, kControlGroupCount> PG{};
  std::array<TK9Lb00 *, kControlGroupCount> lbBv{};
  std::array<std::vector<QScrollArea *>, kControlGroupCount> pages_{};
  QLabel *imgGenerali = nullptr;
  QWidget *host_ = nullptr;

  std::vector<TAttributeControlRecord> records_;
  std::vector<QWidget *> created_; // the value controls and captions of the current aggregate
  std::unordered_map<const QLineEdit *, TValueItemRef> editLookup_;
  std::string lastAggregate_;
  bool infoDialogShown_ = false;
  std::array<std::array<int, 25>, kControlGroupCount> nextY_{};
};

} // namespace fendrel::ui
