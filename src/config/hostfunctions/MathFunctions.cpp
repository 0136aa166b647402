// The mathematical family BVMH_ (50 functions over 64-bit numbers computed with extended
// intermediates) and BV_Rotate, which places the points of a chain of segments. A BVMH_
// function answers nil for a refused type or an arithmetic fault (an invalid operation, a
// division by zero, an overflow); results the functions define as infinite are infinite
// reals. Nothing in BV_Rotate is guarded.
#include "config/ElementTransforms.h"
#include "config/hostfunctions/HostFunctionTable.h"
#include "config/hostfunctions/HostFunctions.h"
#include "config/hostfunctions/HostSupport.h"
#include "graphics/geometry/DrawingGeometry.h"
#include "graphics/geometry/Matrices.h"
#include "graphics/geometry/Vectors.h"
#include "lisp/CellMemory.h"
#include "lisp/HostInterface.h"
#include "lisp/LispCore.h"
#include "platform/ProgramState.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace fendrel::config::hostfn {

namespace {

using Real = long double;

// Long double, so the angle conversions use extended-precision factors before Unary narrows the
// result to double.
constexpr Real kPi = 3.141592653589793238462643383279502884L;
// Absolute bound for IsZero and SameValue: 1e-17 counts as zero, 1e-15 does not.
constexpr Real kTolerance = 1e-16L;
constexpr Real kInfinity = std::numeric_limits<Real>::infinity();

// A std::runtime_error, so Guarded catches it and the host function answers nil.
class EMathFault : public std::runtime_error {
public:
  EMathFault() : std::runtime_error("arithmetic fault") {}
};

[[noreturn]] void Fault() { throw EMathFault(); }

bool IsZero(Real x) { return std::fabs(x) <= kTolerance; }
// x within the tolerance of target (1 or -1), scaled by the smaller magnitude.
bool SameValue(Real x, Real target) {
  // With target ±1 the scaled term never exceeds kTolerance, so epsilon is 1e-16: 1 + 1e-17 counts
  // as 1, while 1 + 1e-15 does not.
  const Real epsilon = std::max(std::min(std::fabs(x), std::fabs(target)) * kTolerance, kTolerance);
  return std::fabs(x - target) <= epsilon;
}

// Divisions and results checked as the platform's floating-point unit would fault.
Real Divide(Real a, Real b) {
  // Only an exact zero divisor faults; a tiny non-zero one gives a large quotient that the
  // narrowing check in Unary may still refuse.
  if (b == 0) Fault();
  return a / b;
}
Real Checked(Real r) {
  if (std::isnan(r) || std::isinf(r)) Fault();
  return r;
}
Real Ln(Real x) {
  if (x <= 0) Fault();
  return std::log(x);
}
// Overflow to infinity faults, while underflow to zero passes: Exp(-20000) is 0.
Real Exp(Real x) { return Checked(std::exp(x)); }

Real ArcCosOf(Real x) {
  if (std::fabs(x) > 1) Fault();
  // Angle in [0, pi]: 0 gives pi/2 and -1 gives pi; ArcSinOf below likewise gives an angle in
  // [-pi/2, pi/2].
  return std::atan2(std::sqrt((1 + x) * (1 - x)), x);
}
Real ArcSinOf(Real x) {
  if (std::fabs(x) > 1) Fault();
  return std::atan2(x, std::sqrt((1 + x) * (1 - x)));
}
// Near zero the exact 1 or 0 comes back without calling Exp; for large |x| one of the Exp calls
// overflows, so Cosh, Sinh and Tanh answer nil there.
Real CoshOf(Real x) { return IsZero(x) ? 1 : Checked((Exp(x) + Exp(-x)) / 2); }
Real SinhOf(Real x) { return IsZero(x) ? 0 : Checked((Exp(x) - Exp(-x)) / 2); }
Real TanhOf(Real x) { return IsZero(x) ? 0 : Checked(SinhOf(x) / CoshOf(x)); }

Real IntPowerOf(Real base, long long n) {
  // Square and multiply on |n|: n = 5 is binary 101, so result takes base and then base^4 while
  // factor keeps squaring; a negative n inverts at the end, and 0 to the power -2 faults in
  // Divide.
  unsigned long long e = static_cast<unsigned long long>(n < 0 ? -n : n);
  Real result = 1, factor = base;
  while (e) {
    if (e & 1) result *= factor;
    factor *= factor;
    e >>= 1;
  }
  return n < 0 ? Divide(1, result) : result;
}

// The answer of a one-number member as a new real; nil for a refused type or a fault.
TBvCell *Unary(const char *name, TBvCell *args, Real (*fn)(Real)) {
  // Checked before Guarded, so whatever the count check raises is not turned into nil.
  lisp::CheckArgCount(name, args, 1);
  return Guarded([&] {
    const Real x = EvalArg(name, args, 0, kNumber)->AsReal();
    const Real r = fn(x);
    // Faults on NaN and on a finite long double too large for a double; infinities that fn itself
    // returns, as through Defined, pass.
    if (std::isnan(r)) Fault();
    const double result = static_cast<double>(r);
    if (std::isinf(result) && !std::isinf(r)) Fault(); // overflow of the 64-bit result
    return NewReal(result);
  });
}

TBvCell *Binary(const char *name, TBvCell *args, TBvTypeSet second, Real (*fn)(Real, Real)) {
  lisp::CheckArgCount(name, args, 2);
  return Guarded([&] {
    const Real a = EvalArg(name, args, 0, kNumber)->AsReal();
    // The caller picks the type set: kInteger for IntPower, Ldexp and RoundTo, kNumber otherwise.
    const Real b = EvalArg(name, args, 1, second)->AsReal();
    const Real r = fn(a, b);
    if (std::isnan(r)) Fault();
    const double result = static_cast<double>(r);
    if (std::isinf(result) && !std::isinf(r)) Fault();
    return NewReal(result);
  });
}

// Infinite results the functions define; any other infinity is an overflow or a division by
// zero.
Real Defined(Real r) { return r; }

// The chain placement and orientation of BV_Rotate, zeros until the first start.
TMatrix4 g_placement{};
// g_orientation multiplies up every rotation since the last start; g_placement maps the origin to
// the chain's current end.
TMatrix4 g_orientation{};

struct TTriple {
  double v[3] = {0, 0, 0};
};

TTriple ReadTriple(TBvCell *args, int n) {
  // A nil argument is outside kListOrChain and is refused; a short list reads as zeros in its
  // missing places.
  TBvCell *list = EvalArg("Bv_Rotate", args, n, kListOrChain);
  TTriple t;
  int i = 0;
  // Only three numbers fit a point, an angle triple or an axis triple: the rest is ignored.
  ForEachElement(list, 3, [&](TBvCell *element) {
    lisp::CheckOperandType("Bv_Rotate", element, args, kNumber);
    t.v[i++] = element->AsReal();
  });
  return t;
}

TMatrix4 Multiply(const TMatrix4 &a, const TMatrix4 &b) { return geometry::MATH_MatrixMultiply(a, b); }

TVector3 Transform(const TMatrix4 &m, double x, double y, double z) {
  TVector3 p;
  geometry::MATH_TransformPoint(m, x, y, z, p.x, p.y, p.z);
  return p;
}

} // namespace

TBvCell *ArcCos(TBvCell *args) { return Unary("BVMH_ArcCos", args, &ArcCosOf); }
TBvCell *ArcSin(TBvCell *args) { return Unary("BVMH_ArcSin", args, &ArcSinOf); }
TBvCell *ArcTan2(TBvCell *args) {
  // First argument y, second x: (1 0) gives pi/2.
  return Binary("BVMH_ArcTan2", args, kNumber, [](Real y, Real x) -> Real { return std::atan2(y, x); });
}
TBvCell *Tan(TBvCell *args) {
  return Unary("BVMH_Tan", args, [](Real x) { return Checked(std::tan(x)); });
}
// Only an exact zero divisor faults: tan 0 is 0, so Cot of 0 answers nil.
static Real CotOf(Real x) { return Divide(1, std::tan(x)); }
static Real SecOf(Real x) { return Divide(1, std::cos(x)); }
static Real CscOf(Real x) { return Divide(1, std::sin(x)); }
// Cotan and Cot, Secant and Sec, Cosecant and Csc run the same function under two names each.
TBvCell *Cotan(TBvCell *args) { return Unary("BVMH_Cotan", args, &CotOf); }
TBvCell *Secant(TBvCell *args) { return Unary("BVMH_Secant", args, &SecOf); }
TBvCell *Cosecant(TBvCell *args) { return Unary("BVMH_Cosecant", args, &CscOf); }
TBvCell *Cot(TBvCell *args) { return Unary("BVMH_Cot", args, &CotOf); }
TBvCell *Sec(TBvCell *args) { return Unary("BVMH_Sec", args, &SecOf); }
TBvCell *Csc(TBvCell *args) { return Unary("BVMH_Csc", args, &CscOf); }

TBvCell *SinCos(TBvCell *args) {
  lisp::CheckArgCount("BVMH_SinCos", args, 1);
  return Guarded([&] {
    const Real x = EvalArg("BVMH_SinCos", args, 0, kNumber)->AsReal();
    lisp::TBvListBuilder list(ConfiguratorCore()->CMM());
    // Answers the list (sin cos), each value checked.
    list.AddShared(NewReal(static_cast<double>(Checked(std::sin(x)))));
    list.AddShared(NewReal(static_cast<double>(Checked(std::cos(x)))));
    return list.Head();
  });
}

TBvCell *Hypot(TBvCell *args) {
  return Binary("BVMH_Hypot", args, kNumber, [](Real x, Real y) -> Real {
    // Scaling by the larger magnitude avoids squaring it: 3 and 4 give a = 4, b = 3 and 4 *
    // sqrt(1.5625) = 5; two zeros answer 0 before b / a is computed.
    const Real a = std::max(std::fabs(x), std::fabs(y)), b = std::min(std::fabs(x), std::fabs(y));
    if (a == 0) return 0;
    return Checked(a * std::sqrt(1 + (b / a) * (b / a)));
  });
}

TBvCell *RadToDeg(TBvCell *args) {
  return Unary("BVMH_RadToDeg", args, [](Real x) { return x * (180 / kPi); });
}
TBvCell *RadToGrad(TBvCell *args) {
  return Unary("BVMH_RadToGrad", args, [](Real x) { return x * (200 / kPi); });
}
TBvCell *RadToCycle(TBvCell *args) {
  return Unary("BVMH_RadToCycle", args, [](Real x) { return x / (2 * kPi); });
}
TBvCell *DegToRad(TBvCell *args) {
  return Unary("BVMH_DegToRad", args, [](Real x) { return x * (kPi / 180); });
}
TBvCell *DegToGrad(TBvCell *args) {
  // Goes through radians: 90 becomes pi/2, then 100 grads.
  return Unary("BVMH_DegToGrad", args, [](Real x) { return x * (kPi / 180) * (200 / kPi); });
}
TBvCell *DegToCycle(TBvCell *args) {
  return Unary("BVMH_DegToCycle", args, [](Real x) { return x * (kPi / 180) / (2 * kPi); });
}
TBvCell *GradToRad(TBvCell *args) {
  return Unary("BVMH_GradToRad", args, [](Real x) { return x * (kPi / 200); });
}
TBvCell *GradToDeg(TBvCell *args) {
  return Unary("BVMH_GradToDeg", args, [](Real x) { return x * (kPi / 200) * (180 / kPi); });
}
TBvCell *GradToCycle(TBvCell *args) {
  return Unary("BVMH_GradToCycle", args, [](Real x) { return x * (kPi / 200) / (2 * kPi); });
}
TBvCell *CycleToRad(TBvCell *args) {
  return Unary("BVMH_CycleToRad", args, [](Real x) { return x * 2 * kPi; });
}
TBvCell *CycleToDeg(TBvCell *args) {
  return Unary("BVMH_CycleToDeg", args, [](Real x) { return x * 2 * kPi * (180 / kPi); });
}
TBvCell *CycleToGrad(TBvCell *args) {
  return Unary("BVMH_CycleToGrad", args, [](Real x) { return x * 2 * kPi * (200 / kPi); });
}

TBvCell *Cosh(TBvCell *args) { return Unary("BVMH_Cosh", args, &CoshOf); }
TBvCell *Sinh(TBvCell *args) { return Unary("BVMH_Sinh", args, &SinhOf); }
TBvCell *Tanh(TBvCell *args) { return Unary("BVMH_Tanh", args, &TanhOf); }
TBvCell *CotH(TBvCell *args) {
  // TanhOf(0) is exactly 0, so CotH of 0 faults and answers nil.
  return Unary("BVMH_CotH", args, [](Real x) { return Divide(1, TanhOf(x)); });
}
TBvCell *SecH(TBvCell *args) {
  return Unary("BVMH_SecH", args, [](Real x) { return Divide(1, CoshOf(x)); });
}
TBvCell *CscH(TBvCell *args) {
  return Unary("BVMH_CscH", args, [](Real x) { return Divide(1, SinhOf(x)); });
}

TBvCell *ArcCot(TBvCell *args) {
  // Zero gives pi/2; otherwise atan(1 / x), so -1 gives -pi/4.
  return Unary("BVMH_ArcCot", args, [](Real x) { return IsZero(x) ? kPi / 2 : std::atan(1 / x); });
}
TBvCell *ArcSec(TBvCell *args) {
  // Zero gives a defined infinity; 0 < |x| < 1 puts 1 / x beyond ±1 and faults; 2 gives pi/3.
  return Unary("BVMH_ArcSec", args, [](Real x) { return IsZero(x) ? Defined(kInfinity) : ArcCosOf(1 / x); });
}
TBvCell *ArcCsc(TBvCell *args) {
  return Unary("BVMH_ArcCsc", args, [](Real x) { return IsZero(x) ? Defined(kInfinity) : ArcSinOf(1 / x); });
}
TBvCell *ArcCosh(TBvCell *args) {
  return Unary("BVMH_ArcCosh", args, [](Real x) {
    if (x < 1) Fault();
    // Below 1 faults; 1 gives ln 1 = 0.
    return Ln(x + (x + 1) * std::sqrt((x - 1) / (x + 1)));
  });
}
TBvCell *ArcSinh(TBvCell *args) {
  return Unary("BVMH_ArcSinh", args, [](Real x) { return Ln(x + std::sqrt(x * x + 1)); });
}
TBvCell *ArcTanh(TBvCell *args) {
  return Unary("BVMH_ArcTanh", args, [](Real x) {
    // Values within tolerance of ±1 give signed infinities, |x| > 1 faults, and 0.5 gives ln 3 /
    // 2.
    if (SameValue(x, 1)) return Defined(kInfinity);
    if (SameValue(x, -1)) return Defined(-kInfinity);
    if (std::fabs(x) > 1) Fault();
    return Ln((1 + x) / (1 - x)) / 2;
  });
}
TBvCell *ArcCotH(TBvCell *args) {
  return Unary("BVMH_ArcCotH", args, [](Real x) {
    if (SameValue(x, 1)) return Defined(kInfinity);
    if (SameValue(x, -1)) return Defined(-kInfinity);
    // The mirror range of ArcTanh: |x| < 1 faults, and 3 gives ln 2 / 2.
    if (std::fabs(x) < 1) Fault();
    return Ln((x + 1) / (x - 1)) / 2;
  });
}
TBvCell *ArcSecH(TBvCell *args) {
  return Unary("BVMH_ArcSecH", args, [](Real x) {
    // Only [0, 1] is accepted: near 0 gives a defined infinity, near 1 gives exactly 0, and below
    // 0 or above 1 faults.
    if (IsZero(x)) return Defined(kInfinity);
    if (SameValue(x, 1)) return Real(0);
    if (x < 0 || x > 1) Fault();
    return Ln((1 + std::sqrt(1 - x * x)) / x);
  });
}
TBvCell *ArcCscH(TBvCell *args) {
  return Unary("BVMH_ArcCscH", args, [](Real x) {
    if (x == 0) Fault();
    return Ln(1 / x + std::sqrt(1 + 1 / (x * x)));
  });
}

TBvCell *LnXP1(TBvCell *args) {
  return Unary("BVMH_LnXP1", args, [](Real x) {
    if (x <= -1) Fault();
    return std::log1p(x);
  });
}
TBvCell *Log10(TBvCell *args) {
  return Unary("BVMH_Log10", args, [](Real x) {
    if (x <= 0) Fault();
    return std::log10(x);
  });
}
TBvCell *Log2(TBvCell *args) {
  return Unary("BVMH_Log2", args, [](Real x) {
    if (x <= 0) Fault();
    return std::log2(x);
  });
}
TBvCell *LogN(TBvCell *args) {
  return Binary("BVMH_LogN", args, kNumber, [](Real base, Real x) -> Real {
    // Base 1 would make log2(base) zero; base 8 and x = 64 give 6 / 3 = 2.
    if (base == 1 || base <= 0 || x <= 0) Fault();
    return std::log2(x) / std::log2(base);
  });
}
TBvCell *IntPower(TBvCell *args) {
  return Binary("BVMH_IntPower", args, kInteger, [](Real base, Real n) -> Real {
    return Checked(IntPowerOf(base, static_cast<long long>(n)));
  });
}
TBvCell *Power(TBvCell *args) {
  return Binary("BVMH_Power", args, kNumber, [](Real base, Real exponent) -> Real {
    // An integral exponent within 32-bit range goes to IntPowerOf, so (-2)^3 = -8; otherwise base
    // 0 gives 0, a negative base faults, and 4^0.5 = exp(0.5 ln 4) = 2.
    if (exponent == std::trunc(exponent) && std::fabs(exponent) <= 2147483647.0L)
      return Checked(IntPowerOf(base, static_cast<long long>(exponent)));
    if (base == 0) return 0;
    if (base < 0) Fault();
    return Exp(exponent * std::log(base));
  });
}

TBvCell *Frexp(TBvCell *args) {
  lisp::CheckArgCount("BVMH_Frexp", args, 1);
  return Guarded([&] {
    const double x = EvalArg("BVMH_Frexp", args, 0, kNumber)->AsReal();
    int exponent = 0;
    // Non-finite input faults; otherwise the list is (mantissa exponent) with 0.5 <= |mantissa| <
    // 1: 8 gives (0.5 4), 0 gives (0 0).
    const double mantissa = std::isfinite(x) ? std::frexp(x, &exponent) : (Fault(), 0.0);
    lisp::TBvListBuilder list(ConfiguratorCore()->CMM());
    list.AddShared(NewReal(mantissa));
    list.AddShared(NewInteger(exponent));
    return list.Head();
  });
}
TBvCell *Ldexp(TBvCell *args) {
  return Binary("BVMH_Ldexp", args, kInteger,
                [](Real x, Real p) -> Real { return Checked(std::ldexp(x, static_cast<int>(p))); });
}

// Ceil and Floor answer 32-bit integers: values beyond them are refused.
static TBvCell *Rounded(const char *name, TBvCell *args, bool up) {
  lisp::CheckArgCount(name, args, 1);
  return Guarded([&] {
    const Real x = EvalArg(name, args, 0, kNumber)->AsReal();
    Real t = std::trunc(x);
    // trunc goes toward zero, so one step corrects it: -1.5 truncates to -1, Floor gives -2 and
    // Ceil keeps -1; the negated range test below also refuses NaN.
    if (up && x - t > 0) t += 1;
    if (!up && x - t < 0) t -= 1;
    if (!(t >= -2147483648.0L && t <= 2147483647.0L)) Fault();
    return NewInteger(static_cast<std::int32_t>(t));
  });
}
TBvCell *Ceil(TBvCell *args) { return Rounded("BVMH_Ceil", args, true); }
TBvCell *Floor(TBvCell *args) { return Rounded("BVMH_Floor", args, false); }

TBvCell *RoundTo(TBvCell *args) {
  return Binary("BVMH_RoundTo", args, kInteger, [](Real x, Real digits) -> Real {
    // digits is a power of ten, f = 10^digits: 1234 with digits 1 gives trunc(123.4 + 0.5) * 10 =
    // 1230; halves go away from zero, so 2.5 and -2.5 with digits 0 give 3 and -3.
    if (digits < -128 || digits > 127) Fault(); // the count is a signed 8-bit value
    const Real f = IntPowerOf(10, static_cast<long long>(digits));
    return Checked(x < 0 ? std::trunc(x / f - 0.5L) * f : std::trunc(x / f + 0.5L) * f);
  });
}

TBvCell *Rotate(TBvCell *args) {
  lisp::CheckArgCount("Bv_Rotate", args, 5);
  const TTriple vector = ReadTriple(args, 0);
  const TTriple centre = ReadTriple(args, 1);
  const TTriple angles = ReadTriple(args, 2);
  const TTriple axes = ReadTriple(args, 3);
  const std::int32_t start = EvalArg("Bv_Rotate", args, 4, kInteger)->IntValue();
  // Start 1 resets both matrices to identity; any other value continues the previous call's chain.
  if (start == 1) {
    g_placement = geometry::IdentityMatrix4;
    g_orientation = geometry::IdentityMatrix4;
  }
  TMatrix4 R = geometry::IdentityMatrix4;
  // Angle i pairs with axis code i; zero angles and codes outside 0 to 2 after truncation are
  // skipped, and all rotations share the one centre, composed in position order by right
  // multiplication.
  for (int i = 0; i < 3; ++i) {
    if (angles.v[i] == 0) continue;
    const double code = std::trunc(axes.v[i]);
    if (!(code >= 0 && code <= 2)) continue; // no rotation about an unknown axis
    RotationRecord record;
    record.angle = angles.v[i];
    record.axis = static_cast<std::uint8_t>(code);
    record.centre = {centre.v[0], centre.v[1], centre.v[2]};
    R = Multiply(R, RotationRecordMatrix(record, geometry::IdentityMatrix4, 1.0, true));
  }
  // The vector is turned by the orientation including this call's R, before g_orientation takes
  // it.
  const TMatrix4 N = Multiply(g_orientation, R);
  const TVector3 v = Transform(N, vector.v[0], vector.v[1], vector.v[2]);
  g_orientation = N;
  // q is the current end; M places R between translations built from q, then adds a translation by
  // v, and is appended to g_placement so the next call starts from the new end.
  const TVector3 q = Transform(g_placement, 0, 0, 0);
  const TMatrix4 M = Multiply(
      Multiply(Multiply(geometry::MATH_TranslateNegMatrix(q), R), geometry::MATH_TranslationMatrix(q)),
      geometry::MATH_TranslationMatrix(v));
  g_placement = Multiply(g_placement, M);
  const TVector3 end = Transform(g_placement, 0, 0, 0);
  lisp::TBvListBuilder list(ConfiguratorCore()->CMM());
  // Answers the new end as three reals (x y z).
  for (double c : {end.x, end.y, end.z})
    list.AddShared(NewReal(c));
  return list.Head();
}

// Tests: the chain matrices as at program start.
void ResetChainPlacement() {
  // Zero matrices, not identity: after a reset, a chain needs a call with start 1 before it has
  // identity matrices.
  g_placement = TMatrix4{};
  g_orientation = TMatrix4{};
}

namespace {
// Restores the state above for the next test (platform/ProgramState.h).
const platform::TStateReset kChainPlacementReset{platform::TStateLayer::kConfig, "config.ChainPlacement",
                                                 [] { ResetChainPlacement(); }};
} // namespace

} // namespace fendrel::config::hostfn
