// Text helpers of the text-lookup unit: cleaning rich-text and HTML descriptions of the
// catalogue before they are shown or written into XML, the Boolean texts of the settings
// tables, the trailing back-slash of folder texts, and the memory figures that the DXF
// compiler writes into its log.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fendrel::core {

// Turns a rich-text or HTML description into plain text, or, with forXml, into text escaped
// for XML. A description holding "|" or rich-text markup the program cannot render (bold,
// coloured, styled blocks) becomes empty. The result is trimmed.
void CleanDescriptionText(bool forXml, std::string &text);
// The XML rules of CleanDescriptionText, but the escaped characters come out bare: for texts
// handed to a builder or writer that escapes them itself.
void CleanDescriptionTextForXmlWriter(std::string &text);

// True -> "1", false -> "0"; only the exact text "1" reads as true.
std::string BoolToText(bool value);
bool TextToBool(std::string_view text);

// Appends "\" unless the text already ends with it; the empty text becomes "\".
std::string AddTrailingBackslash(std::string_view text);

// The total virtual address space of the process in bytes (both give the same figure).
std::uint64_t MaxMemoryBlock();
std::uint64_t TotalMemory();

// Replaces every occurrence of from (ASCII letters compared without regard to case) by to,
// left to right, never rescanning replaced text.
void ReplaceAllNoCase(std::string &text, std::string_view from, std::string_view to);

} // namespace fendrel::core
