#include "ui/SchedaCatalogo.h"

#include "config/AggregateTables.h"
#include "config/CalculationSession.h"
#include "core/FileHelpers.h"
#include "core/Log.h"
#include "core/PowerModules.h"
#include "core/ProgramFrame.h"
#include "core/ProgramSettings.h"
#include "core/RegistryHelpers.h"
#include "core/TextLookup.h"
#include "db/DatabaseStart.h"
#include "db/K9Table.h"
#include "graphics/kernel/GraphicEnvironment.h"
#include "ui/AttributeTree.h"
#include "ui/CatalogueStart.h"
#include "ui/ConfiguratorImages.h"
#include "ui/widgets/ControlLayout.h"
#include "ui/widgets/GrWidgetControl.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace fendrel::ui {

namespace {
TSchedaCatalogo *g_instance = nullptr;
}

TSchedaCatalogo *SchedaCatalogo() { return g_instance; }

TSchedaCatalogo::TSchedaCatalogo(QWidget *parent) : QMainWindow(parent) {
  setObjectName("SchedaCatalogo");
  setWindowTitle(QString::fromUtf8(core::kProductTitle));
  BuildForm();
  FormCreate();
}

TSchedaCatalogo::~TSchedaCatalogo() {
  if (g_instance == this) g_instance = nullptr;
}

void TSchedaCatalogo::BuildForm() {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(11);
  setFont(font);
  resize(1018, 647);

  auto *menu = menuBar()->addMenu(tr("&File"));
  menu->setObjectName("mainFile");
  QAction *exit = menu->addAction(tr("E&xit"));
  exit->setObjectName("muExit");
  connect(exit, &QAction::triggered, this, &QWidget::close);

  pc_zV_Conf = new QTabWidget(this);
  pc_zV_Conf->setObjectName("pc_zV_Conf");
  auto *pgMainConf = new QWidget;
  pgMainConf->setObjectName("pgMainConf");
  auto *layout = new QVBoxLayout(pgMainConf);
  paMainConf = new QWidget;
  paMainConf->setObjectName("paMainConf");
  lbLoading = new QLabel(QStringLiteral("Please   wait ..."));
  lbLoading->setObjectName("lbLoading");
  lbLoading->setAlignment(Qt::AlignCenter);
  layout->addWidget(paMainConf);
  layout->addWidget(lbLoading);
  pc_zV_Conf->addTab(pgMainConf, QString());
  pc_zV_Conf->tabBar()->hide();
  setCentralWidget(pc_zV_Conf);
  BuildConfiguratorViews();
}

void TSchedaCatalogo::BuildConfiguratorViews() {
  const auto newView = [this](const char *name, bool list) {
    auto *view = new QTreeWidget(paMainConf);
    view->setObjectName(name);
    view->hide();
    if (list) {
      view->setRootIsDecorated(false);
      view->setHeaderHidden(false);
    } else {
      view->setHeaderHidden(true);
    }
    return view;
  };
  trViewAttrib = newView("trViewAttrib", false);
  ltViewValori = newView("ltViewValori", true);
  ltViewAngoli = newView("ltViewAngoli", true);
  InitConfiguratorImageLists(trViewAttrib, ltViewValori, ltViewAngoli);
  connect(trViewAttrib, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item, int) {
    const QPoint at = trViewAttrib->visualItemRect(item).center();
    ActivateAttributeTreeNode(trViewAttrib, at.x(), at.y(), nullptr, trViewAttrib, ltViewValori, ltViewAngoli,
                              this);
  });
  connect(ltViewValori, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *, int) {
    ActivateValueListItem(ltViewValori, false, ltViewValori, trViewAttrib, this);
  });
  // A measure or text typed into the list. Setting an item's icon reports a change as well:
  // only a measure or text item is read, and not while its own change is applied.
  connect(ltViewValori, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
    static bool applying = false;
    TValueItemData *data = ValueItemData(item);
    if (applying || !data || column != 0 || ViewTag(ltViewValori) == kTagClearing) return;
    const config::TAggregateTables &tables = config::Aggregate();
    if (!tables.Allocated() || data->attribute < 1 || data->attribute >= tables.counts.attributeCount) return;
    const auto kind = config::Aggregate().Attribute(data->attribute).kind;
    if (kind != config::akMisura && kind != config::akTesto) return;
    applying = true;
    std::string applied;
    const std::string typed = item->text(0).toStdString();
    ApplyValueToAttribute(data->valueIndex, typed, item, applied, ltViewValori, trViewAttrib,
                          trViewAttrib->currentItem(), typed, data->attribute, ItemStateImage(item));
    if (applied != typed) {
      SetViewTag(ltViewValori, kTagClearing);
      item->setText(0, QString::fromStdString(applied));
      SetViewTag(ltViewValori, 0);
    }
    applying = false;
  });
}

void TSchedaCatalogo::FormCreate() {
  core::ResetPowerModules();
  g_instance = this;
  StartConfigurator();
  // The working area stays hidden until the first attribute controls are built.
  paMainConf->hide();
  // The rest of the creation needs the program texts.
  const auto &texts = db::DMGlobalTables().tbTrad;
  if (!texts || !texts->Active()) return;
  LoadControlLayout(core::IniFileName(), this, LayoutControls());
}

std::vector<QWidget *> TSchedaCatalogo::LayoutControls() { return {this}; }

void TSchedaCatalogo::StartConfigurator() {
  auto &services = core::StartupServices();
  if (!services.connectionsReady || !services.connectionsReady()) return;
  QApplication::setApplicationDisplayName(QString::fromUtf8(core::kProductTitle));
  if (QApplication::applicationDisplayName().isEmpty())
    QApplication::setApplicationDisplayName(QString::fromUtf8(core::kProductTitle));
  graphics::InitGraphicEnvironment(GrControlFor(paMainConf), true);
  // The session (configuration arrays, working instances, project header) lives from here to
  // the end of the process.
  config::StartSession();
  if (!StartCatalogue(paMainConf, true)) {
    core::ShowPromptMessage(core::TradText(15201));
    core::HaltProcess(1);
    return;
  }
  LoadAttributeTree(1, "PROVE", trViewAttrib);
  if (services.syncConfigurationRecord && !services.syncConfigurationRecord())
    core::ShowPromptMessage(core::TradText(703));
  core::RegisterCommandWindow(nullptr);
}

void TSchedaCatalogo::closeEvent(QCloseEvent *event) {
  FormClose();
  event->accept();
}

void TSchedaCatalogo::FormClose() {
  if (closed_) return;
  closed_ = true;
  SaveControlLayout(core::IniFileName(), this, LayoutControls());
  core::SaveLanguageAndUnit();
  core::SaveConfigurationToRegistry();
  core::DeleteFiles(core::ProgramSettings().TempDir, "*.*");
  config::CloseSession(false);
  core::LogLine("Configurator closed");
}

} // namespace fendrel::ui
