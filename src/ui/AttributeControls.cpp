/*
 * Builds and refreshes the Qt controls that show the loaded aggregate's attributes.
 * PlaceAttributeControls turns the attribute kinds into a group, a page and a vertical position
 * for each attribute. BuildControls then either recreates every control, when the aggregate code
 * changes, or refreshes the existing ones in place through RefreshAttributeControl. Fixed group
 * panels made in the constructor hold a title bar, a tree of sub-groups and a stack of scroll
 * pages; records_ ties each place to its widgets, and tree nodes refer to records by index. Tree
 * clicks write the selected branch and element group through the window's pointers, and combos and
 * edits report through callbacks into the class's handlers.
 */
#include "ui/AttributeControls.h"

#include "config/AggregateTables.h"
#include "config/CatalogueDescriptions.h"
#include "config/ModelOperations.h"
#include "config/TechnicalDescriptions.h"
#include "core/FormatFloat.h"
#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "core/TextHelpers.h"
#include "core/UnitConversions.h"
#include "db/TextTables.h"
#include "photometry/painting/ProductPictures.h"
#include "platform/Folders.h"
#include "platform/TextCodec.h"
#include "platform/WinPath.h"
#include "platform/qt/PlainText.h"
#include "ui/AttributeTree.h"
#include "ui/PromptDlgConf.h"
#include "ui/SchedaCatalogo.h"
#include "ui/ShownPicture.h"
#include "ui/ValueEntry.h"
#include "ui/WindowText.h"
#include "ui/widgets/K9Lb00.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <charconv>
#include <exception>
#include <map>

namespace fendrel::ui {

namespace {

// Texts by number.
constexpr int kEnterValueHintText = 204014; // "Enter the value and press Enter"

config::TAggregateTables &T() { return config::Aggregate(); }

// Unallocated tables count as no attributes, so IsAttribute is false for every index until an
// aggregate is loaded.
int AttributeCount() { return T().Allocated() ? T().counts.attributeCount : 0; }

// Attribute numbers start at 1: with a count of 5, only 1 to 4 are attributes.
bool IsAttribute(int a) { return a >= 1 && a < AttributeCount(); }

bool Imperial() { return core::ProgramSettings().UnitaMisura == 1; }

std::string ReplaceAll(std::string text, const std::string &from, const std::string &to) {
  // The search resumes after the inserted text, so a replacement that contains the searched text
  // is not scanned again.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

QString Q(const std::string &text) { return QString::fromStdString(text); }

// The record role holds an index into records_ and the state role holds the last state computed
// for the node; the delegate draws from the state role.
constexpr int kRecordRole = Qt::UserRole + 10;
constexpr int kStateRole = Qt::UserRole + 11;

// Draws the nodes of the group trees by their state: -1 and 1 enabled (1 in white when
// selected), 0 and 2 disabled and blank.
class TGroupTreeDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    // A node without a stored state draws as -1, enabled.
    const int state = index.data(kStateRole).isValid() ? index.data(kStateRole).toInt() : -1;
    // The pen is changed below; save and restore keep that change from reaching the next item
    // painted.
    painter->save();
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    if (selected && (state == -1 || state == 1)) painter->fillRect(option.rect, option.palette.highlight());
    if (state == -1 || state == 1) {
      QColor colour = option.palette.color(QPalette::Text);
      // A selected node in state 1 is drawn in plain white, while state -1 takes the palette's
      // highlighted text colour.
      if (selected) colour = state == 1 ? QColor(Qt::white) : option.palette.color(QPalette::HighlightedText);
      painter->setPen(colour);
      painter->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                        index.data(Qt::DisplayRole).toString());
    } else {
      // Disabled nodes draw only a space, with no highlight even when selected, so their caption
      // disappears.
      painter->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                        QStringLiteral(" "));
    }
    painter->restore();
  }
};

} // namespace

// ---- placement

TControlKind ControlKindOf(int kind, std::int32_t flags) {
  // The hidden flag suppresses only the kinds that would otherwise get a control; every other kind
  // already maps to None below.
  if ((flags & kFlagHidden) != 0 && ((kind >= config::akNormal && kind <= config::akStruttura) ||
                                     kind == config::akMisura || kind == config::akTesto))
    return TControlKind::None;
  if (kind >= config::akNormal && kind <= config::akStruttura)
    return (flags & kFlagPictures) ? TControlKind::PictureCombo : TControlKind::Combo;
  if (kind == config::akMisura) return TControlKind::Measure;
  if (kind == config::akTesto)
    return (flags & kFlagMultipleChoice) ? TControlKind::CheckList : TControlKind::TextEdit;
  return TControlKind::None;
}

// Both placement and CreateControl advance by these heights, so the planned positions and the
// built ones agree.
int ControlAdvance(TControlKind kind) {
  switch (kind) {
  case TControlKind::PictureCombo:
    return 60;
  case TControlKind::CheckList:
    return 70;
  case TControlKind::None:
    return 0;
  default:
    return 40;
  }
}

// Walks the attributes as nested groups. Attribute numbers are the index plus 1. counter[l] holds
// the index of the current group at level l, starting at -1. Example: start, start, combo, end,
// start, measure. The combo lands in group 0, page 0, at y 0. The end drops to level 1. The second
// start becomes page 1, and the measure lands on group 0, page 1, at y 0.
std::vector<TControlPlace> PlaceAttributeControls(const std::vector<TAttributeShape> &shapes) {
  std::vector<TControlPlace> places;
  places.reserve(shapes.size());
  std::array<int, kMaxControlLevels + 1> counter;
  counter.fill(-1);
  std::array<std::array<int, 25>, kControlGroupCount> nextY{};
  int level = 0;
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    const TAttributeShape &s = shapes[i];
    const int a = static_cast<int>(i) + 1;
    // An end at level 0 has nothing to close; it falls through and gets a place like any other
    // attribute. An end inside a group gets no place at all, so places can be fewer than shapes.
    if (s.kind == config::akGroupEnd && level > 0) {
      --level;
      // The closed group's child counters restart, so the next group at this level numbers its
      // sub-groups from 0 again.
      for (int l = level + 1; l <= kMaxControlLevels; ++l)
        counter[static_cast<std::size_t>(l)] = -1;
      continue;
    }
    TControlPlace place;
    place.attribute = a;
    if (s.kind == config::akGroupStart) {
      // A start deeper than kMaxControlLevels still gets a place, but it opens no level and takes
      // no number.
      if (level < kMaxControlLevels) {
        const int c = ++counter[static_cast<std::size_t>(level)];
        place.groupLevel = level;
        if (level == 0) {
          place.group = c;
          // A top group beyond the fixed panel count is placed but not registered, so
          // RegisterGroup ignores it.
          place.groupRegistered = c < kControlGroupCount;
          if (!place.groupRegistered)
            core::LogLine("Attribute controls: group " + std::to_string(c + 1) + " (attribute " +
                          std::to_string(a) + ") beyond the " + std::to_string(kControlGroupCount) +
                          " group panels, not shown");
        } else if (level == 1) {
          // Level-1 groups are the pages of the current top group, numbered by counter[1].
          const int g = counter[0];
          place.group = g;
          place.page = c;
          if (g >= 0 && g < kControlGroupCount) {
            place.groupRegistered = c < kControlGroupPages[static_cast<std::size_t>(g)];
            if (!place.groupRegistered)
              core::LogLine("Attribute controls: sub-group " + std::to_string(c + 1) + " (attribute " +
                            std::to_string(a) + ") beyond the " +
                            std::to_string(kControlGroupPages[static_cast<std::size_t>(g)]) +
                            " pages of group " + std::to_string(g + 1) + ", not shown");
          }
        }
        ++level;
      }
      places.push_back(place);
      continue;
    }
    const TControlKind kind = ControlKindOf(s.kind, s.flags);
    // Controls outside every group, and attributes without a control, keep a place with no group,
    // page or position.
    if (kind != TControlKind::None && level >= 1) {
      const int g = counter[0];
      // Deeper levels stay on the page of their enclosing sub-group.
      const int p = level == 1 ? 0 : counter[1];
      if (g >= 0 && g < kControlGroupCount && p >= 0 && p < kControlGroupPages[static_cast<std::size_t>(g)]) {
        place.group = g;
        place.page = p;
        place.control = kind;
        // Each page of each group keeps its own running y; the control takes the current value and
        // pushes it down by its height.
        int &y = nextY[static_cast<std::size_t>(g)][static_cast<std::size_t>(p)];
        place.y = y;
        y += ControlAdvance(kind);
      }
    }
    places.push_back(place);
  }
  return places;
}

// ---- node states

int GroupNodeState(int a, std::int32_t selectedBranch, std::int32_t &elementScrollIndex) {
  // The state is -1 for enabled, 1 for enabled and set, 0 for disabled, and 2 for N_A with a
  // positive state. Example: "N_A" with state 3 gives 2, and "N_A" with state 0 gives 0.
  if (!IsAttribute(a)) return -1;
  const config::AttributeRecord &r = T().Attribute(a);
  const bool na = r.currentValue == "N_A";
  int state = -1;
  if (na && r.state <= 0)
    state = 0;
  else if (na)
    state = 2;
  else if (r.state > 0)
    state = 1;
  // With a branch selected (neither 0 nor -1), a group whose attribute two places on is coded
  // "GER_<n>" belongs to the branch named by that attribute's value. Example: code "GER_7" with
  // value "3" and branch 3 keeps the state and sets the scroll index to 7; value "2" or "3a"
  // disables the node.
  if (selectedBranch != 0 && selectedBranch != -1 && IsAttribute(a + 2)) {
    const config::AttributeRecord &g = T().Attribute(a + 2);
    if (g.code.rfind("GER_", 0) == 0 && g.currentValue != "N_A") {
      int branch = 0;
      const std::string &v = g.currentValue;
      const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), branch);
      // The whole text must be digits for from_chars; a leading space or plus sign counts as no
      // number.
      const bool number = ec == std::errc() && end == v.data() + v.size();
      if (!number || branch != selectedBranch) {
        state = 0;
      } else {
        int index = 0;
        const std::string rest = g.code.substr(4);
        const auto [e2, ec2] = std::from_chars(rest.data(), rest.data() + rest.size(), index);
        if (ec2 == std::errc() && e2 == rest.data() + rest.size()) elementScrollIndex = index;
      }
    }
  }
  return state;
}

// ---- the combo and the edit

TValueCombo::TValueCombo(QWidget *parent) : QComboBox(parent) {
  // A value wider than the combo shows whole in the combo's tool tip, as in its item's.
  connect(this, &QComboBox::currentIndexChanged, this, [this] { ShowCurrentItemToolTip(); });
}

// An item without a tool tip, or no current item, gives an empty tool tip.
void TValueCombo::ShowCurrentItemToolTip() { setToolTip(currentData(Qt::ToolTipRole).toString()); }

void TValueCombo::showPopup() {
  // open_ records that the list was opened here, so that hidePopup sends a close-up only after a
  // real opening.
  open_ = true;
  if (OnDropDown) OnDropDown(this);
  QComboBox::showPopup();
}

// The close-up runs once the loop turns, when the combo shows the chosen item.
void TValueCombo::PostCloseUp() {
  // The combo is the context of the queued call, so if a rebuild deletes it before the loop turns,
  // the call is dropped.
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (OnCloseUp) OnCloseUp(this);
      },
      Qt::QueuedConnection);
}

void TValueCombo::hidePopup() {
  QComboBox::hidePopup();
  // Only the first hide after an opening counts; further hides send no second close-up.
  if (!open_) return;
  open_ = false;
  // A click or Enter in the list closes it first and sets the chosen item afterwards: the
  // close-up runs once the loop turns, when the combo shows the user's choice.
  PostCloseUp();
}

// A notch of the wheel is meant to scroll the page: applying it would run a generation and a
// rebuild per notch, and the rules may reset other attributes. Ignored, it goes on to the
// scrolled panel.
void TValueCombo::wheelEvent(QWheelEvent *e) { e->ignore(); }

void TValueCombo::keyPressEvent(QKeyEvent *e) {
  // While the list is open, the keys only move inside it, and the choice is applied when it
  // closes.
  const int before = currentIndex();
  QComboBox::keyPressEvent(e);
  if (open_ || currentIndex() == before) return;
  // Arrows, Home/End, Page and letters choose without the list: the choice is applied as a
  // choice in the list is, and an unavailable value returns to the one kept here.
  Tag = before;
  PostCloseUp();
}

TValueEdit::TValueEdit(QWidget *parent) : QLineEdit(parent) {}

void TValueEdit::focusOutEvent(QFocusEvent *e) {
  // The base handler runs first, so the edit has already lost the focus when the entry is ended.
  QLineEdit::focusOutEvent(e);
  EndEntry();
}

void TValueEdit::keyPressEvent(QKeyEvent *e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    // Enter takes the entry and leaves the focus here: the next value is typed over this one
    // and Tab goes on from this edit, which the rebuild that follows only refreshes.
    const QPointer<TValueEdit> self(this);
    EndEntry();
    if (self) self->selectAll();
    return;
  }
  QLineEdit::keyPressEvent(e);
}

void ShowEditText(QLineEdit *edit, const QString &text) {
  // An unchanged text is left alone, so the cursor and selection stay where the user put them.
  if (edit->text() == text) return;
  edit->setText(text);
  // Only a focused edit selects the new text, so the next keystroke replaces it.
  if (const QWidget *window = edit->window(); window && window->focusWidget() == edit) edit->selectAll();
}

void TValueEdit::EndEntry() {
  // A refusal's message box takes the focus from the edit while the entry is being ended:
  // that is no second end.
  if (ending_ || !OnExit) return;
  // The handler may delete this edit; the flag is then reset only if the edit still exists.
  const QPointer<TValueEdit> self(this);
  ending_ = true;
  OnExit(this);
  if (self) self->ending_ = false;
}

// ---- the fixed components

TAttributeControls::TAttributeControls(QWidget *host, TControlsWindow window)
    : window_(std::move(window)), host_(host) {
  auto *layout = new QVBoxLayout(host);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(1);
  // Each group gets a hidden panel: a title bar with its folding caption, a body holding the
  // sub-group tree (hidden until a sub-group registers) and the stack of pages. The panel shows
  // once a control is placed on it.
  for (int g = 0; g < kControlGroupCount; ++g) {
    const auto i = static_cast<std::size_t>(g);
    const QString n = QString::number(g + 1);
    paMain[i] = new QWidget(host);
    paMain[i]->setObjectName("paMain" + n);
    auto *mainLayout = new QVBoxLayout(paMain[i]);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);
    paTit[i] = new QWidget(paMain[i]);
    paTit[i]->setObjectName("paTit" + n);
    paTit[i]->setFixedHeight(20);
    // A mid-tone bar: the caption reads in black, and in white under the mouse.
    paTit[i]->setAutoFillBackground(true);
    QPalette bar = paTit[i]->palette();
    bar.setColor(QPalette::Window, kGroupTitleColour);
    paTit[i]->setPalette(bar);
    lbBv[i] = new TK9Lb00(paTit[i]);
    lbBv[i]->setObjectName("lbBv" + n);
    auto *titleLayout = new QHBoxLayout(paTit[i]);
    // The glyph stands left of the caption, inside the bar.
    titleLayout->setContentsMargins(lbBv[i]->IDistLeft + 4, 0, 0, 0);
    titleLayout->addWidget(lbBv[i]);
    paSon[i] = new QWidget(paMain[i]);
    paSon[i]->setObjectName("paSon" + n);
    auto *sonLayout = new QHBoxLayout(paSon[i]);
    sonLayout->setContentsMargins(0, 0, 0, 0);
    sonLayout->setSpacing(2);
    PP[i] = new QScrollArea(paSon[i]);
    PP[i]->setObjectName("PP" + n);
    PP[i]->setFixedWidth(110);
    PP[i]->setWidgetResizable(true);
    PP[i]->setFocusPolicy(Qt::NoFocus); // its tree takes the focus
    auto *treeBox = new QWidget;
    auto *treeLayout = new QVBoxLayout(treeBox);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    // Only the first group holds the product-line picture, above its tree.
    if (g == 0) {
      imgGenerali = new QLabel(treeBox);
      imgGenerali->setObjectName("imgGenerali");
      imgGenerali->setScaledContents(true);
      imgGenerali->setFixedHeight(80);
      imgGenerali->setCursor(Qt::PointingHandCursor);
      treeLayout->addWidget(imgGenerali);
    }
    TT[i] = new QTreeWidget(treeBox);
    TT[i]->setObjectName("TT" + n);
    TT[i]->setHeaderHidden(true);
    TT[i]->setRootIsDecorated(false);
    TT[i]->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TT[i]->setItemDelegate(new TGroupTreeDelegate(TT[i]));
    treeLayout->addWidget(TT[i], 1);
    PP[i]->setWidget(treeBox);
    PP[i]->hide();
    PG[i] = new QStackedWidget(paSon[i]);
    PG[i]->setObjectName("PG" + n);
    for (int p = 0; p < kControlGroupPages[i]; ++p) {
      // Example: group 1, page 2 gives the page "T1_2" and its box "SC1_2".
      const QString suffix = n + "_" + QString::number(p + 1);
      auto *page = new QScrollArea(PG[i]);
      page->setObjectName("T" + suffix);
      page->setFrameShape(QFrame::NoFrame);
      page->setFocusPolicy(Qt::NoFocus); // its controls take the focus and it follows them
      auto *box = new QWidget;
      box->setObjectName("SC" + suffix);
      box->setFocusPolicy(Qt::ClickFocus); // a click beside the controls ends an entry
      page->setWidget(box);
      // The box keeps the size FitPage gives it, instead of following the page's size.
      page->setWidgetResizable(false);
      PG[i]->addWidget(page);
      pages_[i].push_back(page);
    }
    sonLayout->addWidget(PP[i]);
    sonLayout->addWidget(PG[i], 1);
    mainLayout->addWidget(paTit[i]);
    mainLayout->addWidget(paSon[i], 1);
    lbBv[i]->PanelTitle = paTit[i];
    lbBv[i]->PanelDad = paMain[i];
    lbBv[i]->PanelSon = paSon[i];
    layout->addWidget(paMain[i]);
    paMain[i]->hide();
    QTreeWidget *tree = TT[i];
    // Pressing a node and changing the current node both lead to the handlers below; the press
    // passes the tree's current item.
    connect(tree, &QTreeWidget::itemPressed, this,
            [this, tree](QTreeWidgetItem *, int) { TT1MouseDown(tree, tree->currentItem()); });
    connect(tree, &QTreeWidget::currentItemChanged, this,
            [this, tree](QTreeWidgetItem *node, QTreeWidgetItem *) { TT1Change(tree, node); });
  }
  layout->addStretch(1);
  // A window that supplies no information dialog gets a modal prompt dialog on the host.
  if (!window_.ShowInformationDialog)
    window_.ShowInformationDialog = [host] {
      TPromptDlgConf dialog(host);
      dialog.exec();
    };
}

TAttributeControls::~TAttributeControls() = default;

// Null for a group or page out of range; CreateControl builds nothing then.
QScrollArea *TAttributeControls::Page(int group, int page) const {
  if (group < 0 || group >= kControlGroupCount) return nullptr;
  const auto &list = pages_[static_cast<std::size_t>(group)];
  if (page < 0 || page >= static_cast<int>(list.size())) return nullptr;
  return list[static_cast<std::size_t>(page)];
}

// Null for an edit that no refresh has registered.
const TValueItemRef *TAttributeControls::EditRef(const QLineEdit *edit) const {
  const auto it = editLookup_.find(edit);
  return it == editLookup_.end() ? nullptr : &it->second;
}

// Minus 1 for a tree that is not one of the group trees.
int TAttributeControls::TreeIndex(const QTreeWidget *tree) const {
  for (int g = 0; g < kControlGroupCount; ++g)
    if (TT[static_cast<std::size_t>(g)] == tree) return g;
  return -1;
}

std::string TAttributeControls::CaptionText(int a) const {
  const config::AttributeRecord &r = T().Attribute(a);
  std::string caption = r.description;
  try {
    // If the text lookup throws, the raw description stays as the caption.
    caption = config::TextByIdOrDefault(r.description, r.descriptionTextId, config::LanguageNumber());
  } catch (const std::exception &) {
  }
  // Example: "Length (mm)" reads "Length (ft)" with imperial units.
  if (Imperial()) caption = ReplaceAll(caption, "(mm)", "(ft)");
  return caption;
}

// ---- build

void TAttributeControls::IntControlCreate(QTreeWidget *attributeTree) {
  QTreeWidgetItem *node = attributeTree ? attributeTree->currentItem() : nullptr;
  const std::string loaded = T().Allocated() ? T().Header().name : std::string();
  TAttribFamiglie *data = node ? NodeData(node) : nullptr;
  // Controls are built only when the tree's current node names the loaded aggregate, compared
  // case-insensitively; otherwise the cleared code makes the next matching build recreate
  // everything.
  if (!data || loaded.empty() || platform::Utf8Upper(data->aggregateCode) != platform::Utf8Upper(loaded)) {
    lastAggregate_.clear();
    return;
  }
  BuildControls(loaded);
}

void TAttributeControls::ResetWorkingState() {
  for (auto &group : nextY_)
    group.fill(0);
}

void TAttributeControls::BuildControls(const std::string &aggregateCode) {
  // The same code as last time refreshes the existing controls in place; a different code frees
  // them and builds anew.
  const bool rebuild = aggregateCode != lastAggregate_;
  if (rebuild) {
    IntControlFree();
    lastAggregate_ = aggregateCode;
  }
  ResetWorkingState();
  if (rebuild)
    for (QWidget *panel : paMain)
      panel->hide();

  const int count = AttributeCount();
  std::vector<TAttributeShape> shapes;
  // Attribute 0 is not shown, so one shape fewer than the count; max keeps a zero count from
  // reserving a negative size.
  shapes.reserve(static_cast<std::size_t>(std::max(count - 1, 0)));
  for (int a = 1; a < count; ++a)
    shapes.push_back({T().Attribute(a).kind, T().Attribute(a).flags});
  const std::vector<TControlPlace> places = PlaceAttributeControls(shapes);

  // In refresh mode, records must line up one-to-one with places. After the code is cleared, the
  // call takes the rebuild path, so it recurses only once.
  if (!rebuild && places.size() != records_.size()) {
    // The table no longer matches the records: build afresh.
    core::LogLine("Attribute controls: the records no longer match the aggregate, built again");
    lastAggregate_.clear();
    BuildControls(aggregateCode);
    return;
  }
  for (std::size_t i = 0; i < places.size(); ++i) {
    const TControlPlace &place = places[i];
    // Records are appended one per place after IntControlFree has emptied the vector. Tree nodes
    // store record indices rather than pointers because the vector can move while it grows.
    if (rebuild) records_.emplace_back();
    TAttributeControlRecord &record = records_[i];
    record.AttrIndex = place.attribute;
    if (rebuild) {
      const config::AttributeRecord &r = T().Attribute(place.attribute);
      const std::string caption = CaptionText(place.attribute);
      if (r.kind == config::akGroupStart)
        RegisterGroup(place, record, caption);
      else if (place.control != TControlKind::None)
        CreateControl(place, record, caption);
    }
    // Both modes refresh each record from the current tables.
    RefreshAttributeControl(place.attribute, record);
    const config::AttributeRecord &r = T().Attribute(place.attribute);
    // A hidden attribute is neither refreshed nor looked at for the line picture.
    const bool hidden = r.kind != config::akGroupStart &&
                        ControlKindOf(r.kind, r.flags) == TControlKind::None && (r.flags & kFlagHidden) != 0;
    // The product-line picture follows the attribute coded "LINEA" on every build and refresh.
    if (r.code == "LINEA" && !hidden) ShowLinePicture(r.currentValue);
  }
  // After a rebuild, every group starts on its first page and the tab chain is reordered.
  if (rebuild) {
    for (QStackedWidget *pages : PG)
      pages->setCurrentIndex(0);
    OrderTabChain();
  }
  // Fitting follows the refresh because the refresh can change the captions and min/max labels.
  FitControlColumn();
  CheckInformationDialog();
  if (window_.ShowWorkingArea) window_.ShowWorkingArea();
}

// Tab follows the order in which widgets were made, and the controls are made after every other
// part of the window: each page's controls go right after their page, in the order they are
// placed, so the keyboard meets them where they show.
void TAttributeControls::OrderTabChain() {
  // For each page box, the last control chained so far. The first control of a box is chained
  // after the box itself.
  std::map<QWidget *, QWidget *> lastOfPage;
  for (const TAttributeControlRecord &record : records_) {
    // A record holds at most one value control, so the first one found is the one chained.
    QWidget *control = record.ValueCombo  ? static_cast<QWidget *>(record.ValueCombo)
                       : record.ValueEdit ? static_cast<QWidget *>(record.ValueEdit)
                                          : static_cast<QWidget *>(record.CheckList);
    if (!control) continue;
    // The page's box, made right after its page, holds the page's place in the chain.
    QWidget *box = control->parentWidget();
    QWidget *&last = lastOfPage.try_emplace(box, box).first->second;
    QWidget::setTabOrder(last, control);
    last = control;
  }
}

void TAttributeControls::IntControlFree() {
  for (QTreeWidget *tree : TT) {
    // Blocked so that clearing the tree does not send a current-item change to TT1Change for nodes
    // being removed.
    const QSignalBlocker quiet(tree);
    tree->clear();
  }
  for (TK9Lb00 *title : lbBv)
    title->SetCaption(QStringLiteral("void"));
  for (QScrollArea *box : PP)
    box->hide();
  // The lookup's keys are the edits deleted just below, so it is emptied first.
  editLookup_.clear();
  // Only the widgets made for the aggregate are deleted; the panels, trees and pages are kept.
  for (QWidget *w : created_)
    delete w;
  created_.clear();
  records_.clear();
  // The next aggregate's pages start empty.
  for (const auto &group : pages_)
    for (QScrollArea *page : group) {
      // FitPage never shrinks a box below its height, so the boxes go back to zero here.
      page->widget()->resize(0, 0);
      page->setMinimumWidth(0);
    }
}

void TAttributeControls::RegisterGroup(const TControlPlace &place, TAttributeControlRecord &record,
                                       const std::string &caption) {
  // Unregistered groups, and levels deeper than 1, get no tree node or caption.
  if (!place.groupRegistered) return;
  const auto g = static_cast<std::size_t>(place.group);
  if (place.groupLevel == 0) {
    record.GroupTree = TT[g];
    record.TitleLabel = lbBv[g];
    lbBv[g]->SetCaption(Q(caption));
  } else if (place.groupLevel == 1) {
    record.GroupTree = TT[g];
    record.TabSheet = Page(place.group, place.page);
    PP[g]->show();
    auto *node = new QTreeWidgetItem(QStringList{Q(caption)});
    // The node keeps the record's position in records_; TT1CustomDrawItem and the tree handlers
    // check that position against the current size.
    node->setData(0, kRecordRole, static_cast<int>(&record - records_.data()));
    // Adding the node triggers no tree handler while the build is still running.
    const QSignalBlocker quiet(TT[g]);
    TT[g]->addTopLevelItem(node);
    record.TreeNode = node;
  }
}

void TAttributeControls::ShowGroupPanel(int group) {
  QWidget *panel = paMain[static_cast<std::size_t>(group)];
  if (panel->isHidden()) panel->show();
}

void TAttributeControls::SetGroupPanelHeight(int group, int height) {
  const auto g = static_cast<std::size_t>(group);
  // The panel's height is its title bar plus the tallest page; SetGroupPanelHeight is given that
  // page's height.
  const int unfolded = paTit[g]->height() + height;
  // A folded group stays folded; its caption unfolds it to the new height.
  if (lbBv[g]->Folded())
    lbBv[g]->SetSavedHeights(unfolded, lbBv[g]->SavedSplitHeight());
  else
    paMain[g]->setFixedHeight(unfolded);
}

void TAttributeControls::CreateControl(const TControlPlace &place, TAttributeControlRecord &record,
                                       const std::string &caption) {
  QScrollArea *page = Page(place.group, place.page);
  if (!page) return;
  QWidget *box = page->widget();
  const int y = place.y;
  // A group panel shows once it has its first control.
  ShowGroupPanel(place.group);

  auto *label = platform::NewPlainLabel(box);
  label->setText(QString());
  label->setText(Q(caption));
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  label->setAttribute(Qt::WA_TranslucentBackground);
  // Each control takes its caption at y+2 and the control itself at y+18. Example: y 40 puts the
  // caption at 42 and the control at 58.
  label->move(3, y + 2);
  label->adjustSize();
  label->setMinimumWidth(100);
  label->show();
  record.CaptionLabel = label;
  created_.push_back(label);

  const config::AttributeRecord &r = T().Attribute(place.attribute);
  // The least height the page needs below y. Example: a combo at y 0 needs max(40+10, 0+50) = 50;
  // a measure at y 40 needs max(90, 80) = 90.
  int panelExtra = 50;
  switch (place.control) {
  case TControlKind::PictureCombo:
  case TControlKind::Combo: {
    auto *combo = new TValueCombo(box);
    combo->setGeometry(3, y + 18, 150, place.control == TControlKind::PictureCombo ? 40 : 22);
    if (place.control == TControlKind::PictureCombo) {
      combo->setObjectName(Q(r.code));
      combo->setItemDelegate(new TPictureComboDelegate(combo));
    } else {
      combo->setItemDelegate(new TValueComboDelegate(combo));
    }
    combo->OnDropDown = [this](TValueCombo *c) { ValueComboDropDown(c); };
    combo->OnCloseUp = [this](TValueCombo *c) { ValueComboCloseUp(c); };
    combo->show();
    record.ValueCombo = combo;
    created_.push_back(combo);
    break;
  }
  case TControlKind::Measure:
  case TControlKind::TextEdit: {
    auto *edit = new TValueEdit(box);
    const bool measure = place.control == TControlKind::Measure;
    edit->setGeometry(3, y + 18, measure ? 45 : 90, 21);
    // Text edits start disabled; a measure edit's enabled state is set again on refresh from
    // whether its value is N_A.
    edit->setEnabled(measure);
    edit->setText(Q(r.currentValue));
    edit->setToolTip(platform::PlainToolTip(
        Q(WindowText(kEnterValueHintText, TMissingText::Empty, config::LanguageNumber()))));
    edit->OnExit = [this](TValueEdit *e) { ValueEditExit(e); };
    edit->show();
    record.ValueEdit = edit;
    created_.push_back(edit);
    if (measure) {
      panelExtra = 40;
      auto makeLabel = [&](const QString &text, int left) {
        auto *l = platform::NewPlainLabel(box);
        l->setText(text);
        l->adjustSize();
        l->move(left, y + 19);
        l->show();
        created_.push_back(l);
        return l;
      };
      // The min, dash and max labels sit side by side right of the edit. Example: an edit at x 3
      // and 45 wide puts "min:" at 51.
      const int left = edit->x() + edit->width() + 3;
      record.MinLabel = makeLabel("min:" + Q(core::FormatFloat("####0", r.minValue)), left);
      record.DashLabel = makeLabel(QStringLiteral(" - "), left + record.MinLabel->width());
      record.MaxLabel =
          makeLabel("max:" + Q(core::FormatFloat("####0", r.maxValue)),
                    edit->x() + edit->width() + record.MinLabel->width() + record.DashLabel->width() + 2);
    }
    break;
  }
  case TControlKind::CheckList: {
    auto *list = new QListWidget(box);
    list->setObjectName(Q(r.code));
    list->setGeometry(3, y + 18, 150, 50);
    // Refreshes block the list's signals while it is refilled, so only the user's checks reach
    // CheckListClickCheck.
    connect(list, &QListWidget::itemChanged, this,
            [this, list](QListWidgetItem *item) { CheckListClickCheck(list, item); });
    list->show();
    record.CheckList = list;
    created_.push_back(list);
    break;
  }
  case TControlKind::None:
    break;
  }
  const int advanced = y + ControlAdvance(place.control);
  // The page's running y now lies below this control.
  nextY_[static_cast<std::size_t>(place.group)][static_cast<std::size_t>(place.page)] = advanced;
  FitPage(page, std::max(advanced + 10, y + panelExtra));
  // Every new control can make its page the tallest, so the group panel is sized again.
  SetGroupPanelHeight(place.group, TallestPage(place.group));
}

void TAttributeControls::FitPage(QScrollArea *page, int height) {
  QWidget *box = page->widget();
  // As wide as its widest control with its labels, as tall as its controls need: the page
  // never scrolls, and the column makes room for it (FitControlColumn).
  const QRect used = box->childrenRect();
  // The width reaches the right edge of the widest child plus 4; an empty box is 0 wide.
  const int width = used.isEmpty() ? 0 : used.right() + 4;
  // The height never falls below the current height, the requested height, or the lowest child
  // plus 4. Example: a child ending at 57 and a request of 50 give 61.
  box->resize(width, std::max({box->height(), height, used.isEmpty() ? 0 : used.bottom() + 4}));
  page->setMinimumWidth(box->width());
}

int TAttributeControls::TallestPage(int group) const {
  int tallest = 0;
  for (QScrollArea *page : pages_[static_cast<std::size_t>(group)])
    if (!page->widget()->children().isEmpty()) tallest = std::max(tallest, page->widget()->height());
  return tallest;
}

void TAttributeControls::FitControlColumn() {
  // Labels change their width with the units and the language: every refresh fits again.
  for (int g = 0; g < kControlGroupCount; ++g) {
    for (QScrollArea *page : pages_[static_cast<std::size_t>(g)])
      if (!page->widget()->children().isEmpty()) FitPage(page, 0);
    // Hidden panels are left at their size.
    if (!paMain[static_cast<std::size_t>(g)]->isHidden()) SetGroupPanelHeight(g, TallestPage(g));
  }
  // The column that scrolls the group panels is as wide as the widest of them.
  QWidget *viewport = host_->parentWidget();
  // If the host does not sit in a scroll area's viewport, nothing is widened.
  auto *column = viewport ? qobject_cast<QScrollArea *>(viewport->parentWidget()) : nullptr;
  if (!column) return;
  // Activating the layout first makes the minimum size hint reflect the sizes just set.
  host_->layout()->activate();
  // The scroll bar's width is reserved as well, so a vertical bar does not cover the panels.
  column->setMinimumWidth(host_->minimumSizeHint().width() + 2 * column->frameWidth() +
                          column->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, column));
}

// ---- refresh

void TAttributeControls::RepaintTree(QTreeWidget *tree) {
  if (!tree) return;
  // Blocked because deselecting a disabled node would otherwise notify the tree handlers.
  const QSignalBlocker quiet(tree);
  bool changed = false;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) {
    int state = -1;
    // Every node is evaluated even after a change is found, so each one gets its state and flags.
    changed = TT1CustomDrawItem(tree, tree->topLevelItem(i), state) || changed;
  }
  // The nodes draw from their state and flags alone: unchanged, they would draw the same.
  if (changed) tree->viewport()->update();
}

bool TAttributeControls::TT1CustomDrawItem(QTreeWidget * /*tree*/, QTreeWidgetItem *node, int &state) {
  state = -1;
  if (!node) return false;
  const QVariant index = node->data(0, kRecordRole);
  if (!index.isValid() || index.toInt() < 0 || index.toInt() >= static_cast<int>(records_.size()))
    return false;
  // When the window provides no scroll index, the state writes into a local value instead. A
  // missing branch counts as -1, which turns off the branch filter.
  std::int32_t dummy = 0;
  std::int32_t &scroll = window_.ElementScrollIndex ? *window_.ElementScrollIndex : dummy;
  const std::int32_t branch = window_.SelectedBranch ? *window_.SelectedBranch : -1;
  state = GroupNodeState(records_[static_cast<std::size_t>(index.toInt())].AttrIndex, branch, scroll);
  const QVariant shown = node->data(0, kStateRole);
  bool changed = !shown.isValid() || shown.toInt() != state;
  // The delegate reads this role to choose between the caption and a blank.
  if (changed) node->setData(0, kStateRole, state);
  const bool enabled = state == -1 || state == 1;
  Qt::ItemFlags flags = node->flags();
  flags.setFlag(Qt::ItemIsEnabled, enabled);
  flags.setFlag(Qt::ItemIsSelectable, enabled);
  // Setting the flags tells the views the item changed, even to the flags it has.
  if (flags != node->flags()) {
    node->setFlags(flags);
    changed = true;
  }
  // A node that becomes disabled loses its selection, and that counts as a change.
  if (!enabled && node->isSelected()) {
    node->setSelected(false);
    changed = true;
  }
  return changed;
}

void TAttributeControls::RefreshAttributeControl(int a, TAttributeControlRecord &record) {
  if (!IsAttribute(a)) return;
  const config::AttributeRecord &r = T().Attribute(a);
  if (r.kind == config::akGroupStart) {
    if (record.GroupTree) RepaintTree(record.GroupTree);
    return;
  }
  // An attribute without values leaves its controls as they are.
  if (r.valueCount < 1) return;
  // Every caption follows the unit of measure and the language, not only the lists' ones.
  if (record.CaptionLabel &&
      (r.kind <= config::akStruttura || r.kind == config::akMisura || r.kind == config::akTesto)) {
    record.CaptionLabel->setText(Q(CaptionText(a)));
    record.CaptionLabel->adjustSize();
  }
  if (r.kind == config::akMisura && record.ValueEdit) {
    QLineEdit *edit = record.ValueEdit;
    const QSignalBlocker quiet(edit);
    const std::string &v = r.currentValue;
    const bool na = v == "N_A";
    edit->setEnabled(!na);
    // The edit's text comes from MeasureEditText, using the current unit.
    ShowEditText(edit, Q(MeasureEditText(v, Imperial())));
    if (!Imperial()) {
      if (record.MinLabel) record.MinLabel->setText("min:" + Q(core::FormatFloat("####0", r.minValue)));
      if (record.MaxLabel) record.MaxLabel->setText("max:" + Q(core::FormatFloat("####0", r.maxValue)));
    } else {
      // In imperial units, the limits are converted with MmToFeet and shown with the finer
      // pattern.
      if (record.MinLabel)
        record.MinLabel->setText("min:" + Q(core::FormatFloat("####0.0#", core::MmToFeet(r.minValue))));
      if (record.MaxLabel)
        record.MaxLabel->setText("max:" + Q(core::FormatFloat("####0.0#", core::MmToFeet(r.maxValue))));
    }
    for (QLabel *l : {record.MinLabel, record.DashLabel, record.MaxLabel})
      if (l) l->adjustSize();
    // try_emplace keeps an edit's first entry; entries last until IntControlFree clears the map,
    // and EditRef reads them.
    editLookup_.try_emplace(edit, TValueItemRef{r.valueCount, a});
    return;
  }
  if (r.kind == config::akTesto && record.ValueEdit) {
    const QSignalBlocker quiet(record.ValueEdit);
    std::string description;
    try {
      description = config::AttributeValueDescription(a, r.currentValue);
    } catch (const std::exception &) {
    }
    ShowEditText(record.ValueEdit, Q(description));
    editLookup_.try_emplace(record.ValueEdit, TValueItemRef{r.valueCount, a});
    return;
  }
  if (r.kind == config::akTesto && record.CheckList) {
    // These two codes fill their list through RefreshModuleList instead of the tokens.
    if (r.code == "MODINI" || r.code == "MODINT") {
      RefreshModuleList(a, record.CheckList);
      return;
    }
    QListWidget *list = record.CheckList;
    const QSignalBlocker quiet(list);
    list->clear();
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    std::string rest = r.currentValue;
    // Each token of the current value becomes one checkable item, first one checked and the rest
    // unchecked. The loop stops at an empty token, at "-none-", or after 1000 items.
    for (int guard = 0; guard < 1000; ++guard) {
      std::string token;
      core::CutFirstToken(token, rest);
      if (token.empty() || token == "-none-") break;
      auto *item = new QListWidgetItem(Q(token), list);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(list->count() == 1 ? Qt::Checked : Qt::Unchecked);
    }
    return;
  }
  if (r.kind <= config::akStruttura && record.ValueCombo) {
    QComboBox *combo = record.ValueCombo;
    const QSignalBlocker quiet(combo);
    combo->setEnabled(r.currentValue != "N_A");
    const bool availableOnly = (r.flags & kFlagAvailableOnly) != 0;
    // Value numbers run from 1, capped at kMaxValuesPerAttribute; availability is read at n-1.
    const int values = std::min(r.valueCount, config::kMaxValuesPerAttribute);
    struct TComboItem {
      QString text, value;
      int number;
    };
    std::vector<TComboItem> items;
    int current = -1;
    for (int n = 1; n <= values; ++n) {
      std::string v;
      std::uint8_t selectable = 0;
      if (!config::GetAttributeValue(a, n, v, selectable)) continue;
      // Empty and "DUMMY" values never show, and unavailable ones show only without the
      // available-only flag.
      if (v.empty() || v == "DUMMY") continue;
      if (availableOnly && !T().ValueState(a).available[static_cast<std::size_t>(n - 1)]) continue;
      std::string text;
      try {
        text = config::AttributeValueDescription(a, v);
      } catch (const std::exception &) {
      }
      if (text.empty()) text = v;
      // "NONE" shows as a single space; other texts go through NoneMarkerText.
      if (text == "NONE" || v == "NONE")
        text = " ";
      else {
        std::string shown;
        config::NoneMarkerText(text, shown);
        text = shown;
      }
      // current is a position in the filtered list, not a value number. Example: if value 1 is
      // skipped and value 2 is current, the index is 0.
      if (v == r.currentValue) current = static_cast<int>(items.size());
      items.push_back({Q(text), Q(v), n});
    }
    // The first item added becomes the current one unless the value is listed.
    if (current < 0 && !items.empty()) current = 0;
    // A list that already holds these items keeps them: refilling it would repaint the combo
    // and give the same list.
    bool same = combo->count() == static_cast<int>(items.size());
    for (int i = 0; same && i < combo->count(); ++i) {
      const TComboItem &item = items[static_cast<std::size_t>(i)];
      same = combo->itemText(i) == item.text &&
             combo->itemData(i, kValueNumberRole) == QVariant(item.number) &&
             combo->itemData(i, kAttributeRole) == QVariant(a) &&
             combo->itemData(i, kValueTextRole) == QVariant(item.value);
    }
    if (!same) {
      combo->clear();
      for (const TComboItem &item : items) {
        combo->addItem(item.text);
        const int added = combo->count() - 1;
        combo->setItemData(added, item.number, kValueNumberRole);
        combo->setItemData(added, a, kAttributeRole);
        combo->setItemData(added, item.value, kValueTextRole);
        // The catalogue's text, whole and as it stands.
        if (!item.text.trimmed().isEmpty())
          combo->setItemData(added, platform::PlainToolTip(item.text), Qt::ToolTipRole);
      }
    }
    // Set only when it differs, which spares a needless repaint of the combo.
    if (combo->currentIndex() != current) combo->setCurrentIndex(current);
    // The signals are blocked while the list fills.
    if (auto *valueCombo = qobject_cast<TValueCombo *>(combo)) valueCombo->ShowCurrentItemToolTip();
  }
}

// ---- group trees

void TAttributeControls::ScrollElementPanel() {
  // Without an element index of at least 1, the element tree keeps its scroll position.
  if (!window_.ElementScrollIndex || *window_.ElementScrollIndex < 1) return;
  QScrollArea *box = PP[2];
  const std::int32_t branch = window_.SelectedBranch ? *window_.SelectedBranch : -1;
  // Branch 1 scrolls to the top; otherwise each index scrolls 8 pixels. Example: index 7 scrolls
  // to 56.
  box->verticalScrollBar()->setValue(branch == 1 ? 0 : *window_.ElementScrollIndex * 8);
  box->update();
}

void TAttributeControls::TT1MouseDown(QTreeWidget *tree, QTreeWidgetItem *node) {
  const int g = TreeIndex(tree);
  if (g < 0 || !node) return;
  const QVariant index = node->data(0, kRecordRole);
  if (!index.isValid() || index.toInt() < 0 || index.toInt() >= static_cast<int>(records_.size())) return;
  const TAttributeControlRecord &record = records_[static_cast<std::size_t>(index.toInt())];
  // A sub-group's node brings its page to the front of the stack.
  if (record.TabSheet) PG[static_cast<std::size_t>(g)]->setCurrentWidget(record.TabSheet);
  const int position = tree->indexOfTopLevelItem(node);
  // The second group's nodes are branches, numbered from 1 by their position. The handler returns
  // before the element panel is scrolled.
  if (g == 1) {
    if (window_.RedrawScene) window_.RedrawScene();
    if (window_.SelectedBranch) *window_.SelectedBranch = position + 1;
    return;
  }
  if (g == 2 && window_.SelectedElementGroup) *window_.SelectedElementGroup = position + 1;
  ScrollElementPanel();
}

void TAttributeControls::TT1Change(QTreeWidget *tree, QTreeWidgetItem *node) {
  const int g = TreeIndex(tree);
  // Disabled nodes are ignored, so a branch that is filtered out cannot be chosen.
  if (g < 0 || !node || !(node->flags() & Qt::ItemIsEnabled)) return;
  const QVariant index = node->data(0, kRecordRole);
  if (!index.isValid() || index.toInt() < 0 || index.toInt() >= static_cast<int>(records_.size())) return;
  const TAttributeControlRecord &record = records_[static_cast<std::size_t>(index.toInt())];
  if (record.TabSheet) PG[static_cast<std::size_t>(g)]->setCurrentWidget(record.TabSheet);
  const int position = tree->indexOfTopLevelItem(node);
  if (g == 1) {
    if (window_.HighlightBranch) window_.HighlightBranch(position + 1);
    if (window_.RedrawScene) window_.RedrawScene();
    if (window_.SelectedBranch) *window_.SelectedBranch = position + 1;
    if (window_.MessageTarget) PostConfiguratorMessage(window_.MessageTarget, kCodeFollowSelection);
    // The element nodes' states depend on the branch just chosen, so the element tree is redrawn
    // before it scrolls.
    RepaintTree(TT[2]);
    ScrollElementPanel();
  } else if (g == 2 && window_.SelectedElementGroup) {
    *window_.SelectedElementGroup = position + 1;
  }
}

// ---- information dialog and line picture

void TAttributeControls::CheckInformationDialog() {
  // Either attribute missing means no dialog.
  const int mounting = config::FindAttribute("MONTAGGIO");
  const int group = config::FindAttribute("GE02");
  if (mounting < 1 || group < 1) return;
  // The dialog shows only for mounting "INPV" with GE02 set, and at most once while
  // infoDialogShown_ stays set; nothing in this file clears it.
  if (T().Attribute(mounting).currentValue != "INPV" || T().Attribute(group).currentValue == "N_A" ||
      infoDialogShown_)
    return;
  infoDialogShown_ = true;
  if (window_.ShowInformationDialog) window_.ShowInformationDialog();
}

void TAttributeControls::ShowLinePicture(const std::string &value) {
  QImage picture;
  const std::filesystem::path folder =
      platform::ResolveWinPath(core::ProgramSettings().Drawings, platform::DataHome()) / "LINEA";
  // Only a plain file name that joins inside the folder is loaded. Example: "ABC" reads "ABC.jpg"
  // from the LINEA subfolder of the drawings folder. Anything else leaves the picture empty.
  if (platform::IsPlainFileName(value)) {
    if (const auto file = platform::SafeJoin(folder, value + ".jpg"))
      if (!photometry::LoadImageFile(*file, picture))
        core::LogLine("Product-line picture not loaded: " + file->string());
  }
  // An empty or failed image is shown and passed to the callback as well, so a picture from an
  // earlier line does not remain.
  ShowPicture(imgGenerali, picture);
  if (window_.LinePictureLoaded) window_.LinePictureLoaded(picture);
}

} // namespace fendrel::ui
