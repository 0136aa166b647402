// An evaluation that runs out of memory. This executable replaces the global allocation
// functions so that a test can refuse every allocation above a size, as a process short of
// memory refuses a large one; the live bytes are counted to see what is given back.
#include "LispTestSupport.h"

#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {

std::size_t g_refuseAbove = 0; // 0: no cap
long long g_liveBytes = 0;

void *Allocate(std::size_t size) {
  if (g_refuseAbove != 0 && size > g_refuseAbove) return nullptr;
  void *p = std::malloc(size == 0 ? 1 : size);
  if (p) g_liveBytes += static_cast<long long>(malloc_usable_size(p));
  return p;
}

void Release(void *p) noexcept {
  if (!p) return;
  g_liveBytes -= static_cast<long long>(malloc_usable_size(p));
  std::free(p);
}

} // namespace

void *operator new(std::size_t size) {
  if (void *p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void *operator new[](std::size_t size) {
  if (void *p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void *operator new(std::size_t size, const std::nothrow_t &) noexcept { return Allocate(size); }
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept { return Allocate(size); }
void operator delete(void *p) noexcept { Release(p); }
void operator delete[](void *p) noexcept { Release(p); }
void operator delete(void *p, std::size_t) noexcept { Release(p); }
void operator delete[](void *p, std::size_t) noexcept { Release(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { Release(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { Release(p); }

namespace fendrel::lisp::test {
namespace {

// Allocations above the size are refused while the cap lives.
class TAllocationCap {
public:
  explicit TAllocationCap(std::size_t bytes) { g_refuseAbove = bytes; }
  ~TAllocationCap() { g_refuseAbove = 0; }
  TAllocationCap(const TAllocationCap &) = delete;
  TAllocationCap &operator=(const TAllocationCap &) = delete;
};

using OutOfMemoryTest = LispFixture;

constexpr std::size_t kCap = 1 << 20;

TEST_F(OutOfMemoryTest, IsReportedAsAnInternalErrorAndWhatTheEvaluationHeldIsFreed) {
  Run("(defun grow (s) (while T (setq s (strcat s s))))");
  ASSERT_TRUE(errors.empty());
  Run("1");
  const long long before = g_liveBytes;
  TBvCell *result = nullptr;
  {
    TAllocationCap cap(kCap);
    result = core.EvalString("(grow \"x\")");
  }
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(AsString(result), ""); // the void cell
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].message, "Errore Interno");
  EXPECT_EQ(errors[0].cellText, "<none>");
  ASSERT_FALSE(warnings.empty());
  EXPECT_NE(warnings.back().find("Errore Interno"), std::string::npos);
  // The strings of up to half the cap that the loop built are gone.
  EXPECT_LT(g_liveBytes - before, static_cast<long long>(kCap / 4));
  EXPECT_EQ(Cmm().EnvironmentCount(), 1);
}

TEST_F(OutOfMemoryTest, TheInterpreterStaysUsable) {
  {
    TAllocationCap cap(kCap);
    Run("(setq s \"ab\") (while T (setq s (strcat s s)))");
  }
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].message, "Errore Interno");
  EXPECT_EQ(Run("(+ 1 2)"), "3");
  EXPECT_EQ(Run("(strlen (substr s 1 4))"), "4");
  Run("(defun twice (x) (* 2 x))");
  EXPECT_EQ(Run("(twice 21)"), "42");
  EXPECT_EQ(errors.size(), 1u);
}

TEST_F(OutOfMemoryTest, FormsAfterTheFailedOneStillRun) {
  TBvCell *result = nullptr;
  {
    TAllocationCap cap(kCap);
    result = core.EvalString("(setq s \"ab\") (while T (setq s (strcat s s))) (setq after \"ran\")");
  }
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].message, "Errore Interno");
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(AsString(result), "ran");
  EXPECT_EQ(Run("after"), "ran");
}

} // namespace
} // namespace fendrel::lisp::test
