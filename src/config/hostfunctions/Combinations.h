// The module-length combinations behind BV_Combine and BV_Combine1: the candidate vectors of
// one initial module followed by intermediate and filler modules, enumerated over a bounded
// number of positions and kept when they come within one smallest module of the target or
// closer from above or below than those met before. The enumeration is exponential and runs
// on the interface thread, so the default run skips the subtrees whose vectors would all be
// dropped without changing anything; the plain odometer stays for comparison.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace fendrel::config {

struct TCombineModule {
  double length = 0;
  std::string code;
};

struct TCombineQuestion {
  double target = 0;
  int positions = 0;
  std::vector<TCombineModule> initial;      // kept initial modules (at most 40)
  std::vector<TCombineModule> intermediate; // kept intermediate modules, without the empty one
  bool combine1 = false;                    // the three rules of BV_Combine1
};

struct TCombineRecord {
  std::string text;  // the lengths as whole numbers joined with "-"
  std::string codes; // the codes joined with "-"
  double total = 0;
  int count = 0;
  double difference = 0;
  double distance = 0;
};

struct TCombineAnswer {
  std::vector<TCombineRecord> records; // in creation order
  double smallest = 0;                 // m: the smallest positive module length
  int positionsUsed = 0;               // M
};

enum class TCombineRun { Pruned, Plain };

// Nil (nullopt) when the question has no usable module: no initial or intermediate module,
// no positive intermediate length, more than 39 intermediate modules or more than 40
// positions.
std::optional<TCombineAnswer> CombineModules(const TCombineQuestion &question,
                                             TCombineRun run = TCombineRun::Pruned);

// Stable rankings of the records: by closeness, not longer than the target first, reaching the
// target first. Each answers the record indexes in order.
std::vector<std::size_t> RankByCloseness(const std::vector<TCombineRecord> &records);
std::vector<std::size_t> RankBelow(const std::vector<TCombineRecord> &records);
std::vector<std::size_t> RankAbove(const std::vector<TCombineRecord> &records);

} // namespace fendrel::config
