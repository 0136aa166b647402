// The attribute controls of the main window on the demo luminaire FEN24RB: every control kind
// built on its group panel, the line picture, and a choice in a combo that regenerates and
// refreshes the same controls.
#include "config/AggregateTables.h"
#include "config/ModelOperations.h"
#include "core/ProgramSettings.h"
#include "platform/Prompt.h"
#include "platform/RegionalSettings.h"
#include "platform/qt/PlainText.h"
#include "scene3d/model/SideLabelPlacement.h"
#include "ui/AttributeControls.h"
#include "ui/MainWindowDemo.h"
#include "ui/SchedaCatalogo.h"
#include "ui/ValueEntry.h"
#include "ui/report/Report.h"
#include "ui/widgets/K9Lb00.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QTreeWidget>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <filesystem>

using namespace fendrel;
namespace fs = std::filesystem;

namespace {

class ControlsOnDemo : public ::testing::Test {
protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(demo.Open(home.Path(), 0, error)) << error;
    // The line pictures of the demo data home.
    const fs::path source = fs::path(FENDREL_SOURCE_DIR) / "data/demo/files/Drawings";
    fs::create_directories(home / "Drawings");
    fs::copy(source, home / "Drawings", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  void TearDown() override { demo.Close(); }

  test::TempDir home;
  test::TMainWindowDemo demo;
};

const ui::TAttributeControlRecord *RecordOf(ui::TSchedaCatalogo &w, const std::string &code) {
  const int a = config::FindAttribute(code);
  for (const auto &r : w.AttributeControls()->Records())
    if (r.AttrIndex == a) return &r;
  return nullptr;
}

// The value an attribute holds now.
std::string CurrentValue(const char *code) {
  return config::Aggregate().Attribute(config::FindAttribute(code)).currentValue;
}

// A choice in the attribute's combo as the user makes it, and the rebuild it asks for.
void ChooseInCombo(ui::TSchedaCatalogo &window, const char *code, const char *chosen) {
  QComboBox *combo = RecordOf(window, code)->ValueCombo;
  ASSERT_TRUE(combo) << code;
  const int item = combo->findData(QString::fromUtf8(chosen), ui::kValueTextRole);
  ASSERT_GE(item, 0) << code << " offers no " << chosen;
  window.AttributeControls()->ValueComboDropDown(combo);
  combo->setCurrentIndex(item);
  window.AttributeControls()->ValueComboCloseUp(combo);
  QApplication::processEvents();
}

TEST_F(ControlsOnDemo, TheDemoLuminaireShowsEveryControlKindAndAChoiceRegenerates) {
  ui::TSchedaCatalogo window;
  ASSERT_EQ(config::Aggregate().Header().name, "FEN24RB");
  core::ProgramSettings().Drawings = (home / "Drawings").string();
  window.HandleConfiguratorMessage(ui::kCodeRebuild);
  ASSERT_EQ(window.AttributeControls()->LastControlAggregate(), "FEN24RB");

  // Five group panels: general, branches, element groups and power modules in use.
  EXPECT_EQ(window.AttributeControls()->Tree(1)->topLevelItemCount(), 2); // GRAMO1, GRAMO2
  EXPECT_EQ(window.AttributeControls()->Tree(2)->topLevelItemCount(), 2); // GE01, GE02
  for (int g = 0; g < 4; ++g)
    EXPECT_FALSE(window.AttributeControls()->GroupPanel(g)->isHidden()) << g;
  EXPECT_TRUE(window.AttributeControls()->GroupPanel(4)->isHidden());

  const auto *line = RecordOf(window, "LINEA");
  ASSERT_TRUE(line && line->ValueCombo);
  EXPECT_EQ(line->ValueCombo->objectName(), "LINEA");
  EXPECT_FALSE(window.AttributeControls()->LinePicture()->pixmap().isNull());
  const auto *length = RecordOf(window, "LUNGH1");
  ASSERT_TRUE(length && length->ValueEdit);
  EXPECT_EQ(length->ValueEdit->text(), "1200");
  EXPECT_EQ(length->MinLabel->text(), "min:600");
  const auto *modules = RecordOf(window, "MODINI");
  ASSERT_TRUE(modules && modules->CheckList);
  EXPECT_EQ(modules->CheckList->objectName(), "MODINI");
  EXPECT_GE(modules->CheckList->count(), 1);
  const auto *notes = RecordOf(window, "NOTE");
  ASSERT_TRUE(notes && notes->ValueEdit);
  EXPECT_FALSE(notes->ValueEdit->isEnabled());
  const auto *hidden = RecordOf(window, "NOTEB");
  ASSERT_TRUE(hidden);
  EXPECT_FALSE(hidden->ValueEdit);

  // Choosing another profile stores it, posts 202 and 201 and refreshes the same combo.
  const auto *profile = RecordOf(window, "PROFILO");
  ASSERT_TRUE(profile && profile->ValueCombo);
  QComboBox *combo = profile->ValueCombo;
  const int slim = combo->findData(QStringLiteral("SLIM"), ui::kValueTextRole);
  ASSERT_GE(slim, 0);
  combo->setCurrentIndex(slim);
  window.AttributeControls()->ValueComboCloseUp(combo);
  EXPECT_EQ(config::Aggregate().Attribute(config::FindAttribute("PROFILO")).currentValue, "SLIM");
  QApplication::processEvents();
  EXPECT_EQ(RecordOf(window, "PROFILO")->ValueCombo, combo);
  EXPECT_EQ(combo->currentData(ui::kValueTextRole).toString(), "SLIM");
}

// A value the combo cuts off shows whole in tool tips: each item's, and the combo's for its
// current item, following the choice; a tool tip shows the catalogue's text as it stands.
TEST_F(ControlsOnDemo, EveryComboItemAndTheComboShowTheWholeTextAsTheirToolTip) {
  ui::TSchedaCatalogo window;
  window.HandleConfiguratorMessage(ui::kCodeRebuild);
  int combos = 0;
  for (const auto &record : window.AttributeControls()->Records()) {
    QComboBox *combo = record.ValueCombo;
    if (!combo || combo->count() == 0) continue;
    ++combos;
    const std::string name = combo->objectName().toStdString();
    for (int i = 0; i < combo->count(); ++i) {
      const QString tip = combo->itemData(i, Qt::ToolTipRole).toString();
      if (combo->itemText(i).trimmed().isEmpty()) {
        EXPECT_TRUE(tip.isEmpty()) << name;
        continue;
      }
      EXPECT_EQ(tip, platform::PlainToolTip(combo->itemText(i))) << name << " " << i;
    }
    EXPECT_EQ(combo->toolTip(), combo->currentData(Qt::ToolTipRole).toString()) << name;
  }
  EXPECT_GE(combos, 5);
  QComboBox *combo = RecordOf(window, "PROFILO")->ValueCombo;
  const int slim = combo->findData(QStringLiteral("SLIM"), ui::kValueTextRole);
  ASSERT_GE(slim, 0);
  ASSERT_NE(combo->currentIndex(), slim);
  combo->setCurrentIndex(slim);
  EXPECT_EQ(platform::PlainToolTipText(combo->toolTip()), combo->itemText(slim));
  EXPECT_FALSE(combo->toolTip().isEmpty());

  // Markup in a catalogue text is shown, not rendered.
  const QString markup = QStringLiteral("<b>Bold</b> & <img src=\"/dev/zero\">");
  EXPECT_FALSE(platform::PlainToolTip(markup).contains(QStringLiteral("<b>")));
  EXPECT_EQ(platform::PlainToolTipText(platform::PlainToolTip(markup)), markup);
}

// One notch down over the widget; true when the widget took it (an ignored notch goes on to
// the parents, up to the scrolled page).
bool Wheel(QWidget *target) {
  const QPointF at(5, 5);
  QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &wheel);
  QApplication::processEvents();
  return wheel.isAccepted();
}

TEST(ValueCombo, TheWheelGoesOnToThePageAndLeavesTheChoice) {
  QScrollArea page;
  auto *box = new QWidget;
  box->resize(200, 600);
  auto *combo = new ui::TValueCombo(box);
  combo->addItems({"OPAL", "PRISMA"});
  int closeUps = 0;
  combo->OnCloseUp = [&](ui::TValueCombo *) { ++closeUps; };
  page.setWidget(box);
  page.resize(220, 100);
  page.show();
  QApplication::processEvents();
  EXPECT_FALSE(Wheel(combo)) << "the page scrolls";
  EXPECT_EQ(combo->currentIndex(), 0);
  EXPECT_EQ(closeUps, 0);
  // What the page does with the notch it gets.
  ASSERT_GT(page.verticalScrollBar()->maximum(), 0);
  EXPECT_TRUE(Wheel(page.viewport()));
  EXPECT_GT(page.verticalScrollBar()->value(), 0);
}

TEST_F(ControlsOnDemo, TheWheelLeavesTheChoiceAndAKeyAppliesIt) {
  ui::TSchedaCatalogo window;
  window.HandleConfiguratorMessage(ui::kCodeRebuild);
  const int a = config::FindAttribute("SCHERMO");
  const auto value = [&] { return config::Aggregate().Attribute(a).currentValue; };
  int rebuilds = 0;
  window.TestHooks().rebuildComposition = [&] { ++rebuilds; };
  QComboBox *combo = RecordOf(window, "SCHERMO")->ValueCombo;
  ASSERT_TRUE(combo);
  const int item = combo->currentIndex();
  ASSERT_EQ(value(), "OPAL");

  EXPECT_FALSE(Wheel(combo));
  EXPECT_EQ(combo->currentIndex(), item);
  EXPECT_EQ(value(), "OPAL");
  EXPECT_EQ(rebuilds, 0);

  // A key on the focused combo is a deliberate choice: applied as a choice in its list.
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(combo, &down);
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(value(), "PRISMA");
  EXPECT_EQ(rebuilds, 1) << "description, code and 3-D view follow the new value";
  EXPECT_EQ(RecordOf(window, "SCHERMO")->ValueCombo->currentData(ui::kValueTextRole).toString(), "PRISMA");
}

TEST_F(ControlsOnDemo, ARefreshAfterAUnitSwitchRenewsTheMeasureCaptions) {
  ui::TSchedaCatalogo window;
  window.HandleConfiguratorMessage(ui::kCodeRebuild);
  const auto caption = [&] {
    const auto *length = RecordOf(window, "LUNGH1");
    return length && length->CaptionLabel ? length->CaptionLabel->text().toStdString() : std::string("none");
  };
  EXPECT_NE(caption().find("(mm)"), std::string::npos) << caption();
  core::ProgramSettings().UnitaMisura = 1;
  window.HandleConfiguratorMessage(ui::kCodeRebuild);
  EXPECT_NE(caption().find("(ft)"), std::string::npos) << caption();
  EXPECT_EQ(RecordOf(window, "LUNGH1")->ValueEdit->text(), "3.94");
  core::ProgramSettings().UnitaMisura = 0;
  window.HandleConfiguratorMessage(ui::kCodeRebuild);
  EXPECT_NE(caption().find("(mm)"), std::string::npos) << caption();
}

// The unit chosen in the menu is at once the one the window shows, reads and draws in: a length
// typed right after the choice is read in it, the message says so, the side label stands at the
// middle of its side and the drawing sheet names the unit of its dimensions.
TEST_F(ControlsOnDemo, ALengthTypedRightAfterAUnitChoiceIsReadInThatUnit) {
  core::ProgramSettings().Lingua = 1;
  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped(prompt);
  ui::TSchedaCatalogo window;
  window.HandleConfiguratorMessage(ui::kCodeRebuild);
  ASSERT_EQ(RecordOf(window, "LUNGH1")->ValueEdit->text(), "1200");
  const std::string &point = platform::CurrentRegionalSettings().decimalSeparator;
  const auto *note = window.findChild<ui::report::TReportLabel *>("lbNota00");
  ASSERT_TRUE(note);
  EXPECT_EQ(note->Caption.toStdString(), "Dimensions in millimetres unless otherwise stated.");

  const struct {
    const char *menu;
    const char *caption, *shownBefore, *minimum, *labelBefore; // right after the choice
    double sideBefore;                                         // millimetres
    const char *typed;
    double stored; // millimetres
    const char *shownAfter, *labelAfter, *note;
  } steps[] = {
      {"muImperiale", "(ft)", "3.94", "min:1.97", "3.9", 1200, "5", 1524, "5.0", "5",
       "Dimensions in feet unless otherwise stated."},
      {"muMetrico", "(mm)", "1524", "min:600", "1524", 1524, "1500", 1500, "1500", "1500",
       "Dimensions in millimetres unless otherwise stated."},
  };
  const auto local = [&](std::string text) {
    if (const auto dot = text.find('.'); dot != std::string::npos) text.replace(dot, 1, point);
    return text;
  };
  for (const auto &step : steps) {
    SCOPED_TRACE(step.menu);
    prompt.shown.clear();
    window.Action(step.menu)->trigger();
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].text, "The unit of measure applies from now on and stays for the next starts.");
    const auto *length = RecordOf(window, "LUNGH1");
    ASSERT_TRUE(length && length->ValueEdit && length->CaptionLabel && length->MinLabel);
    EXPECT_NE(length->CaptionLabel->text().toStdString().find(step.caption), std::string::npos)
        << length->CaptionLabel->text().toStdString();
    EXPECT_EQ(length->ValueEdit->text().toStdString(), local(step.shownBefore));
    EXPECT_EQ(length->MinLabel->text().toStdString(), local(step.minimum));
    std::vector<scene3d::TSideLengthLabel> labels = scene3d::SideLengthLabelPlacement();
    ASSERT_FALSE(labels.empty());
    EXPECT_NEAR(labels[0].x, step.sideBefore / 2, 1.0);
    EXPECT_EQ(labels[0].text, local(step.labelBefore));
    EXPECT_EQ(note->Caption.toStdString(), step.note);

    prompt.shown.clear();
    length->ValueEdit->setText(QString::fromUtf8(step.typed));
    window.AttributeControls()->ValueEditExit(length->ValueEdit);
    QApplication::processEvents(); // the rebuild the entry asks for
    for (const auto &shown : prompt.shown)
      ADD_FAILURE() << "unexpected message: " << shown.text;
    EXPECT_EQ(config::Aggregate().Attribute(config::FindAttribute("LUNGH1")).currentValue,
              std::to_string(static_cast<long>(step.stored)));
    EXPECT_EQ(RecordOf(window, "LUNGH1")->ValueEdit->text().toStdString(), local(step.shownAfter));
    labels = scene3d::SideLengthLabelPlacement();
    ASSERT_FALSE(labels.empty());
    EXPECT_NEAR(labels[0].x, step.stored / 2, 1.0);
    EXPECT_EQ(labels[0].text, step.labelAfter);
  }
}

// A detour through the fluorescent lamp type, chosen in the window's combos, gives back the LED
// source chosen before it with its colour temperature, and the order follows: on both demo
// luminaires that offer the lamp type, with 3000 K and with 4000 K chosen first.
TEST(ControlsOnEachDemoLuminaire, ALampTypeDetourGivesBackTheLedSourceAndItsOrder) {
  const struct {
    int compoSpeciale;
    const char *aggregate;
  } luminaires[] = {{0, "FEN24RB"}, {2, "FEN24ST"}};
  for (const auto &luminaire : luminaires) {
    SCOPED_TRACE(luminaire.aggregate);
    test::TempDir home;
    test::TMainWindowDemo demo;
    std::string error;
    ASSERT_TRUE(demo.Open(home.Path(), luminaire.compoSpeciale, error)) << error;
    {
      ui::TSchedaCatalogo window;
      ASSERT_EQ(config::Aggregate().Header().name, luminaire.aggregate);
      window.HandleConfiguratorMessage(ui::kCodeRebuild);
      const auto value = CurrentValue;
      const auto choose = [&](const char *code, const char *chosen) { ChooseInCombo(window, code, chosen); };
      // The description's line that holds the text, empty when none does.
      const auto line = [&](const std::string &text) {
        const QList<QListWidgetItem *> found =
            window.DescriptionListView()->findItems(QString::fromStdString(text), Qt::MatchContains);
        return found.isEmpty() ? std::string() : found.front()->text().toStdString();
      };
      const auto descriptionLines = [&] {
        std::string lines;
        for (int i = 0; i < window.DescriptionListView()->count(); ++i)
          lines += window.DescriptionListView()->item(i)->text().toStdString() + "\n";
        return lines;
      };
      QLineEdit *length = RecordOf(window, "LUNGH1")->ValueEdit;
      ASSERT_TRUE(length);
      length->setText("2450");
      window.AttributeControls()->ValueEditExit(length);
      QApplication::processEvents();
      ASSERT_EQ(value("LUNGH1"), "2450");

      const struct {
        const char *source, *temperature, *body;
      } choices[] = {{"L830", "3000", "FN24.2450.830.015"}, {"L840", "4000", "FN24.2450.840.015"}};
      for (const auto &choice : choices) {
        SCOPED_TRACE(choice.source);
        choose("SORG", choice.source);
        ASSERT_EQ(value("SORG"), choice.source);
        ASSERT_EQ(value("TSORGE"), choice.temperature);
        ASSERT_FALSE(line(choice.body).empty()) << descriptionLines();
        choose("TIPOLAMP", "FL");
        ASSERT_EQ(value("SORG"), "T528");
        choose("TIPOLAMP", "LED");
        EXPECT_EQ(value("SORG"), choice.source);
        EXPECT_EQ(value("TSORGE"), choice.temperature);
        EXPECT_EQ(
            RecordOf(window, "SORG")->ValueCombo->currentData(ui::kValueTextRole).toString().toStdString(),
            choice.source);
        // The body's line orders the source chosen first, and says its colour temperature.
        EXPECT_NE(line(choice.body).find(std::string("LED ") + choice.temperature + " K"), std::string::npos)
            << descriptionLines();
        EXPECT_FALSE(line(std::string(choice.source) + " - ").empty()) << descriptionLines();
      }
    }
    demo.Close();
  }
}

// FEN24ST's outdoor line offers no L940: a line change chosen in the combo takes the line's
// source of the colour temperature the user chose, and the order follows without a message;
// a source the new line offers stays.
TEST(ControlsOnEachDemoLuminaire, ALineChangeKeepsTheColourTemperatureTheNewLineOffers) {
  test::TempDir home;
  test::TMainWindowDemo demo;
  std::string error;
  ASSERT_TRUE(demo.Open(home.Path(), 2, error)) << error;
  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped(prompt);
  {
    ui::TSchedaCatalogo window;
    ASSERT_EQ(config::Aggregate().Header().name, "FEN24ST");
    window.HandleConfiguratorMessage(ui::kCodeRebuild);
    const auto value = CurrentValue;
    const auto choose = [&](const char *code, const char *chosen) { ChooseInCombo(window, code, chosen); };
    const auto descriptionLines = [&] {
      std::string lines;
      for (int i = 0; i < window.DescriptionListView()->count(); ++i)
        lines += window.DescriptionListView()->item(i)->text().toStdString() + "\n";
      return lines;
    };
    const auto shown = [&](const char *code) {
      const ui::TAttributeControlRecord *record = RecordOf(window, code);
      return record && record->ValueCombo
                 ? record->ValueCombo->currentData(ui::kValueTextRole).toString().toStdString()
                 : std::string("no combo");
    };

    const struct {
      const char *chosen, *kept, *temperature, *body;
    } cases[] = {{"L940", "L840", "4000", "FE24.1200.840.015"},
                 {"L830", "L830", "3000", "FE24.1200.830.015"},
                 {"L840", "L840", "4000", "FE24.1200.840.015"}};
    for (const auto &c : cases) {
      SCOPED_TRACE(c.chosen);
      choose("LINEA", "FN24");
      choose("SORG", c.chosen);
      ASSERT_EQ(value("SORG"), c.chosen);
      prompt.shown.clear();
      choose("LINEA", "FE24");
      for (const auto &message : prompt.shown)
        ADD_FAILURE() << "unexpected message: " << message.text;
      EXPECT_EQ(value("SORG"), c.kept);
      EXPECT_EQ(value("TSORGE"), c.temperature);
      EXPECT_EQ(shown("SORG"), c.kept);
      EXPECT_EQ(shown("TSORGE"), c.temperature);
      // The body's order line orders the kept source.
      const std::string lines = descriptionLines();
      EXPECT_NE(lines.find(c.body), std::string::npos) << lines;
    }
  }
  demo.Close();
}

TEST_F(ControlsOnDemo, AGermanWindowShowsWordsInItsCombosNotCodes) {
  core::ProgramSettings().Lingua = 2; // German
  {
    ui::TSchedaCatalogo window;
    core::ProgramSettings().Drawings = (home / "Drawings").string();
    window.HandleConfiguratorMessage(ui::kCodeRebuild);
    EXPECT_EQ(window.LanguageNumberCache(), 3);
    const struct {
      const char *attribute, *value, *shown;
    } cases[] = {
        {"LINEA", "FO24", "Gehäuse Fendrel Orlan 24, ausgelaufen"},
        {"MONTAGGIO", "PLAF", "Deckenmontage"},
        {"MONTAGGIO", "APPL", "Wandmontage"},
        {"MONTAGGIO", "INPV", "Wandeinbau"},
        {"SCHERMO", "PRISMA", "Prismatische Abdeckung"},
        {"ALIMENT", "ON", "Ein/Aus-Betriebsgerät"},
        {"ALIMENT", "DALI", "Dimmbares DALI-Betriebsgerät"},
        {"PROFILO", "STD", "Standardprofil"},
        {"PROFILO", "SLIM", "Schmales Profil"},
        {"TIPOLAMP", "FL", "Leuchtstofflampe"},
        {"SORG", "L830", "LED 24 W 3000 K"},
    };
    for (const auto &c : cases) {
      SCOPED_TRACE(std::string(c.attribute) + " " + c.value);
      const auto *record = RecordOf(window, c.attribute);
      ASSERT_TRUE(record && record->ValueCombo);
      const int index = record->ValueCombo->findData(QString::fromUtf8(c.value), ui::kValueTextRole);
      ASSERT_GE(index, 0);
      EXPECT_EQ(record->ValueCombo->itemText(index).toStdString(), c.shown);
    }
  }
}

} // namespace
