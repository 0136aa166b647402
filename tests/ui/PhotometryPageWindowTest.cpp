// The main window's photometry page on the demo catalogue: the angle and photometry lists, the
// check that a listed photometry's curve can be read, the diagram of the selected photometry
// turned as the first light source aims, and the enabled state of the export commands.
#include "config/AggregateTables.h"
#include "config/ElementTransforms.h"
#include "config/GenerationLoop.h"
#include "core/FormatFloat.h"
#include "core/TextLookup.h"
#include "db/Cmdb.h"
#include "db/K9Table.h"
#include "graphics/kernel/GrState.h"
#include "graphics/kernel/GrTransforms.h"
#include "graphics/painter/StatusMessages.h"
#include "photometry/CurveLoading.h"
#include "photometry/DMFoto.h"
#include "photometry/InstanceStore.h"
#include "photometry/painting/PolarDiagram.h"
#include "platform/qt/PlainText.h"
#include "ui/ConfiguratorImages.h"
#include "ui/MainWindowDemo.h"
#include "ui/PhotometryPage.h"
#include "ui/SchedaCatalogo.h"
#include "ui/widgets/StatusBar.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace fendrel;

namespace {

config::TAggregateTables &T() { return config::Aggregate(); }

class PhotometryPageOnDemo : public ::testing::Test {
protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(demo.Open(home.Path(), 0, error)) << error;
    window = std::make_unique<ui::TSchedaCatalogo>();
    ASSERT_TRUE(T().Allocated());
    ASSERT_EQ(T().Header().name, "FEN24RB");
    Timer()->stop();
    config::GenerationError = false;
    main = T().FindPhotometryIndexed("PH_MAIN");
    arm = T().FindPhotometryIndexed("PH_ARM");
    ASSERT_GE(main, 1);
    ASSERT_GE(arm, 1);
  }
  void TearDown() override {
    window.reset();
    demo.Close();
  }

  QComboBox *Photometries() const { return window->findChild<QComboBox *>("cbFotometriche"); }
  QTimer *Timer() const { return window->findChild<QTimer *>("tmDisegna"); }
  QWidget *PaintBox() const { return window->findChild<QWidget *>("PaintFotometrica"); }
  bool ExportsEnabled() const {
    const bool button = window->findChild<QPushButton *>("btOk")->isEnabled();
    EXPECT_EQ(window->Action("muUsainDIALux")->isEnabled(), button);
    EXPECT_EQ(window->Action("muSalvafileDIALux")->isEnabled(), button);
    return button;
  }
  // The arm's photometry by its default file alone: without the one row its tuple formula
  // needs, the formula does not run and the default stands.
  void ArmCurve(const char *file) {
    T().Photometry(arm).tupleCount = 0;
    T().Photometry(arm).defaultFile = file;
  }
  // The main photometry with one tuple naming the curve file, chosen without a formula.
  config::PhotometricTupleRecord &MainWithOneTuple(const char *file) {
    config::PhotometricTupleRecord &p = T().Photometry(main);
    p.formulaFlag = 0;
    p.attributeCount = 0;
    p.tupleCount = 1;
    p.tuples[0].file = file;
    return p;
  }
  QStringList Items() const {
    QStringList items;
    for (int i = 0; i < Photometries()->count(); ++i)
      items << Photometries()->itemText(i);
    return items;
  }

  test::TempDir home;
  test::TMainWindowDemo demo;
  std::unique_ptr<ui::TSchedaCatalogo> window;
  int main = 0, arm = 0;
};

TEST_F(PhotometryPageOnDemo, TheAngleListHoldsEveryAngleInOrderWithItsRange) {
  const int tilt = 1, spare = 3;
  ASSERT_EQ(T().counts.angleCount, 4);
  ASSERT_EQ(T().Angle(tilt).name, "TILT");
  T().Angle(spare).outputMin = 90; // a reversed range is shown the right way round
  T().Angle(spare).outputMax = 0;
  for (int changed : {1, 0}) {
    SCOPED_TRACE(changed);
    window->TestHooks().Composition().AggregateChanged = static_cast<std::uint8_t>(changed);
    T().Angle(tilt).defaultValue = 0;
    config::SetAngleValue(tilt, 12.34567);
    window->RefreshAnglesAndPhotometries();
    QTreeWidget *angles = window->AngleListView();
    ASSERT_EQ(angles->topLevelItemCount(), 3);
    ASSERT_EQ(angles->columnCount(), 4);
    EXPECT_EQ(angles->headerItem()->text(0).toStdString(), core::TradText(2005));
    EXPECT_EQ(angles->headerItem()->text(1).toStdString(), core::TradText(70204));
    EXPECT_EQ(angles->headerItem()->text(2), "Min");
    EXPECT_EQ(angles->headerItem()->text(3), "Max");
    const int images[] = {2, 1, 0}; // elevation, azimuth, generic
    for (int a = 1; a <= 3; ++a) {
      const QTreeWidgetItem *item = angles->topLevelItem(a - 1);
      EXPECT_EQ(item->data(0, ui::kAngleNumberRole).toInt(), a);
      EXPECT_EQ(ui::ItemImage(item), images[a - 1]);
      EXPECT_EQ(ui::ItemStateImage(item), ui::kStateFree);
      EXPECT_FALSE(item->text(0).isEmpty());
    }
    // The default while the aggregate is new, the current value afterwards, as "0.###".
    const double value = changed ? 0.0 : 12.34567;
    EXPECT_EQ(angles->topLevelItem(0)->text(1).toStdString(),
              core::FormatFloat("0.###", config::MapAngleValue(tilt, value)));
    EXPECT_DOUBLE_EQ(T().Angle(tilt).rotations[0].angle, value);
    EXPECT_EQ(angles->topLevelItem(2)->text(2), "0");
    EXPECT_EQ(angles->topLevelItem(2)->text(3), "90");
  }
}

// A refresh that finds the same angles and photometries leaves both lists as they are; what
// changed since shows at the next refresh: a longer angle name widens its column, another
// photometry code renews the photometry list.
TEST_F(PhotometryPageOnDemo, ARefreshKeepsTheSameListsAndShowsWhatChanged) {
  window->RefreshAnglesAndPhotometries();
  QTreeWidget *angles = window->AngleListView();
  QComboBox *photometries = Photometries();
  ASSERT_GE(photometries->count(), 1);
  const int nameWidth = angles->columnWidth(0);
  int photometryRefills = 0;
  QObject::connect(photometries->model(), &QAbstractItemModel::rowsRemoved, [&] { ++photometryRefills; });
  QObject::connect(photometries->model(), &QAbstractItemModel::modelReset, [&] { ++photometryRefills; });
  window->RefreshAnglesAndPhotometries();
  EXPECT_EQ(photometryRefills, 0);
  EXPECT_EQ(angles->columnWidth(0), nameWidth);

  const struct {
    const char *what;
    std::function<void()> change;
    std::function<void()> check;
  } cases[] = {
      {"a longer angle name", [&] { T().Angle(1).name = std::string(60, 'W'); },
       [&] { EXPECT_GT(angles->columnWidth(0), nameWidth); }},
      {"another photometry description",
       [&] {
         T().Photometry(arm).description = "Renamed arm";
         T().Photometry(arm).descriptionTextId = 0;
       },
       [&] {
         EXPECT_GE(photometryRefills, 1);
         ASSERT_GE(photometries->count(), 1);
         EXPECT_TRUE(
             photometries->itemText(photometries->count() - 1).endsWith(QStringLiteral("Renamed arm")));
         EXPECT_EQ(photometries->currentIndex(), photometries->count() - 1);
       }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    T().Angle(1).descriptionTextId = 0;
    c.change();
    window->RefreshAnglesAndPhotometries();
    c.check();
  }
}

TEST_F(PhotometryPageOnDemo, APhotometryMatchingTwoEntriesIsListedTwice) {
  // The main photometry's tuple formula runs for both active light sources: two entries.
  window->RefreshAnglesAndPhotometries();
  const QStringList items = Items();
  ASSERT_EQ(items.size(), 3) << items.join(" | ").toStdString();
  EXPECT_EQ(window->Composition().PhotometryCount, 3);
  const std::string mainCode = T().Photometry(main).currentCode;
  EXPECT_EQ(items[0], items[1]);
  EXPECT_TRUE(items[0].startsWith(QString::fromStdString(mainCode + " : ").left(15)));
  EXPECT_TRUE(items[2].startsWith(QString::fromStdString(T().Photometry(arm).currentCode + " : ").left(15)));
  EXPECT_FALSE(config::GenerationError);
  // The list ends on the last photometry listed, whose page is drawn.
  EXPECT_EQ(Photometries()->currentIndex(), Photometries()->findText(items[2]));
  EXPECT_EQ(window->Composition().CurrentPhotometryCode, T().Photometry(arm).currentCode);
  EXPECT_EQ(window->Composition().PhotometryShown, 1);
}

TEST_F(PhotometryPageOnDemo, TheCheckFindsACurveUnderEitherSuffix) {
  struct TCase {
    const char *code;
    bool interior, exterior;
  } cases[] = {
      {"FN24O840", true, true}, // the code itself
      {"FN24D840", true, true}, // only with "_I": the first suffix inside, the second outside
      {"FN24E840", true, true}, // only with "_E": the second suffix inside, the first outside
      {"FN24EXT", true, true},  // a curve of the exterior photometry table
      {"FN24D840_E", false, false}, {"NOPE", false, false}, {"", false, false},
  };
  for (const TCase &c : cases) {
    T().Header().compositionType = 0;
    EXPECT_EQ(window->CanLoadPhotometry(c.code, -1.0, -1.0, -1.0), c.interior) << c.code;
    T().Header().compositionType = 1;
    EXPECT_EQ(window->CanLoadPhotometry(c.code, -1.0, -1.0, -1.0), c.exterior) << c.code;
  }
  T().Header().compositionType = 0;
  EXPECT_FALSE(config::GenerationError);
}

TEST_F(PhotometryPageOnDemo, AnUnreadablePhotometrySetsTheErrorShows3821AndDisablesTheExports) {
  // A curve found only with "_E" on an interior aggregate: listed, readable, drawn.
  ArmCurve("FN24E840");
  window->RefreshAnglesAndPhotometries();
  EXPECT_FALSE(config::GenerationError);
  EXPECT_EQ(window->Composition().CurrentPhotometryCode, "FN24E840");
  EXPECT_EQ(window->Composition().PhotometryShown, 1);
  EXPECT_TRUE(ExportsEnabled());

  ArmCurve("NOPE");
  window->RefreshAnglesAndPhotometries();
  EXPECT_TRUE(config::GenerationError);
  EXPECT_EQ(config::GenerationMessage, core::TradText(3821));
  auto *bar = window->findChild<ui::TStatusBar *>();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->PanelText(3), core::TradText(3821));
  EXPECT_EQ(window->Composition().CurrentPhotometryCode, "NOPE");
  EXPECT_EQ(window->Composition().PhotometryShown, 0);
  EXPECT_FALSE(ExportsEnabled());

  // While the error stands the list stays empty and the count as it was.
  window->RefreshAnglesAndPhotometries();
  EXPECT_EQ(Photometries()->count(), 0);
  EXPECT_EQ(window->Composition().PhotometryCount, 3);
  EXPECT_TRUE(window->Composition().CurrentPhotometryCode.empty());
  EXPECT_FALSE(ExportsEnabled());
}

// The export button says where it sends; while a configuration error keeps it off, its tool
// tip keeps the reason the status line shows for five seconds only.
TEST_F(PhotometryPageOnDemo, TheExportButtonSaysWhereItSendsAndWhyItIsOff) {
  auto *button = window->findChild<QPushButton *>("btOk");
  const auto hint = [&] { return platform::PlainToolTipText(button->toolTip()).toStdString(); };
  ASSERT_FALSE(core::TradText(204032).empty());
  window->RefreshAnglesAndPhotometries();
  ASSERT_TRUE(ExportsEnabled());
  EXPECT_EQ(hint(), core::TradText(204032));

  ArmCurve("NOPE");
  window->RefreshAnglesAndPhotometries();
  ASSERT_FALSE(ExportsEnabled());
  EXPECT_EQ(hint(), core::TradText(204032) + "\n" + core::TradText(3821));
  // Cleared with the status line, the reason stays on the button.
  graphics::ClearStatusMessage(nullptr, window.get());
  EXPECT_EQ(window->findChild<ui::TStatusBar *>()->PanelText(3), "");
  EXPECT_EQ(hint(), core::TradText(204032) + "\n" + core::TradText(3821));
  // Off only while a redraw is pending: no reason to give.
  config::GenerationError = false;
  window->SetExportCommandsEnabled(false);
  EXPECT_EQ(hint(), core::TradText(204032));
}

TEST_F(PhotometryPageOnDemo, ExportCommandsFollowTheTruthTable) {
  const int sourceTable = T().counts.sourceCount;
  struct TCase {
    const char *name;
    bool pending, error;
    int table, photometries, sources;
    bool shown;
    const char *code;
    bool enabled;
  } cases[] = {
      {"redraw pending", true, false, 1, 0, 0, true, "", false},
      {"configuration error", false, true, 3, 1, 1, true, "P1", false},
      {"no light source", false, false, 1, 2, 0, false, "P1", true},
      {"counts equal, shown", false, false, 3, 2, 2, true, "P1", true},
      {"counts equal, not shown", false, false, 3, 2, 2, false, "P1", false},
      {"counts equal, none listed", false, false, 3, 0, 0, false, "", true},
      {"counts differ, NONE", false, false, 3, 1, 2, false, "NONE", true},
      {"counts differ, shown", false, false, 3, 1, 2, true, "P1", true},
      {"counts differ, not shown", false, false, 3, 1, 2, false, "P1", false},
  };
  for (const TCase &c : cases) {
    if (c.pending)
      Timer()->start();
    else
      Timer()->stop();
    config::GenerationError = c.error;
    T().counts.sourceCount = c.table;
    window->TestHooks().Composition().PhotometryCount = c.photometries;
    window->TestHooks().Composition().SourceCount = c.sources;
    window->TestHooks().Composition().PhotometryShown = c.shown ? 1 : 0;
    window->TestHooks().Composition().CurrentPhotometryCode = c.code;
    window->UpdateExportCommands();
    EXPECT_EQ(ExportsEnabled(), c.enabled) << c.name;
  }
  Timer()->stop();
  T().counts.sourceCount = sourceTable;
}

// The diagram the page should show: the curve drawn as the page draws it, at the given angles.
QImage Diagram(const std::string &code, double rotation, double tilt) {
  class TImageControl : public QObject, public graphics::IGrControl {
  public:
    graphics::TGrRect GrClientRect() const override { return {0, 0, 147, 147}; }
    graphics::TGrPoint GrClientOrigin() const override { return {}; }
    void GrRequestRepaint() override {}
    QObject *GrControlObject() override { return this; }
  } control;
  QImage image(148, 148, QImage::Format_RGB32);
  image.fill(Qt::black);
  photometry::TPolarDiagramOptions o;
  o.angleLabels = o.ringLabels = o.legendTexts = o.legendSwatches = false;
  o.diagramColor = 0;
  o.backgroundColor = 240 + 251 * 256 + 255 * 65536;
  o.rotation = rotation;
  o.tilt = tilt;
  const int target = graphics::GrGetOutputTarget();
  graphics::GrSetOutputTarget(graphics::GrScreen);
  QPainter *canvas = graphics::GrTargetCanvas();
  graphics::IGrControl *screen = graphics::GrScreenControl();
  {
    QPainter painter(&image);
    int plane = 0;
    double maximum = 0;
    if (!photometry::PaintPolarDiagram(code, &painter, &control, false, plane, maximum, o)) {
      EXPECT_TRUE(photometry::PaintPolarDiagram(code, &painter, &control, true, plane, maximum, o));
    }
  }
  graphics::GrSelectCanvas(canvas, screen);
  graphics::GrSetOutputTarget(target);
  return image;
}

TEST_F(PhotometryPageOnDemo, TheDiagramTurnsAsTheFirstSourceAims) {
  // The main photometry's one tuple carries the rotation and tilt; the first source's own
  // angles add to them.
  config::PhotometricTupleRecord &p = MainWithOneTuple("FN24O840");
  photometry::TLuminaireInstance instance;
  photometry::InstInitFromAggregate(instance);
  ASSERT_GE(instance.sourceCount, 1);
  const auto &source = instance.sources[0];
  struct TCase {
    double rotation, tilt, drawnRotation, drawnTilt;
  } cases[] = {{-30, 19.5, 330, 0}, {370, -25, 10, -25}, {730, 0, 370, 0}};
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.rotation);
    p.tuples[0].coefficients = {1.0, c.rotation - source.azimuth - source.roll, c.tilt - source.tilt};
    window->RefreshAnglesAndPhotometries();
    QComboBox *list = Photometries();
    ASSERT_GE(list->count(), 2);
    list->setCurrentIndex(list->count() - 1);
    list->setCurrentIndex(0); // the change of the list paints the page
    EXPECT_EQ(window->Composition().CurrentPhotometryCode, "FN24O840");
    EXPECT_EQ(window->Composition().PhotometryShown, 1);
    EXPECT_EQ(PaintBox()->toolTip(), list->itemText(0));
    const QImage shown = PaintBox()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage expected = Diagram("FN24O840", c.drawnRotation, c.drawnTilt);
    EXPECT_EQ(shown, expected);
    // Drawn on the page's background (palette 7) with the curves in black.
    EXPECT_EQ(shown.pixelColor(1, 1), QColor(240, 251, 255));
    bool black = false;
    for (int x = 0; x < shown.width() && !black; ++x)
      for (int y = 0; y < shown.height() && !black; ++y)
        black = shown.pixelColor(x, y) == QColor(Qt::black);
    EXPECT_TRUE(black);
    if (c.tilt != c.drawnTilt) {
      EXPECT_NE(expected, Diagram("FN24O840", c.drawnRotation, c.tilt));
    }
  }
}

TEST_F(PhotometryPageOnDemo, AnEditedCurveIsPaintedOnceTheLoadedCurvesAreForgotten) {
  // The page keeps its picture while the curves it was painted from stay loaded; a section
  // row written back forgets them, and the next paint shows the curve as it now is.
  MainWithOneTuple("FN24O840");
  window->RefreshAnglesAndPhotometries();
  Photometries()->setCurrentIndex(0);
  ASSERT_EQ(window->Composition().CurrentPhotometryCode, "FN24O840");
  ASSERT_EQ(window->Composition().PhotometryShown, 1);
  const auto shown = [this] { return PaintBox()->grab().toImage().convertToFormat(QImage::Format_RGB32); };
  const QImage before = shown();
  {
    // Every plane of FN24O840 is written back with the values of its C0 plane, through the
    // table the curves are read from: the C90 curve turns into C0's.
    db::TK9Table &sections = photometry::DMFoto()->dbSezi;
    db::Cmdb_SetRange(sections, {db::TValue(std::int64_t{1})}, {db::TValue(std::int64_t{1})});
    sections.First();
    ASSERT_FALSE(sections.Eof());
    const db::TValue c0 = sections.FieldByName("Dati").Value();
    for (; !sections.Eof(); sections.Next()) {
      sections.Edit();
      sections.FieldByName("Dati").SetValue(c0);
      sections.Post();
    }
    db::Cmdb_CancelRange(sections);
  }
  window->PaintPhotometryPage();
  EXPECT_EQ(shown(), before) << "the loaded curves stay until they are forgotten";
  photometry::ForgetLoadedCurves();
  window->PaintPhotometryPage();
  EXPECT_EQ(window->Composition().PhotometryShown, 1);
  const QImage after = shown();
  EXPECT_NE(after, before);
}

TEST_F(PhotometryPageOnDemo, NothingSelectedLeavesTheBoxBlackAndNoCode) {
  window->RefreshAnglesAndPhotometries();
  ASSERT_GT(Photometries()->count(), 0);
  Photometries()->clear();
  window->PaintPhotometryPage();
  EXPECT_TRUE(window->Composition().CurrentPhotometryCode.empty());
  EXPECT_EQ(window->Composition().PhotometryShown, 0);
  EXPECT_TRUE(PaintBox()->toolTip().isEmpty());
  const QImage shown = PaintBox()->grab().toImage();
  EXPECT_EQ(shown.pixelColor(74, 74), QColor(Qt::black));
}

} // namespace
