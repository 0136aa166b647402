#include "core/DescriptionText.h"

#include "core/TextHelpers.h"
#include "platform/TextCodec.h"
#include "platform/WinPath.h"

#include <sys/resource.h>

namespace fendrel::core {

namespace {

// Rich-text markup that the description views cannot show: such a text is dropped whole.
constexpr std::string_view kRejectedMarkup[] = {
    "|", "STRONG>", "FONT color=", "DIV id=", "P class=", "DIV style="};

constexpr std::string_view kRemovedLists[] = {
    "ZLV",         "<<Empty>>",  "<UL>", "<LI>", "<DIV align=left>", "</DIV></LI></UL>", "</LI></UL></UL>",
    "</DIV></LI>", "</LI></UL>", "</LI>"};

constexpr std::string_view kRemovedParagraphs[] = {"<P align=left>", "</P>", "<P align=center>",
                                                   "<P align=justify>"};

struct TReplacement {
  std::string_view from, to;
};

// Markup and entities into placeholders first, so that the final spelling of one cannot be
// taken for the markup of another.
constexpr TReplacement kToPlaceholders[] = {
    {"<BR>", "$$$BLANK$$$"}, {">", "$$$GREATERTHAN$$$"}, {"&gt;", "$$$GREATERTHAN$$$"},
    {"<", "$$$LESSTHAN$$$"}, {"&lt;", "$$$LESSTHAN$$$"}, {"\"", "$$$QUOTE$$$"},
    {"'", "$$$APICE$$$"},    {"&quot;", "$$$QUOTE$$$"},  {"&apos;", "$$$APICE$$$"},
    {"&amp;", "$$$AMP$$$"},  {"&nbsp;", "$$$BLANK$$$"},  {"&nb", "$$$BLANK$$$"},
    {" & ", "$$$AMP$$$"},    {"&", "$$$AMP$$$"},
};

constexpr TReplacement kPlaceholdersToXml[] = {
    {"$$$GREATERTHAN$$$", "&gt;"}, {"$$$LESSTHAN$$$", "&lt;"}, {"$$$QUOTE$$$", "&quot;"},
    {"$$$APICE$$$", "&apos;"},     {"$$$AMP$$$", "&amp;"},     {"$$$BLANK$$$", " "},
};

constexpr TReplacement kPlaceholdersToBare[] = {
    {"$$$GREATERTHAN$$$", ">"}, {"$$$LESSTHAN$$$", "<"}, {"$$$QUOTE$$$", "\""},
    {"$$$APICE$$$", "'"},       {"$$$AMP$$$", "&"},      {"$$$BLANK$$$", " "},
};

constexpr TReplacement kPlaceholdersToPlain[] = {
    {"$$$GREATERTHAN$$$", ">"}, {"$$$LESSTHAN$$$", "<"}, {"$$$QUOTE$$$", "\""},
    {"$$$APICE$$$", "'"},       {"$$$BLANK$$$", " "},    {"$$$AMP$$$", " & "},
};

// Whether a match of part may start at a byte of the text: the case mapping takes an ASCII
// character only to an ASCII one, so a part that starts with one matches only where the text
// has the same character in either case. Spares the full comparison at nearly every byte.
bool MayStartMatch(char textByte, char partByte) {
  const auto x = static_cast<unsigned char>(textByte), y = static_cast<unsigned char>(partByte);
  if (y >= 0x80) return true;
  if (x >= 0x80) return false;
  const auto upper = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; };
  return upper(x) == upper(y);
}

bool ContainsNoCase(std::string_view text, std::string_view part) {
  if (part.empty() || part.size() > text.size()) return false;
  for (std::size_t i = 0; i + part.size() <= text.size(); ++i)
    if (MayStartMatch(text[i], part[0]) && platform::EqualsNoCase(text.substr(i, part.size()), part))
      return true;
  return false;
}

// The x86-64 user address space (47 bits), used when no address-space limit is set.
constexpr std::uint64_t kUserAddressSpace = std::uint64_t{1} << 47;

} // namespace

void ReplaceAllNoCase(std::string &text, std::string_view from, std::string_view to) {
  if (from.empty() || from.size() > text.size()) return;
  // Only where a match may start (MayStartMatch) is the full comparison made: the bytes between
  // such places are copied as they are, and a text without one stays as it is.
  const auto candidate = [&](std::size_t at) {
    for (; at < text.size(); ++at)
      if (MayStartMatch(text[at], from[0])) return at;
    return std::string::npos;
  };
  if (candidate(0) == std::string::npos) return;
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t next = candidate(i);
    if (next == std::string::npos || next + from.size() > text.size()) {
      out.append(text, i, std::string::npos);
      break;
    }
    out.append(text, i, next - i);
    i = next;
    if (platform::EqualsNoCase(std::string_view(text).substr(i, from.size()), from)) {
      out += to;
      i += from.size();
    } else {
      out += text[i++];
    }
  }
  text = std::move(out);
}

namespace {

// The steps shared by every form: rejected markup, removed lists and paragraphs, placeholders;
// false when the text was dropped.
bool ToPlaceholders(std::string &text) {
  for (std::string_view markup : kRejectedMarkup)
    if (ContainsNoCase(text, markup)) {
      text.clear();
      return false;
    }
  for (std::string_view removed : kRemovedLists)
    ReplaceAllNoCase(text, removed, "");
  ReplaceAllNoCase(text, "<P>", " ");
  for (std::string_view removed : kRemovedParagraphs)
    ReplaceAllNoCase(text, removed, "");
  for (const TReplacement &r : kToPlaceholders)
    ReplaceAllNoCase(text, r.from, r.to);
  return true;
}

} // namespace

void CleanDescriptionTextForXmlWriter(std::string &text) {
  if (!ToPlaceholders(text)) return;
  for (const TReplacement &r : kPlaceholdersToBare)
    ReplaceAllNoCase(text, r.from, r.to);
  text = TrimText(text);
}

void CleanDescriptionText(bool forXml, std::string &text) {
  if (!ToPlaceholders(text)) return;
  if (forXml) {
    for (const TReplacement &r : kPlaceholdersToXml)
      ReplaceAllNoCase(text, r.from, r.to);
  } else {
    for (const TReplacement &r : kPlaceholdersToPlain)
      ReplaceAllNoCase(text, r.from, r.to);
  }
  text = TrimText(text);
}

std::string BoolToText(bool value) { return value ? "1" : "0"; }

bool TextToBool(std::string_view text) { return text == "1"; }

std::string AddTrailingBackslash(std::string_view text) { return platform::WithTrailingBackslash(text); }

std::uint64_t MaxMemoryBlock() { return TotalMemory(); }

std::uint64_t TotalMemory() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      limit.rlim_cur < kUserAddressSpace)
    return static_cast<std::uint64_t>(limit.rlim_cur);
  return kUserAddressSpace;
}

} // namespace fendrel::core
