#include "ui/PromptDlgConf.h"

#include "core/FileHelpers.h"
#include "core/TextLookup.h"
#include "platform/qt/PlainText.h"

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

// The default picture lives in this library's resources (outside the namespace, as Qt asks).
static void RegisterUiResources() { Q_INIT_RESOURCE(fendrel_ui); }

namespace fendrel::ui {

namespace {

// Texts by number.
constexpr int kSideLengthLimitText = 204630; // no side may exceed the maximum length shown in the picture
TPromptDlgConf *g_instance = nullptr;
} // namespace

TPromptDlgConf::TPromptDlgConf(QWidget *parent) : QDialog(parent) {
  RegisterUiResources();
  setObjectName("PromptDlgConf");
  if (!g_instance) g_instance = this;
  setWindowTitle(QStringLiteral("Information"));
  setFixedSize(708, 279);
  QFont bold(QStringLiteral("Tahoma"));
  bold.setPixelSize(11);
  bold.setBold(true);
  setFont(bold);

  Bevel1 = new QFrame(this);
  Bevel1->setObjectName("Bevel1");
  Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  Bevel1->setGeometry(8, 8, 692, 222);
  Prompt1 = platform::NewPlainLabel(this);
  Prompt1->setObjectName("Prompt1");
  Prompt1->setGeometry(16, 16, 665, 49);
  Prompt1->setAlignment(Qt::AlignCenter);
  Prompt1->setWordWrap(true);
  QFont prompt(QStringLiteral("Tahoma"));
  prompt.setPixelSize(16);
  Prompt1->setFont(prompt);
  Icona = new QLabel(this);
  Icona->setObjectName("Icona");
  Icona->setGeometry(16, 80, 665, 129);
  Icona->setScaledContents(true);
  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setGeometry(309, 236, 90, 35);
  OKBtn->setDefault(true);
  OKBtn->setFocus();
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  FormCreate();
}

TPromptDlgConf::~TPromptDlgConf() {
  if (g_instance == this) g_instance = nullptr;
}

void TPromptDlgConf::FormCreate() {
  Prompt1->setText(QString::fromStdString(core::TradText(kSideLengthLimitText)));
  const std::string file = core::ResolveSettingPath(kInformationPicture);
  QImage picture;
  // A missing or unreadable file leaves the picture kept with the dialog (decoded only then).
  if (!file.empty() && core::FileExistsNoDir(file) && picture.load(QString::fromStdString(file))) {
    Icona->setPixmap(QPixmap::fromImage(picture));
    pictureLoaded_ = true;
  } else {
    Icona->setPixmap(QPixmap(QStringLiteral(":/ui/information.png")));
  }
}

TPromptDlgConf *PromptDlgConf() { return g_instance; }

} // namespace fendrel::ui
