// The strict, independent readers of the files the lighting-design export writes: ldt_check.py
// for an EULUMDAT file and uld_structure.py (which runs ldt_check.py on every embedded
// EULUMDAT file) for a luminaire file. They share no code with the writers. Every test that
// makes the program write such files runs them through these helpers: the export tests after
// each file and on the files left in their folders, the window's DIALux tests and the
// end-to-end test on what the program left behind.
#pragma once

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fendrel::test {

// The lines a shell command writes to its standard output.
inline std::vector<std::string> CommandLines(const std::string &command) {
  std::vector<std::string> out;
  FILE *pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  std::array<char, 512> buffer{};
  while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) {
    std::string line(buffer.data());
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
      line.pop_back();
    out.push_back(line);
  }
  pclose(pipe);
  return out;
}

inline std::string ShellQuoted(const std::string &text) {
  std::string quoted = "'";
  for (char c : text)
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The checker's output for an EULUMDAT file and (C, gamma) queries written "C:GAMMA"; its
// first line is "ok" when the file passes, else "FAULT" and the reason. Warnings go to the
// standard error, which the test's output shows.
inline std::vector<std::string> CheckLdtFile(const std::string &path,
                                             const std::vector<std::string> &queries = {}) {
  std::string command = "/usr/bin/python3 " +
                        ShellQuoted(std::string(FENDREL_SOURCE_DIR) + "/tests/export/ldt_check.py") + " " +
                        ShellQuoted(path);
  for (const std::string &q : queries)
    command += " " + ShellQuoted(q);
  return CommandLines(command);
}

// The structure reader's output for a luminaire file; its last line is "ok" when the file and
// every EULUMDAT file inside it pass.
inline std::vector<std::string> CheckUldFile(const std::string &path) {
  return CommandLines("/usr/bin/python3 " +
                      ShellQuoted(std::string(FENDREL_SOURCE_DIR) + "/tests/export/uld_structure.py") + " " +
                      ShellQuoted(path));
}

// One line per file beneath folder (.LDT and .uld, any case) that its reader refuses; empty
// when every file passes. Counts the files it read in checked.
inline std::vector<std::string> ExportFileFaults(const std::filesystem::path &folder,
                                                 int *checked = nullptr) {
  namespace fs = std::filesystem;
  std::vector<std::string> faults;
  std::error_code ec;
  if (checked) *checked = 0;
  if (!fs::is_directory(folder, ec)) return faults;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::string extension = it->path().extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::vector<std::string> out;
    bool passed = false;
    if (extension == ".ldt") {
      out = CheckLdtFile(it->path().string());
      passed = !out.empty() && out.front() == "ok";
    } else if (extension == ".uld") {
      out = CheckUldFile(it->path().string());
      passed = !out.empty() && out.back() == "ok";
    } else {
      continue;
    }
    if (checked) ++*checked;
    if (passed) continue;
    std::string text = it->path().string() + ":";
    for (const std::string &line : out)
      if (line.rfind("item ", 0) != 0 && line.rfind("file ", 0) != 0) text += " " + line;
    faults.push_back(text);
  }
  return faults;
}

} // namespace fendrel::test
