#include "scene3d/DrawCommandMode.h"

namespace fendrel::scene3d {

namespace {
int g_mode = 0;
}

void SetDrawCommandMode(int mode) { g_mode = mode; }

int DrawCommandMode() { return g_mode; }

} // namespace fendrel::scene3d
