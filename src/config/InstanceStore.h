// The luminaire-instance store as the calculation session needs it: the two working instances
// (-1000 and -1001) and the project's instance list, with the project's report list beside
// them. The session allocates the working instances when it starts; the instance layer and
// the main window read them through InstGetInstance. This is the store's least form: the
// instance record keeps only its link field, and the project's other record lists are not
// kept while nothing uses them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace fendrel::config {

inline constexpr int kWorkingInstance = -1000;
inline constexpr int kWorkingInstance2 = -1001;

// One luminaire instance.
struct TLuminaireInstance {
  std::int32_t link = 0; // -1: linked to nothing
};

// Frees a record allocated through the graphics kernel's SafeGetMem.
struct TInstanceDeleter {
  void operator()(TLuminaireInstance *record) const;
};
using TInstanceRef = std::unique_ptr<TLuminaireInstance, TInstanceDeleter>;

struct TInstanceStore {
  TInstanceRef working1;               // -1000
  TInstanceRef working2;               // -1001
  std::vector<TInstanceRef> instances; // the project's instance list, records 0 ..
  std::vector<std::int32_t> reports;   // the report layer's list (empty until reports exist)
};

// The store of the process.
TInstanceStore &InstanceStore();
// Frees every record and list (tests, the session's end).
void ResetInstanceStore();

// For -1000 and -1001: allocates the working instance when its reference is empty
// (value-initialised) and answers true; for other n (0 or more) allocates record n of the
// project's instance list, growing it; false for any other n. An allocation that cannot be
// satisfied raises std::bad_alloc.
bool InstAllocInstance(int n);
// For -1000 and -1001 the working instance (which may be null) and true; for other n the
// record of the project's instance list, false when absent.
bool InstGetInstance(int n, TLuminaireInstance *&record);

} // namespace fendrel::config
