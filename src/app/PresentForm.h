// The log-in splash TPresentForm: a borderless picture shown while the global data module
// starts (TDMGlobalP::DMGlobalCreate shows it modally, then without modality until the entry
// point frees it). Once its first frame is on the screen (at the latest 100 ms after its
// creation, when no frame comes) it logs the user in with the ini file's name and password,
// checks the program's version against the maker's service and may offer the setup download.
// main() installs it as the start-up services' splash.
#pragma once

#include "scene3d/PictureLoader.h"

#include <QDialog>
#include <QWidget>
#include <memory>
#include <string>

class QFrame;
class QLabel;
class QTimer;

namespace fendrel::platform {
class TSoapClient;
}

namespace fendrel::app {

// Exit code of a start that ends because the log-in was refused or could not run.
inline constexpr int kExitLoginRefused = 2;

// The splash's image control: shows its picture, stretched when the image says so.
class TSplashImage : public QWidget {
public:
  explicit TSplashImage(QWidget *parent);
  scene3d::TImage Image;

protected:
  void paintEvent(QPaintEvent *event) override;
};

class TPresentForm : public QDialog {
public:
  // versionService: the SOAP client of the version check (TDMGlobalP's HttpWSCkVersioni);
  // null: one of the form's own.
  explicit TPresentForm(QWidget *parent = nullptr, platform::TSoapClient *versionService = nullptr);
  ~TPresentForm() override;

  // The creation handler: picture, timer, version label, data version.
  void FormCreate();
  void TimerPasswdTimer();
  // The log-in; a refused or failed log-in shows why and ends the program.
  void RunLogin();

  QFrame *Panel1 = nullptr;
  TSplashImage *ImgVarnelDuo = nullptr;
  QLabel *lbVersione = nullptr;
  QLabel *lbLoad = nullptr;
  QTimer *TimerPasswd = nullptr;

protected:
  // The first frame starts the log-in: the splash is on the screen, there is no more to wait for.
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void RunLoginSteps();
  void OfferSetup(const std::string &setupLink);

  std::unique_ptr<platform::TSoapClient> ownService_;
  platform::TSoapClient *versionService_ = nullptr;
  bool loginAfterFrameQueued_ = false;
};

// True for an absolute https address with a host: the only kind of server link the program
// offers and opens.
bool IsHttpsLink(const std::string &link);

} // namespace fendrel::app
