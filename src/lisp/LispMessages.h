// The interpreter's message texts (the program's string table and the fixed texts), word for
// word; formatted with fmt::sprintf.
#pragma once

namespace fendrel::lisp::msg {

// Each %s or %d is filled in order by fmt::sprintf, so every call that formats a text must pass
// exactly as many arguments as it has fields. Adding or removing a field here means changing each
// of those calls.
inline constexpr const char *kArgsTooFew = "%s:argomenti \"%s\" insufficienti.";     // 64160
inline constexpr const char *kArgsTooMany = "%s:Troppi argomenti \"%s\"";            // 64161
inline constexpr const char *kArgCountIn = "%s:numero di argomenti errato : \"%s\""; // 64162
// The one-field form of kArgCountIn, formatted with a single argument and with no quoted part.
inline constexpr const char *kArgCount = "%s:numero di argomenti errato";            // 64163
inline constexpr const char *kOperandIn = "%s:Operando %s non valido in %s";         // 64164
inline constexpr const char *kOperand = "%s:Operando %s non valido";                 // 64165
// The reader's nesting guard also raises this text when lists or quote marks nest deeper than
// kMaxNesting.
inline constexpr const char *kException = "Errore di eccezione";                     // 64166
inline constexpr const char *kInternal = "Errore Interno";                           // 64167
inline constexpr const char *kUnknownFunction = "Funzione %s sconosciuta";           // 64168
inline constexpr const char *kUnknownCellType = "<unknown cell type>";               // 64169
inline constexpr const char *kNthRange = "NTH : Indice fuori range";                 // 64170
inline constexpr const char *kFileNotFound = "File non trovato";                     // 64171
inline constexpr const char *kOpenBadMode = "OPEN : Parametro errato";               // 64172
inline constexpr const char *kLoopCounter = "Invalid loop counter";                  // 64173
inline constexpr const char *kMem = "%d celle, %d bytes.";                           // 64174
inline constexpr const char *kQuit = "Quit.";                                        // 64186
inline constexpr const char *kExit = "Exit.";                                        // 64187
// ReadStringLiteral fills the field with the whole rest of the source after the opening quote.
inline constexpr const char *kStringNotClosed = "Stringa non terminata : %s";        // 64188
// MakeAtomIn fills this with a token that starts or ends with a double quote and did not come
// through the string-literal path.
inline constexpr const char *kStringMalformed = "Stringa non corretta : %s";         // 64189
// ReadExpressionInto fills this and the next text with the canonical text it has gathered so far
// for the expression.
inline constexpr const char *kListNotClosed = "Lista non terminata : %s";            // 64190
inline constexpr const char *kTooManyClosing = "Troppe parentesi chiuse : %s";       // 64191

// The same as kOperandIn with a fourth field, so it takes four arguments.
inline constexpr const char *kOperandInValue = "%s:Operando %s non valido in %s : %s";
inline constexpr const char *kPopHeap = "Errore PopHeap su CMM.";
// kWarningPrefix and kWarningSeparator hold no fields; they are joined around other text rather
// than passed to sprintf.
inline constexpr const char *kWarningPrefix = "LispWarning(";
inline constexpr const char *kWarningSeparator = "): ";
// A prefix and a suffix with no fields, joined around other text.
inline constexpr const char *kCopyListPrefix = "Copylist ";
inline constexpr const char *kCopyListSuffix = " errore nella copia ...controllare...";

// The platform's texts for arithmetic faults.
inline constexpr const char *kZeroDivide = "Floating point division by zero";
inline constexpr const char *kInvalidOp = "Invalid floating point operation";
inline constexpr const char *kFloatOverflow = "Floating point overflow";
// These texts have no fields and can be used as messages as they stand.
inline constexpr const char *kIntOverflow = "Integer overflow";
inline constexpr const char *kRangeError = "Range check error";

} // namespace fendrel::lisp::msg
