// The five descriptor parsers of the aggregate description language, one file each
// (LdsSymbol.cpp, LdsAttrib.cpp, LdsFotom.cpp, LdsInsert.cpp, LdsAngle.cpp). The compiler
// (AggregateCompiler.cpp) calls the parser of its pass when a line opens that descriptor; the
// parser reads from the reader's current line and source up to END or the end of the file,
// fills the configuration arrays and advances the table's count only when the descriptor is
// complete. Every error is written to the compile log with the descriptor's keyword and
// answers false.
#pragma once

#include "config/LdsReader.h"

#include <string>
#include <string_view>

namespace fendrel::config {

bool ParseSymbolDescriptor(TLdsReader &reader);
bool ParseAttribDescriptor(TLdsReader &reader);
bool ParseFotomDescriptor(TLdsReader &reader);
bool ParseInsertDescriptor(TLdsReader &reader);
bool ParseAngleDescriptor(TLdsReader &reader);

// Shared by the parsers.
namespace lds {

// The next line of the descriptor with a specifier: its first word in capitals and the rest
// of the line. Empty lines and comments are passed over. False at the end of the file, which
// closes the descriptor as END does.
bool NextSpecifier(TLdsReader &reader, std::string &specifier, std::string &rest);
// The trimmed rest of a line: the text of NAME, DESCRIPTION, DEFAULT, FILE and the like.
std::string TextOf(const std::string &rest);
// "Specificatore <word> sconosciuto!"; false.
bool UnknownSpecifier(TLdsReader &reader, std::string_view keyword, std::string_view specifier);
// Three numbers; false when one is missing or not a number (the vector keeps what was read).
bool TakeVector(std::string &rest, double &x, double &y, double &z);
// A count written as a number, read as a double and truncated toward zero.
bool TakeCount(std::string &rest, long long &count);
// The words of text joined with one blank.
std::string JoinWords(std::string_view text);

} // namespace lds

} // namespace fendrel::config
