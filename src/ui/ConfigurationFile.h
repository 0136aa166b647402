// The configuration file (.zvu): one XML document, UTF-16LE with a byte-order mark and one
// line ended by CR LF, that describes the loaded aggregate for the maker's web configurator
// (groups, branches, elements, power modules, attributes with their values, texts in five
// languages, colours and pictures, the pictures copied into the listener folder) and carries
// in `conf_save` the configuration string from which this program restores the values.
//
// The main window's file commands (SchedaCatalogoFiles.cpp) call these; the tests, the
// benchmark and the fuzz target call them directly. Everything here reads the configuration
// arrays as they stand and needs no widget, except the restore of the module check lists,
// which goes through the attribute controls.
#pragma once

#include "platform/RegionalSettings.h"
#include "ui/ConfSaveReader.h"

#include <QDateTime>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fendrel::ui {

class TAttributeControls;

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
// Writes the file atomically; false (the old file kept) on any failure.
bool SaveConfigurationFile(const std::string &fileName, const std::string &document);

// Restores the attribute values of a configuration string, to its end: unknown codes are
// skipped, a text attribute takes any value (also the empty text), MODINI and MODINT are set
// from their head before "%" and their check list (if controls has one) from the tail, then
// checked through CheckListClickCheck. A list value must be one of the attribute's values or
// "N_A", a measure a whole number within the limits of the restored configuration: a refused
// pair keeps the previous value and one message lists code, value and reason. lineValue
// receives the string's line value. Always true.
bool ApplyConfigurationText(const std::string &text, std::string &lineValue, TAttributeControls *controls);

} // namespace fendrel::ui
