// A configured luminaire in words: the long technical description (title, family, one line per
// significant attribute value, then the part list), the short one (lamp, structure and
// price-list values by priority, in a chosen language), the descriptions of single values and
// attributes in one or all languages for the configuration file and the luminaire export, the
// text-by-id lookups they share and the builder of one XML element of the configuration file.
// The main window shows the description list through a list-control sink that the GUI binds
// to the graphics kernel's FillListControl.
#pragma once

#include "config/ElementGroups.h"
#include "config/ModelOperations.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace fendrel::config {

// The shared description list: each builder replaces its lines.
std::vector<std::string> &DescriptionList();

// Receives the lines to show (the GUI appends them to its list control).
using TListControlSink = std::function<void(const std::vector<std::string> &lines)>;

// The text of the id from the text table's column "Testi" + (language - 1); language 6 falls
// back to "Testi1" when empty. Empty for id <= 0, a closed table, a missing id or column.
std::string TextById(int id, int language);
std::string TextByIdOrDefault(const std::string &defaultText, int id, int language);

// The description of value v of attribute a in the current language.
std::string AttributeValueDescription(int attribute, const std::string &value);
// Languages 1 to 5 and 7, plain texts cleaned for an escaping XML writer.
void AttributeValueDescriptionAllLanguages(int attribute, const std::string &value,
                                           std::array<std::string, 6> &texts);
// The attribute's own text in languages 1 to 5, cleaned as above.
void AttributeDescriptionAllLanguages(int attribute, std::array<std::string, 5> &texts);

void BuildTechnicalDescription(const TValueIndexes &indexes, TAttributeQuantities &quantities);
void BuildShortTechnicalDescription(int language, const TValueIndexes &indexes,
                                    TAttributeQuantities &quantities);

// Clears the list; with compileFirst loads the aggregate (on failure the list is shown as it
// is and nothing more happens); then builds the long description and shows it.
void ShowTechnicalDescription(const std::string &aggregateName, bool compileFirst,
                              const TValueIndexes &indexes, const TListControlSink &listControl);
// Sets the program's language to the number (it stays so: the caller restores it), builds the
// long description and shows it.
void ShowTechnicalDescriptionInLanguage(const std::string &aggregateName, int language,
                                        const TValueIndexes &indexes, const TListControlSink &listControl);

// "<tag a="1" …>text</tag>", "<tag a="1" … />" or "<tag>text</tag>" for attributes
// 0 .. highest; empty for an empty tag or an empty text without attributes. Names, values
// and text are escaped here ("&", "<", ">", '"', "'"): callers hand plain text.
std::string BuildXmlElement(const std::string &tag, const std::string &text,
                            const std::vector<std::string> &names, const std::vector<std::string> &values,
                            int highest);

} // namespace fendrel::config
