/*
 * Keeps product-code answers in one process-wide map, keyed by the question's texts joined into a
 * single string. Storing and finding build the key the same way, so a question is found only when
 * its joined key matches exactly. A registered state reset empties the map between tests.
 */
#include "config/CodeLookupCache.h"

#include "platform/ProgramState.h"
#include "platform/TextCodec.h"

#include <map>

namespace fendrel::config {

namespace {

struct TCodeAnswer {
  std::string text;
  std::int32_t number = 0;
};

// Sorted, searched by binary search; keys compared exactly.
std::map<std::string, TCodeAnswer, std::less<>> &Cache() {
  // A function-local static, built on first use, so the reset and every lookup share one map.
  static std::map<std::string, TCodeAnswer, std::less<>> cache;
  return cache;
}

// Example: a%b becomes a\%b and c\d becomes c\\d; a text with neither character comes back
// unchanged.
std::string Escaped(const std::string &text) {
  if (text.find_first_of("%\\") == std::string::npos) return text;
  std::string out;
  out.reserve(text.size() + 4);
  for (char c : text) {
    if (c == '%' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

} // namespace

std::string CodeLookupKey(const std::vector<std::string> &texts) {
  std::string key;
  for (const std::string &text : texts) {
    if (key.empty())
      key = Escaped(text);
    else
      key += "%" + Escaped(text);
  }
  return key;
}

void StoreCodeLookup(const std::vector<std::string> &texts, const std::string &answer, std::int32_t number) {
  // operator[] adds an entry for a new key and otherwise overwrites the old text and number.
  TCodeAnswer &entry = Cache()[CodeLookupKey(texts)];
  entry.text = platform::Utf8Left(answer, kCodeAnswerLength);
  entry.number = number;
}

bool FindCodeLookup(const std::vector<std::string> &texts, std::string &answer, std::int32_t &number) {
  const auto it = Cache().find(CodeLookupKey(texts));
  if (it == Cache().end()) return false;
  answer = it->second.text;
  number = it->second.number;
  return true;
}

std::size_t CodeLookupCount() { return Cache().size(); }

void ClearCodeLookups() { Cache().clear(); }

namespace {
// Restores the state above for the next test (platform/ProgramState.h): answers of one
// catalogue are no answers of the next.
const platform::TStateReset kCodeLookupReset{platform::TStateLayer::kConfig, "config.CodeLookupCache",
                                             [] { ClearCodeLookups(); }};
} // namespace

} // namespace fendrel::config
