// The lamp and body description text tables (LAMPADE, CORPI): the input taken as the stored
// (scrambled) lines of either file and searched for one of a few keys in one language column
// (the input's length picks which of the twelve pairs: each scan reads the whole input, and
// all twelve for every input held the target to a few hundred inputs a second), and its first
// line cut into fields of both layouts, scrambled and unscrambled.
#include "FuzzSupport.h"

#include "photometry/DescriptionTextTables.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

using namespace fendrel::photometry;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  fendrel::fuzz::FuzzFolder();
  const std::string bytes(reinterpret_cast<const char *>(data), size);
  static const char *const kKeys[] = {"L840", "FN24", "", "/*"};
  const std::string key = kKeys[size % 4];
  const int language = -1 + 3 * static_cast<int>(size / 4 % 3);
  std::string description;
  std::istringstream lamps(bytes), bodies(bytes);
  FindLampDescription(lamps, key, language, description);
  FindBodyDescription(bodies, key, language, description);
  const std::string line = bytes.substr(0, bytes.find('\n'));
  const std::string plain = UnscrambleTextTableLine(line, kLampTextTableParameter, 1);
  if (ScrambleTextTableLine(plain, kLampTextTableParameter, 1) != line) __builtin_trap();
  std::string field;
  for (int n = 0; n <= 15; ++n) {
    LampTableField(n, plain, 1, field);
    BodyTableField(n, plain, 1, field);
  }
  return 0;
}
