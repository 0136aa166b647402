// Descriptions of bodies, lamps and colours in the user's language: the column of each
// catalogue table for a language number, the fallbacks to other columns, the installation's
// own description tables first, the feet-mode American column of the bodies and a body's
// technical data. A body code of a line, a length and a source without a row of its own takes
// its line's row for every length ("FN24.*.840"), with the length put in its texts. The
// technical descriptions, the value descriptions of the configuration file and the value list
// call these; the tables are those of DescriptionTables().
//
// Language numbers: 1 Italian, 2 English, 3 German, 4 French, 5 Spanish, 6 American English
// and 7 Russian (columns only). A number outside a lookup's range gives the empty text.
#pragma once

#include <array>
#include <string>

namespace fendrel::config {

// The program's language index plus 1.
int LanguageNumber();

// Every carriage return and line feed becomes a blank (the settings table's StripLineBreaks
// removes them instead).
std::string StripLineBreaksToBlanks(std::string text);

std::string UserBodyDescription(const std::string &code, int language);
std::string BodyDescription(const std::string &code, int language);
std::string BodyDescriptionWithData(const std::string &code, int language);
// From the body table only: its technical data and the description combined with them.
void BodyDescriptionAndData(const std::string &code, int language, std::string &data, std::string &text);

std::string UserLampDescription(const std::string &code, int language);
std::string LampDescription(const std::string &code, int language);
std::string ColorDescription(const std::string &code, int language);

// Italian, English, German, French, Spanish and Russian texts.
using TSixTexts = std::array<std::string, 6>;
bool ColorDescriptions(const std::string &code, TSixTexts &texts);
bool LampDescriptions(const std::string &code, TSixTexts &texts);
// Body descriptions with data for languages 1 to 5 and 7; data of the last one.
bool BodyDescriptions(const std::string &code, TSixTexts &texts, std::string &data);

} // namespace fendrel::config
