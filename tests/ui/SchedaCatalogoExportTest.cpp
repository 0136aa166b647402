// The main window as the export's window: registered while the window exists, the scene box
// and body code it hands over, and the export log on LogLst in paLog (a line appended and
// selected with the panel shown, a clear emptying the list and hiding the panel, the extent
// widest line + 20 and kept by a clear until the next line).
#include "ui/SchedaCatalogoExport.h"
#include "export/ExportWindow.h"
#include "ui/SchedaCatalogo.h"

#include <QListWidget>

#include <gtest/gtest.h>

using namespace fendrel;

namespace {

int Width(QListWidget *list, const char *text) { return list->fontMetrics().horizontalAdvance(text); }

} // namespace

TEST(MainWindowExport, RegisteredWhileTheWindowExists) {
  EXPECT_EQ(dlx::ExportWindow(), nullptr);
  {
    ui::TSchedaCatalogo window;
    ASSERT_NE(window.ExportWindowAdapter(), nullptr);
    EXPECT_EQ(dlx::ExportWindow(), window.ExportWindowAdapter());
    window.TestHooks().Composition().SceneBox = {-1, -2, -3, 4, 5, 6};
    window.TestHooks().Composition().BodyCode = "FN24";
    EXPECT_EQ(dlx::ExportWindow()->SceneBox(), (std::array<double, 6>{-1, -2, -3, 4, 5, 6}));
    EXPECT_EQ(dlx::ExportWindow()->BodyCode(), "FN24");
  }
  EXPECT_EQ(dlx::ExportWindow(), nullptr);
}

TEST(MainWindowExport, LogLinesPanelAndExtent) {
  ui::TSchedaCatalogo window;
  auto *panel = window.findChild<QWidget *>("paLog");
  auto *list = window.findChild<QListWidget *>("LogLst");
  ASSERT_TRUE(panel && list);
  dlx::IExportWindow *log = dlx::ExportWindow();
  ASSERT_NE(log, nullptr);

  log->ClearLog();
  EXPECT_EQ(list->count(), 0);
  EXPECT_TRUE(panel->isHidden());

  log->AppendLogLine("DLX_LoadModel3D: missing Lamp.m3d");
  log->AdjustLogExtent();
  EXPECT_FALSE(panel->isHidden());
  EXPECT_EQ(list->currentRow(), 0);
  EXPECT_TRUE(list->item(0)->isSelected());
  const int first = Width(list, "DLX_LoadModel3D: missing Lamp.m3d") + 20;
  EXPECT_EQ(window.ExportWindowAdapter()->LogExtent(), first);

  // A line longer than the list widens the extent to its width + 20 and is the one selected.
  const std::string longLine = "DLX_LoadFileLEO: " + std::string(300, 'W') + " /tmp/SOURCE_1.LDT";
  log->AppendLogLine(longLine);
  log->AdjustLogExtent();
  const int widest = Width(list, longLine.c_str()) + 20;
  EXPECT_GT(widest, list->viewport()->width());
  EXPECT_EQ(window.ExportWindowAdapter()->LogExtent(), widest);
  EXPECT_EQ(list->currentRow(), 1);
  EXPECT_EQ(list->item(1)->text().toStdString(), longLine);
  EXPECT_EQ(list->item(1)->sizeHint().width(), widest);

  // A clear keeps the extent until the next line.
  log->ClearLog();
  EXPECT_EQ(list->count(), 0);
  EXPECT_TRUE(panel->isHidden());
  EXPECT_EQ(window.ExportWindowAdapter()->LogExtent(), widest);

  log->AppendLogLine("x");
  log->AdjustLogExtent();
  EXPECT_EQ(window.ExportWindowAdapter()->LogExtent(), Width(list, "x") + 20);
  EXPECT_FALSE(panel->isHidden());
}

TEST(MainWindowExport, UnicodeLine) {
  ui::TSchedaCatalogo window;
  dlx::ExportWindow()->AppendLogLine("Città – 5 °C");
  auto *list = window.findChild<QListWidget *>("LogLst");
  ASSERT_EQ(list->count(), 1);
  EXPECT_EQ(list->item(0)->text(), QString::fromUtf8("Città – 5 °C"));
}

TEST(MainWindowExport, DescriptionLinesReplaceTheList) {
  ui::TSchedaCatalogo window;
  QListWidget *list = window.DescriptionListView();
  ASSERT_NE(list, nullptr);
  list->addItem("old");
  dlx::ExportWindow()->ShowDescriptionLines({"FEN24RB", "", "FN24 - Orlan 24"});
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->item(0)->text(), "FEN24RB");
  EXPECT_EQ(list->item(2)->text(), "FN24 - Orlan 24");
}
