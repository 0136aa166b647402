// The generation loop: after every change it brings the loaded aggregate into a consistent
// state (value availability, enabled attributes, checked values, "N_A" for disabled ones and
// defaults for re-enabled ones), repeating while a formula asks for another pass, at most
// five. Beside it the value checks the loop and the availability pass use, and the product
// state and PR2_A003 text of a price-list value read from the product table.
//
// Called by the main window after each value change, an opened configuration and an activated
// aggregate, and through GenerationHook by CheckValueConstraints.
#pragma once

#include <string>
#include <string_view>

namespace fendrel::db {
class TK9Table;
}

namespace fendrel::config {

inline constexpr int kMaxGenerationPasses = 5;
inline constexpr int kTextValueRefused = 10011;
inline constexpr int kTextInvalidValue = 12851;
inline constexpr int kTextNotValid = 70010;
inline constexpr int kTextBelowMinimum = 204010;
inline constexpr int kTextAboveMaximum = 204011;

// Set when a value check of the last generation failed or a formula raised CONF_ERROR$.
extern bool GenerationError;
// The message of the last failed value check.
extern std::string GenerationMessage;

// What CheckValueConstraints runs after a successful propagation: the generation loop from
// the start of the program; tests set it to null or to a hook of their own.
using TGenerationProc = void (*)();
extern TGenerationProc GenerationHook;

void RunGenerationLoop();
// Passes and event-formula evaluations of the last RunGenerationLoop.
int LastGenerationPasses();
long LastGenerationFormulaRuns();

// The attribute's current value against its constraints; sets GenerationMessage on failure.
bool CheckAttributeValue(int attribute);
// Why a text cannot be the value of a measure attribute: empty when it is a whole number of
// millimetres within the attribute's current limits, else the message the value entry shows
// (texts 12851 and 70010, 204010 or 204011). The rules' MIN$ and MAX$ only move the limits
// (for the configuration their formula last ran on; one it leaves unset is the declared one),
// so the generation and an opened file check against them here.
std::string MeasureValueRefusal(int attribute, std::string_view text);
// The same test for a candidate value; a value not in the list writes a line to the log.
bool IsValueAvailable(int attribute, std::string_view value);

// The product table (O7_Prod) the photometric data module opens; null when there is none.
db::TK9Table *&ProductTable();
// -1 no state, 0 not in the catalogue, 1 active, 2 not released for the current language,
// 3 new.
int ProductEnableState(int attribute, std::string_view value);
// The trimmed PR2_A003 text of the value's product (empty when there is none).
void ProductA003Text(int attribute, std::string_view value, std::string &text);

} // namespace fendrel::config
