/*
 * Builds the candidate vectors of module lengths for a target length and keeps those that Step and
 * Finish let through. CombineModules checks the question, derives the smallest length m, a filler
 * module and the position count M, and fills one choice list per position. TEnumeration then walks
 * the vectors either as a plain odometer or depth-first with skipped subtrees. Both runs share
 * best-so-far sums that persist across vectors, so which records are kept depends on the visiting
 * order. The Rank functions order record indexes with stable sorts on numeric keys.
 */
#include "config/hostfunctions/Combinations.h"

#include "core/FormatFloat.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_set>

namespace fendrel::config {

namespace {

// Caps the initial choices, the intermediate choices plus the empty one, and the position count M.
constexpr int kMaxEntries = 40;
// Any module shorter than this counts as empty: Step adds nothing for it, not even its entry
// number in the index.
constexpr double kEmptyLength = 1e-8;

// One module offered at one position. The empty and filler choices carry numbers assigned by
// CombineModules, not table numbers.
struct TChoice {
  const TCombineModule *module;
  int entry; // 1-based number in its table
};

// Enumerates every vector with one choice per position, in odometer order with the last position
// turning fastest. Its best-so-far sums and dedupe sets persist from vector to vector and are
// never reset.
class TEnumeration {
public:
  TEnumeration(double target, double smallest, std::vector<std::vector<TChoice>> choices)
      : target_(target), m_(smallest), choices_(std::move(choices)), M_(static_cast<int>(choices_.size())) {
    // suffixMax_[p] is the largest sum that positions p..M-1 can still add, with suffixMax_[M] =
    // 0; per-position maxima 300, 200, 200 give 700, 400, 200, 0.
    suffixMax_.assign(static_cast<std::size_t>(M_) + 1, 0.0);
    for (int p = M_ - 1; p >= 0; --p) {
      double best = 0;
      for (const TChoice &c : choices_[static_cast<std::size_t>(p)])
        best = std::max(best, c.module->length);
      suffixMax_[static_cast<std::size_t>(p)] = suffixMax_[static_cast<std::size_t>(p) + 1] + best;
    }
  }

  // Rebuilds each vector from position 0 and stops at the first position whose Step drops; only
  // vectors that pass every position reach Finish.
  std::vector<TCombineRecord> Plain() {
    std::vector<int> at(static_cast<std::size_t>(M_), 0);
    for (;;) {
      TPath path;
      bool dropped = false;
      for (int p = 0; p < M_ && !dropped; ++p)
        dropped = !Step(path, choices_[static_cast<std::size_t>(p)][static_cast<std::size_t>(at[p])]);
      if (!dropped) Finish(path);
      // Odometer carry: each position that wraps resets to 0 and increments the one before it;
      // once position 0 wraps, every vector has been visited.
      int p = M_ - 1;
      while (p >= 0 && ++at[static_cast<std::size_t>(p)] ==
                           static_cast<int>(choices_[static_cast<std::size_t>(p)].size())) {
        at[static_cast<std::size_t>(p)] = 0;
        --p;
      }
      if (p < 0) break;
    }
    return std::move(records_);
  }

  // Walks the same odometer order depth-first, so a shared prefix is stepped only once and whole
  // subtrees can be skipped.
  std::vector<TCombineRecord> Pruned() {
    TPath path;
    Visit(0, path);
    return std::move(records_);
  }

private:
  // A vector prefix: its exact sum, its entry numbers as the index, and its whole-number length
  // texts and codes, each joined by '-'.
  struct TPath {
    double sum = 0;
    std::string index, text, codes;
    bool crossed = false; // the sum has passed target + m
  };

  // One position of a vector (step 7.1); false when the vector drops there.
  bool Step(TPath &path, const TChoice &choice) {
    const TCombineModule &module = *choice.module;
    if (module.length < kEmptyLength) return true;
    if (!path.index.empty()) path.index += '-';
    path.index += std::to_string(choice.entry);
    path.sum += module.length;
    // Passing target + m keeps the vector only if its sum is a new lowest crossing. With target
    // 1000 and m 100, a first crossing at 1150 is kept, a later 1200 drops, and a later 1120 is
    // kept. Because the crossing sum becomes the best, any further non-empty module on the same
    // vector exceeds it and drops the vector.
    if (path.sum > target_ + m_) {
      path.crossed = true;
      if (bestOverStep_ == 0 || path.sum < bestOverStep_)
        bestOverStep_ = path.sum;
      else
        return false;
    }
    // The text holds the length as a whole number, so Finish's total is the sum of these texts,
    // not path.sum.
    const std::string whole = core::FormatFloat("0", module.length);
    if (!path.text.empty()) {
      path.text += '-';
      path.codes += '-';
    }
    path.text += whole;
    path.codes += module.code;
    return true;
  }

  // Steps 7.2 to 7.4 of a vector that was not dropped along its positions.
  void Finish(const TPath &path) {
    const double sum = path.sum;
    // A vector ending above target + m survives only as the lowest such end so far: ends at 1150
    // then 1130 are both kept, and a later 1140 is not.
    if (sum > target_ + m_) {
      if (bestOverTotal_ == 0 || bestOverTotal_ > sum)
        bestOverTotal_ = sum;
      else
        return;
    }
    // A vector ending below target - m must beat every earlier such end. Until some index is in
    // seen_, these vectors pass freely; vectors within m of the target skip both checks.
    if (sum < target_ - m_ && !seen_.empty()) {
      if (bestUnder_ == 0 || bestUnder_ < sum)
        bestUnder_ = sum;
      else
        return;
    }
    // Drops repeated entry numbers, which arise when empty choices sit at different positions, and
    // repeated length texts from different modules. The index is recorded even when the text turns
    // out to be a duplicate.
    if (!seen_.insert(path.index).second) return;
    if (!texts_.insert(path.text).second) return;
    TCombineRecord record;
    record.text = path.text;
    record.codes = path.codes;
    std::size_t start = 0;
    // Sums the '-'-separated pieces of the text. A vector of empty modules only has an empty text
    // and keeps total and count at 0.
    while (start <= path.text.size() && !path.text.empty()) {
      const std::size_t end = path.text.find('-', start);
      record.total += std::strtod(path.text.substr(start, end - start).c_str(), nullptr);
      ++record.count;
      if (end == std::string::npos) break;
      start = end + 1;
    }
    record.difference = record.total - target_;
    record.distance = std::fabs(record.difference);
    records_.push_back(std::move(record));
  }

  // The vectors whose prefix is path, positions p.. still to choose, in odometer order.
  void Visit(int p, const TPath &path) {
    if (p == M_) {
      Finish(path);
      return;
    }
    for (const TChoice &choice : choices_[static_cast<std::size_t>(p)]) {
      TPath next = path;
      if (!Step(next, choice)) continue; // every vector of this subtree drops here unchanged
      if (next.crossed) {
        // Once past target + m, only the subtree's first vector can get anywhere: the later
        // ones find bestOverStep at or below their sum where they first passed it.
        FirstVector(p + 1, next);
        if (!path.crossed) continue;
        return;
      }
      // A subtree that cannot reach target - m, nor beat a non-zero bestUnder, drops at the end
      // of every vector without changing anything.
      const double reach = next.sum + suffixMax_[static_cast<std::size_t>(p) + 1];
      // With target 1000, m 100 and bestUnder_ 850, a prefix summing to 500 with 300 still
      // reachable peaks at 800 and is skipped.
      if (!seen_.empty() && bestUnder_ != 0 && reach < target_ - m_ && reach <= bestUnder_) continue;
      Visit(p + 1, next);
    }
  }

  // Takes the first choice at each remaining position, stops at the first drop, and finishes the
  // vector if none drops.
  void FirstVector(int p, TPath path) {
    for (; p < M_; ++p)
      if (!Step(path, choices_[static_cast<std::size_t>(p)][0])) return;
    Finish(path);
  }

  double target_, m_;
  std::vector<std::vector<TChoice>> choices_;
  int M_;
  std::vector<double> suffixMax_;
  // Best-so-far sums shared by all vectors; 0 means none has been set yet.
  double bestOverStep_ = 0, bestOverTotal_ = 0, bestUnder_ = 0;
  // seen_ holds the index strings and texts_ the length texts of vectors that reached the dedupe
  // step.
  std::unordered_set<std::string> seen_, texts_;
  std::vector<TCombineRecord> records_;
};

// Rounds halves to the even neighbour.
double RoundHalfEven(double x) { return std::nearbyint(x); }

// Sorts record indexes by key; stable_sort keeps creation order among equal keys, and the key is
// recomputed on each comparison.
std::vector<std::size_t> Ranked(const std::vector<TCombineRecord> &records,
                                const std::function<double(const TCombineRecord &)> &key, bool descending) {
  std::vector<std::size_t> order(records.size());
  for (std::size_t i = 0; i < order.size(); ++i)
    order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return descending ? key(records[a]) > key(records[b]) : key(records[a]) < key(records[b]);
  });
  return order;
}

} // namespace

std::optional<TCombineAnswer> CombineModules(const TCombineQuestion &question, TCombineRun run) {
  if (question.initial.empty() || question.intermediate.empty()) return std::nullopt;
  if (question.initial.size() > static_cast<std::size_t>(kMaxEntries)) return std::nullopt;
  if (question.intermediate.size() + 1 > static_cast<std::size_t>(kMaxEntries)) return std::nullopt;
  double m = 0, L = 0;
  const TCombineModule *longest = nullptr;
  // m is the smallest positive length over both lists. L is the largest positive intermediate
  // length; the first of several equal maxima supplies the filler code.
  for (const TCombineModule &module : question.initial)
    if (module.length > 0 && (m == 0 || module.length < m)) m = module.length;
  for (const TCombineModule &module : question.intermediate) {
    if (module.length > 0 && (m == 0 || module.length < m)) m = module.length;
    if (module.length > 0 && module.length > L) {
      L = module.length;
      longest = &module;
    }
  }
  if (!longest) return std::nullopt; // no filler module without a positive intermediate length
  // Has zero length, so Step skips it and it adds no entry number.
  static const TCombineModule kEmpty{0, ""};
  const TCombineModule filler{L, longest->code};

  const int intermediateEntries = static_cast<int>(question.intermediate.size()) + 1;
  int positions = question.positions;
  if (positions > kMaxEntries) return std::nullopt; // the enumeration holds 40 positions
  // Rounds target / L up, with halves going to the even neighbour under the default rounding mode.
  // For example 1000/300 + 0.5 = 3.83 gives 4, while exact multiples land on a half: 600/300 gives
  // 2 and 900/300 gives 4.
  double rounded = RoundHalfEven(question.target / L + 0.5);
  // Rejects NaN and huge quotients before the int cast.
  if (!(rounded < 1e6)) return std::nullopt;
  int M = static_cast<int>(rounded);
  // Without combine1, M allows at least one position per intermediate entry, counting the empty
  // one.
  if (!question.combine1 && M < intermediateEntries) M = intermediateEntries;
  M = std::min(M, kMaxEntries);
  if (M < positions) M = positions;
  if (question.combine1 && positions == 1) M = positions = 1;
  // For example, combine1 with target 0 and positions 0 leaves M at 0.
  if (M < 1) return std::nullopt;

  std::vector<std::vector<TChoice>> choices(static_cast<std::size_t>(M));
  // Position 1 offers only initial modules; positions 2..positions offer intermediates plus empty;
  // later positions offer the filler, sometimes with empty.
  for (int p = 1; p <= M; ++p) {
    std::vector<TChoice> &here = choices[static_cast<std::size_t>(p - 1)];
    if (p == 1) {
      for (std::size_t i = 0; i < question.initial.size(); ++i)
        here.push_back({&question.initial[i], static_cast<int>(i) + 1});
    } else if (p <= positions) {
      for (std::size_t i = 0; i < question.intermediate.size(); ++i)
        here.push_back({&question.intermediate[i], static_cast<int>(i) + 1});
      here.push_back({&kEmpty, intermediateEntries});
    } else {
      here.push_back({&filler, 1});
      // When M exceeds 10, only the last four positions may leave out the filler; for M 12 these
      // are positions 9 to 12.
      if (!(M > 10 && p < M - 3)) here.push_back({&kEmpty, 2});
    }
  }
  TCombineAnswer answer;
  answer.smallest = m;
  answer.positionsUsed = M;
  TEnumeration enumeration(question.target, m, std::move(choices));
  answer.records = run == TCombineRun::Pruned ? enumeration.Pruned() : enumeration.Plain();
  return answer;
}

std::vector<std::size_t> RankByCloseness(const std::vector<TCombineRecord> &records) {
  // Distance dominates and fewer modules break ties: distance 2 with 5 modules (200005) comes
  // before distance 3 with 1 module (300001).
  return Ranked(
      records, [](const TCombineRecord &r) { return r.distance * 100000 + r.count; }, false);
}

std::vector<std::size_t> RankBelow(const std::vector<TCombineRecord> &records) {
  // Descending order: records above the target sink to the end with -1e10. Difference 0 with 2
  // modules (-2) comes first, then -5 with 3 modules (-500003).
  return Ranked(
      records,
      [](const TCombineRecord &r) { return (r.difference > 0 ? -100000 : r.difference) * 100000 - r.count; },
      true);
}

std::vector<std::size_t> RankAbove(const std::vector<TCombineRecord> &records) {
  // Records below the target sink to the end with 1e10. Difference 0 with 2 modules (2) comes
  // before difference 20 with 3 modules (2000003).
  return Ranked(
      records,
      [](const TCombineRecord &r) { return (r.difference < 0 ? 100000 : r.difference) * 100000 + r.count; },
      false);
}

} // namespace fendrel::config
