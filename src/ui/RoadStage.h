// The stages of the value-change road: a value's close-up and the generation loop, the
// composition rebuild's model and lists, the 3-D scene, the product pictures and the polar
// diagram, and the 3-D view's repaint. The window marks where each begins and ends; a hook set
// by the stage benchmarks (bench/ui/RebuildBench.cpp) hears every move from one to another.
// Without a hook a mark costs one comparison.
#pragma once

#include <functional>

namespace fendrel::ui {

enum class TRoadStage { CloseUp, ModelAndLists, Scene, PicturesAndDiagram, Repaint };

struct TRoadStages {
  TRoadStage current = TRoadStage::CloseUp;
  std::function<void(TRoadStage entered)> hook;
};

// Enters a stage for the scope's life and goes back to the one it left.
class TRoadStageScope {
public:
  TRoadStageScope(TRoadStages &stages, TRoadStage stage) : stages_(stages), left_(stages.current) {
    Enter(stage);
  }
  ~TRoadStageScope() { Enter(left_); }
  TRoadStageScope(const TRoadStageScope &) = delete;
  TRoadStageScope &operator=(const TRoadStageScope &) = delete;

private:
  void Enter(TRoadStage stage) {
    if (stage == stages_.current) return;
    stages_.current = stage;
    if (stages_.hook) stages_.hook(stage);
  }
  TRoadStages &stages_;
  TRoadStage left_;
};

} // namespace fendrel::ui
