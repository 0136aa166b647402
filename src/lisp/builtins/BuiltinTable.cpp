#include "lisp/builtins/BuiltinTable.h"

#include "lisp/LispCore.h"
#include "lisp/builtins/Primitives.h"

namespace fendrel::lisp {

const std::array<TBvBuiltin, kBuiltinCount> &BuiltinTable() {
  // Help texts are stored exactly as the system stores them, slips included.
  static const std::array<TBvBuiltin, kBuiltinCount> table = {{
      {"=", "(= arg1 arg2)", &builtins::NumEqual},                                       // 1
      {"<", "(< arg1 arg2)", nullptr},                                                   // 2
      {">", "(> arg1 arg2)", nullptr},                                                   // 3
      {"<=", "(<= arg1 arg2)", nullptr},                                                 // 4
      {">=", "(>= arg1 arg2)", nullptr},                                                 // 5
      {"/=", "(/= arg1 arg2)", nullptr},                                                 // 6
      {"eq", "(eq arg1 arg2)", nullptr},                                                 // 7
      {"equal", "(equal arg1 arg2 [precision])", &builtins::Equal},                      // 8
      {"null", "(null arg)", nullptr},                                                   // 9
      {"+", "(+ number1..numbern)", &builtins::Add},                                     // 10
      {"-", "(- number1..numbern)", &builtins::Subtract},                                // 11
      {"*", "(* number1..numbern)", &builtins::Multiply},                                // 12
      {"/", "(/ number1..numbern)", &builtins::Divide},                                  // 13
      {"1+", "(1+ number)", nullptr},                                                    // 14
      {"1-", "(1- number)", nullptr},                                                    // 15
      {"~", "(~ number)", nullptr},                                                      // 16
      {"abs", "(abs number)", nullptr},                                                  // 17
      {"sin", "(sin number)", nullptr},                                                  // 18
      {"cos", "(cos number)", nullptr},                                                  // 19
      {"tan", "(tan number)", nullptr},                                                  // 20
      {"asin", "(asin number)", nullptr},                                                // 21
      {"acos", "(acos number)", nullptr},                                                // 22
      {"atan", "(atan number [arg2])", nullptr},                                         // 23
      {"exp", "(exp number)", nullptr},                                                  // 24
      {"expt", "(expt base exponent)", nullptr},                                         // 25
      {"fix", "(fix number)", nullptr},                                                  // 26
      {"float", "(float number)", nullptr},                                              // 27
      {"log", "(log number)", nullptr},                                                  // 28
      {"logand", "(logand number1 number2)", nullptr},                                   // 29
      {"logior", "(logior number1 number2)", nullptr},                                   // 30
      {"lsh", "", nullptr},                                                              // 31
      {"max", "(max numbers)", nullptr},                                                 // 32
      {"min", "(min numbers)", nullptr},                                                 // 33
      {"rem", "", nullptr},                                                              // 34
      {"sqrt", "(sqrt number)", nullptr},                                                // 35
      {"minusp", "(minusp arg)", nullptr},                                               // 36
      {"zerop", "(zorop arg)", nullptr},                                                 // 37
      {"listp", "(listp arg)", nullptr},                                                 // 38
      {"boundp", "(boundp arg)", nullptr},                                               // 39
      {"numberp", "(numberp arg)", nullptr},                                             // 40
      {"atom", "", nullptr},                                                             // 41
      {"type", "", nullptr},                                                             // 42
      {"set", "(set symbolstring symbolvalue ...)", nullptr},                            // 43
      {"setq", "(setq symbol value...", &builtins::Setq},                                // 44
      {"car", "(car arg)", &builtins::Car},                                              // 45
      {"cdr", "(cdr arg)", &builtins::Cdr},                                              // 46
      {"caar", "(caar arg)", nullptr},                                                   // 47
      {"cadr", "(cadr arg)", nullptr},                                                   // 48
      {"cdar", "(cdar arg)", nullptr},                                                   // 49
      {"cddr", "(cddr arg)", nullptr},                                                   // 50
      {"caaar", "(caaar arg)", nullptr},                                                 // 51
      {"caadr", "(caadr arg)", nullptr},                                                 // 52
      {"cadar", "(cadar arg)", nullptr},                                                 // 53
      {"cdaar", "(cdaar arg)", nullptr},                                                 // 54
      {"caddr", "(caddr arg)", nullptr},                                                 // 55
      {"cdadr", "(cdadr arg)", nullptr},                                                 // 56
      {"cddar", "(cddar arg)", nullptr},                                                 // 57
      {"cdddr", "(cdddr arg)", nullptr},                                                 // 58
      {"list", "(list arg1..argn)", nullptr},                                            // 59
      {"quote", "(quote arg1..argn)", &builtins::Quote},                                 // 60
      {"append", "(append list1 list2)", nullptr},                                       // 61
      {"cons", "(cons atom list)", nullptr},                                             // 62
      {"last", "(last arg)", nullptr},                                                   // 63
      {"length", "(length arg)", nullptr},                                               // 64
      {"nth", "(not number list)", nullptr},                                             // 65
      {"reverse", "(reverse list)", nullptr},                                            // 66
      {"assoc", "(assoc arg1 assoclist)", nullptr},                                      // 67
      {"member", "(member arg1 list)", nullptr},                                         // 68
      {"subst", "(subst old_value new_value list)", nullptr},                            // 69
      {"mapcar", "(mapcar operator|funnction list)", nullptr},                           // 70
      {"eval", "(eval arg)", nullptr},                                                   // 71
      {"apply", "(apply function list)", nullptr},                                       // 72
      {"read", "(read arg)", nullptr},                                                   // 73
      {"lambda", "", &builtins::Lambda},                                                 // 74
      {"defun", "(defun funcname (arg1..argn / loc..locn) bodylist)", &builtins::Defun}, // 75
      {"and", "(and cond1..condn)", nullptr},                                            // 76
      {"or", "(or cond1..condn)", nullptr},                                              // 77
      {"not", "(not condition)", nullptr},                                               // 78
      {"if", "(if condition action alternative)", &builtins::If},                        // 79
      {"cond", "(cond (cond1 action1)..(condn actionn))", &builtins::Cond},              // 80
      {"progn", "(progn arg1..argn)", &builtins::Progn},                                 // 81
      {"foreach", "(foreach listelem list bodylist)", nullptr},                          // 82
      {"repeat", "(repeat number bodylist)", nullptr},                                   // 83
      {"while", "(while condition bodylist)", nullptr},                                  // 84
      {"quit", "", nullptr},                                                             // 85
      {"exit", "", nullptr},                                                             // 86
      {"strcat", "(strcat string1..stringn)", &builtins::Strcat},                        // 87
      {"strcase", "(strcase string [case_indicator])", nullptr},                         // 88
      {"strlen", "(strlen string)", nullptr},                                            // 89
      {"substr", "(substr initial_position [stop_number])", nullptr},                    // 90
      {"strlsort", "", nullptr},                                                         // 91
      {"pos", "(pos search_string string)", nullptr},                                    // 92
      {"princ", "(princ arg)", nullptr},                                                 // 93
      {"print", "(print arg)", nullptr},                                                 // 94
      {"terpri", "", nullptr},                                                           // 95
      {"ver", "", nullptr},                                                              // 96
      {"showmessage", "(showmessage message_string)", nullptr},                          // 97
      {"messagebox", "(messagebox message caption mode)", nullptr},                      // 98
      {"inputbox", "(inputbox title prompt data_type initial_value)", nullptr},          // 99
      {"mem", "", nullptr},                                                              // 100
      {"gc", "", nullptr},                                                               // 101
      {"atoms-family", "", nullptr},                                                     // 102
      {"atoi", "(atoi string)", nullptr},                                                // 103
      {"atof", "(atof string)", nullptr},                                                // 104
      {"itoa", "(itoa integer)", nullptr},                                               // 105
      {"rtos", "(rtos float format [decimal])", nullptr},                                // 106
      {"ascii", "(ascii number)", nullptr},                                              // 107
      {"chr", "(chr integer)", nullptr},                                                 // 108
      {"load", "", nullptr},                                                             // 109
      {"open", "", nullptr},                                                             // 110
      {"close", "", nullptr},                                                            // 111
      {"read-char", "", nullptr},                                                        // 112
      {"write-char", "", nullptr},                                                       // 113
      {"read-line", "", nullptr},                                                        // 114
      {"Write-line", "", nullptr},                                                       // 115
      {"DebugStart", "", nullptr},                                                       // 116
      {"DebugStop", "", nullptr},                                                        // 117
  }};
  return table;
}

void RegisterBuiltins(TBvLispCore &core) {
  for (const TBvBuiltin &row : BuiltinTable())
    if (row.fn) core.CMM().DefinePrimitive(row.name, row.help, row.fn, &core);
}

} // namespace fendrel::lisp
