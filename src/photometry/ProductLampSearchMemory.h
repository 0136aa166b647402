// The answers of the catalogue's product and lamp searches (FindProductLampCount and
// FindProductLampData, InstancePhotometry.h), kept beside the product and lamp tables the
// photometric data module caches for each database. The part list counts the lamps of every
// line at every rebuild of the composition; the tables do not change between two rebuilds, so
// a search asked again with the same inputs is answered from here. The search itself decides
// what it may recall (InstancePhotometry.cpp); this holds the answers and forgets them all
// when the tables it was given differ from those of the answers kept.
#pragma once

#include "photometry/CatalogueReaders.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace fendrel::db {
class TK9Table;
}

namespace fendrel::photometry {

struct TProductLampData {
  bool lampFound = false, productFound = false;
  LampRecord lamp;
  ProductRecord product;
  int lampCount = 1;
  double photometricCoefficient = 1.0;
  double flux = 0, powerWithLosses = 0, power = 0;
};

// What one search reads besides its tables: the candidate codes as given, the lamp, the id
// of the curve (-1 when none is known), and whether the flux part was asked for.
struct TProductLampSearchKey {
  std::vector<std::string> candidates;
  std::string lamp;
  std::int64_t curveId = -1;
  bool withFlux = false;
  bool operator==(const TProductLampSearchKey &) const = default;
  bool operator<(const TProductLampSearchKey &other) const {
    return std::tie(candidates, lamp, curveId, withFlux) <
           std::tie(other.candidates, other.lamp, other.curveId, other.withFlux);
  }
};

// The state of the tables that an answer holds for: the four tables themselves (links,
// lamps, product data, products), how many queries they have loaded (a table that loads on
// demand grows with each new query, and only then), and the program language the lamp
// descriptions are read in.
struct TProductLampTablesStamp {
  std::array<const db::TK9Table *, 4> tables{};
  std::size_t loadedQueries = 0;
  int language = 0;
  bool operator==(const TProductLampTablesStamp &) const = default;
};

// One search's answer: its result code, the data and the candidates as the search left them.
struct TProductLampSearchAnswer {
  int result = 0;
  TProductLampData data;
  std::vector<std::string> candidates;
};

class TProductLampSearchMemory {
public:
  // Enough for the part lines and light sources of a large composition; when full, the
  // memory starts afresh.
  static constexpr std::size_t kCapacity = 256;

  // The answer kept for the key while the tables are as stamped; null otherwise (a memory
  // kept for other tables is forgotten first).
  const TProductLampSearchAnswer *Find(const TProductLampSearchKey &key,
                                       const TProductLampTablesStamp &stamp);
  // Keeps the answer of a search that left the tables as stamped.
  void Keep(TProductLampSearchKey key, const TProductLampTablesStamp &stamp, TProductLampSearchAnswer answer);
  void Clear();
  std::size_t Size() const { return answers_.size(); }

private:
  void Restamp(const TProductLampTablesStamp &stamp);

  TProductLampTablesStamp stamp_;
  std::map<TProductLampSearchKey, TProductLampSearchAnswer> answers_;
};

} // namespace fendrel::photometry
