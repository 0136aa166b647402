/*
 * Keeps the kernel's state, environment and display records as file globals: AllocateGraphicsState
 * creates the first two once, and ResetGraphicsState clears all three and restores the palette
 * indexes. A registered reset runs that between tests and also puts back the allocator. Beside
 * them sit small helpers: font-key comparison, text cutting, path splitting and the memory
 * wrappers that prompt on failure.
 */
#include "graphics/kernel/GrState.h"

#include "core/TextLookup.h"
#include "graphics/kernel/PaletteIndexes.h"
#include "platform/ProgramState.h"
#include "platform/TextCodec.h"

#include <cstdlib>

namespace fendrel::graphics {

namespace {
std::unique_ptr<TGrState> g_state;
std::unique_ptr<TGrEnvironment> g_environment;
TGrDisplay g_display;

// A zero-size request asks for 1 byte, so it still yields a pointer that SafeGetMem counts as
// success.
void *MallocOrNull(std::size_t size) { return std::malloc(size == 0 ? 1 : size); }
} // namespace

void *(*SafeGetMemAllocator)(std::size_t) = &MallocOrNull;

// Charset, precisions, quality and pitch are left out, so keys differing only there count as the
// same font.
bool TGrFontKey::SameFont(const TGrFontKey &o) const {
  return faceName == o.faceName && width == o.width && height == o.height && escapement == o.escapement &&
         orientation == o.orientation && weight == o.weight && italic == o.italic &&
         underline == o.underline && strikeOut == o.strikeOut;
}

TGrDisplay &GrDisplay() { return g_display; }

bool AllocateGraphicsState() {
  // A second call keeps the existing records untouched and reports false.
  if (g_state) return false;
  g_state = std::make_unique<TGrState>();
  g_environment = std::make_unique<TGrEnvironment>();
  g_state->messageDepth = 0;
  g_state->rubberBandPen = 0;
  return true;
}

void ResetGraphicsState() {
  g_state.reset();
  g_environment.reset();
  g_display = TGrDisplay{};
  InitPaletteIndexes();
}

namespace {
// Restores the state above for the next test (platform/ProgramState.h).
const platform::TStateReset kGraphicsStateReset{platform::TStateLayer::kGraphics, "graphics.GraphicsState",
                                                [] {
                                                  ResetGraphicsState();
                                                  // Puts back the default allocator in case a test
                                                  // replaced it to force failures.
                                                  SafeGetMemAllocator = &MallocOrNull;
                                                }};
} // namespace

TGrState *GrCurrentState() { return g_state.get(); }
TGrEnvironment *GrCurrentEnvironment() { return g_environment.get(); }

void GrStoreText(std::string &field, const std::string &value, std::size_t maxChars) {
  field = platform::Utf8Left(value, maxChars);
}

void SplitFileName(const std::string &path, std::string &dir, std::string &name, std::string &ext) {
  auto sep = path.find_last_of("\\/");
  // "dir/sub/file.tar.gz" gives dir "dir/sub/", name "file.tar", ext ".gz"; ".cfg" gives an empty
  // name and ext ".cfg".
  dir = sep == std::string::npos ? "" : path.substr(0, sep + 1);
  std::string file = sep == std::string::npos ? path : path.substr(sep + 1);
  auto dot = file.find_last_of('.');
  if (dot == std::string::npos) {
    name = file;
    ext.clear();
  } else {
    name = file.substr(0, dot);
    ext = file.substr(dot);
  }
}

bool SafeGetMem(void *&p, std::size_t size) {
  // A null allocator counts as a failed allocation.
  p = SafeGetMemAllocator ? SafeGetMemAllocator(size) : nullptr;
  if (p) return true;
  // Text 711 is shown three times, then text 621 once.
  for (int i = 0; i < 3; ++i)
    core::ShowPromptMessage(core::TradText(711));
  core::ShowPromptMessage(core::TradText(621));
  // A failed allocation is reported as such: the caller must not write through p.
  return false;
}

void SafeFreeMem(void *&p) {
  if (p) std::free(p);
  p = nullptr;
}

} // namespace fendrel::graphics
