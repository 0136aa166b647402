// User data sources written through unixODBC's installer calls (the SQLite3 driver has no
// setup routine, so SQLConfigDataSource cannot be used). The ODBCINI environment variable
// decides which user file is written, so tests point it at a temporary file.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace fendrel::db {

// Writes (or rewrites) a user data source with its attributes ("Database", "/path/x.sqlite").
// False, with the installer's message in error, when it cannot be written.
bool WriteUserDataSource(const std::string &name, const std::string &driver,
                         const std::vector<std::pair<std::string, std::string>> &attributes,
                         std::string &error);

} // namespace fendrel::db
