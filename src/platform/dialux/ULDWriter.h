// The .uld file: our own versioned XML of one luminaire, written by TULDCreator::SaveULD and
// SendToProject. Root <uld format="zelvoro-uld" version="1">, the luminaire with its texts per
// LCID, picture and nested data items with their light-emitting objects and lamps, then every
// file an object loaded, once each (name, size, SHA-256, base64). Elements come in a fixed
// order and numbers in the C locale with round-trip precision, so equal trees give equal files.
#pragma once

#include "platform/dialux/ULDLuminaire.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace fendrel::platform::dialux {

inline constexpr const char *kUldFormat = "zelvoro-uld";
inline constexpr int kUldVersion = 1;

// The whole document, UTF-8.
std::string WriteUldDocument(const TULDLuminaire &luminaire);

// The creation moment recorded in a .uld document; nullopt when the text is not a .uld of our
// format or carries no readable moment.
std::optional<std::chrono::system_clock::time_point> ReadUldCreationTime(std::string_view document);

// A creation moment as the document records it: UTC, ISO 8601 with milliseconds.
std::string UldTimeText(std::chrono::system_clock::time_point moment);

} // namespace fendrel::platform::dialux
