// The calculation session: the working objects of the luminaire project that the main window
// creates once while it starts and keeps for the whole run (the instance store's lists and
// working instances, the configuration arrays, the global icon list, the project header and
// the current instance index), and the step the main window runs after an export. The
// session lives behind one accessor and is freed when the process ends.
#pragma once

#include "photometry/InstanceStore.h"

#include <QDate>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace fendrel::config {

// A length-prefixed text of up to 255 characters, as the header's fixed-width fields keep it.
struct TShortText {
  std::uint8_t length = 0;
  std::array<char, 255> chars{};

  void Assign(std::string_view text);
  std::string Text() const { return std::string(chars.data(), length); }
};

// The project header (the report preview reads it).
struct TProjectHeader {
  std::array<TShortText, 3> texts;
  double creationDate = 0; // days since 30 December 1899
  std::array<std::int32_t, 4> numbers{};
  std::array<TShortText, 5> moreTexts;
  double modificationDate = 0;
  TShortText programTag;
};

// The program tag: the design product, the Windows versions, the maker and the version.
inline constexpr std::string_view kProgramTag = "Fendrel Design Win 98/NT/20/XP Zelvoro v.12.0.0";
static_assert(kProgramTag.size() == 47);

struct THeaderDeleter {
  void operator()(TProjectHeader *header) const;
};

struct TCalculationSession {
  std::int32_t commandIndex = 0; // read by the main window
  bool drawingFlag = true;       // read by the scene
  std::unique_ptr<TProjectHeader, THeaderDeleter> header;
  std::int32_t currentInstance = 0; // -1: none
};

// The session; null before StartSession.
TCalculationSession *CalculationSession();
// Frees the session and what it created (tests; the process's end frees it as well).
void ResetCalculationSession();

// Today, as the project header dates it; tests pin it.
extern std::function<QDate()> SessionClock;

// Creates the session in its eleven steps. An allocation that cannot be satisfied
// (configuration arrays, working instances, project header) raises std::bad_alloc; the later
// steps do not run.
void StartSession();
// With false (the main window's close) it would notify an embedding host window; none is
// registered in this system, so it does nothing.
void CloseSession(bool full);
// After an export: copies every file of the print folder into the furniture folder. No host
// window is registered, so nothing is posted.
void PostExportToHost(const std::string &name);

} // namespace fendrel::config
