/*
 * Line-reading helpers shared by the descriptor parsers. The numeric helpers consume words from
 * the front of the string they are given, so a caller reads fields in the order they appear on the
 * line. NextSpecifier is what moves the reader from one specifier line to the next.
 */
#include "config/LdsDescriptors.h"

#include "core/TextHelpers.h"
#include "graphics/geometry/WordParsers.h"

#include <cmath>

namespace fendrel::config::lds {

bool NextSpecifier(TLdsReader &reader, std::string &specifier, std::string &rest) {
  while (reader.NextLine()) {
    rest = reader.currentLine;
    geometry::TakeWord(specifier, rest, true);
    // A first word starting with '/' marks a comment line and is skipped, just like a blank line.
    if (specifier.empty() || specifier.front() == '/') continue;
    return true;
  }
  return false;
}

std::string TextOf(const std::string &rest) { return core::TrimText(rest); }

bool UnknownSpecifier(TLdsReader &reader, std::string_view keyword, std::string_view specifier) {
  reader.DescriptorError(keyword, "Specificatore " + std::string(specifier) + " sconosciuto!");
  return false;
}

bool TakeVector(std::string &rest, double &x, double &y, double &z) {
  const bool okX = geometry::TakeDouble(rest, x);
  // Each coordinate is read only if the one before it succeeded.
  const bool okY = okX && geometry::TakeDouble(rest, y);
  const bool okZ = okY && geometry::TakeDouble(rest, z);
  return okZ;
}

bool TakeCount(std::string &rest, long long &count) {
  double value = 0;
  if (!geometry::TakeDouble(rest, value)) return false;
  const double truncated = std::trunc(value);
  // Values beyond ±1e15 are clamped before the conversion, so a huge count cannot overflow long
  // long. For example, 3.9 gives 3 and -2.5 gives -2.
  if (truncated > 1e15 || truncated < -1e15) {
    count = truncated > 0 ? 1000000000000000LL : -1000000000000000LL;
  } else {
    count = static_cast<long long>(truncated);
  }
  return true;
}

std::string JoinWords(std::string_view text) {
  std::string rest(text), word, joined;
  for (;;) {
    geometry::TakeWord(word, rest, false);
    if (word.empty()) break;
    if (!joined.empty()) joined += ' ';
    joined += word;
  }
  return joined;
}

} // namespace fendrel::config::lds
