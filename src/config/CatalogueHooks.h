// What the configuration model reads of the photometric data module without linking it: the
// five description tables (bodies, lamps, colours and the installation's own bodies and
// lamps), which the module hands over when it opens its tables, and the catalogue lookups it
// installs at start (lamp count of a product, the lamp and body text tables, the lamp
// record). Until they are set, a table counts as closed and a lookup answers as for a
// missing table. The part list, the catalogue descriptions, the technical descriptions and
// the value list call the wrappers below.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fendrel::db {
class TK9Table;
}

namespace fendrel::config {

// A lamp of the lamp table as the photometric calculation and the value list read it; the
// texts keep their field lengths (Lampada 10, Attacco and Dummy1..4 10, LAM_A001..3 50,
// description 100 characters).
struct LampRecord {
  std::int32_t Id = 0;
  std::string Lampada;
  double Potenza = 0;
  float Flusso = 0;
  std::int32_t Efficienza = 0;
  std::int32_t TemperaturaColore = 0;
  std::int32_t IRC = 0;
  std::int32_t Durata = 0;
  std::string Attacco;
  std::int32_t Tipo = 0;
  std::string Dummy1, Dummy2, Dummy3, Dummy4;
  std::string LAM_A001, LAM_A002, LAM_A003;
  std::string description;
};

// Not owned; null when the module has not opened them.
struct TDescriptionTables {
  db::TK9Table *dbCorp = nullptr;
  db::TK9Table *dbLamp = nullptr;
  db::TK9Table *dbColo = nullptr;
  db::TK9Table *dbuCorp = nullptr;
  db::TK9Table *dbuLamp = nullptr;
};
TDescriptionTables &DescriptionTables();

struct TCatalogueHooks {
  std::function<int(const std::vector<std::string> &candidates, const std::string &lamp, bool fromNetwork,
                    bool &lampFound, bool &productFound, int &lampCount)>
      FindProductLampCount;
  std::function<void(const std::string &code, std::string &description)> LookupLampDescription;
  std::function<void(const std::string &code, std::string &description)> LookupBodyDescription;
  std::function<bool(int id, const std::string &lamp, bool fromNetwork, LampRecord &record)> ReadLampRecord;
};
TCatalogueHooks &CatalogueHooks();
// Tables and hooks back to their unset state (tests, the module's end).
void ResetCatalogueHooks();

// Result codes of the lamp-count search.
inline constexpr int kLampCountFound = 1;
inline constexpr int kLampCountNoTables = -1;
inline constexpr int kLampCountNoLamp = -16;
inline constexpr int kLampCountNone = -17;

// The hooks, or their missing-table answers: -1 with a lamp count of 1, the empty text, false.
int FindProductLampCount(const std::vector<std::string> &candidates, const std::string &lamp,
                         bool fromNetwork, bool &lampFound, bool &productFound, int &lampCount);
void LookupLampDescription(const std::string &code, std::string &description);
void LookupBodyDescription(const std::string &code, std::string &description);
bool ReadLampRecord(int id, const std::string &lamp, bool fromNetwork, LampRecord &record);

} // namespace fendrel::config
