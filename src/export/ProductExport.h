// The product-data steps of the lighting-design export: the start and end of the export's
// context (its lists, slots and flags), the luminaire's export name and article code, its
// names and descriptions in five languages, its picture, its mounting, one EULUMDAT file per
// light source, the product without light sources whose model goes to the furniture folder,
// and the copies of the export files. The export driver (ExportDriver.h) calls them in its
// order; each works on ExportContext() and the data-item tree's state (DataItemTree.h).
#pragma once

#include "export/ExportWindow.h"

#include <array>
#include <string>
#include <vector>

namespace fendrel::dlx {

// Mounting bits given to the luminaire object.
inline constexpr int kMountingList1 = 3097;
inline constexpr int kMountingList2 = 130;
inline constexpr int kMountingPole = 2;
inline constexpr int kMountingWall = 4;       // "APPL"
inline constexpr int kMountingSuspended = 16; // "SOSP"
inline constexpr int kMountingCeiling = 1;    // "PLAF"
inline constexpr int kMountingInsulated = 8;  // "ISOF", "IPSO"
inline constexpr int kMountingOutdoor = 3970;
inline constexpr int kMountingIndoor = 255;
inline constexpr int kMountingAny = 4095;

// The text of the part list's group headings, the marker lines of the technical
// description, and the message of a model copied to the furniture folder.
inline constexpr int kGroupHeadingText = 203995;
inline constexpr int kSecondBlockText = 203895;
inline constexpr int kSecondBlockText2 = 204285;
inline constexpr int kEndOfNotesText = 203915;
inline constexpr int kFurnitureCopiedText = 204406;

// Empty or one of "NESSUNO", "NESSUNA", "N_A".
bool IsNoneValue(const std::string &value);
// The loaded aggregate's code is "_UNDERREGOLE" or "_INREGOLE".
bool IsRulesAggregate();

// Clears the tree's flags, zeroes the slots with new empty candidate lists, makes the lists
// new, takes the working instance, SourceCount := -1, collects the distinct body and list
// values that are not none, and flags the sources that take part (SetSourceExportFlags).
void InitProductExport();
// Releases what InitProductExport and the later steps made: the lists, the level records'
// items and angle lists, the candidate lists, the branch records, the creator and the
// luminaire object. Safe to call more than once.
void FreeProductExport();

// The part list in languages 1..5 (index 0..4), one line per article and a heading per group.
void BuildPartListTexts(std::array<std::string, 5> &texts);
// ValueDescriptions and DescriptionsFound.
void BuildDescriptions();

// ExportName and ArticleCode from the significant lamp, list and body values.
void BuildExportNameFromAttributes();
// ExportName and ArticleCode; a target .uld name rewrites the window's body code and line
// value.
void BuildExportNames();

// PictureSource and DrawingSource.
void FindPictureFiles();
// Empties the print folder of earlier export files, then copies the picture and the drawing
// there; PictureFile names the picture's copy.
void CopyPictureFiles();

// The attribute-tree nodes of levels 0, 1 and 2 met from the selected node upwards; true when
// a level-1 node was met.
bool SelectedTreeNodes(TExportTreeNode &level0, TExportTreeNode &level1, TExportTreeNode &level2);
// A body attribute PALO whose value is not in the product articles, or is a pole there.
bool IsPoleProduct();
// Fills ExcludedAngleKeys and NestedAggregateCodes and gives the luminaire object its
// mounting bits; a component error raises.
void SetLuminaireMounting();
// NameTexts and DescriptionTexts from the technical descriptions in the five languages.
void BuildNameAndDescriptionTexts();
// Mounting, names and descriptions, the EULUMDAT files of all sources and the scene sizes;
// nothing without an export name.
void ExportProductData();

// Copies the last model into the furniture folder as BodyCode + "_" + model + ".m3d"; true
// without a model. True sets FurnitureModelCopied.
bool CopyModelToFurniture();
// A product with a data item but no light-emitting object whose model cannot go to the
// furniture folder makes the export invalid.
void CheckFurnitureProduct();

// The user texts of ids first..last in language 1 that are neither empty nor begin with a
// lower-case "x", read in one pass over the user text table.
std::vector<std::string> UserTextRange(int first, int last);

} // namespace fendrel::dlx
