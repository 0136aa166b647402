#include "ui/SchedaCatalogo.h"

#include "config/AggregateTables.h"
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
#include "ui/CatalogueStart.h"
#include "ui/widgets/ControlLayout.h"
#include "ui/widgets/GrWidgetControl.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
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
  // The configuration arrays live from here to the end of the process.
  config::AllocateAggregateTables();
  graphics::InitGraphicEnvironment(GrControlFor(paMainConf), true);
  // TODO: StartSession joins with the calculation session.
  if (!StartCatalogue(paMainConf, true)) {
    core::ShowPromptMessage(core::TradText(15201));
    core::HaltProcess(1);
    return;
  }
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
  core::LogLine("Configurator closed");
}

} // namespace fendrel::ui
