#include "config/session/CalculationSession.h"

#include "config/AggregateTables.h"
#include "config/session/IconImageList.h"
#include "core/FileHelpers.h"
#include "core/ProgramSettings.h"
#include "graphics/kernel/GrState.h"
#include "graphics/kernel/GrTransforms.h"
#include "photometry/DxfExportSettings.h"
#include "platform/ProgramState.h"
#include "scene3d/DrawCommandMode.h"

#include <new>

namespace fendrel::config {

using namespace photometry; // the instance store

namespace {

std::unique_ptr<TCalculationSession> g_session;

double DateNumber(const QDate &date) { return static_cast<double>(QDate(1899, 12, 30).daysTo(date)); }

} // namespace

std::function<QDate()> SessionClock = [] { return QDate::currentDate(); };

void TShortText::Assign(std::string_view text) {
  std::size_t n = std::min<std::size_t>(text.size(), chars.size());
  // Never cut inside a character.
  if (n < text.size())
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
      --n;
  chars.fill('\0');
  text.copy(chars.data(), n);
  length = static_cast<std::uint8_t>(n);
}

void THeaderDeleter::operator()(TProjectHeader *header) const {
  if (!header) return;
  header->~TProjectHeader();
  void *memory = header;
  graphics::SafeFreeMem(memory);
}

TCalculationSession *CalculationSession() { return g_session.get(); }

void ResetCalculationSession() {
  g_session.reset();
  FreeIconImageList();
  ResetInstanceStore();
}

namespace {
// Restores the state above for the next test (platform/ProgramState.h).
const platform::TStateReset kCalculationSessionReset{platform::TStateLayer::kConfigSession,
                                                     "config.CalculationSession", [] {
                                                       ResetCalculationSession();
                                                       SessionClock = [] { return QDate::currentDate(); };
                                                     }};
} // namespace

void StartSession() {
  g_session = std::make_unique<TCalculationSession>();
  TCalculationSession &s = *g_session;
  // 1. The session values the main window and the scene read.
  s.commandIndex = -1;
  s.drawingFlag = false;
  // 2.
  photometry::LoadDxfExportSettings(true);
  // 3. The project's lists and the report list.
  ResetInstanceStore();
  // 4.
  CreateIconImageList();
  LoadIconImageList();
  // 5.
  AllocateAggregateTables();
  // 6. The two working instances, new ones for every session: the store keeps an allocated
  // working instance (and answers false) rather than replacing it.
  InstFreeInstance(kWorkingInstance);
  InstAllocInstance(kWorkingInstance);
  TLuminaireInstance *instance = nullptr;
  if (InstGetInstance(kWorkingInstance, instance) && instance) instance->luminaireType = -1;
  InstFreeInstance(kWorkingInstance2);
  InstAllocInstance(kWorkingInstance2);
  // 7. The project header.
  void *memory = nullptr;
  if (!graphics::SafeGetMem(memory, sizeof(TProjectHeader))) throw std::bad_alloc();
  s.header.reset(new (memory) TProjectHeader{});
  // 8.
  scene3d::SetDrawCommandMode(0);
  // 9. No GL panel renders, no canvas is bound, and the world window is the unit square of ten.
  graphics::AllocateGraphicsState();
  graphics::GrCurrentState()->glRendering = false;
  graphics::GrSelectCanvas(nullptr, nullptr);
  graphics::GrSetWorldWindow(0, 0, 10, 10);
  // 10. The header's fields.
  TProjectHeader &h = *s.header;
  for (TShortText &t : h.texts)
    t.Assign("");
  const QDate today = SessionClock();
  h.creationDate = DateNumber(today);
  h.numbers.fill(0);
  for (TShortText &t : h.moreTexts)
    t.Assign("");
  h.modificationDate = DateNumber(today);
  h.programTag.Assign(kProgramTag);
  // 11.
  s.currentInstance = -1;
}

void CloseSession(bool full) { (void)full; }

void PostExportToHost(const std::string &name) {
  (void)name;
  const core::TProgramSettings &settings = core::ProgramSettings();
  core::CopyFilesByMask(core::WithTrailingSeparator(settings.PrintDir), settings.Furnitures, "*.*");
}

} // namespace fendrel::config
