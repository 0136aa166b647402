/*
 * A frameless, fixed-size dialog whose constructor builds a grey bordered panel, a picture control
 * and two white labels, centres itself on the primary screen and ends in FormCreate. FormCreate
 * loads the picture, completes the version label, reads the data version from the ini file and
 * starts the single-shot password timer. The log-in runs once, from whichever comes first: the
 * zero timer the event filter queues on the first exposed frame, or that timer's own timeout.
 * RunLogin wraps RunLoginSteps so that any exception ends the process through core::HaltProcess,
 * while a successful log-in accepts the dialog.
 */
#include "app/PresentForm.h"

#include "app/ApplicationTerminate.h"
#include "app/ProgramVersion.h"
#include "app/RunningProgram.h"
#include "core/Log.h"
#include "core/ProgramFrame.h"
#include "core/ProgramSettings.h"
#include "core/TextHelpers.h"
#include "core/TextLookup.h"
#include "db/Users.h"
#include "platform/IniFile.h"
#include "platform/Prompt.h"
#include "platform/ShellOpen.h"
#include "platform/TextCodec.h"
#include "platform/net/SoapClient.h"
#include "webservices/CheckVersionApplication.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <exception>

static void RegisterSplashResources() { Q_INIT_RESOURCE(fendrel_splash); }

namespace fendrel::app {

namespace {

// Client size of the dialog. The panel covers it exactly, and the centring subtracts its halves
// (363, 215).
constexpr int kClientWidth = 726;
constexpr int kClientHeight = 431;
// Fallback delay of the log-in when no exposure arrives. While it runs, it also tells the event
// filter that the log-in has not started.
constexpr int kTimerPasswdMs = 100;
// Text ids passed to core::TradText for the refusal line and the setup question.
constexpr int kTextLoginRefused = 15228;
constexpr int kTextSetupOffer = 204143;

// Adds a child label at (x, y), sized to its text, in 20-pixel Liberation Sans with white text.
// The parent owns it.
QLabel *MakeLabel(QWidget *parent, const char *name, const char *text, int x, int y) {
  auto *label = new QLabel(QString::fromUtf8(text), parent);
  label->setObjectName(name);
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(20);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, Qt::white);
  label->setPalette(palette);
  label->move(x, y);
  label->adjustSize();
  return label;
}

// A server link as a log line may show it: no control characters, at most 200 characters.
std::string ForLog(const std::string &link) {
  std::string text;
  for (char c : link)
    text += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
  return platform::Utf8Left(text, 200);
}

} // namespace

TSplashImage::TSplashImage(QWidget *parent) : QWidget(parent) {}

void TSplashImage::paintEvent(QPaintEvent *) {
  // An empty image paints nothing, so the panel's grey shows through.
  if (Image.picture.isNull()) return;
  QPainter painter(this);
  if (Image.stretch) {
    painter.drawImage(rect(), Image.picture);
  } else {
    // Unstretched, the picture is centred at its own size. An 800-pixel-wide picture in the
    // 724-pixel-wide control starts at x = -38, so a larger picture is cropped evenly on both
    // sides.
    QSize size = Image.picture.size();
    painter.drawImage(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), Image.picture);
  }
}

bool IsHttpsLink(const std::string &link) {
  QUrl url(QString::fromStdString(link), QUrl::StrictMode);
  return url.isValid() && !url.isRelative() && url.scheme().compare("https", Qt::CaseInsensitive) == 0 &&
         !url.host().isEmpty();
}

TPresentForm::TPresentForm(QWidget *parent, platform::TSoapClient *versionService)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog), versionService_(versionService) {
  // The resource must be registered before FormCreate reads ":/app/splash.png".
  RegisterSplashResources();
  setObjectName("PresentForm");
  setWindowTitle(" ");
  setFixedSize(kClientWidth, kClientHeight);
  // Liberation Sans stands in for Arial.
  setFont(QFont(QStringLiteral("Liberation Sans")));

  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  Panel1->setGeometry(0, 0, kClientWidth, kClientHeight);
  Panel1->setFrameStyle(QFrame::Box | QFrame::Plain);
  Panel1->setLineWidth(1);
  Panel1->setAutoFillBackground(true);
  QPalette panelPalette = Panel1->palette();
  panelPalette.setColor(QPalette::Window, QColor(0xC9, 0xC9, 0xC9));
  Panel1->setPalette(panelPalette);

  ImgVarnelDuo = new TSplashImage(Panel1);
  ImgVarnelDuo->setObjectName("ImgVarnelDuo");
  // The image fills the panel inside its 1-pixel plain border.
  ImgVarnelDuo->setGeometry(Panel1->contentsRect());
  ImgVarnelDuo->setEnabled(false);
  ImgVarnelDuo->setCursor(Qt::PointingHandCursor);

  lbVersione = MakeLabel(this, "lbVersione", "Configurator - version", 250, 149);
  lbLoad = MakeLabel(this, "lbLoad", "Loading...", 316, 390);

  TimerPasswd = new QTimer(this);
  TimerPasswd->setObjectName("TimerPasswd");
  TimerPasswd->setInterval(kTimerPasswdMs);
  TimerPasswd->setSingleShot(true);
  connect(TimerPasswd, &QTimer::timeout, this, [this] { TimerPasswdTimer(); });

  // Without a primary screen the dialog keeps its default position.
  if (QScreen *screen = QGuiApplication::primaryScreen()) {
    QRect area = screen->availableGeometry();
    move(area.center() - QPoint(kClientWidth / 2, kClientHeight / 2));
  }
  // Runs last, once every child it fills exists; the 100 ms timer counts from here.
  FormCreate();
}

TPresentForm::~TPresentForm() = default;

void TPresentForm::FormCreate() {
  // The catalogue's own splash picture replaces ours when it exists; ours is decoded only when
  // it is shown.
  if (!scene3d::LoadPictureIntoImage(ImgVarnelDuo->Image, "FendrelConfigurator.jpg"))
    ImgVarnelDuo->Image.picture = QImage(QStringLiteral(":/app/splash.png"));
  ImgVarnelDuo->update();

  TimerPasswd->start();

  // The version is appended only when the executable's path names an existing file. For example,
  // major 5 and minor 2 give "Configurator - version 5.2", and adjustSize widens the label to fit.
  QString program = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
  if (!program.isEmpty() && QFileInfo(program).isFile()) {
    lbVersione->setText(lbVersione->text() +
                        QStringLiteral(" %1.%2").arg(kProgramVersionMajor).arg(kProgramVersionMinor));
    lbVersione->adjustSize();
  }

  auto &settings = core::ProgramSettings();
  // The ini value replaces the settings' data version; the current value is kept as the default
  // when the key is missing.
  settings.VersioneBrivane = platform::TIniFile(core::IniFileName())
                                 .ReadString("Brivane", "VersioneBrivane", settings.VersioneBrivane);
}

void TPresentForm::TimerPasswdTimer() { RunLogin(); }

void TPresentForm::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // The native window exists only once the dialog is shown, so the filter for its exposure events
  // is installed here.
  if (QWindow *window = windowHandle()) window->installEventFilter(this);
}

bool TPresentForm::eventFilter(QObject *watched, QEvent *event) {
  // The window paints and flushes its frame while it handles the exposure; a zero timer
  // posted before runs once that frame is out. The running password timer says the log-in
  // has not run yet (the log-in stops it).
  if (event->type() == QEvent::Expose && !loginAfterFrameQueued_ && TimerPasswd->isActive() &&
      watched == windowHandle() && windowHandle()->isExposed()) {
    // The flag keeps a later exposure from queuing a second log-in.
    loginAfterFrameQueued_ = true;
    QTimer::singleShot(0, this, [this] {
      // Re-checked when the zero timer runs. If the 100 ms timer fired in between, RunLogin has
      // already stopped it, so this call does nothing and the log-in runs once.
      if (TimerPasswd->isActive()) RunLogin();
    });
  }
  return QDialog::eventFilter(watched, event);
}

void TPresentForm::RunLogin() {
  // Stopping the timer first marks the log-in as begun for the event filter's queued call.
  TimerPasswd->stop();
  std::string error;
  try {
    RunLoginSteps();
    return;
  } catch (const std::exception &e) {
    error = e.what();
  } catch (...) {
    error = "unknown error";
  }
  // The splash cannot be left otherwise: show the line and end the start.
  std::string line = "Error opening Ini File: " + core::IniFileName() + " " + error;
  core::LogLine(line);
  core::ShowPromptMessage(line);
  // Under the configurator's start, this halt releases the process's resources and exits with code
  // 2.
  core::HaltProcess(kExitLoginRefused);
}

void TPresentForm::RunLoginSteps() {
  platform::TIniFile ini(core::IniFileName());
  // Without these keys, the log-in is "Brivane" with an empty password.
  std::string login = ini.ReadString("Brivane", "Login", "Brivane");
  std::string password = ini.ReadString("Brivane", "Password", "");
  const std::string &dataFolder = core::ProgramSettings().DirDati;

  // A result of zero or less refuses the log-in. A positive result is the rights value stored with
  // the current user.
  int rights = db::CheckUserLogin(dataFolder, login, password);
  // The password never reaches the log.
  core::LogLine("IngressoSistema: " + dataFolder + " " + login + " " + std::to_string(rights));

  if (rights <= 0) {
    // The splash has no control to retry or quit: the user reads why, and the start ends.
    core::ShowPromptMessage(login + ": " + core::TradText(kTextLoginRefused));
    core::HaltProcess(kExitLoginRefused);
    return;
  }

  // Without a client from the data module, the first log-in creates one that the form owns, so the
  // pointer stays valid for the form's lifetime.
  if (!versionService_) {
    ownService_ = std::make_unique<platform::TSoapClient>();
    versionService_ = ownService_.get();
  }
  std::string setupLink, dataLink;
  // The check fills both links. Only the setup link is used, and only when the check returns true.
  if (webservices::CheckApplicationVersion(*versionService_, setupLink, dataLink, CurrentProgram()))
    OfferSetup(setupLink);

  db::SetCurrentUser(login, password, rights);
  // Accepting ends the modal show that the data module started.
  setResult(QDialog::Accepted);
  accept();
}

void TPresentForm::OfferSetup(const std::string &setupLink) {
  // The link comes from the server: only an https address is offered and opened.
  if (!IsHttpsLink(setupLink)) {
    core::LogLine("CheckVersionApplication - setup link not offered, not an https address: \"" +
                  ForLog(setupLink) + "\"");
    return;
  }
  platform::PromptResult answer =
      platform::Prompt().MessageBox(core::TradText(kTextSetupOffer), "Setup dowloand",
                                    platform::PromptButtons::YesNo, platform::PromptIcon::Question);
  // Any answer other than Yes leaves the program running and the link unopened.
  if (answer != platform::PromptResult::Yes) return;
  if (!platform::ShellOpen(setupLink))
    core::LogLine("CheckVersionApplication - the setup link could not be opened: " + ForLog(setupLink));
  // The configuration code is trimmed and upper-cased before the comparison, so " default " also
  // counts as DEFAULT. Any other code asks the program to terminate, and the start then skips
  // showing the main window.
  if (platform::AsciiUpper(core::TrimText(core::ProgramSettings().ConfCode)) != "DEFAULT") RequestTerminate();
}

} // namespace fendrel::app
