// The adhesive labels without a device: how many labels and pages a parts
// list makes, which labels each page holds, where a label's text starts and
// which lines it carries.
#include <gtest/gtest.h>

#include <limits>

#include "drawing/label_pages.h"
#include "drawing_fixtures.h"
#include "project/part.h"

namespace {

t_part part_of(double length, double width, int quantity, const wchar_t* label = L"", const wchar_t* customer = L"",
               const wchar_t* material = L"")
{
  t_part p;
  p.length = decimal(length);
  p.width = decimal(width);
  p.quantity = quantity;
  p.label = wide(label);
  p.customer = wide(customer);
  p.material = wide(material);
  return p;
}

// Lengths run 100, 101, 102 and so on, and a part with quantity 0 uses one up too, so a label's
// size text tells which part it came from: {2, 0, 3} gives 100 x 50 and 102 x 50.
t_parts_list list_of(std::initializer_list<int> quantities)
{
  t_parts_list list;
  double length = 100;
  for (int q : quantities)
    list.parts.push_back(part_of(length++, 50, q));
  return list;
}

t_label_layout grid_of(int rows, int columns)
{
  t_label_layout layout;
  layout.num_rows = rows;
  layout.num_cols = columns;
  return layout;
}

TEST(LabelPages, CountsLabelsAndPages)
{
  const struct {
    const char* name;
    // The braces initialise `cases` directly, which keeps the arrays behind these lists alive as
    // long as `cases`; a copy of a list would not extend them.
    std::initializer_list<int> quantities;
    int rows, columns;
    std::int64_t labels, pages, last_page_labels;
  } cases[] = {
      {"12 + 12 + 5 on 8 x 3", {12, 12, 5}, 8, 3, 29, 2, 5},
      {"exactly one full page", {24}, 8, 3, 24, 1, 24},
      {"one more starts a page", {24, 1}, 8, 3, 25, 2, 1},
      {"one label per page", {3}, 1, 1, 3, 3, 1},
      {"a zero quantity gives no label", {2, 0, 3}, 2, 2, 5, 2, 1},
      // Never reached through the table, which refuses such quantities; the
      // count must still equal the labels drawn.
      {"a negative quantity gives no label", {4, -3}, 2, 1, 4, 2, 2},
      {"nothing to print", {}, 8, 3, 0, 0, 0},
      {"all quantities zero", {0, 0}, 8, 3, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto parts = label_parts(list_of(c.quantities));
    const t_label_layout layout = grid_of(c.rows, c.columns);
    const std::int64_t labels = count_labels(parts);
    EXPECT_EQ(labels, c.labels);
    EXPECT_EQ(count_label_pages(labels, layout), c.pages);
    // Pages count from 1, so c.pages is the last one: 29 labels on 8 x 3 put 24 on page 1 and 29 -
    // 24 = 5 on page 2. With nothing to print c.pages is 0, and page 0 holds no labels.
    EXPECT_EQ(labels_on_page(labels, layout, c.pages).count, c.last_page_labels);
    EXPECT_EQ(labels_on_page(labels, layout, c.pages + 1).count, 0);
    EXPECT_EQ(labels_on_page(labels, layout, 0).count, 0);
  }
}

TEST(LabelPages, QuantitiesAddUpBeyondTheIntRange)
{
  // With a 32-bit int the sum is 2 x 2147483647 + 2 = 4294967296, or 2^32, so a 32-bit total would
  // wrap to 0.
  const auto parts = label_parts(list_of({std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), 2}));
  const std::int64_t labels = count_labels(parts);
  EXPECT_EQ(labels, 2 * std::int64_t{std::numeric_limits<int>::max()} + 2);
  // 100 x 100 cells: rows times columns is not an int overflow either.
  EXPECT_EQ(count_label_pages(labels, grid_of(100, 100)), (labels + 9999) / 10000);
  // Label indices start at 0. The first two parts take 4294967294 labels, so index 4294967295
  // leaves 1: the second piece of the third part.
  const t_label_position last = locate_label(parts, labels - 1);
  EXPECT_EQ(last.part, 2u);
  EXPECT_EQ(last.piece, 1);
}

// Opposite margins must leave some of the page between them: 50 + 50 = 100 is already a fault, as
// is 60 + 41 = 101. A label margin of 99 passes and 100 does not.
TEST(LabelPages, AnUnusableLayoutPrintsNoPage)
{
  const struct {
    const char* name;
    double top, bottom, left, right, label;
    t_label_margin_fault fault;
  } cases[] = {
      {"usable", 10, 20, 30, 40, 99, t_label_margin_fault::none},
      {"no margins", 0, 0, 0, 0, 0, t_label_margin_fault::none},
      {"top and bottom fill the page", 50, 50, 0, 0, 0, t_label_margin_fault::top_and_bottom},
      {"left and right overlap", 0, 0, 60, 41, 0, t_label_margin_fault::left_and_right},
      {"negative margin", -1, 0, 0, 0, 0, t_label_margin_fault::top_and_bottom},
      {"not a number", 0, 0, 0, std::numeric_limits<double>::quiet_NaN(), 0, t_label_margin_fault::left_and_right},
      {"label margin of the whole width", 0, 0, 0, 0, 100, t_label_margin_fault::label_margin},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t_label_layout layout;
    layout.paper_top_margin_percent = c.top;
    layout.paper_bottom_margin_percent = c.bottom;
    layout.paper_left_margin_percent = c.left;
    layout.paper_right_margin_percent = c.right;
    layout.label_margin_percent = c.label;
    // Comparisons such as `sum >= 100` are false for NaN, so that check alone would let it
    // through; the fault must be reported all the same.
    EXPECT_EQ(label_margin_fault(c.top, c.bottom, c.left, c.right, c.label), c.fault);
    EXPECT_EQ(count_label_pages(10, layout), c.fault == t_label_margin_fault::none ? 1 : 0);
  }
  // Without rows nothing is printed, yet label_cells must still return a size. grid_of leaves the
  // margins at their defaults, which take 20 of the 1000 pixels in height.
  t_label_layout no_rows = grid_of(0, 3);
  EXPECT_EQ(count_label_pages(10, no_rows), 0);
  EXPECT_EQ(label_cells(no_rows, 1000, 1000).cell_height, 1000 - 20) << "divided by one row, not zero";
}

// Three parts of quantities 2, 0 and 3: the labels of the third follow
// those of the first directly.
TEST(LabelPages, TheSequenceSkipsPartsWithoutLabels)
{
  t_parts_list list = list_of({2, 0, 3});
  const auto parts = label_parts(list);
  // The part with quantity 0 is gone from `parts`, so position.part indexes this shorter list: 1
  // means the third part of the original.
  ASSERT_EQ(parts.size(), 2u);
  std::vector<std::string> walked;
  t_label_position position = locate_label(parts, 0);
  for (std::int64_t i = 0; i < count_labels(parts); ++i) {
    ASSERT_LT(position.part, parts.size());
    walked.push_back(parts[position.part].size + "#" + std::to_string(position.piece));
    step_to_next_label(parts, position);
  }
  EXPECT_EQ(walked, (std::vector<std::string>{"100 x 50#0", "100 x 50#1", "102 x 50#0", "102 x 50#1", "102 x 50#2"}));
  // The step after the last label leaves part equal to parts.size(), the same end mark that
  // locate_label gives below for index 5 of 5 labels.
  EXPECT_EQ(position.part, parts.size());
  const t_label_position fourth = locate_label(parts, 3);
  EXPECT_EQ(fourth.part, 1u);
  EXPECT_EQ(fourth.piece, 1);
  EXPECT_EQ(locate_label(parts, 5).part, parts.size());
}

TEST(LabelPages, CellsAndTextOrigins)
{
  const struct {
    const char* name;
    int width, height, rows, columns;
    double top, bottom, left, right, label;
    // Expected left, top, cell width, cell height and inset in pixels, then the number of columns.
    t_label_cells cells;
    std::int64_t label_index;
    t_label_origin origin;
  } cases[] = {
      {"no margins: the first text at the page corner",
       1000,
       2000,
       8,
       3,
       0,
       0,
       0,
       0,
       0,
       {0, 0, 333, 250, 0, 3},
       0,
       {0, 0}},
      // The pixel left over at the right stays empty.
      {"second row, third column", 1000, 2000, 8, 3, 0, 0, 0, 0, 0, {0, 0, 333, 250, 0, 3}, 5, {666, 250}},
      {"label margin from the page width, also down",
       3000,
       4000,
       8,
       3,
       0,
       0,
       0,
       0,
       1,
       {0, 0, 1000, 500, 30, 3},
       4,
       {1030, 530}},
      // top = 10% of 2000, bottom = 5% of 2000, left = 2.5% of 1000, right = 7.5%.
      {"paper margins", 1000, 2000, 2, 2, 10, 5, 2.5, 7.5, 0.1, {25, 200, 450, 850, 1, 2}, 3, {476, 1051}},
      // 33.3% of 1001 pixels is 333.33: truncated.
      {"shares are truncated", 1001, 1001, 1, 1, 33.3, 0, 33.3, 0, 0, {333, 333, 668, 668, 0, 1}, 0, {333, 333}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t_label_layout layout = grid_of(c.rows, c.columns);
    layout.paper_top_margin_percent = c.top;
    layout.paper_bottom_margin_percent = c.bottom;
    layout.paper_left_margin_percent = c.left;
    layout.paper_right_margin_percent = c.right;
    layout.label_margin_percent = c.label;
    // In the paper margins case the sides take 25 and 75 of 1000, leaving 900 / 2 = 450 per
    // column; top and bottom take 200 and 100 of 2000, leaving 1700 / 2 = 850 per row.
    const t_label_cells cells = label_cells(layout, c.width, c.height);
    EXPECT_EQ(cells.left, c.cells.left);
    EXPECT_EQ(cells.top, c.cells.top);
    EXPECT_EQ(cells.cell_width, c.cells.cell_width);
    EXPECT_EQ(cells.cell_height, c.cells.cell_height);
    EXPECT_EQ(cells.inset, c.cells.inset);
    // Labels fill a row before the next one starts: with 3 columns, index 5 is row 5 / 3 = 1 and
    // column 5 % 3 = 2. Margin and inset are added on: index 3 of the paper margins case gives x =
    // 25 + 450 + 1 = 476 and y = 200 + 850 + 1 = 1051.
    const t_label_origin origin = label_origin(cells, c.label_index);
    EXPECT_EQ(origin.x, c.origin.x);
    EXPECT_EQ(origin.y, c.origin.y);
  }
}

TEST(LabelPages, LinesFollowTheLayoutAndSkipEmptyTexts)
{
  t_parts_list list;
  list.parts.push_back(part_of(600, 400, 1, L"Door", L"", L"Oak"));
  list.parts.push_back(part_of(12.5, 0.5, 1, L"", L"Smith \u00e9", L""));
  const auto parts = label_parts(list);
  t_label_layout all;
  all.text1 = "Shop";
  // Copied after text1 is set, so "Shop" is left out of these lines because of its flag and not
  // because the text is empty.
  t_label_layout none = all;
  none.show_label = none.show_customer = none.show_date = none.show_material = none.show_custom_text1 = 0;
  none.show_size = 0;  // the size is printed whatever this says
  t_label_layout no_text = all;
  no_text.text1.clear();
  const struct {
    const char* name;
    // The rows refer to the parts and layouts above instead of copying them, so those must outlive
    // the table.
    const t_label_part& part;
    const t_label_layout& layout;
    std::vector<std::string> lines;
  } cases[] = {
      {"every line", parts[0], all, {"600 x 400", "Door", "12/15/26", "Oak", "Shop"}},
      {"empty label and material take no line", parts[1], all, {"12.5 x 0.5", "Smith \u00e9", "12/15/26", "Shop"}},
      {"only the size", parts[0], none, {"600 x 400"}},
      {"empty free text", parts[1], no_text, {"12.5 x 0.5", "Smith \u00e9", "12/15/26"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The date is passed in as text, which keeps the expected lines independent of the day the
    // test runs.
    EXPECT_EQ(label_lines(c.part, c.layout, "12/15/26"), c.lines);
  }
}

}  // namespace
