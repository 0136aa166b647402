// Both sheets of an aggregate without any formula, opened in the main window on the demo
// catalogue: the fixture FENFREE (tests/data/lds), whose elements carry no codes. The data sheet
// is titled by its line and orders nothing; the drawing sheet lists its element group.
#include "ui/MainWindowDemo.h"

#include "config/AggregateTables.h"
#include "config/CatalogueDescriptions.h"
#include "config/GenerationLoop.h"
#include "config/ModelOperations.h"
#include "config/TechnicalDescriptions.h"
#include "ui/SchedaCatalogo.h"
#include "ui/report/Report.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace fendrel;
namespace fs = std::filesystem;
using ui::report::TReport;
using ui::report::TReportBand;
using ui::report::TReportLabel;

namespace {

class FormulaFreeReports : public ::testing::Test {
protected:
  void SetUp() override {
    std::string error;
    // The product the window opens on is the fixture.
    ASSERT_TRUE(
        demo.Open(home.Path(), 0, error,
                  {"UPDATE O7_TREE SET TAB_Figlio = 'FENFREE', TAB_Rules = 'FENFREE' WHERE TAB_Id = 7"}))
        << error;
    fs::copy_file(fs::path(FENDREL_TEST_DATA_DIR) / "lds" / "FENFREE.lds", home / "Lds" / "FENFREE.lds");
    window = std::make_unique<ui::TSchedaCatalogo>();
    ASSERT_EQ(config::Aggregate().Header().name, "FENFREE");
    ASSERT_FALSE(config::IsRuleBased());
  }
  void TearDown() override {
    window.reset();
    demo.Close();
  }

  // The rows a loop band printed in the painting pass of one output.
  static std::vector<int> PrintedRows(TReport *report, const char *loopName) {
    std::vector<int> rows;
    auto *loop = report->findChild<TReportBand *>(loopName);
    loop->AfterPrint = [&rows](TReportBand &band, bool printed) {
      if (printed) rows.push_back(band.Report()->RowIndex());
    };
    report->CountPages();
    loop->AfterPrint = nullptr;
    return rows;
  }

  test::TempDir home;
  test::TMainWindowDemo demo;
  std::unique_ptr<ui::TSchedaCatalogo> window;
};

} // namespace

TEST_F(FormulaFreeReports, TheDataSheetNamesTheLineAndOrdersNothingTheDrawingSheetListsTheGroup) {
  config::SetAttributeValue(config::FindAttribute("TOPOLOGIA"), "L");
  config::RunGenerationLoop();
  EXPECT_EQ(config::LastGenerationFormulaRuns(), 0);
  window->HandleConfiguratorMessage(ui::kCodeRebuild);

  window->HandleConfiguratorMessage(ui::kCodeReport1);
  TReport *data = window->Report1();
  const std::string line = config::AttributeValueDescription(config::FindAttribute("LINEA"), "FN24");
  ASSERT_FALSE(line.empty());
  EXPECT_EQ(window->ReportSubject(), line);
  EXPECT_EQ(data->findChild<TReportLabel *>("qrLTitoloRep")->Caption.toStdString(), "Scheda tecnica " + line);
  // Its elements carry no codes: no product row.
  EXPECT_TRUE(PrintedRows(data, "LoopComponenti").empty());
  ASSERT_NE(window->PartList(), nullptr);
  EXPECT_TRUE(window->PartList()->empty());

  window->HandleConfiguratorMessage(ui::kCodeDrawingReport);
  TReport *drawing = window->DrawingReport();
  EXPECT_EQ(drawing->findChild<TReportLabel *>("qrLTitoloRepDraw")->Caption.toStdString(),
            "Scheda disegno " + line);
  ASSERT_NE(window->PartListTexts(), nullptr);
  const std::string mounting = config::AttributeValueDescription(config::FindAttribute("GEM_1"), "INC");
  EXPECT_EQ(*window->PartListTexts(),
            (std::vector<std::string>{"Lato 1", "Gruppo 1!-!", "Montaggio!_!" + mounting}));
  EXPECT_EQ(PrintedRows(drawing, "LoopComponenti2").size(), window->PartListTexts()->size());
}
