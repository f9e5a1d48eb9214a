/*
 * Holds the index over a parts list to the behaviour of the plain search through the list. Each
 * case feeds the same parts to two lists, one through the index and one through the list's own
 * add_or_increase, and demands the same entry after every addition and the same list at the end.
 * The cases aim at places where a lookup by length could part from a comparison with a tolerance.
 * The last test counts pieces through the bar summary, with many bars and few distinct parts.
 */
#include "project/part.h"
#include "project/project_document.h"
#include "project/summarize_results.h"

#include "project_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

t_part bar_part(double length, const wchar_t* label = L"")
{
  t_part part;
  part.kind = 1;
  part.length = mixed(length);
  part.label = text(label);
  return part;
}

struct t_index_case {
  const char* name;
  std::vector<t_part> start;  // entries the list holds before the index is made
  // Each pair is a part and the number of pieces to add.
  std::vector<std::pair<t_part, int>> additions;
};

std::vector<t_index_case> index_cases()
{
  std::vector<t_index_case> cases;
  {
    t_index_case c{"many pieces of few parts", {}, {}};
    // Three lengths (100, 350.5 and 601) and two labels make six distinct parts, so 600 additions
    // must end in six entries.
    for (int i = 0; i < 600; ++i)
      c.additions.emplace_back(bar_part(100 + (i % 3) * 250.5, i % 2 ? L"a" : L"b"), 1 + i % 4);
    cases.push_back(std::move(c));
  }
  // Lengths 8e-7 apart, on both sides of a multiple of a thousandth.
  cases.push_back({"equal lengths across a step of the index",
                   {},
                   {{bar_part(0.9999996), 1},
                    {bar_part(1.0000004), 2},
                    {bar_part(1.0009996), 1},
                    {bar_part(1.0010004), 1},
                    {bar_part(-2.0000004), 1},
                    {bar_part(-1.9999996), 1}}});
  // Equality within a tolerance does not chain: a piece goes to the first
  // entry it equals, not to the nearest one.
  cases.push_back({"near lengths go to the first equal entry",
                   {bar_part(10.0), bar_part(10.0000008)},
                   {{bar_part(10.0000016), 1}, {bar_part(10.0000004), 1}, {bar_part(9.9999992), 1}}});
  // Pieces of 5 with label x belong to entry 0, the first match, and entry 2 keeps its quantity.
  // The first y opens entry 3 and the second one increases it.
  cases.push_back({"an entry the list already holds twice",
                   {bar_part(5, L"x"), bar_part(7), bar_part(5, L"x")},
                   {{bar_part(5, L"x"), 3}, {bar_part(7), 1}, {bar_part(5, L"y"), 1}, {bar_part(5, L"y"), 1}}});
  {
    t_index_case c{"fields that keep equal lengths apart", {}, {}};
    const t_part plain = bar_part(300);
    // Variants 1 to 6 each change one field that counts, so with the plain part they make seven
    // entries. Variant 7 falls in with the plain part, which collects 12 pieces over the three
    // rounds (1 + 2 + 3, twice) while the others get 6.
    std::vector<t_part> variants(8, plain);
    variants[1].material = text(L"steel");
    variants[2].customer = text(L"north");
    variants[3].color = 0x0000ff;
    variants[4].edge_band.right_name = text(L"oak");
    variants[5].angle_1 = 45;
    variants[6].width = mixed(40);
    variants[7].angle_2 = 90.0000005;  // within the angle tolerance: same as plain
    for (int round = 0; round < 3; ++round)
      for (const t_part& v : variants)
        c.additions.emplace_back(v, round + 1);
    cases.push_back(std::move(c));
  }
  {
    // NaN and the infinities equal nothing, not even themselves, so each addition of one must open
    // a new entry. Lengths such as 1e300 are finite and do merge, although they lie far outside
    // the range of a 64-bit integer.
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    cases.push_back({"lengths that are not finite or far out",
                     {bar_part(nan)},
                     {{bar_part(nan), 1},
                      {bar_part(inf), 1},
                      {bar_part(inf), 1},
                      {bar_part(-inf), 1},
                      {bar_part(1e300), 1},
                      {bar_part(1e300), 2},
                      {bar_part(-1e300), 1},
                      {bar_part(4.5e15), 1},
                      {bar_part(4.5e15), 1},
                      {bar_part(0), 1}}});
  }
  return cases;
}

TEST(PartsListIndex, AddsToTheSameEntriesAsTheSearchOfTheWholeList)
{
  for (const t_index_case& c : index_cases()) {
    SCOPED_TRACE(c.name);
    t_parts_list searched, indexed;
    searched.parts = c.start;
    indexed.parts = c.start;
    // Raised by hand so that the 0 expected below can only come from the additions.
    indexed.up_to_date = 1;
    // Made once the starting entries are in place, since those must be found as well; it works on
    // this very list.
    t_parts_list_index index(indexed);
    for (std::size_t i = 0; i < c.additions.size(); ++i) {
      SCOPED_TRACE("addition " + std::to_string(i));
      const auto& [part, amount] = c.additions[i];
      // Comparing the returned entry at every step shows the first addition that goes astray, not
      // just a wrong total at the end.
      EXPECT_EQ(index.add_or_increase(part, amount), searched.add_or_increase(part, amount));
    }
    EXPECT_EQ(indexed.up_to_date, 0);
    ASSERT_EQ(indexed.size(), searched.size());
    for (int i = 0; i < searched.size(); ++i) {
      const t_part& want = searched.parts[static_cast<std::size_t>(i)];
      const t_part& got = indexed.parts[static_cast<std::size_t>(i)];
      EXPECT_EQ(got.quantity, want.quantity) << "entry " << i;
      // Infinite and undefined lengths never compare equal, so the copy is
      // checked field by field.
      const double want_length = want.length.to_double();
      const double got_length = got.length.to_double();
      // NaN differs from itself, so two undefined lengths are matched through isnan.
      EXPECT_TRUE(got_length == want_length || (std::isnan(got_length) && std::isnan(want_length))) << "entry " << i;
      EXPECT_EQ(got.label.str(), want.label.str()) << "entry " << i;
    }
  }
}

// Bars of three patterns cut many times over: the used parts are one line
// per part in the order first met, with every piece counted.
TEST(PartsListIndex, BarSummaryCountsManyPiecesOfFewParts)
{
  t_project_document project;
  // Material repeats every three bars and quantity every two, so each material meets both
  // quantities equally often.
  for (int b = 0; b < 3000; ++b) {
    t_bar_result& bar = project.bar_results.append(std::make_unique<t_bar_result>());
    bar.quantity = 1 + b % 2;
    bar.width = mixed(20);
    bar.material = text(b % 3 == 2 ? L"alu" : L"steel");
    // Each bar holds two posts of 800, one post of 512.25 and one rail of 512.25 with a first
    // angle of 45.
    for (int k = 0; k < 4; ++k) {
      t_bar_piece piece;
      piece.length = mixed(k % 2 ? 512.25 : 800);
      piece.label = text(k == 3 ? L"rail" : L"post");
      piece.original_a1 = k == 3 ? 45 : 90;
      bar.pieces.push_back(piece);
    }
  }
  // The pieces carry no material or width of their own here; the summary takes both from the bar
  // and counts each piece times the bar's quantity.
  summarize_linear_results(project);

  struct t_line {
    double length;
    const wchar_t* label;
    const wchar_t* material;
    double angle_1;
    int quantity;
  };
  // 2000 steel bars (1000 of each quantity) and 1000 alu bars of quantity
  // 1 or 2 in turn: 3000 steel bars cut, 1500 alu bars cut.
  const t_line lines[] = {
      {800, L"post", L"steel", 90, 2 * 3000}, {512.25, L"post", L"steel", 90, 3000},
      {512.25, L"rail", L"steel", 45, 3000},  {800, L"post", L"alu", 90, 2 * 1500},
      {512.25, L"post", L"alu", 90, 1500},    {512.25, L"rail", L"alu", 45, 1500},
  };
  // Must hold before the loop, which indexes the parts by the expected lines.
  ASSERT_EQ(project.used_bar_parts.size(), 6);
  for (std::size_t i = 0; i < std::size(lines); ++i) {
    SCOPED_TRACE("line " + std::to_string(i));
    const t_part& part = project.used_bar_parts.parts[i];
    EXPECT_DOUBLE_EQ(part.length.to_double(), lines[i].length);
    EXPECT_EQ(part.label.str(), lines[i].label);
    EXPECT_EQ(part.material.str(), lines[i].material);
    EXPECT_DOUBLE_EQ(part.angle_1, lines[i].angle_1);
    EXPECT_DOUBLE_EQ(part.width.to_double(), 20);
    EXPECT_EQ(part.quantity, lines[i].quantity);
  }
}

}  // namespace
