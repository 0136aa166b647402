/*
 * Expands a picture of letter runs (d, m, y, h, n, s, z, t, c, am/pm) into date-time text. The
 * separators and the nested pictures come from the given regional settings, and the month and day
 * names come from DateNames, with English names used where a loaded name is empty. TDateFormatter
 * walks the picture once and takes each run of one letter, in either case, as one token. c, t and
 * five or more d recurse into the locale's own pictures, down to a nesting of 2. An empty picture
 * is formatted as "c".
 */
#include "core/FormatDateTime.h"

#include "core/DateNames.h"

#include <array>
#include <cctype>
#include <cstdio>

namespace fendrel::core {

namespace {

const std::array<const char *, 12> kShortMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const std::array<const char *, 12> kLongMonths = {"January",   "February", "March",    "April",
                                                  "May",       "June",     "July",     "August",
                                                  "September", "October",  "November", "December"};
const std::array<const char *, 7> kShortDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const std::array<const char *, 7> kLongDays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                               "Thursday", "Friday", "Saturday"};

template <std::size_t N>
std::string NameOf(const std::array<std::string, N> &loaded, const std::array<const char *, N> &fallback,
                   int index) {
  // Index is 1-based; outside 1..N (month 0, dayOfWeek 8) the result is empty text.
  if (index < 1 || index > static_cast<int>(N)) return {};
  const std::string &name = loaded[static_cast<std::size_t>(index - 1)];
  return name.empty() ? fallback[static_cast<std::size_t>(index - 1)] : name;
}

std::string Number(int value, int width) {
  char buffer[16];
  // Zero-pads to width, but a wider value keeps all its digits: Number(2024, 2) gives "2024".
  std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
  return buffer;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

class TDateFormatter {
public:
  TDateFormatter(const TDateTimeFields &when, const platform::RegionalSettings &regional)
      : when_(when), regional_(regional) {}

  void Append(std::string_view picture, int nesting = 0) {
    if (nesting > 2) return; // pictures of the locale that name each other
    // A picture holding am/pm, a/p or ampm anywhere shows every hour of it on the 12-hour clock,
    // even hours written before the marker.
    bool twelveHour = false;
    for (std::size_t i = 0; i < picture.size(); ++i)
      if (StartsWithNoCase(picture.substr(i), "am/pm") || StartsWithNoCase(picture.substr(i), "a/p") ||
          StartsWithNoCase(picture.substr(i), "ampm"))
        twelveHour = true;
    // Stays set across separators, quotes and other characters until the next letter run, so in
    // "hh:mm" the mm gives minutes and not the month.
    bool afterHour = false;
    std::size_t i = 0;
    while (i < picture.size()) {
      const char c = picture[i];
      const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      std::size_t run = 1;
      // Only letters form runs, so "//" stays two separate separator tokens.
      while (i + run < picture.size() &&
             std::tolower(static_cast<unsigned char>(picture[i + run])) == lower && std::isalpha(lower))
        ++run;
      switch (lower) {
      case '"':
      case '\'': {
        // Quoted text is copied without its quotes; an unclosed quote copies the rest of the
        // picture.
        const std::size_t end = picture.find(c, i + 1);
        out_.append(
            picture.substr(i + 1, end == std::string_view::npos ? std::string_view::npos : end - i - 1));
        i = end == std::string_view::npos ? picture.size() : end + 1;
        continue;
      }
      case 'c':
        Append(regional_.shortDateFormat, nesting + 1);
        // The long time is added only when some time field is nonzero, so midnight shows the date
        // alone.
        if (when_.hour || when_.minute || when_.second || when_.millisecond) {
          out_ += ' ';
          Append(regional_.longTimeFormat, nesting + 1);
        }
        i += 1;
        afterHour = false;
        continue;
      case 'd':
        // d gives 5, dd 05, ddd and dddd the week-day names by dayOfWeek (1 = Sunday), and five or
        // six d the short date picture. A run of more than 6 is cut at 6, and the d that remain
        // start a new run.
        run = std::min<std::size_t>(run, 6);
        if (run == 1)
          out_ += std::to_string(when_.day);
        else if (run == 2)
          out_ += Number(when_.day, 2);
        else if (run == 3)
          out_ += NameOf(DateNames().shortDay, kShortDays, when_.dayOfWeek);
        else if (run == 4)
          out_ += NameOf(DateNames().longDay, kLongDays, when_.dayOfWeek);
        else
          Append(regional_.shortDateFormat, nesting + 1);
        afterHour = false;
        break;
      case 'm':
        run = std::min<std::size_t>(run, 4);
        // Right after an h run, at most two m are taken as minutes: in "hmmm" the last m is read
        // again as the month.
        if (afterHour) {
          out_ += run == 1 ? std::to_string(when_.minute) : Number(when_.minute, 2);
          run = std::min<std::size_t>(run, 2);
        } else if (run == 1)
          out_ += std::to_string(when_.month);
        else if (run == 2)
          out_ += Number(when_.month, 2);
        else if (run == 3)
          out_ += NameOf(DateNames().shortMonth, kShortMonths, when_.month);
        else
          out_ += NameOf(DateNames().longMonth, kLongMonths, when_.month);
        afterHour = false;
        break;
      case 'y':
        // y and yy give the last two digits and three or more the four-digit year, so 2024 gives
        // "24" or "2024".
        if (run <= 2)
          out_ += Number(when_.year % 100, 2);
        else
          out_ += Number(when_.year, 4);
        afterHour = false;
        break;
      case 'h': {
        run = std::min<std::size_t>(run, 2);
        int hour = when_.hour;
        // On the 12-hour clock 13 becomes 1, and 0 and 12 both show as 12.
        if (twelveHour) {
          hour %= 12;
          if (hour == 0) hour = 12;
        }
        out_ += run == 1 ? std::to_string(hour) : Number(hour, 2);
        afterHour = true;
        i += run;
        continue;
      }
      case 'n':
        run = std::min<std::size_t>(run, 2);
        out_ += run == 1 ? std::to_string(when_.minute) : Number(when_.minute, 2);
        afterHour = false;
        break;
      case 's':
        run = std::min<std::size_t>(run, 2);
        out_ += run == 1 ? std::to_string(when_.second) : Number(when_.second, 2);
        afterHour = false;
        break;
      case 'z':
        run = std::min<std::size_t>(run, 3);
        // zzz pads to three digits, while z and zz give the plain number, so 7 ms gives "007" or
        // "7".
        out_ += run == 3 ? Number(when_.millisecond, 3) : std::to_string(when_.millisecond);
        afterHour = false;
        break;
      case 't':
        run = std::min<std::size_t>(run, 2);
        // t gives the locale's short time picture and tt its long one.
        Append(run == 1 ? regional_.shortTimeFormat : regional_.longTimeFormat, nesting + 1);
        afterHour = false;
        break;
      case 'a': {
        const std::string_view rest = picture.substr(i);
        const bool pm = when_.hour >= 12;
        if (StartsWithNoCase(rest, "am/pm")) {
          // am/pm keeps the picture's own letters and case: the two before the slash before noon,
          // and the two after it from noon on.
          const std::string_view word = pm ? rest.substr(3, 2) : rest.substr(0, 2);
          out_.append(word);
          i += 5;
        } else if (StartsWithNoCase(rest, "a/p")) {
          // a/p gives the picture's own a or p letter, ampm the locale's AM or PM text, and any
          // other a is copied as it stands.
          out_ += pm ? rest[2] : rest[0];
          i += 3;
        } else if (StartsWithNoCase(rest, "ampm")) {
          out_ += pm ? regional_.timePMString : regional_.timeAMString;
          i += 4;
        } else {
          out_ += c;
          i += 1;
        }
        continue;
      }
      // / and : take the locale's separators, so "dd/mm/yyyy" with "-" gives 05-03-2024.
      case '/':
        out_ += regional_.dateSeparator;
        run = 1;
        break;
      case ':':
        out_ += regional_.timeSeparator;
        run = 1;
        break;
      default:
        out_ += c;
        run = 1;
        break;
      }
      i += run;
    }
  }

  // Moves the text out, so each formatter yields its result once.
  std::string Take() { return std::move(out_); }

private:
  // Held by reference, so the fields and settings must outlive the formatter; FormatDateTime keeps
  // it local to the call.
  const TDateTimeFields &when_;
  const platform::RegionalSettings &regional_;
  std::string out_;
};

} // namespace

std::string FormatDateTime(std::string_view picture, const TDateTimeFields &when,
                           const platform::RegionalSettings &regional) {
  TDateFormatter formatter(when, regional);
  formatter.Append(picture.empty() ? std::string_view("c") : picture);
  return formatter.Take();
}

} // namespace fendrel::core
