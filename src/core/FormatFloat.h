// Numbers printed with a picture such as "#0.#" or "#,##0.00", as the system's listings and
// the rule language's host functions print them: '0' is a digit always shown, '#' a digit
// shown only when significant, '.' places the decimal separator and a ',' in the integer
// part groups thousands. Rounding is half away from zero. The separators are passed in, so
// the caller decides between the regional ones and the point.
#pragma once

#include <string>
#include <string_view>

namespace fendrel::core {

// FormatFloat("#0.#", 600.25) gives "600.3"; FormatFloat("#0.#", 600) gives "600". A value that
// rounds to zero prints without a sign. Infinite and undefined values print as "INF", "-INF"
// and "NAN".
std::string FormatFloat(std::string_view picture, double value, std::string_view decimalSeparator = ".",
                        std::string_view thousandsSeparator = ",");

} // namespace fendrel::core
