// The program's own pictures, loaded by the numbers (and, for the fill patterns, the names)
// under which the windows, the attribute tree, the navigation panel and the graphics kernel
// ask for them: list bitmaps, button glyph strips (up and down glyph side by side), menu check
// marks, cursors, the prompt icon and the monochrome fill patterns. The pictures are PNG files
// in a Qt resource file, drawn by make_icons.py beside this file.
//
// A number that has no picture gives an empty (transparent) placeholder and true, so that
// image lists filled in a fixed order keep their indexes; a picture that cannot be decoded
// gives false.
#pragma once

#include <string_view>

class QIcon;
class QImage;
class QString;

namespace fendrel::resources {

// Every cursor picture is 32 by 32 with its hot spot at (CursorHotSpot, CursorHotSpot).
inline constexpr int CursorHotSpot = 15;

// A bitmap by number; a missing one gives a 16 by 16 placeholder. False without picture.
bool LoadResourceBitmap(QImage *picture, int number);
// A bitmap by name ("MONOBITMAP100" to "MONOBITMAP103", the 8 by 8 fill patterns).
bool LoadResourceBitmap(QImage *picture, std::string_view name);
// An icon by number (802: the information icon of the self-closing prompt); 32 by 32.
bool LoadResourceIcon(QImage *picture, int number);
// A cursor picture by number (803 to 821); 32 by 32.
bool LoadResourceCursor(QImage *picture, int number);
// A tool-button icon by its freedesktop theme name ("document-print", "zoom-fit-best", ...):
// the user's icon theme first, our own drawing (16 and 32 pixels) when the theme has none.
// Null for a name we draw no picture for and the theme does not know.
QIcon ThemeIcon(const QString &themeName);

} // namespace fendrel::resources
