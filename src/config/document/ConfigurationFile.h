// The configuration file (.zvu) written: one XML document, UTF-16LE with a byte-order mark and
// one line ended by CR LF, that describes the loaded aggregate for the maker's web configurator
// (groups, branches, elements, power modules, attributes with their values, texts in five
// languages, colours and pictures, the pictures copied into the listener folder) and carries
// in `conf_save` the configuration string from which the program restores the values
// (ConfSaveReader.h reads it back, ConfigurationRestore.h applies it).
//
// The main window's save command (ui/SchedaCatalogoFiles.cpp) calls these; the tests and the
// benchmark call them directly. Everything here reads the configuration arrays as they stand
// and needs no display.
#pragma once

#include "platform/RegionalSettings.h"

#include <QDateTime>

#include <cstdint>
#include <string>
#include <vector>

namespace fendrel::config {

// What the writer takes besides the configuration arrays.
struct TConfigurationWriteContext {
  int languageNumber = 1;           // the texts' language (LanguageNumberCache)
  std::string listenerConfigFolder; // setting text, e.g. ".\Listener\"
  std::string workingFolder;        // setting text; empty: the program folder
  QDateTime when;                   // the time of writing
  platform::RegionalSettings regional;
};

// The context from the program's settings, the regional settings and the clock.
TConfigurationWriteContext CurrentConfigurationWriteContext(int languageNumber, const QDateTime &when);

// The whole document (UTF-8, without the line end). Copies the pictures of price-list values
// into the listener folder on the way; a copy that fails leaves out its picture element.
std::string BuildConfigurationDocument(const TConfigurationWriteContext &context);

// The configuration string of conf_save; entries holds the module items of MODINI (first)
// and MODINT (second) as the document's value lists built them.
std::string BuildConfigurationString(const std::vector<std::string> &initialEntries,
                                     const std::vector<std::string> &intermediateEntries);

// Pieces of the document, exposed for their tables of cases.
// "0".."8" from the kind (empty above 8); "9" with flag bit 0, "10" with bit 9 (bit 9 wins).
std::string AttributeTypeCode(int kind, std::int32_t flags);
// "1" N_A and state <= 0, "3" N_A and state > 0, "2" state > 0, else "0".
std::string AttributeStatusCode(const std::string &currentValue, std::int32_t state);
// The val_color element of a screen colour index (a negative index gives r, g, b "0").
std::string ColorElement(int colorIndex);
// The branch number a branch attribute's value gives: 1..4, else 1.
int BranchNumberOf(const std::string &value);
// "yy/mm/dd-hh:mm:ss" with the regional date and time separators.
std::string ConfigurationDateTime(const QDateTime &when, const platform::RegionalSettings &regional);
// The sorted items of a MODINI/MODINT value: the text of each blank-separated token before
// its first "-"; the walk stops at an empty token, "-none-", an empty item, or after a token
// without text after its "-".
std::vector<std::string> ModuleEntryList(const std::string &value);

// The file's bytes: FF FE, then the document and CR LF in UTF-16LE.
std::string EncodeConfigurationFile(const std::string &document);
// Writes the file atomically; false (the old file kept) on any failure, and reason then holds
// the system's words for it ("No space left on device").
bool SaveConfigurationFile(const std::string &fileName, const std::string &document, std::string &reason);

} // namespace fendrel::config
