// The main window's photometry page: the angle and photometry lists of the rebuild, the check
// that a listed photometry's curve can be read, the polar diagram of the selected one and the
// enabled state of the lighting-design export commands that follows from them.
#include "config/AggregateTables.h"
#include "config/CatalogueDescriptions.h"
#include "config/ElementTransforms.h"
#include "config/FinishColors.h"
#include "config/GenerationLoop.h"
#include "config/TechnicalDescriptions.h"
#include "core/FormatFloat.h"
#include "core/Log.h"
#include "core/TextHelpers.h"
#include "graphics/kernel/GrPalette.h"
#include "graphics/kernel/GrState.h"
#include "graphics/kernel/GrTransforms.h"
#include "graphics/painter/StatusMessages.h"
#include "photometry/CurveLoading.h"
#include "photometry/InstancePhotometry.h"
#include "photometry/InstanceStore.h"
#include "photometry/painting/PolarDiagram.h"
#include "platform/qt/PlainText.h"
#include "scene3d/model/ViewServices.h"
#include "ui/ConfiguratorImages.h"
#include "ui/PhotometryPage.h"
#include "ui/SchedaCatalogo.h"
#include "ui/WindowText.h"

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <exception>
#include <span>

namespace fendrel::ui {

namespace {

// Texts by number.
constexpr int kDescriptionColumnText = 2005;    // "Description"
constexpr int kValueColumnText = 70204;         // "Value"
constexpr int kPhotometryUnreadableText = 3821; // the photometry cannot be read: exports are disabled

config::TAggregateTables &T() { return config::Aggregate(); }

// "Use in DIALux": what the export button does.
constexpr int kSendToDialuxText = 204032;

// The kernel sees the page's picture as a control at the screen's origin, so the diagram lands
// in the picture's own pixels.
class TPictureControl : public QObject, public graphics::IGrControl {
public:
  explicit TPictureControl(const QImage &picture) : picture_(picture) {}
  graphics::TGrRect GrClientRect() const override {
    return {0, 0, picture_.width() - 1, picture_.height() - 1};
  }
  graphics::TGrPoint GrClientOrigin() const override { return {}; }
  void GrRequestRepaint() override {}
  QObject *GrControlObject() override { return this; }

private:
  const QImage &picture_;
};

// Keeps the kernel's screen binding of the 3-D view while the diagram borrows the screen target,
// and gives it back however the painting ends.
class TScreenBindingKeeper {
public:
  TScreenBindingKeeper() : target_(graphics::GrGetOutputTarget()) {
    graphics::GrSetOutputTarget(graphics::GrScreen);
    canvas_ = graphics::GrTargetCanvas();
    control_ = graphics::GrScreenControl();
  }
  ~TScreenBindingKeeper() {
    graphics::GrSetOutputTarget(graphics::GrScreen);
    graphics::GrSelectCanvas(canvas_, control_);
    graphics::GrSetOutputTarget(target_);
  }
  TScreenBindingKeeper(const TScreenBindingKeeper &) = delete;
  TScreenBindingKeeper &operator=(const TScreenBindingKeeper &) = delete;

private:
  int target_;
  QPainter *canvas_ = nullptr;
  graphics::IGrControl *control_ = nullptr;
};

// The paint box's picture: the diagram is drawn into it when the page decides, and its paint
// event shows it. It lives as a child of the paint box.
class TPhotometryPicture : public QObject {
public:
  explicit TPhotometryPicture(QWidget *box) : QObject(box), box_(box) {
    setObjectName(QStringLiteral("PhotometryPicture"));
    box->installEventFilter(this);
  }
  QImage Picture;

  bool eventFilter(QObject *watched, QEvent *event) override {
    if (watched == box_ && event->type() == QEvent::Paint) {
      QPainter painter(box_);
      if (Picture.isNull())
        painter.fillRect(box_->rect(), Qt::black);
      else
        painter.drawImage(0, 0, Picture);
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

private:
  QWidget *box_;
};

TPhotometryPicture *PictureOf(QWidget *box) {
  auto *picture = box->findChild<TPhotometryPicture *>(QString(), Qt::FindDirectChildrenOnly);
  return picture ? picture : new TPhotometryPicture(box);
}

// The palette's RGB value of an index, or the given one when the palette has none.
std::int32_t PaletteValue(int index, std::int32_t fallback) {
  int r = 0, g = 0, b = 0;
  const std::int32_t rgb = graphics::GrPaletteRGB(index, r, g, b);
  return rgb < 0 ? fallback : rgb;
}

} // namespace

void TSchedaCatalogo::RefreshAnglesAndPhotometries(bool paintPage) {
  if (!T().Allocated()) return;
  const int language = config::LanguageNumber();

  // The angle list: every global angle, in order, at its default value while the aggregate is
  // new and at its current value afterwards; the rebuild later removes those no element uses.
  ltViewAngoli->clear();
  if (ltViewAngoli->columnCount() < 4) ltViewAngoli->setColumnCount(4);
  const QStringList headers{QString::fromStdString(WindowText(kDescriptionColumnText, TMissingText::Empty)),
                            QString::fromStdString(WindowText(kValueColumnText, TMissingText::Empty)),
                            QStringLiteral("Min"), QStringLiteral("Max")};
  ltViewAngoli->setHeaderLabels(headers);
  // What the columns' widths follow: the font, the headers and every row's image and texts.
  QStringList fittedTo{ltViewAngoli->font().toString()};
  fittedTo << headers;
  for (int a = 1; a < T().counts.angleCount; ++a) {
    const config::GlobalAngleRecord &angle = T().Angle(a);
    const double value = composition_.AggregateChanged ? angle.defaultValue : angle.rotations[0].angle;
    config::SetAngleValue(a, value);
    const double shown = config::MapAngleValue(a, value);
    double low = angle.outputMin, high = angle.outputMax;
    if (low > high) std::swap(low, high);
    auto *item = new QTreeWidgetItem(ltViewAngoli);
    item->setData(0, kAngleNumberRole, a);
    const int image = angle.type == 1 ? 1 : angle.type == 2 ? 2 : 0;
    SetItemImages(item, image, kStateFree);
    item->setText(
        0, QString::fromStdString(config::TextByIdOrDefault(angle.name, angle.descriptionTextId, language)));
    item->setText(1, QString::fromStdString(core::FormatFloat("0.###", shown)));
    item->setText(2, QString::fromStdString(core::FormatFloat("0.###", low)));
    item->setText(3, QString::fromStdString(core::FormatFloat("0.###", high)));
    fittedTo << QString::number(image);
    for (int c = 0; c < 4; ++c)
      fittedTo << item->text(c);
  }
  // Columns fitted to the same rows would come out as wide as they are.
  fittedTo << QString::number(ltViewAngoli->columnCount());
  if (fittedTo != angleColumnsFittedTo_) {
    for (int c = 0; c < ltViewAngoli->columnCount(); ++c)
      ltViewAngoli->resizeColumnToContents(c);
    angleColumnsFittedTo_ = fittedTo;
  }

  // The photometry list: one item per active-photometry entry of every chosen descriptor, each
  // checked for a readable curve.
  {
    QStringList items;
    if (!config::GenerationError) {
      composition_.PhotometryCount = 0;
      for (int p = 1; p < T().counts.photometryCount; ++p) {
        int n = 0;
        photometry::MatchPhotometricTuple(p, n, std::span(T().Lds_fotom_attiva));
        const config::PhotometricTupleRecord &tuple = T().Photometry(p);
        if (n < 1 || !tuple.chosen) continue;
        for (int k = 0; k < n; ++k) {
          ++composition_.PhotometryCount;
          items << QString::fromStdString(tuple.currentCode + " : ").left(15) +
                       QString::fromStdString(
                           config::TextByIdOrDefault(tuple.description, tuple.descriptionTextId, language));
          if (!CanLoadPhotometry(tuple.currentCode, -1.0, -1.0, -1.0)) config::GenerationError = true;
        }
      }
    }
    const QSignalBlocker quiet(cbFotometriche);
    // The same items stay, unpainted; the last one added is the current one.
    bool same = cbFotometriche->count() == items.size();
    for (int i = 0; same && i < items.size(); ++i)
      same = cbFotometriche->itemText(i) == items[i];
    if (!same) {
      cbFotometriche->clear();
      cbFotometriche->addItems(items);
    }
    const int current = items.isEmpty() ? -1 : cbFotometriche->findText(items.last());
    if (cbFotometriche->currentIndex() != current) cbFotometriche->setCurrentIndex(current);
  }

  for (int a = 1; a < T().counts.attributeCount; ++a)
    T().Attribute(a).color = config::TextFinishCodeToColor(T().Attribute(a).currentValue);

  if (config::GenerationError) {
    config::GenerationMessage = WindowText(kPhotometryUnreadableText, TMissingText::Empty);
    graphics::ShowTimedStatusMessage(this, config::GenerationMessage,
                                     [this](QTimer *timer) { StatusTimerElapsed(timer); });
  }
  if (!paintPage) return;
  PaintPhotometryPage();
  UpdateExportCommands();
}

bool TSchedaCatalogo::CanLoadPhotometry(const std::string &code, double multiplier, double rotation,
                                        double tilt) {
  if (code.empty()) return false;
  const bool exterior = T().Allocated() && T().Header().compositionType != 0;
  db::TK9Table *exteriorTable = nullptr;
  if (photometry::LocateExteriorCurve(code, exteriorTable)) return true;
  bool found = false;
  try {
    for (const TCurveAttempt &attempt : PhotometryCurveAttempts(QString::fromStdString(code), exterior)) {
      found = photometry::PhotometricRecordLoads(attempt.Code.toStdString(), attempt.FromNet, multiplier,
                                                 rotation, tilt);
      if (found) break;
    }
  } catch (const std::exception &error) {
    core::LogLine("CanLoadPhotometry: " + code + ": " + error.what());
  }
  return found;
}

void TSchedaCatalogo::PaintPhotometryPage() {
  const TRoadStageScope stage(testHooks_.roadStages, TRoadStage::PicturesAndDiagram);
  composition_.PhotometryShown = 0;
  PaintFotometrica->setToolTip(QString());
  TPhotometryPicture *page = PictureOf(PaintFotometrica);
  // The page is black until a diagram is painted on it.
  const auto blank = [this, page] {
    paintedDiagram_.reset();
    page->Picture = QImage(PaintFotometrica->size(), QImage::Format_RGB32);
    page->Picture.fill(Qt::black);
    PaintFotometrica->update();
  };
  composition_.CurrentPhotometryCode.clear();

  if (cbFotometriche->count() == 0 || cbFotometriche->currentIndex() < 0) {
    blank();
    const QSignalBlocker quiet(cbFotometriche);
    cbFotometriche->setCurrentIndex(-1);
    return;
  }
  const QString itemText = cbFotometriche->currentText();
  PaintFotometrica->setToolTip(platform::PlainToolTip(itemText));
  const std::string code = PhotometryItemCode(itemText).toStdString();
  double multiplier = 1.0, rotation = 0.0, tilt = 0.0;
  composition_.CurrentPhotometryCode = code;
  if (!T().Allocated()) {
    blank();
    return;
  }

  auto instance = std::make_unique<photometry::TLuminaireInstance>();
  photometry::InstInitFromAggregate(*instance);
  if (instance->sourceCount >= 1) {
    for (int p = 1; p < T().counts.photometryCount; ++p) {
      const config::PhotometricTupleRecord &tuple = T().Photometry(p);
      if (!tuple.chosen || tuple.currentCode != code) continue;
      int n = 0;
      photometry::MatchPhotometricTuple(p, n, std::span(T().Lds_fotom_attiva));
      if (n < 1) continue;
      const photometry::InstanceSourceEntry &source = instance->sources[0];
      double azimuth = 0, sourceTilt = 0, roll = 0, unused = 0;
      scene3d::GetInstanceViewAngles(photometry::kWorkingInstance, azimuth, sourceTilt, source.azimuth,
                                     source.tilt, source.roll, 0, 0, 0, 0, roll, unused, unused, unused,
                                     unused);
      const config::TLdsFotomAttiva &entry = T().Lds_fotom_attiva[0];
      multiplier = entry.coefficients[0];
      rotation = entry.coefficients[1] + azimuth + roll;
      tilt = entry.coefficients[2] + sourceTilt;
      NormalizeDiagramAngles(rotation, tilt);
      break;
    }
  }

  db::TK9Table *exteriorTable = nullptr;
  composition_.PhotometryShown = photometry::LocateExteriorCurve(code, exteriorTable) ? 1 : 0;
  if (composition_.PhotometryShown || !graphics::GrCurrentState()) {
    blank();
    return;
  }

  photometry::TPolarDiagramOptions options;
  options.angleLabels = options.ringLabels = options.legendTexts = options.legendSwatches = false;
  options.gridLines = true;
  options.rawValues = false;
  options.axisLineWidth = options.curveLineWidth = 1;
  options.gridColor = 8;
  options.backgroundColor = PaletteValue(7, 240 + 251 * 256 + 255 * 65536);
  options.diagramColor = 0;
  options.tilt = tilt;
  options.rotation = rotation;
  options.multiplier = multiplier;
  options.writeBack = false;
  options.applyFilters = true;

  const bool exterior = T().Header().compositionType != 0;
  // The same diagram from the same curves is on the page already: it stays.
  const TDiagramSource source{PaintFotometrica->width(),
                              PaintFotometrica->height(),
                              code,
                              multiplier,
                              rotation,
                              tilt,
                              exterior,
                              {PaletteValue(0, -1), options.backgroundColor, PaletteValue(8, -1)},
                              photometry::LoadedCurvesGeneration()};
  if (paintedDiagram_ == source && page->Picture.size() == PaintFotometrica->size()) {
    composition_.PhotometryShown = 1;
    return;
  }
  blank();
  TPictureControl control(page->Picture);
  TScreenBindingKeeper keeper;
  QPainter painter(&page->Picture);
  for (const TCurveAttempt &attempt : PhotometryCurveAttempts(QString::fromStdString(code), exterior)) {
    int plane = 0;
    double maximum = 0;
    try {
      if (photometry::PaintPolarDiagram(attempt.Code.toStdString(), &painter, &control, attempt.FromNet,
                                        plane, maximum, options))
        composition_.PhotometryShown = 1;
    } catch (const std::exception &error) {
      core::LogLine("PaintPhotometryPage: " + attempt.Code.toStdString() + ": " + error.what());
    }
    if (composition_.PhotometryShown) break;
  }
  if (composition_.PhotometryShown) paintedDiagram_ = source;
}

void TSchedaCatalogo::UpdateExportCommands() {
  TExportGate gate;
  gate.RedrawPending = tmDisegna->isActive();
  gate.ConfigurationError = config::GenerationError;
  gate.SourceTableCount = T().Allocated() ? T().counts.sourceCount : 0;
  gate.PhotometryCount = composition_.PhotometryCount;
  gate.SourceCount = composition_.SourceCount;
  gate.PhotometryShown = composition_.PhotometryShown != 0;
  gate.CurrentPhotometryCode = QString::fromStdString(composition_.CurrentPhotometryCode);
  SetExportCommandsEnabled(ExportCommandsEnabled(gate));
}

void TSchedaCatalogo::SetExportCommandsEnabled(bool enabled) {
  btOk->setEnabled(enabled);
  // The button says where it sends and, while a configuration error keeps the exports off,
  // why: the status line that told it clears after five seconds.
  std::string hint = WindowText(kSendToDialuxText, TMissingText::Empty);
  if (!enabled && config::GenerationError && !config::GenerationMessage.empty())
    hint += "\n" + config::GenerationMessage;
  btOk->setToolTip(platform::PlainToolTip(QString::fromStdString(hint)));
  static constexpr const char *kNames[] = {"muUsainDIALux", "muSalvafileDIALux", "muSalvafileFotometrici"};
  for (std::size_t i = 0; i < exportActions_.size(); ++i) {
    if (!exportActions_[i]) exportActions_[i] = Action(kNames[i]);
    if (exportActions_[i]) exportActions_[i]->setEnabled(enabled);
  }
}

} // namespace fendrel::ui
