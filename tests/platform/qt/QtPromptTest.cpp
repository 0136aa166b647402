#include "platform/qt/QtPrompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

using namespace fendrel::platform;

namespace {
// Acts on the modal dialog once it is shown.
void WhenModal(std::function<void(QWidget*)> act) {
  QTimer::singleShot(50, [act] {
    if (QWidget* w = QApplication::activeModalWidget()) act(w);
  });
}
} // namespace

TEST(QtPrompt, InputBoxLimitsItsTextAndAnswersOkOrCancel) {
  QtPrompt prompt;
  std::string value = "iniziale";
  WhenModal([](QWidget* w) {
    auto* edit = w->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->selectedText(), "iniziale");
    EXPECT_EQ(edit->maxLength(), 255);
    edit->setText(QString::fromUtf8("perch\u00E9"));
    static_cast<QDialog*>(w)->accept();
  });
  EXPECT_TRUE(prompt.InputBox("Titolo", "Valore?", value));
  EXPECT_EQ(value, "perch\u00E9");

  WhenModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
  EXPECT_FALSE(prompt.InputBox("Titolo", "Valore?", value));
  EXPECT_EQ(value, "perch\u00E9");
}

TEST(QtPrompt, MessageBoxAnswersWithTheButtonPressed) {
  QtPrompt prompt;
  WhenModal([](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    box->button(QMessageBox::No)->click();
  });
  EXPECT_EQ(prompt.MessageBox("Continuare?", "", PromptButtons::YesNoCancel, PromptIcon::Question),
            PromptResult::No);
}

TEST(QtPrompt, TimedMessageShowsItsIconAndClosesItself) {
  QtPrompt prompt;
  QImage icon(32, 32, QImage::Format_ARGB32);
  icon.fill(QColor(10, 200, 30));
  prompt.SetTimedMessageIcon(icon);
  QImage shown;
  WhenModal([&shown](QWidget *w) {
    auto *box = qobject_cast<QMessageBox *>(w);
    ASSERT_NE(box, nullptr);
    shown = box->iconPixmap().toImage();
  });
  QElapsedTimer clock;
  clock.start();
  prompt.TimedMessage("Salvato", "Messaggio", 300);
  EXPECT_GE(clock.elapsed(), 250); // nobody pressed OK: the timer closed it
  ASSERT_EQ(shown.size(), icon.size());
  EXPECT_EQ(shown.pixelColor(16, 16), QColor(10, 200, 30));
}

TEST(QtPrompt, TimedMessageWithoutIconShowsTheInformationIcon) {
  QtPrompt prompt;
  QMessageBox::Icon kind = QMessageBox::NoIcon;
  WhenModal([&kind](QWidget *w) {
    if (auto *box = qobject_cast<QMessageBox *>(w)) kind = box->icon();
  });
  prompt.TimedMessage("Salvato", "Messaggio", 300);
  EXPECT_EQ(kind, QMessageBox::Information);
}
