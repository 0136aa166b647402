// A scene in a temporary program folder with a Symbols folder, compiled drawings written with
// the DXF compiler's own writer, and a fake GL panel that counts repaint requests.
#pragma once

#include "core/FileHelpers.h"
#include "core/ProgramSettings.h"
#include "graphics/dxf/CxfWriter.h"
#include "scene3d/model/CompiledDrawingCache.h"
#include "scene3d/model/OJO.h"
#include "scene3d/model/ScenePanel.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace fendrel::scene3d::test {

using geometry::IdentityMatrix4;

class FakePanel : public IScenePanel {
public:
  void Invalidate() override { ++repaints; }
  bool IsFormActive() const override { return active; }
  int repaints = 0;
  bool active = true;
};

struct SceneFixture : ::testing::Test {
  fendrel::test::TempDir home;
  std::unique_ptr<TOJO> scene;
  FakePanel panel;

  SceneFixture() {
    core::ProgramFolder() = home.Path().string() + "/";
    std::filesystem::create_directories(home / "Symbols");
    scene = std::make_unique<TOJO>();
    scene->ClearScene();
  }
  ~SceneFixture() override { scene.reset(); }

  std::filesystem::path Symbols() const { return home / "Symbols"; }

  // Writes Symbols/<file> through the compiler's writer; body emits the records.
  void WriteCxf(const std::string &file, const std::function<void()> &body) {
    ASSERT_TRUE(dxf::OpenCompiledDrawingForWrite(Symbols() / file));
    dxf::CxfWriter().CxfOutputOn = true;
    dxf::CxfWriter().CurrentColour = -1;
    dxf::CxfWriter().CurrentLineType = -1;
    body();
    dxf::CloseCompiledDrawingForWrite(true);
    dxf::CxfWriter().CxfOutputOn = false;
  }

  // A box drawing: the bottom face z = 0 and top face z = h of an a by b rectangle from the
  // origin, plus one line, in colour 3.
  void WriteBox(const std::string &file, double a, double b, double h) {
    WriteCxf(file, [&] {
      dxf::CxfLayer(0, 7, 1, false, "0");
      dxf::CxfSetColour(0, 3);
      dxf::CxfFace(0, {0, 0, 0}, {a, 0, 0}, {a, b, 0}, {0, b, 0}, true, 0);
      dxf::CxfFace(0, {0, 0, h}, {a, 0, h}, {a, b, h}, {0, b, h}, true, 0);
      dxf::CxfLine(0, {0, 0, 0}, {0, 0, h});
    });
  }

  int AddDrawing(const std::string &file, int id = 1, const TMatrix4 &m = IdentityMatrix4, bool fit = false) {
    return scene->AddSymbol(kDrawingSymbol, ".\\Symbols\\", ".\\Symbols\\", file, id, id, 10, 20, 30, 255, m,
                            nullptr, fit);
  }

  // A ready scene: a w by d by h box at the origin in a viewport of vw by vh pixels, fitted.
  void ReadyBox(double w, double d, double h, int vw = 260, int vh = 260) {
    WriteBox("BOX.cxf", w, d, h);
    scene->AttachPanel(&panel, vw, vh);
    ASSERT_EQ(AddDrawing("BOX.DXF", 1, IdentityMatrix4, true), 0);
    ASSERT_TRUE(scene->IsReady());
  }

  // A paint's matrices: projection set up and captured.
  void Paint() {
    scene->SetupProjection(false, 0, 0, 0, 0);
    scene->CaptureMatrices();
  }
};

} // namespace fendrel::scene3d::test
