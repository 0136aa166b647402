// The reader: turns program texts (formula texts of the settings table, files read by `load`,
// texts built by the configurator) into cell trees. NextToken cuts tokens, ReadExpression cuts
// one top-level expression into its canonical text, ParseExpression turns a canonical text
// into cells through the parse cache of the memory manager. Every function consumes the front
// of a text view held by its caller. Errors are sent as warnings and raised as ELispError.
#pragma once

#include "lisp/LispTypes.h"

#include <string>
#include <string_view>

namespace fendrel::lisp {

// Adds line feed and carriage return to the whitespace set (tab and blank until the first
// interpreter starts). Not undone by the program state's reset: the set is the same for every
// interpreter made afterwards.
void InstallReaderWhitespace();
bool IsReaderWhitespace(char c);

// Cuts the next token off the source; false when there is none. The token views the source.
bool NextToken(std::string_view &source, std::string_view &token);
// Removes everything up to and including the first line feed, then trims.
void SkipComment(std::string_view &source);
// The text before the next double quote, removed with that quote; raises "Stringa non
// terminata : %s" when there is none.
std::string_view ReadStringLiteral(std::string_view &source);
// The canonical text of the next top-level expression (tokens joined by one blank, quote marks
// written out as (quote ...)); empty when the source holds no more tokens.
void ReadExpression(std::string_view &source, std::string &expression);
// The parse list of a canonical text, from the cache when it was parsed before; the view is
// left on the text after the parse (normally empty).
// `cached` (when given) tells whether the tree is the parse cache's.
TBvCell *ParseExpression(TBvCellMemoryManager &manager, std::string_view &expression, bool *cached = nullptr);
// Parses the text into a list of the forms read (cells of the parse-cache pool), null for none.
TBvCell *BuildCellTree(TBvCellMemoryManager &manager, std::string_view &text);
// An atom: a cell found by name (a user function gives a LAMBDAREF), else a number, nil, T or a
// new symbol.
TBvCell *MakeAtom(TBvCellMemoryManager &manager, std::string_view token);
// Reads a number as the reader does (decimal point "."); false when the text is no number.
bool ReadNumber(std::string_view text, double &value);

} // namespace fendrel::lisp
