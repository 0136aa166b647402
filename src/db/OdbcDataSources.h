// User data sources written through unixODBC's installer calls (the SQLite3 driver has no
// setup routine, so SQLConfigDataSource cannot be used). The ODBCINI environment variable
// decides which user file is written: the program points it at odbc.ini in its data home, so
// two data homes keep their own data sources and the account's ~/.odbc.ini is never touched;
// a user (or a test) that sets ODBCINI keeps that file.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace fendrel::db {

// Writes (or rewrites) a user data source with its attributes ("Database", "/path/x.sqlite").
// False, with the installer's message in error, when it cannot be written.
bool WriteUserDataSource(const std::string &name, const std::string &driver,
                         const std::vector<std::pair<std::string, std::string>> &attributes,
                         std::string &error);

// Points ODBCINI at odbc.ini in dataHome (created 0600; an existing one made 0600) unless the
// user has set ODBCINI to another file. Must run before the first ODBC call. Returns the user
// data-source file now in use.
std::filesystem::path UseDataHomeDataSources(const std::filesystem::path &dataHome);

// True for the attribute keys that carry a password (PWD, Password; any letter case): they
// are given at connect time only, never written into a data source.
bool IsPasswordAttribute(const std::string &key);

} // namespace fendrel::db
