/*
 * Runs the project-wide layout checks on small pairs of an input project, which holds the wanted
 * parts, and an output project, which holds the placed ones. fill_input and fill_output build a
 * pair that agrees when the second panel lies at 200 and the second bar piece at 300. The tests
 * then change a value or add a record and look for the matching words in the problem text, or
 * compare the pieces counted per part row.
 */
#include "checks/project_layout_checks.h"

#include "project/project_document.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

t_fraction value(double v)
{
  t_fraction f;
  f.set_double(v);
  return f;
}

// Row 0 a panel of 100 x 50, row 1 a bar piece of 300, both wanted twice;
// no kerf unless a case sets one.
void fill_input(t_project_document& input)
{
  t_part panel;
  panel.length = value(100);
  panel.width = value(50);
  panel.quantity = 2;
  input.parts.parts.push_back(panel);
  t_part bar;
  bar.kind = 1;
  bar.length = value(300);
  bar.quantity = 2;
  input.parts.parts.push_back(bar);
  // With a kerf of 0 the two bar pieces may touch: the first ends at 300, where the second starts.
  input.technical_parameters.rectangular.cutter_thickness = value(0);
  input.technical_parameters.linear.cutter_thickness = value(0);
}

// Two sheets of 1000 x 500 with one panel each, at `second_x` on the second
// (as one record of quantity 1 each, so they can differ), and one bar of
// 1000 with the two bar pieces at 0 and `bar_start`.
void fill_output(t_project_document& output, double second_x, double bar_start, int sheet_row = 0)
{
  for (const double x : {0.0, second_x}) {
    auto sheet = std::make_unique<t_sheet_result>();
    sheet->board.length = value(1000);
    sheet->board.width = value(500);
    sheet->quantity = 1;
    t_placed_piece piece;
    piece.top_corner.x = value(x);
    piece.top_corner.y = value(0);
    piece.bottom_corner.x = value(x + 100);
    piece.bottom_corner.y = value(50);
    // Only the piece on the second sheet can take another row, so a bad sheet_row spoils one piece
    // and leaves the other counted.
    piece.row_index = x == 0.0 ? 0 : sheet_row;
    sheet->pieces.push_back(piece);
    output.sheet_results.append(std::move(sheet));
  }
  auto bar = std::make_unique<t_bar_result>();
  bar->length = value(1000);
  bar->quantity = 1;
  for (const double start : {0.0, bar_start}) {
    // No row is set on a bar piece; the check has to find it from the piece itself, so its length
    // must equal the 300 of row 1.
    t_bar_piece piece;
    piece.length = value(300);
    piece.start_x = value(start);
    bar->pieces.push_back(piece);
  }
  output.bar_results.append(std::move(bar));
}

TEST(ProjectLayoutChecks, CountsTheCutPiecesOfAGoodLayoutPerRow)
{
  t_project_document input, output;
  fill_input(input);
  fill_output(output, 200, 300);
  const t_project_check check = check_project_results(output, input);
  EXPECT_EQ(check.problems, "");
  // Two panels and two bar pieces.
  EXPECT_EQ(check.placed, 4);
  EXPECT_EQ(check.cut, (std::map<int, long>{{0, 2}, {1, 2}}));
  // The sheet check alone leaves the bar row out of the map instead of giving it a count of 0.
  EXPECT_EQ(check_sheet_results(output, input).cut, (std::map<int, long>{{0, 2}}));
}

TEST(ProjectLayoutChecks, NamesWhatIsWrong)
{
  struct t_case {
    const char* name;
    double second_x, bar_start;
    int sheet_row;
    double blade;  // < 0: the project's own
    const char* found;
  };
  // The good values are 200, 300 and 0, and each case departs from them in one place. A panel at
  // 950 ends at 1050 on a sheet of 1000, and a bar piece at 250 starts 50 before the first one
  // ends.
  const t_case cases[] = {
      {"a panel off its sheet", 950, 300, 0, -1, "not inside the sheet"},
      {"a piece naming no row", 200, 300, 7, -1, "names no part row"},
      {"bar pieces overlapping", 200, 250, 0, -1, "overlaps"},
      {"bar pieces closer than the given blade", 200, 300, 0, 3, "no room for the saw kerf"},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    t_project_document input, output;
    fill_input(input);
    fill_output(output, c.second_x, c.bar_start, c.sheet_row);
    t_project_check_settings settings;
    // Otherwise the setting keeps its default, and the kerf of 0 from the input applies.
    if (c.blade >= 0)
      settings.blade = c.blade;
    const t_project_check check = check_project_results(output, input, settings);
    EXPECT_NE(check.problems.find(c.found), std::string::npos) << check.problems;
  }
}

TEST(ProjectLayoutChecks, ABarPieceOrNestedSheetWithoutItsRowIsAProblem)
{
  t_project_document input, output;
  fill_input(input);
  fill_output(output, 200, 300);
  // One more than the 300 of row 1, so no row fits the piece.
  output.bar_results[0].pieces[1].length = value(301);
  auto nested = std::make_unique<t_shaped_sheet_result>();
  nested->sheet_shape.index = 0;  // the input has no stock
  output.shaped_sheet_results.append(std::move(nested));
  const t_project_check check = check_project_results(output, input);
  EXPECT_NE(check.problems.find("a bar piece matches no part row"), std::string::npos) << check.problems;
  EXPECT_NE(check.problems.find("a nested sheet names no stock row"), std::string::npos) << check.problems;
  // The unmatched piece is not counted for row 1, which leaves one of its two.
  EXPECT_EQ(check.cut.at(1), 1);
}

}  // namespace
