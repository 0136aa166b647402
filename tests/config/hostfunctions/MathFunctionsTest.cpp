// The mathematical family's domains and results, and the chain placement of BV_Rotate.
#include "HostFixture.h"

#include "config/hostfunctions/HostFunctions.h"

#include <cmath>
#include <limits>

namespace fendrel::config::test {
namespace {

// Starts the module in SetUp, so each formula runs on the configurator's interpreter with its host
// functions.
class MathFunctionsTest : public HostFixture {
protected:
  void SetUp() override {
    HostFixture::SetUp();
    StartModule();
  }
  // The answer as a number; NaN for nil or a non-number.
  double Number(const std::string &formula) {
    lisp::TBvCell *cell = Lisp().EvalString(formula);
    // A null cell and any type other than Real or Int both yield NaN, so both read as kNil in the
    // table.
    if (!cell || (cell->Type() != lisp::TBvCellType::Real && cell->Type() != lisp::TBvCellType::Int))
      return std::numeric_limits<double>::quiet_NaN();
    return cell->AsReal();
  }
};

// NaN stands for a nil answer. NaN equals nothing, so the loop tests it with isnan instead of
// comparing.
constexpr double kNil = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// acos(-1) is pi.
const double kPi = std::acos(-1.0);

// Among the cases: Power 0 0.5 answers 0 while Power 0 -1 is nil. RoundTo with -2 keeps two
// decimals (1234.5678 gives 1234.57), while 2 rounds to hundreds (1200). Halves go away from zero:
// 2.5 gives 3 and -2.5 gives -3.
TEST_F(MathFunctionsTest, DomainsAndResults) {
  const struct {
    const char *formula;
    double expected; // kNil: the answer is nil
  } cases[] = {
      {"(BVMH_ArcCos 1.5)", kNil},
      {"(BVMH_ArcCos -1)", kPi},
      {"(BVMH_ArcSin 1)", kPi / 2},
      {"(BVMH_ArcSec 0)", kInf},
      {"(BVMH_ArcCsc 0)", kInf},
      {"(BVMH_ArcSec 0.5)", kNil},
      {"(BVMH_ArcTan2 0 0)", 0},
      {"(BVMH_ArcTan2 1 -1)", 3 * kPi / 4},
      {"(BVMH_Cotan 0)", kNil},
      {"(BVMH_Cot 0)", kNil},
      {"(BVMH_Csc 0)", kNil},
      {"(BVMH_Sec 0)", 1},
      {"(BVMH_Log10 0)", kNil},
      {"(BVMH_Log10 1000)", 3},
      {"(BVMH_Log2 8)", 3},
      {"(BVMH_LogN 1 5)", kNil},
      {"(BVMH_LogN 2 1024)", 10},
      {"(BVMH_LnXP1 -1)", kNil},
      {"(BVMH_LnXP1 0)", 0},
      {"(BVMH_Power 0 0.5)", 0},
      {"(BVMH_Power -8 3)", -512},
      {"(BVMH_Power -8 0.5)", kNil},
      {"(BVMH_Power 2 -2)", 0.25},
      {"(BVMH_Power 0 -1)", kNil},
      {"(BVMH_IntPower 2 10)", 1024},
      {"(BVMH_IntPower 2 0)", 1},
      {"(BVMH_RoundTo 2.5 0)", 3},
      {"(BVMH_RoundTo -2.5 0)", -3},
      {"(BVMH_RoundTo 1234.5678 -2)", 1234.57},
      {"(BVMH_RoundTo 1234.5678 2)", 1200},
      {"(BVMH_RoundTo 1 128)", kNil},
      {"(BVMH_Ceil -0.5)", 0},
      {"(BVMH_Floor -0.5)", -1},
      {"(BVMH_Ceil 3.000001)", 4},
      {"(BVMH_Ceil 3e10)", kNil},
      {"(BVMH_Floor -3e10)", kNil},
      {"(BVMH_Cosh 0)", 1},
      {"(BVMH_Cosh 1e5)", kNil},
      {"(BVMH_Sinh 0)", 0},
      {"(BVMH_Tanh 0)", 0},
      {"(BVMH_CotH 0)", kNil},
      {"(BVMH_CscH 0)", kNil},
      {"(BVMH_SecH 0)", 1},
      {"(BVMH_ArcCot 0)", kPi / 2},
      {"(BVMH_ArcCosh 0.5)", kNil},
      {"(BVMH_ArcCosh 1)", 0},
      {"(BVMH_ArcSinh 0)", 0},
      {"(BVMH_ArcTanh 1)", kInf},
      {"(BVMH_ArcTanh -1)", -kInf},
      {"(BVMH_ArcTanh 1.5)", kNil},
      {"(BVMH_ArcCotH 1)", kInf},
      {"(BVMH_ArcCotH 0.5)", kNil},
      {"(BVMH_ArcSecH 0)", kInf},
      {"(BVMH_ArcSecH 1)", 0},
      {"(BVMH_ArcSecH 1.5)", kNil},
      {"(BVMH_ArcCscH 0)", kNil},
      {"(BVMH_Hypot 3 4)", 5},
      {"(BVMH_Hypot 0 0)", 0},
      {"(BVMH_RadToDeg (BVMH_DegToRad 90))", 90},
      {"(BVMH_DegToGrad 90)", 100},
      {"(BVMH_DegToCycle 90)", 0.25},
      {"(BVMH_GradToDeg 200)", 180},
      {"(BVMH_CycleToGrad 1)", 400},
      {"(BVMH_Ldexp 0.5 4)", 8},
      {"(BVMH_Tan 0)", 0},
      {"(BVMH_ArcTan2 \"a\" 1)", kNil},
  };
  for (const auto &c : cases) {
    const double answer = Number(c.formula);
    // Infinities are compared exactly, because EXPECT_NEAR would compute inf - inf. Finite values
    // get a relative tolerance, such as 1e-9 * 1024 for IntPower 2 10.
    if (std::isnan(c.expected))
      EXPECT_TRUE(std::isnan(answer)) << c.formula << " gave " << answer;
    else if (std::isinf(c.expected))
      EXPECT_EQ(answer, c.expected) << c.formula;
    else
      EXPECT_NEAR(answer, c.expected, 1e-9 * std::max(1.0, std::fabs(c.expected))) << c.formula;
  }
  // Frexp answers (mantissa exponent), since 8 = 0.5 * 2^4.
  EXPECT_EQ(Quoted("(BVMH_Frexp 8)"), "(0.5 4)");
  EXPECT_EQ(Quoted("(BVMH_Frexp 0)"), "(0 0)");
  EXPECT_EQ(Quoted("(BVMH_SinCos 0)"), "(0 1)");
  // Ceil answers an integer cell, not a real.
  EXPECT_EQ(Lisp().EvalString("(BVMH_Ceil 2.5)")->Type(), lisp::TBvCellType::Int);
  // A wrong argument count raises and gives the void cell. A refused type, as below, answers nil
  // and leaves a warning.
  EXPECT_EQ(Lisp().EvalString("(BVMH_ArcTan2 1 2 3)"), lisp::VoidCell()) << "a wrong count raises";
  warnings.clear();
  EXPECT_EQ(Run("(BVMH_ArcTan2 \"a\" 1)"), "nil");
  EXPECT_FALSE(warnings.empty()) << "the refused type is warned";
}

TEST_F(MathFunctionsTest, ChainPlacement) {
  // BV_Rotate keeps state between calls. The same arguments answer (0 0 0) here but (200 0 0)
  // later, after a call whose last argument is 1, so these calls must keep their order.
  EXPECT_EQ(Quoted("(BV_Rotate (list 100 0 0) (list 0 0 0) (list 0 0 0) (list 0 0 0) 0)"), "(0 0 0)")
      << "the zero matrices of program start";
  // Walks the answer through Cdr, reading each element as a real. A nil answer gives an empty
  // vector, which expectPoint rejects.
  auto point = [&](const std::string &formula) {
    lisp::TBvCell *list = Lisp().EvalString(formula);
    std::vector<double> out;
    for (lisp::TBvCell *link = list; link && link->IsList(); link = link->Cdr())
      out.push_back(link->Car()->AsReal());
    return out;
  };
  auto expectPoint = [](const std::vector<double> &p, double x, double y, double z) {
    // An ASSERT inside a lambda returns only from the lambda, so the test goes on after a failed
    // size check.
    ASSERT_EQ(p.size(), 3u);
    EXPECT_NEAR(p[0], x, 1e-9);
    EXPECT_NEAR(p[1], y, 1e-9);
    EXPECT_NEAR(p[2], z, 1e-9);
  };
  expectPoint(point("(BV_Rotate (list 100 0 0) (list 0 0 0) (list 0 0 0) (list 0 0 0) 1)"), 100, 0, 0);
  expectPoint(point("(BV_Rotate (list 100 0 0) (list 0 0 0) (list 0 0 0) (list 0 0 0) 0)"), 200, 0, 0);
  expectPoint(point("(BV_Rotate (list 100 0 0) (list 0 0 0) (list 90 0 0) (list 2 0 0) 0)"), 200, 100, 0);
  // Lists with a fourth element still answer a three-coordinate point.
  expectPoint(point("(BV_Rotate (list 10 0 0 99) (list 0 0 0) (list 0 0 0 0) (list 0 0 0) 1)"), 10, 0, 0);
  warnings.clear();
  // A text where a list is expected raises, and the warning names the function.
  EXPECT_EQ(Lisp().EvalString("(BV_Rotate (list 1 0 0) \"c\" (list 0 0 0) (list 0 0 0) 1)"),
            lisp::VoidCell());
  ASSERT_FALSE(warnings.empty());
  EXPECT_NE(warnings.front().find("Bv_Rotate"), std::string::npos) << warnings.front();
}

} // namespace
} // namespace fendrel::config::test
