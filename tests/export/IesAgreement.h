// The agreement of an IES file with the EULUMDAT file it was built from, read by the two
// independent checkers: the intensity at every (C, gamma) of the full sphere on the EULUMDAT
// grid (each file expanded by its own symmetry) within printing precision, and the flux
// integrated from the intensities within 0.5 %.
#pragma once

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace fendrel::dlx::test {

template <class Base> class IesAgreement : public Base {
protected:
  // The "C GAMMA VALUE" answers of a checker by query.
  static std::map<std::string, double> Answers(const std::vector<std::string> &lines) {
    std::map<std::string, double> values;
    for (const std::string &line : lines) {
      std::istringstream in(line);
      double c = 0, g = 0, v = 0;
      if (in >> c >> g >> v) values[fmt::format("{}:{}", c, g)] = v;
    }
    return values;
  }

  // cs: the C planes of the EULUMDAT file (its line 28), gs: its gamma angles; scale turns its
  // cd/klm into cd (conversion factor × total flux / 1000).
  void ExpectAgreement(const std::string &ldtPath, const std::string &iesPath, const std::vector<double> &cs,
                       const std::vector<double> &gs, double scale, const std::string &what) {
    constexpr double kDegree = std::numbers::pi / 180.0;
    std::vector<std::string> queries;
    for (double c : cs)
      for (double g : gs)
        queries.push_back(fmt::format("{}:{}", c, g));
    const std::vector<std::string> ldt = Base::Check(ldtPath, queries);
    std::vector<std::string> iesQueries = queries;
    iesQueries.push_back("--flux");
    const std::vector<std::string> ies = Base::Check(iesPath, iesQueries);
    ASSERT_FALSE(ldt.empty()) << what;
    ASSERT_EQ(ldt.front(), "ok") << what << ::testing::PrintToString(ldt);
    ASSERT_FALSE(ies.empty()) << what;
    ASSERT_EQ(ies.front(), "ok") << what << ::testing::PrintToString(ies);
    const std::map<std::string, double> a = Answers(ldt), b = Answers(ies);
    ASSERT_EQ(a.size(), queries.size()) << what;
    ASSERT_EQ(b.size(), queries.size()) << what;
    int differing = 0;
    for (const auto &[query, value] : a) {
      const double expected = value * scale;
      if (std::fabs(b.at(query) - expected) > 1e-4 * expected + 1e-6) {
        ADD_FAILURE() << what << " at " << query << ": EULUMDAT " << expected << " cd, IES " << b.at(query);
        if (++differing > 5) return;
      }
    }

    // The EULUMDAT intensities integrated on their own grid: the trapezoid rule in gamma
    // (I sin gamma) and in C over the closed circle.
    const auto at = [&](double c, double g) { return a.at(fmt::format("{}:{}", c, g)) * scale; };
    const auto gammaIntegral = [&](double c) {
      double total = 0;
      for (std::size_t j = 0; j + 1 < gs.size(); ++j)
        total +=
            (at(c, gs[j]) * std::sin(gs[j] * kDegree) + at(c, gs[j + 1]) * std::sin(gs[j + 1] * kDegree)) /
            2 * (gs[j + 1] - gs[j]) * kDegree;
      return total;
    };
    double ldtFlux = 0;
    for (std::size_t i = 0; i < cs.size(); ++i) {
      const double next = i + 1 < cs.size() ? cs[i + 1] : cs[0] + 360.0;
      ldtFlux += (gammaIntegral(cs[i]) + gammaIntegral(i + 1 < cs.size() ? cs[i + 1] : cs[0])) / 2 *
                 (next - cs[i]) * kDegree;
    }
    double iesFlux = -1;
    for (const std::string &line : ies)
      if (line.rfind("flux ", 0) == 0) iesFlux = std::stod(line.substr(5));
    ASSERT_GT(ldtFlux, 0) << what;
    EXPECT_NEAR(iesFlux, ldtFlux, 0.005 * ldtFlux) << what;
  }

  // The grid and scale of an EULUMDAT file as its lines give them (layout positions only).
  struct TLdtGrid {
    std::vector<double> cs, gs;
    double scale = 0;
  };
  static TLdtGrid GridOf(const std::vector<std::string> &lines) {
    TLdtGrid grid;
    if (lines.size() < 26) return grid;
    const int mc = std::stoi(lines[3]), ng = std::stoi(lines[5]), sets = std::stoi(lines[25]);
    double flux = 0;
    for (int k = 0; k < sets; ++k)
      flux += std::stod(lines[static_cast<std::size_t>(26 + 6 * k + 2)]);
    double factor = std::stod(lines[23]);
    if (factor <= 0) factor = 1;
    grid.scale = factor * flux / 1000.0;
    const std::size_t first = static_cast<std::size_t>(26 + 6 * sets + 10);
    for (int i = 0; i < mc && first + static_cast<std::size_t>(i) < lines.size(); ++i)
      grid.cs.push_back(std::stod(lines[first + static_cast<std::size_t>(i)]));
    for (int j = 0; j < ng && first + static_cast<std::size_t>(mc + j) < lines.size(); ++j)
      grid.gs.push_back(std::stod(lines[first + static_cast<std::size_t>(mc + j)]));
    return grid;
  }
};

} // namespace fendrel::dlx::test
