// The attribute controls of the main window on the demo luminaire FEN24RB: every control kind
// built on its group panel, the line picture, and a choice in a combo that regenerates and
// refreshes the same controls.
#include "config/AggregateTables.h"
#include "config/ModelOperations.h"
#include "core/ProgramSettings.h"
#include "ui/AttributeControls.h"
#include "ui/MainWindowDemo.h"
#include "ui/SchedaCatalogo.h"
#include "ui/ValueEntry.h"
#include "ui/widgets/K9Lb00.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>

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
  for (const auto &r : w.AttributeControls->Records())
    if (r.AttrIndex == a) return &r;
  return nullptr;
}

TEST_F(ControlsOnDemo, TheDemoLuminaireShowsEveryControlKindAndAChoiceRegenerates) {
  ui::TSchedaCatalogo window;
  ASSERT_EQ(config::Aggregate().Header().name, "FEN24RB");
  core::ProgramSettings().Drawings = (home / "Drawings").string();
  window.HandleConfiguratorMessage(ui::kCodeRebuild);
  ASSERT_EQ(window.AttributeControls->LastControlAggregate(), "FEN24RB");

  // Five group panels: general, branches, element groups and power modules in use.
  EXPECT_EQ(window.AttributeControls->Tree(1)->topLevelItemCount(), 2); // GRAMO1, GRAMO2
  EXPECT_EQ(window.AttributeControls->Tree(2)->topLevelItemCount(), 2); // GE01, GE02
  for (int g = 0; g < 4; ++g)
    EXPECT_FALSE(window.AttributeControls->GroupPanel(g)->isHidden()) << g;
  EXPECT_TRUE(window.AttributeControls->GroupPanel(4)->isHidden());

  const auto *line = RecordOf(window, "LINEA");
  ASSERT_TRUE(line && line->ValueCombo);
  EXPECT_EQ(line->ValueCombo->objectName(), "LINEA");
  EXPECT_FALSE(window.AttributeControls->LinePicture()->pixmap().isNull());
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
  window.AttributeControls->ValueComboCloseUp(combo);
  EXPECT_EQ(config::Aggregate().Attribute(config::FindAttribute("PROFILO")).currentValue, "SLIM");
  QApplication::processEvents();
  EXPECT_EQ(RecordOf(window, "PROFILO")->ValueCombo, combo);
  EXPECT_EQ(combo->currentData(ui::kValueTextRole).toString(), "SLIM");
}

TEST_F(ControlsOnDemo, AGermanWindowShowsWordsInItsCombosNotCodes) {
  const int savedLanguage = core::ProgramSettings().Lingua;
  core::ProgramSettings().Lingua = 2; // German
  {
    ui::TSchedaCatalogo window;
    core::ProgramSettings().Drawings = (home / "Drawings").string();
    window.HandleConfiguratorMessage(ui::kCodeRebuild);
    EXPECT_EQ(ui::LanguageNumberCache(), 3);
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
  core::ProgramSettings().Lingua = savedLanguage;
}

} // namespace
