// The demo catalogue's SQLite databases for tests, built with the demo's own generator
// (data/demo/sqlgen.py and sqlite3). Building one takes about a second, and many fixtures want
// a fresh copy per test, so each distinct build (database, extra statements and the contents of
// every input file) is made once into the build folder's test cache and copied from there. The
// cache file is written under a temporary name and renamed, so parallel test processes never
// read a half-written one.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fendrel::test {

namespace demo_database_detail {

inline void HashBytes(std::uint64_t &h, const std::string &bytes) {
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  h ^= 0xff; // separates consecutive inputs
  h *= 1099511628211ull;
}

inline std::string ReadWhole(const std::filesystem::path &file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace demo_database_detail

inline std::filesystem::path DemoFolder() { return std::filesystem::path(FENDREL_SOURCE_DIR) / "data/demo"; }

// Writes the demo's "network" or "user" database, followed by the extra statements, to target
// (replacing it). False with the reason in error when the generator fails.
inline bool MakeDemoSqlite(const std::string &database, const std::filesystem::path &target,
                           const std::vector<std::string> &extraStatements, std::string &error) {
  namespace fs = std::filesystem;
  using namespace demo_database_detail;
  const fs::path demo = DemoFolder();
  std::vector<fs::path> rows;
  for (const fs::directory_entry &e : fs::directory_iterator(demo / "rows" / database))
    if (e.path().extension() == ".sql") rows.push_back(e.path());
  std::sort(rows.begin(), rows.end());

  std::uint64_t h = 14695981039346656037ull;
  HashBytes(h, database);
  for (const fs::path &f : {demo / "sqlgen.py", demo / "schema" / (database + ".sql")})
    HashBytes(h, ReadWhole(f));
  for (const fs::path &f : rows) {
    HashBytes(h, f.filename().string());
    HashBytes(h, ReadWhole(f));
  }
  for (const std::string &s : extraStatements)
    HashBytes(h, s);
  char key[17];
  std::snprintf(key, sizeof key, "%016llx", static_cast<unsigned long long>(h));

  const fs::path cacheDir = fs::path(FENDREL_TEST_CACHE_DIR) / "demo-db";
  const fs::path cached = cacheDir / (database + "-" + key + ".sqlite");
  std::error_code ec;
  if (!fs::exists(cached, ec)) {
    fs::create_directories(cacheDir, ec);
    const std::string stem = (cacheDir / (database + "-" + key)).string() + "." + std::to_string(::getpid());
    const std::string building = stem + ".building", extra = stem + ".extra.sql";
    std::string command = "python3 " + (demo / "sqlgen.py").string() + " --dialect sqlite " +
                          (demo / "schema" / (database + ".sql")).string();
    for (const fs::path &f : rows)
      command += " " + f.string();
    if (!extraStatements.empty()) {
      std::ofstream out(extra);
      for (const std::string &s : extraStatements)
        out << s << ";\n";
      command = "{ " + command + "; cat " + extra + "; }";
    }
    fs::remove(building, ec);
    command += " | sqlite3 -bail " + building + " >/dev/null";
    const int rc = std::system(command.c_str());
    fs::remove(extra, ec);
    if (rc != 0) {
      fs::remove(building, ec);
      error = "cannot build the demo catalogue: " + command;
      return false;
    }
    fs::rename(building, cached, ec); // another process may have won the race: either copy is the same
    if (ec && !fs::exists(cached)) {
      error = "cannot store the demo catalogue in " + cached.string() + ": " + ec.message();
      return false;
    }
    fs::remove(building, ec);
  }
  fs::remove(target, ec);
  if (!fs::copy_file(cached, target, fs::copy_options::overwrite_existing, ec)) {
    error = "cannot copy the demo catalogue to " + target.string() + ": " + ec.message();
    return false;
  }
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
  return true;
}

} // namespace fendrel::test
