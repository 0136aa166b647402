/*
 * Holds the fixed set of built-in functions as rows of a name, a usage text and a TBvPrimitive,
 * and enters them into a core's memory manager. BuiltinTable builds the array once, on its first
 * call, as a function-local static; every later call returns the same rows. RegisterBuiltins walks
 * the rows in table order and defines each one through the core's CMM, passing the core along.
 * Every function named here follows the TBvPrimitive contract: it gets the unevaluated argument
 * list, null when there are no arguments, and answers a cell, null for nil.
 */
#include "lisp/builtins/BuiltinTable.h"

#include "lisp/LispCore.h"
#include "lisp/builtins/Primitives.h"

namespace fendrel::lisp {

// A function-local static is initialized only on the first call, and the language makes that
// initialization thread-safe, so concurrent first calls still build a single table. If fewer rows
// are written than kBuiltinCount, the rest are default rows; adding a built-in means adding a row
// here and keeping kBuiltinCount at least the number of rows written, or the initializer will not
// compile. Names keep the case they are written in, and the second column may be empty.
const std::array<TBvBuiltin, kBuiltinCount> &BuiltinTable() {
  // Help texts are stored exactly as the system stores them, slips included.
  static const std::array<TBvBuiltin, kBuiltinCount> table = {{
      {"=", "(= arg1 arg2)", &builtins::NumEqual},                                          // 1
      {"<", "(< arg1 arg2)", &builtins::Less},                                              // 2
      {">", "(> arg1 arg2)", &builtins::Greater},                                           // 3
      {"<=", "(<= arg1 arg2)", &builtins::LessEqual},                                       // 4
      {">=", "(>= arg1 arg2)", &builtins::GreaterEqual},                                    // 5
      {"/=", "(/= arg1 arg2)", &builtins::NotEqual},                                        // 6
      {"eq", "(eq arg1 arg2)", &builtins::Eq},                                              // 7
      {"equal", "(equal arg1 arg2 [precision])", &builtins::Equal},                         // 8
      {"null", "(null arg)", &builtins::Null},                                              // 9
      {"+", "(+ number1..numbern)", &builtins::Add},                                        // 10
      {"-", "(- number1..numbern)", &builtins::Subtract},                                   // 11
      {"*", "(* number1..numbern)", &builtins::Multiply},                                   // 12
      {"/", "(/ number1..numbern)", &builtins::Divide},                                     // 13
      {"1+", "(1+ number)", &builtins::OnePlus},                                            // 14
      {"1-", "(1- number)", &builtins::OneMinus},                                           // 15
      {"~", "(~ number)", &builtins::BitNot},                                               // 16
      {"abs", "(abs number)", &builtins::Abs},                                              // 17
      {"sin", "(sin number)", &builtins::Sin},                                              // 18
      {"cos", "(cos number)", &builtins::Cos},                                              // 19
      {"tan", "(tan number)", &builtins::Tan},                                              // 20
      {"asin", "(asin number)", &builtins::Asin},                                           // 21
      {"acos", "(acos number)", &builtins::Acos},                                           // 22
      {"atan", "(atan number [arg2])", &builtins::Atan},                                    // 23
      {"exp", "(exp number)", &builtins::Exp},                                              // 24
      {"expt", "(expt base exponent)", &builtins::Expt},                                    // 25
      {"fix", "(fix number)", &builtins::Fix},                                              // 26
      {"float", "(float number)", &builtins::Float},                                        // 27
      {"log", "(log number)", &builtins::Log},                                              // 28
      {"logand", "(logand number1 number2)", &builtins::Logand},                            // 29
      {"logior", "(logior number1 number2)", &builtins::Logior},                            // 30
      {"lsh", "", &builtins::Lsh},                                                          // 31
      {"max", "(max numbers)", &builtins::Max},                                             // 32
      {"min", "(min numbers)", &builtins::Min},                                             // 33
      {"rem", "", &builtins::Rem},                                                          // 34
      {"sqrt", "(sqrt number)", &builtins::Sqrt},                                           // 35
      {"minusp", "(minusp arg)", &builtins::Minusp},                                        // 36
      {"zerop", "(zorop arg)", &builtins::Zerop},                                           // 37
      {"listp", "(listp arg)", &builtins::Listp},                                           // 38
      {"boundp", "(boundp arg)", &builtins::Boundp},                                        // 39
      {"numberp", "(numberp arg)", &builtins::Numberp},                                     // 40
      {"atom", "", &builtins::Atom},                                                        // 41
      {"type", "", &builtins::Type},                                                        // 42
      {"set", "(set symbolstring symbolvalue ...)", &builtins::Set},                        // 43
      {"setq", "(setq symbol value...", &builtins::Setq},                                   // 44
      {"car", "(car arg)", &builtins::Car},                                                 // 45
      {"cdr", "(cdr arg)", &builtins::Cdr},                                                 // 46
      {"caar", "(caar arg)", &builtins::Caar},                                              // 47
      {"cadr", "(cadr arg)", &builtins::Cadr},                                              // 48
      {"cdar", "(cdar arg)", &builtins::Cdar},                                              // 49
      {"cddr", "(cddr arg)", &builtins::Cddr},                                              // 50
      {"caaar", "(caaar arg)", &builtins::Caaar},                                           // 51
      {"caadr", "(caadr arg)", &builtins::Caadr},                                           // 52
      {"cadar", "(cadar arg)", &builtins::Cadar},                                           // 53
      {"cdaar", "(cdaar arg)", &builtins::Cdaar},                                           // 54
      {"caddr", "(caddr arg)", &builtins::Caddr},                                           // 55
      {"cdadr", "(cdadr arg)", &builtins::Cdadr},                                           // 56
      {"cddar", "(cddar arg)", &builtins::Cddar},                                           // 57
      {"cdddr", "(cdddr arg)", &builtins::Cdddr},                                           // 58
      {"list", "(list arg1..argn)", &builtins::List},                                       // 59
      {"quote", "(quote arg1..argn)", &builtins::Quote},                                    // 60
      {"append", "(append list1 list2)", &builtins::Append},                                // 61
      {"cons", "(cons atom list)", &builtins::Cons},                                        // 62
      {"last", "(last arg)", &builtins::Last},                                              // 63
      {"length", "(length arg)", &builtins::Length},                                        // 64
      {"nth", "(not number list)", &builtins::Nth},                                         // 65
      {"reverse", "(reverse list)", &builtins::Reverse},                                    // 66
      {"assoc", "(assoc arg1 assoclist)", &builtins::Assoc},                                // 67
      {"member", "(member arg1 list)", &builtins::Member},                                  // 68
      {"subst", "(subst old_value new_value list)", &builtins::Subst},                      // 69
      {"mapcar", "(mapcar operator|funnction list)", &builtins::Mapcar},                    // 70
      {"eval", "(eval arg)", &builtins::EvalBuiltin},                                       // 71
      {"apply", "(apply function list)", &builtins::Apply},                                 // 72
      {"read", "(read arg)", &builtins::Read},                                              // 73
      {"lambda", "", &builtins::Lambda},                                                    // 74
      {"defun", "(defun funcname (arg1..argn / loc..locn) bodylist)", &builtins::Defun},    // 75
      {"and", "(and cond1..condn)", &builtins::And},                                        // 76
      {"or", "(or cond1..condn)", &builtins::Or},                                           // 77
      {"not", "(not condition)", &builtins::Not},                                           // 78
      {"if", "(if condition action alternative)", &builtins::If},                           // 79
      {"cond", "(cond (cond1 action1)..(condn actionn))", &builtins::Cond},                 // 80
      {"progn", "(progn arg1..argn)", &builtins::Progn},                                    // 81
      {"foreach", "(foreach listelem list bodylist)", &builtins::Foreach},                  // 82
      {"repeat", "(repeat number bodylist)", &builtins::Repeat},                            // 83
      {"while", "(while condition bodylist)", &builtins::While},                            // 84
      {"quit", "", &builtins::Quit},                                                        // 85
      {"exit", "", &builtins::Exit},                                                        // 86
      {"strcat", "(strcat string1..stringn)", &builtins::Strcat},                           // 87
      {"strcase", "(strcase string [case_indicator])", &builtins::Strcase},                 // 88
      {"strlen", "(strlen string)", &builtins::Strlen},                                     // 89
      {"substr", "(substr initial_position [stop_number])", &builtins::Substr},             // 90
      {"strlsort", "", &builtins::Strlsort},                                                // 91
      {"pos", "(pos search_string string)", &builtins::Pos},                                // 92
      {"princ", "(princ arg)", &builtins::Princ},                                           // 93
      {"print", "(print arg)", &builtins::Print},                                           // 94
      {"terpri", "", &builtins::Terpri},                                                    // 95
      {"ver", "", &builtins::Ver},                                                          // 96
      {"showmessage", "(showmessage message_string)", &builtins::ShowMessage},              // 97
      {"messagebox", "(messagebox message caption mode)", &builtins::MessageBox},           // 98
      {"inputbox", "(inputbox title prompt data_type initial_value)", &builtins::InputBox}, // 99
      {"mem", "", &builtins::Mem},                                                          // 100
      {"gc", "", &builtins::Gc},                                                            // 101
      {"atoms-family", "", &builtins::AtomsFamily},                                         // 102
      {"atoi", "(atoi string)", &builtins::Atoi},                                           // 103
      {"atof", "(atof string)", &builtins::Atof},                                           // 104
      {"itoa", "(itoa integer)", &builtins::Itoa},                                          // 105
      {"rtos", "(rtos float format [decimal])", &builtins::Rtos},                           // 106
      {"ascii", "(ascii number)", &builtins::Ascii},                                        // 107
      {"chr", "(chr integer)", &builtins::Chr},                                             // 108
      {"load", "", &builtins::Load},                                                        // 109
      {"open", "", &builtins::Open},                                                        // 110
      {"close", "", &builtins::Close},                                                      // 111
      {"read-char", "", &builtins::ReadChar},                                               // 112
      {"write-char", "", &builtins::WriteChar},                                             // 113
      {"read-line", "", &builtins::ReadLine},                                               // 114
      {"Write-line", "", &builtins::WriteLine},                                             // 115
      {"DebugStart", "", &builtins::DebugStart},                                            // 116
      {"DebugStop", "", &builtins::DebugStop},                                              // 117
  }};
  // The reference points at the static array, so it stays valid until program exit.
  return table;
}

// Defines every row in the given core's memory manager, in table order, under the row's name with
// its usage text, its function and a pointer to this core.
void RegisterBuiltins(TBvLispCore &core) {
  // The null check skips default rows past the last written one, whose function is null, so the
  // array can be longer than the written rows without registering empty names.
  for (const TBvBuiltin &row : BuiltinTable())
    if (row.fn) core.CMM().DefinePrimitive(row.name, row.help, row.fn, &core);
}

} // namespace fendrel::lisp
