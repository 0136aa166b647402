// The demo catalogue's 3-D models (.m3d) that the lighting-design export loads, copied into a
// test's symbol folder as scripts/build-demo installs them.
#pragma once

#include <filesystem>

namespace fendrel::test {

inline void InstallDemoModels(const std::filesystem::path &folder) {
  namespace fs = std::filesystem;
  fs::create_directories(folder);
  for (const auto &entry : fs::directory_iterator(fs::path(FENDREL_SOURCE_DIR) / "data/demo/symbols"))
    if (entry.path().extension() == ".m3d")
      fs::copy_file(entry.path(), folder / entry.path().filename(), fs::copy_options::overwrite_existing);
}

} // namespace fendrel::test
