/*
 * Keeps search answers in an ordered map tied to one tables stamp; Find and Keep both restamp
 * before touching the map, so an answer is never returned for tables other than those it was kept
 * with.
 */
#include "photometry/ProductLampSearchMemory.h"

#include <utility>

namespace fendrel::photometry {

void TProductLampSearchMemory::Restamp(const TProductLampTablesStamp &stamp) {
  if (stamp == stamp_) return;
  answers_.clear();
  stamp_ = stamp;
}

const TProductLampSearchAnswer *TProductLampSearchMemory::Find(const TProductLampSearchKey &key,
                                                               const TProductLampTablesStamp &stamp) {
  Restamp(stamp);
  const auto found = answers_.find(key);
  return found == answers_.end() ? nullptr : &found->second;
}

void TProductLampSearchMemory::Keep(TProductLampSearchKey key, const TProductLampTablesStamp &stamp,
                                    TProductLampSearchAnswer answer) {
  Restamp(stamp);
  // At 256 answers the whole map is dropped rather than one entry, so a full memory restarts empty
  // before the new answer goes in.
  if (answers_.size() >= kCapacity) answers_.clear();
  answers_.insert_or_assign(std::move(key), std::move(answer));
}

void TProductLampSearchMemory::Clear() {
  answers_.clear();
  stamp_ = TProductLampTablesStamp{};
}

} // namespace fendrel::photometry
