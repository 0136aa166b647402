// The demo catalogue's 3-D models (.m3d) that the lighting-design export loads, in a test's
// symbol folder as scripts/build-demo installs them: the files kept beside the generator and
// the body's model of every length the rules accept, written by the generator.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fendrel::test {

inline bool InstallDemoModels(const std::filesystem::path &folder) {
  namespace fs = std::filesystem;
  fs::create_directories(folder);
  const fs::path symbols = fs::path(FENDREL_SOURCE_DIR) / "data/demo/symbols";
  for (const auto &entry : fs::directory_iterator(symbols))
    if (entry.path().extension() == ".m3d")
      fs::copy_file(entry.path(), folder / entry.path().filename(), fs::copy_options::overwrite_existing);
  const std::string command = "/usr/bin/python3 '" + (symbols / "make_models.py").string() +
                              "' --every-length '" + folder.string() + "'";
  return std::system(command.c_str()) == 0;
}

} // namespace fendrel::test
