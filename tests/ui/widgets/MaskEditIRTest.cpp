// The numeric edit's range check when the user leaves it, and the separators it reads.
#include "ui/widgets/MaskEditIR.h"
#include "core/TextLookup.h"
#include "platform/Prompt.h"
#include "platform/RegionalSettings.h"
#include "support/EventWait.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace fendrel;
using namespace fendrel::ui;

namespace {

// The prompt is declared before the scoped redirect, so it exists when the redirect is made. The
// text provider answers only id 640, the prefix of the range message.
struct MaskEditTest : ::testing::Test {
  MaskEditTest() : scoped(prompt) {
    core::SetTextProvider([](int id) { return id == 640 ? std::string("Allowed values:") : std::string(); });
  }
  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped;
};

} // namespace

TEST_F(MaskEditTest, RangeChecks) {
  struct Case {
    TQoFieldType kind;
    int minI, maxI;
    const char *typed;
    bool accepted;
    const char *after;
    const char *message;
  };
  // An integer out of range is moved to the nearer bound (12 to 10, -3 to 1), refused, and
  // reported in a timed message. A range of 0 to 0 accepts anything. Text that is not a number,
  // and any alphanumeric style, pass unchecked.
  const Case cases[] = {
      {TQoFieldType::bv_tInt, 1, 10, "12", false, "10", "Allowed values: 1 - 10"},
      {TQoFieldType::bv_tInt, 1, 10, "-3", false, "1", "Allowed values: 1 - 10"},
      {TQoFieldType::bv_tInt, 1, 10, "7", true, "7", nullptr},
      {TQoFieldType::bv_tInt, 0, 0, "123456", true, "123456", nullptr},
      {TQoFieldType::bv_tInt, 1, 10, "abc", true, "abc", nullptr},
      {TQoFieldType::bv_tAlf, 1, 10, "99", true, "99", nullptr},
  };
  for (const Case &c : cases) {
    prompt.shown.clear();
    TMaskEditIR edit;
    edit.ViewStyle = c.kind;
    edit.MinI = c.minI;
    edit.MaxI = c.maxI;
    edit.setText(c.typed);
    edit.setModified(true);
    EXPECT_EQ(edit.ValidateEdit(), c.accepted) << c.typed;
    EXPECT_EQ(edit.text().toStdString(), c.after);
    if (c.message) {
      ASSERT_EQ(prompt.shown.size(), 1u);
      EXPECT_EQ(prompt.shown[0].kind, "timed");
      EXPECT_EQ(prompt.shown[0].text, c.message);
    } else {
      EXPECT_TRUE(prompt.shown.empty()) << c.typed;
    }
  }
}

// Text the user did not modify is accepted even when it is out of range, and no message is shown.
TEST_F(MaskEditTest, UnmodifiedTextIsNotChecked) {
  TMaskEditIR edit;
  edit.MinI = 1;
  edit.MaxI = 10;
  edit.setText("12");
  edit.setModified(false);
  EXPECT_TRUE(edit.ValidateEdit());
  EXPECT_TRUE(prompt.shown.empty());
}

// Moving focus away from an out-of-range value puts the clamped 10 in the edit, keeps the focus
// there and emits no editingFinished. A value in range lets the focus go and emits it once.
TEST_F(MaskEditTest, LeavingIsRefusedAndFocusStays) {
  QWidget form;
  auto *edit = new TMaskEditIR(&form);
  auto *other = new QLineEdit(&form);
  edit->MinI = 1;
  edit->MaxI = 10;
  form.show();
  // Focus changes only take effect in an active window.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form, test::kEventWaitLimitMs));
  edit->setFocus();
  QApplication::processEvents();
  QSignalSpy finished(edit, &QLineEdit::editingFinished);
  edit->setText("12");
  edit->setModified(true);
  other->setFocus();
  // Several event rounds let the focus-out and any return of the focus settle.
  for (int i = 0; i < 5; ++i)
    QApplication::processEvents();
  EXPECT_EQ(edit->text(), "10");
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_EQ(finished.count(), 0);
  EXPECT_EQ(prompt.shown.size(), 1u);
  // A value in range lets the user leave.
  edit->setText("4");
  edit->setModified(true);
  other->setFocus();
  for (int i = 0; i < 5; ++i)
    QApplication::processEvents();
  EXPECT_TRUE(other->hasFocus());
  EXPECT_EQ(finished.count(), 1);
}

// With Italian separators a typed point becomes a comma, and the value still reads as 2.5. Below
// the 0.5 minimum, 0.4 is replaced by the minimum, written with two decimals and a comma, as is
// the message.
TEST_F(MaskEditTest, RealsUseTheRegionalSeparators) {
  platform::RegionalSettings italian;
  ASSERT_TRUE(platform::ReadRegionalSettingsOf("it_IT.UTF-8", italian)) << "it_IT.UTF-8 must be generated";
  platform::SetCurrentRegionalSettings(italian);
  EXPECT_EQ(NormalizeNumberText("2.5"), "2,5");

  TMaskEditIR edit;
  edit.ViewStyle = TQoFieldType::bv_tRea;
  edit.setText("2.5");
  edit.setModified(true);
  EXPECT_TRUE(edit.ValidateEdit());
  EXPECT_DOUBLE_EQ(edit.LastReal(), 2.5);

  edit.MinR = 0.5;
  edit.MaxR = 2;
  edit.setText("0.4");
  edit.setModified(true);
  EXPECT_FALSE(edit.ValidateEdit());
  EXPECT_EQ(edit.text(), "0,50");
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].text, "Allowed values: 0,50 - 2,00");

  // An empty text reads 0 and is not checked.
  edit.setText("  ");
  edit.setModified(true);
  EXPECT_TRUE(edit.ValidateEdit());
}

// With point decimals a comma becomes the decimal point. When both separators are a point, only
// the last one stays as the decimal point.
TEST_F(MaskEditTest, NormalizeWithPointDecimals) {
  platform::RegionalSettings english;
  english.decimalSeparator = ".";
  english.thousandsSeparator = ",";
  platform::SetCurrentRegionalSettings(english);
  EXPECT_EQ(NormalizeNumberText("2,5"), "2.5");
  platform::RegionalSettings same;
  same.decimalSeparator = ".";
  same.thousandsSeparator = ".";
  platform::SetCurrentRegionalSettings(same);
  // Equal separators: a point more than three characters before the end is a thousands mark.
  EXPECT_EQ(NormalizeNumberText("1.234.5"), "1234.5");
}
