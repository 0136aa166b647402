// Remembers the answers of the product-code lookups of the interpreter's code functions for
// the rest of the run, keyed by the texts that make up the question. Never cleared: an answer
// stays valid even when the code table changes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fendrel::config {

inline constexpr std::size_t kCodeAnswerLength = 255;

// The key of a question: its texts joined with "%" ("A", "", "B" give "A%%B"; a leading empty
// text adds nothing). A "%" or "\" inside a text is escaped with "\", so that no two questions
// share a key; keys are compared exactly.
std::string CodeLookupKey(const std::vector<std::string> &texts);
// Stores (or overwrites) the answer, its text cut to 255 characters.
void StoreCodeLookup(const std::vector<std::string> &texts, const std::string &answer, std::int32_t number);
// True with the stored answer when the question was stored.
bool FindCodeLookup(const std::vector<std::string> &texts, std::string &answer, std::int32_t &number);
// Entries held (tests).
std::size_t CodeLookupCount();
// Forgets every entry (tests: each starts from a fresh run).
void ClearCodeLookups();

} // namespace fendrel::config
