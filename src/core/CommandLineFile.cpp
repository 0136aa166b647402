/*
 * Joins the command-line parameters into one file name, and recognises configuration files by
 * their extension, which is lowered to ASCII lower case before it is compared.
 */
#include "core/CommandLineFile.h"

#include "core/TextHelpers.h"
#include "platform/TextCodec.h"

#include <filesystem>

namespace fendrel::core {

std::string CommandLineFileName(const std::vector<std::string> &parameters) {
  if (parameters.empty()) return {};
  std::string raw = parameters[0];
  // Joining with single blanks rebuilds a name with spaces that came split into several
  // parameters: the parameters "My and File.zvu" give "My File.zvu" once the text is trimmed and
  // unquoted.
  for (std::size_t i = 1; i < parameters.size(); ++i)
    raw += " " + parameters[i];
  std::string name = TrimText(raw);
  // A lone double quote is its own first and last character: nothing stays.
  if (!name.empty() && name.front() == '"' && name.back() == '"')
    name = name.size() >= 2 ? name.substr(1, name.size() - 2) : std::string();
  if (name == "NONE") return {};
  return name;
}

bool IsConfigurationFileName(const std::string &fileName) {
  const std::string extension = platform::AsciiLower(std::filesystem::path(fileName).extension().string());
  return extension == ".zvu" || extension == ".zvl";
}

} // namespace fendrel::core
