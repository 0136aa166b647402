// Text-cutting helpers shared by every line parser of the program: the aggregate-description
// compiler, the settings-table readers and the DXF compiler's word parsers take their lines
// apart with these. Also the one XML escape of texts the program writes into XML by hand.
#pragma once

#include <string>
#include <string_view>

namespace fendrel::core {

// Removes leading and trailing blanks and control characters (every byte up to U+0020), as
// the system trims its texts. Bytes of multi-byte UTF-8 characters are never touched.
std::string TrimText(std::string_view text);

// Trims text and cuts off its first blank-separated word. An empty text gives an empty word.
// The text keeps the rest from the blank on (that blank included, the next call trims it),
// cut to at most 10000 characters.
std::string CutFirstWord(std::string &text);

// Cuts the text before the first separator into token; text keeps what follows the separator.
// A blank (or empty) separator trims the text first. An empty text gives an empty token; a
// text without the separator gives the whole text and leaves text empty; a text that starts
// with the separator gives a single blank as token.
void CutFirstToken(std::string &token, std::string &text, std::string_view separator = " ");

// The text with &, <, >, " and ' written as XML entities, for element content and attribute
// values alike.
std::string XmlEscaped(std::string_view text);

// The text with its marks %1 and %2 replaced by the values (a value's own "%" stays as it is):
// the program's own messages from the text tables, which every language orders as it needs.
std::string FilledText(std::string_view text, const std::string &first, const std::string &second = {});

} // namespace fendrel::core
