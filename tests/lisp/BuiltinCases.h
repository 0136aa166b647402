// Table-driven checks of built-ins: each case is a program text and either the printed form of
// its value or the one error it reports (message, and the printed form of the error's cell).
#pragma once

#include "LispTestSupport.h"

#include <initializer_list>

namespace fendrel::lisp::test {

struct TCase {
  const char *text;
  const char *printed;             // the printed value ("" for the void cell of an error)
  const char *error = nullptr;     // the one error message expected, or none
  const char *errorCell = nullptr; // the printed form of its cell ("<none>"), when it matters
};

class CaseTableFixture : public LispFixture {
protected:
  void Check(std::initializer_list<TCase> cases) {
    for (const TCase &c : cases) {
      errors.clear();
      EXPECT_EQ(Run(c.text), c.printed) << c.text;
      if (!c.error) {
        for (const TReport &r : errors)
          ADD_FAILURE() << c.text << " reported " << r.message;
        continue;
      }
      ASSERT_EQ(errors.size(), 1u) << c.text;
      EXPECT_EQ(errors[0].message, c.error) << c.text;
      if (c.errorCell) {
        EXPECT_EQ(errors[0].cellText, c.errorCell) << c.text;
      }
    }
  }
};

} // namespace fendrel::lisp::test
