#include "app/FirstStart.h"

#include "core/ProgramFrame.h"
#include "core/RegistryHelpers.h"
#include "export/DialuxFolders.h"
#include "platform/DataHomeTemplate.h"
#include "platform/Notices.h"
#include "platform/Prompt.h"

#include <cstdio>
#include <string>
#include <system_error>

namespace fendrel::app {

namespace fs = std::filesystem;

namespace {

// The stand-in's home named by the registry, written into the user hive when neither hive
// names one; the folders the export sends into are created in it. Failures here only cost the
// DIALux commands their target, so they are told in the log and the start goes on.
std::string PrepareDialuxHome(const fs::path &home) {
  std::string value;
  core::ReadRegistryString(dlx::kDialuxAppPathKey, "", value);
  if (value.empty()) {
    value = (home / "DIALux").string();
    if (!core::WriteRegistryString(dlx::kDialuxAppPathKey, "", value))
      return "the registry store could not be written, so DIALux has no home";
  }
  const auto folders = dlx::DialuxFolders();
  if (!folders) return "DIALux has no home";
  for (const fs::path &folder : {folders->Project, folders->Furniture}) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return folder.string() + " could not be created: " + ec.message();
  }
  return "DIALux home " + folders->Home.string();
}

} // namespace

bool PrepareFirstStart(const fs::path &home, const fs::path &templ, const TFirstStartCopyRunner &runCopy) {
  if (templ.empty()) return true;
  platform::TDataHomePreparation result;
  const auto copy = [&] { result = platform::PrepareDataHome(home, templ); };
  if (runCopy && platform::DataHomeWantsTemplate(home))
    runCopy(copy);
  else
    copy();
  switch (result.state) {
  case platform::DataHomeState::Existing:
    return true;
  case platform::DataHomeState::Prepared:
    platform::Notice("First start: prepared the data home " + home.string() + " from " + templ.string() +
                     " (" + std::to_string(result.files) + " files); " + PrepareDialuxHome(home));
    return true;
  case platform::DataHomeState::Failed:
    break;
  }
  const std::string message = "The data home " + home.string() + " could not be prepared from " +
                              templ.string() + ".\n" + result.error;
  std::fprintf(stderr, "fendrel-configurator: %s\n", message.c_str());
  platform::Prompt().MessageBox(message, core::kApplicationTitle, platform::PromptButtons::Ok,
                                platform::PromptIcon::Error);
  return false;
}

} // namespace fendrel::app
