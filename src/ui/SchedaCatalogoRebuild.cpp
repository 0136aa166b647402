// The main window's composition rebuild: message 202 and the redraw timer rebuild the 3-D
// scene, the angle, photometry and light-source lists, the technical description, the code
// parts, the result tabs and the attribute controls from the current generation. Also the
// light-source list, the product pictures, the result tabs and the insertion tests on the
// attribute tree that decide where the scene's insertion points go.
#include "config/AggregateTables.h"
#include "config/ElementGroups.h"
#include "config/ElementTransforms.h"
#include "config/EnablingRules.h"
#include "config/ModelOperations.h"
#include "config/PartList.h"
#include "config/SourceCalcMemo.h"
#include "config/TechnicalDescriptions.h"
#include "core/Guarded.h"
#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "core/TextLookup.h"
#include "graphics/geometry/Matrices.h"
#include "graphics/geometry/Vectors.h"
#include "graphics/painter/StatusMessages.h"
#include "graphics/panels/DrawPanel.h"
#include "photometry/painting/ProductPictures.h"
#include "platform/PathMemo.h"
#include "scene3d/DrivePanel.h"
#include "scene3d/model/CompiledDrawingCache.h"
#include "scene3d/model/OJO.h"
#include "ui/CompositionRebuild.h"
#include "ui/ConfiguratorImages.h"
#include "ui/SchedaCatalogo.h"
#include "ui/ShownPicture.h"
#include "ui/widgets/MenuMnemonics.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QScopeGuard>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <exception>
#include <optional>
#include <string>

namespace fendrel::ui {

namespace {

// Texts by number.
constexpr int kDrawingMissingText = 3761;   // "Drawing file missing:"
constexpr int kSourceText = 12104;          // "Source", before the source's number
constexpr int kConfiguratorTabText = 90730; // "Configurator": the first tab

using geometry::MATH_MatrixMultiplyAffine;
using geometry::MATH_TransformPointRec;
using geometry::TMatrix4;
using geometry::TVector3;

TVector3 Plus(const TVector3 &a, double k, const TVector3 &b) {
  return {a.x + k * b.x, a.y + k * b.y, a.z + k * b.z};
}

} // namespace

void TSchedaCatalogo::RebuildComposition() {
  const TRoadStageScope stage(testHooks_.roadStages, TRoadStage::ModelAndLists);
  // The drawings, their compiled files and the line picture are found once per rebuild, and a
  // symbol placed many times is checked and read once.
  const platform::TPathMemoScope paths;
  const scene3d::TSymbolDrawingScope symbolDrawings;
  // The rebuild changes no value: each light source's formula runs once, not once per
  // photometric tuple and list.
  const config::TSourceCalcMemoScope sources;
  const auto failed = [this](const std::string &why) {
    core::LogLine("RebuildComposition: " + why);
    // Until a build of the controls has shown the working area, the window says "Please
    // wait...": a rebuild that fails there ends the start, with the reason.
    if (!workingAreaShown_) {
      config::TAggregateTables &tables = config::Aggregate();
      EndFailedStart(platform::TReason(kCompositionNotBuiltReason,
                                       {tables.Allocated() ? tables.Header().name : std::string(), why}));
    }
  };
  try {
    if (testHooks_.rebuildComposition) testHooks_.rebuildComposition();
    RebuildScene();
  } catch (const std::exception &e) {
    failed(e.what());
  } catch (...) {
    failed("unknown error");
  }
}

void TSchedaCatalogo::RebuildScene() {
  scene3d::TOJO *scene = GlTjSimb ? GlTjSimb->TJComp() : nullptr;
  // The 3-D view is asked for a paint, not painted: the requests of the rebuild (the empty
  // scene, then the new one) and of the controls become one paint of the new scene when the
  // event loop next turns, or in a repaint made before that.
  const auto redraw = [this] {
    if (BvdSimb && BvdSimb->GLPanel()) BvdSimb->GLPanel()->update();
  };
  // 1. An empty scene and empty code parts.
  if (scene) {
    const TRoadStageScope stage(testHooks_.roadStages, TRoadStage::Scene);
    scene->ClearScene();
  }
  redraw();
  composition_.BodyCode.clear();
  composition_.LineValue.clear();
  composition_.BodyKindCode.clear();

  // 2. Nothing to build without an aggregate or its attributes.
  config::TAggregateTables &tables = config::Aggregate();
  if (!scene || !tables.Allocated() || tables.Header().name.empty() || tables.counts.attributeCount <= 1)
    return;
  config::AggregateHeader &header = tables.Header();

  std::optional<TRoadStageScope> sceneStage(std::in_place, testHooks_.roadStages, TRoadStage::Scene);
  // 3. The placement matrix takes the aggregate's reference point to the origin.
  int firstSymbol = -1;
  const TMatrix4 M1 =
      MATH_MatrixMultiplyAffine(geometry::MATH_TranslateNegMatrix(header.centre), geometry::IdentityMatrix4);
  const TMatrix4 M2 = geometry::IdentityMatrix4;
  header.elementFlags = 0;

  // 4. The angles' values and the lists. The photometry page waits for step 7, which paints
  // it after the scene has placed the light sources its diagram turns with; should the scene
  // fail on the way, the page follows the lists as they are.
  {
    const TRoadStageScope lists(testHooks_.roadStages, TRoadStage::ModelAndLists);
    RefreshAnglesAndPhotometries(false);
  }
  bool pageWaits = true;
  const auto pageOnFailure = qScopeGuard([this, &pageWaits] {
    if (!pageWaits) return;
    core::Guarded("RebuildScene", [this] {
      PaintPhotometryPage();
      UpdateExportCommands();
    });
  });

  // 5. Sources, hooks and angles start unused.
  const int sourceCount = std::min(tables.counts.sourceCount, config::kMaxSources + 1);
  const int hookCount = std::min(tables.counts.hookCount, config::kMaxHooks + 1);
  const int angleCount = std::min(tables.counts.angleCount, config::kMaxAngles + 1);
  const int elementCount = std::min(tables.counts.elementCount, config::kMaxElements + 1);
  for (int s = 1; s < sourceCount; ++s)
    tables.Source(s).active = 0;
  for (int h = 1; h < hookCount; ++h)
    tables.Hook(h).active = 0;
  for (int a = 1; a < angleCount; ++a)
    composition_.AngleInUse[static_cast<std::size_t>(a - 1)] = 0;

  // 6. One symbol per enabled element, with its sources' markers and its hooks.
  const std::string symbolFolder = core::ProgramSettings().Symbols;
  TElementColour colour;
  const TElementColour *previousColour = nullptr;
  for (int e = 1; e < elementCount; ++e) {
    if (!config::EvaluateElementEnabling(e)) continue;
    config::ElementRecord &element = tables.Element(e);
    TMatrix4 W = geometry::IdentityMatrix4, R = geometry::IdentityMatrix4;
    config::ElementMatrices(e, W, R);
    for (const config::TAngleAction &action : tables.AngleActionsOf(e))
      if (action.angle < angleCount) composition_.AngleInUse[static_cast<std::size_t>(action.angle - 1)] = 1;
    W = MATH_MatrixMultiplyAffine(W, M1);
    R = MATH_MatrixMultiplyAffine(R, M2);

    const int colourIndex = ElementColourIndex(element, tables.counts.attributeCount,
                                               [&tables](int a) { return tables.Attribute(a).color; });
    header.elementFlags = ApplyElementFlags(header.elementFlags, element.flags);
    colour = ElementPaletteColour(colourIndex, previousColour);
    previousColour = &colour;

    const std::string drawing = ElementDrawingName(element.file);
    if (!IsDummyDrawing(drawing)) {
      const int symbol =
          scene->AddSymbol(scene3d::kDrawingSymbol, symbolFolder, symbolFolder, drawing, e, e,
                           static_cast<std::uint8_t>(colour.R), static_cast<std::uint8_t>(colour.G),
                           static_cast<std::uint8_t>(colour.B), 255, W, &element, true);
      if (symbol < 0) {
        graphics::ShowTimedStatusMessage(this, core::TradText(kDrawingMissingText),
                                         [this](QTimer *timer) { StatusTimerElapsed(timer); });
        continue;
      }
      if (firstSymbol == -1) firstSymbol = symbol;
    }

    for (int s = 1; s < sourceCount; ++s) {
      if (!config::SourceActiveOnElement(s, e)) continue;
      config::SourceRecord &source = tables.Source(s);
      source.active = 1;
      source.worldPosition = MATH_TransformPointRec(source.position, W);
      source.worldAim = MATH_TransformPointRec(Plus(source.position, 150.0, source.direction), W);
      scene->AddSourceMarker(-1, true, source.worldPosition.x, source.worldPosition.y, source.worldPosition.z,
                             0, firstSymbol, &source);
    }
    for (int h = 1; h < hookCount; ++h) {
      config::HookRecord &hook = tables.Hook(h);
      if (hook.element != e) continue;
      hook.active = 1;
      hook.worldPoint1 = MATH_TransformPointRec(hook.point1, W);
      hook.worldPoint2 = MATH_TransformPointRec(hook.point2, W);
      const THookSceneArgs args = HookSceneArgs(hook);
      scene->AddHook(-1, args.kind, args.hookClass, -1, firstSymbol, W, R, hook.point1, hook.point2,
                     hook.axisA, hook.axisB, hook.spacing, args.count, h);
    }
  }

  sceneStage.reset();

  // 7, 8.
  pageWaits = false;
  RefreshAnglesAndPhotometries();
  auto &groups = config::ElementGroupList();
  if (!groups) groups = std::make_unique<config::TElementGroupList>();
  config::FreeRecordList(*groups);
  config::BuildElementGroupList(*groups);

  // 9. Only the angles that act on an enabled element stay listed.
  PruneAngleList(*ltViewAngoli, angleCount, composition_.AngleInUse);

  // 10. The technical description.
  config::TValueIndexes indexes{};
  config::GetAttributeValueIndexes(indexes);
  bool describedAgain = false;
  config::ShowTechnicalDescription(
      header.name, false, indexes, [this, &describedAgain](const std::vector<std::string> &lines) {
        // Only the lines that differ change: the others, and the list's scroll bars while it
        // keeps its length, are not painted again.
        const int count = static_cast<int>(lines.size());
        while (ltDescrizione->count() > count) {
          delete ltDescrizione->takeItem(ltDescrizione->count() - 1);
          describedAgain = true;
        }
        for (int i = 0; i < count; ++i) {
          const QString line = QString::fromStdString(lines[static_cast<std::size_t>(i)]);
          if (i == ltDescrizione->count()) {
            ltDescrizione->addItem(line);
            describedAgain = true;
          } else if (QListWidgetItem *item = ltDescrizione->item(i); item->text() != line) {
            item->setText(line);
            describedAgain = true;
          }
        }
      });
  const QString descriptionFont = ltDescrizione->font().toString();
  if (describedAgain || descriptionFont != descriptionFittedFont_) {
    FitListBoxHorizontalExtent(ltDescrizione);
    descriptionFittedFont_ = descriptionFont;
  }

  // 11. The product code's parts and the line.
  std::string body, kind, lamp;
  if (config::ProductCodeParts(indexes, body, kind, lamp)) {
    composition_.BodyCode = body;
    composition_.BodyKindCode = kind;
  }
  config::CurrentLineValue(composition_.LineValue);

  // 12, 13. The insertion points.
  sceneStage.emplace(testHooks_.roadStages, TRoadStage::Scene);
  if (IsGroundInsertion()) scene->SuggestInsertionPoint(1);
  double xmin = 0, ymin = 0, zmin = 0, xmax = 0, ymax = 0, zmax = 0;
  if (IsRaisedInsertion() && scene->GetSceneExtents(xmin, ymin, zmin, xmax, ymax, zmax)) {
    const double z = RaisedInsertionHeight(zmin, IsFrameInsertion());
    for (int n = 1; n <= 5; ++n)
      scene->SetInsertionPointCoordinate(n, 2, z);
    scene->SuggestInsertionPoint(5);
  }

  sceneStage.reset();

  // 14 - 17.
  RefreshSourceList();
  redraw();
  UpdateExportCommands();
  if (QTreeWidgetItem *selected = ltViewValori->currentItem();
      selected && selected->isSelected() && ItemStateImage(selected) == kStateSelected)
    ltViewValori->scrollToItem(selected);
  BuildResultTabs();
  IntControlCreate();
}

void TSchedaCatalogo::RefreshSourceList() {
  composition_.SourceCount = 0;
  cbSorgenti->clear();
  config::TAggregateTables &tables = config::Aggregate();
  if (tables.Allocated()) {
    const int sourceCount = std::min(tables.counts.sourceCount, config::kMaxSources + 1);
    for (int s = 1; s < sourceCount; ++s) {
      if (!tables.Source(s).active) continue;
      cbSorgenti->addItem(QString::fromStdString(core::TradText(kSourceText) + " " + std::to_string(s)));
      ++composition_.SourceCount;
    }
  }
  if (composition_.SourceCount > 0) cbSorgenti->setCurrentIndex(0);
  // The combo only carries the list; neither it nor the aiming button shows.
  sbPunta->hide();
  cbSorgenti->hide();
}

void TSchedaCatalogo::UpdateProductPictures() {
  const TRoadStageScope stage(testHooks_.roadStages, TRoadStage::PicturesAndDiagram);
  std::string photoName, drawingName;
  QImage photo, drawing;
  const bool loadPhoto = CheckFotografia->isChecked(), loadDrawing = CheckDisegno->isChecked();
  photometry::LoadProductImages(composition_.BodyCode, composition_.BodyKindCode, loadPhoto, photoName,
                                drawingName, &photo, &drawing, loadDrawing);
  if (loadPhoto) ShowPicture(Fotografia, photo);
  if (loadDrawing) ShowPicture(Immagine, drawing);
}

void TSchedaCatalogo::BuildResultTabs() {
  config::TValueIndexes indexes{};
  config::GetAttributeValueIndexes(indexes);
  // A tab takes a lone "&" for a mnemonic's marker: the catalogue's texts keep theirs.
  QStringList tabs{LiteralCaption(QString::fromStdString(core::TradText(kConfiguratorTabText)))};
  for (const std::string &text : ResultTabTexts(indexes))
    tabs << LiteralCaption(QString::fromStdString(text));
  const QSignalBlocker quiet(tbMain);
  bool same = tbMain->count() == tabs.size();
  for (int i = 0; same && i < tabs.size(); ++i)
    same = tbMain->tabText(i) == tabs[i];
  if (same && resultTabsLaidOutOnScreen_ && tbMain->isVisible()) {
    // The same tabs, laid out on screen already: only the first is chosen again.
    if (tbMain->currentIndex() != 0) tbMain->setCurrentIndex(0);
    return;
  }
  while (tbMain->count() > 0)
    tbMain->removeTab(tbMain->count() - 1);
  for (const QString &tab : tabs)
    tbMain->addTab(tab);
  tbMain->setCurrentIndex(0);
  tbMain->show();
  // A tab bar that is not on screen (the first rebuild runs before the working area shows)
  // does not tell its layout that its tabs changed its height: the layout would keep the
  // height of the bar without tabs, 0, until a later rebuild on screen.
  tbMain->updateGeometry();
  resultTabsLaidOutOnScreen_ = tbMain->isVisible();
}

bool TSchedaCatalogo::IsGroundInsertion() const {
  config::TAggregateTables &tables = config::Aggregate();
  const bool headerIsGround = tables.Allocated() && tables.Header().insPointType == 1;
  return ui::IsGroundInsertion(*trViewAttrib, headerIsGround, GroundInsertionTexts(),
                               QString::fromStdString(composition_.BodyCode));
}

bool TSchedaCatalogo::IsRaisedInsertion() const {
  return ui::IsRaisedInsertion(*trViewAttrib, RaisedInsertionTexts());
}

bool TSchedaCatalogo::IsFrameInsertion() const { return ui::IsFrameInsertion(*trViewAttrib); }

} // namespace fendrel::ui
