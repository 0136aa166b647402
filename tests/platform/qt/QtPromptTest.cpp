#include "platform/qt/QtPrompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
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
