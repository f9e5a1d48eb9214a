/*
 * Translates stored project results into the jobs of three layout checkers and gathers their
 * verdicts with a count of pieces cut per input row. Sheets and bars are expanded copy by copy and
 * converted to whole units first, whereas nested sheets stay in floating point and are checked
 * once per result. Each converter reports rows it cannot resolve, leaves those pieces out, runs
 * its checker and returns its own record. The combined function calls all three and adds up the
 * records.
 */
#include "checks/project_layout_checks.h"

#include "checks/linear_checker.h"
#include "checks/rectangular_checker.h"
#include "checks/true_shape_checker.h"
#include "project/project_document.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Converts lengths to whole numbers so that the sheet checker can compare sizes and edges exactly.
// Rounding goes to the nearest unit: at a scale of 10000, 12.34567 becomes 123457. Fractions pass
// through double and take the same path.
struct t_units {
  double scale;
  std::int32_t operator()(double value) const { return static_cast<std::int32_t>(std::llround(value * scale)); }
  std::int32_t operator()(const t_fraction& value) const { return (*this)(value.to_double()); }
};

// A project file keeps no part index for bar pieces: the part is found
// again by what the piece carries of it. -1 when no linear row matches.
int bar_piece_row(const t_bar_piece& piece, const t_project_document& input)
{
  // The first matching row wins, so when several linear rows match the same piece, the count goes
  // to the earliest of them.
  for (int i = 0; i < input.parts.size(); ++i)
    if (input.parts.parts[static_cast<std::size_t>(i)].is_linear() &&
        piece.matches_part(input.parts.parts[static_cast<std::size_t>(i)]))
      return i;
  return -1;
}

}  // namespace

t_project_check check_sheet_results(const t_project_document& output, const t_project_document& input,
                                    const t_project_check_settings& settings)
{
  const t_units units{settings.scale};
  const t_rectangular_parameters& p = input.technical_parameters.rectangular;
  t_project_check check;
  t_rect_check_job job;
  job.cutter_thickness = units(p.cutter_thickness);
  // When the strategy rules are off, both fields keep the job's own defaults.
  if (settings.strategy_rules) {
    // Layouts that follow the contour have no cuts; staged ones keep their
    // stages (the setting counts those after the first, 2 when unset, and
    // trimming a piece to size is one more).
    job.guillotine = p.which_optimization_engine != 1;
    // An unset count gives 2 + 2 = 4 and a count of 3 gives 5. For the other engines the limit is
    // 0, which the checker takes as no limit.
    job.stage_limit = p.which_optimization_engine == 2 ? (p.number_of_stages <= 0 ? 2 : p.number_of_stages) + 2 : 0;
  }
  std::vector<t_layout_sheet> sheets;
  for (const t_sheet_result& result : output.sheet_results)
    for (int copy = 0; copy < result.quantity; ++copy) {
      // Every copy gets a stock record of its own, because the checker reports a record used by
      // two sheets. A result with quantity 3 thus becomes three records and three sheets.
      t_rect_stock stock;
      stock.length = units(result.board.length);
      stock.width = units(result.board.width);
      stock.trim.top = units(result.board.trim.top_thick);
      stock.trim.left = units(result.board.trim.left_thick);
      stock.trim.bottom = units(result.board.trim.bottom_thick);
      stock.trim.right = units(result.board.trim.right_thick);
      stock.grain = result.board.grain;
      stock.index = static_cast<std::int32_t>(job.stock.size());
      t_layout_sheet sheet;
      sheet.length = stock.length;
      sheet.width = stock.width;
      sheet.stock_index = stock.index;
      job.stock.push_back(stock);
      for (const t_placed_piece& piece : result.pieces) {
        // A skipped piece is left out of both the sheet and the placed count, so the two totals
        // still agree when the checker compares them.
        if (piece.row_index < 0 || piece.row_index >= input.parts.size()) {
          check.problems += "a sheet piece names no part row\n";
          continue;
        }
        const t_part& source = input.parts.parts[static_cast<std::size_t>(piece.row_index)];
        t_rect_part part;
        part.length = units(source.length);
        part.width = units(source.width);
        // The engine got either the rotation permission or, when that is
        // not set, the grain; the check must judge by the same one.
        if (source.allow_rotation != 255)
          part.allow_rotation = source.allow_rotation;
        else
          part.grain = source.grain;
        // Each placed piece gets a new part record whose index is the list size before the push.
        // The checker allows a part to be placed once, so sharing a record between pieces of one
        // row would be reported; the real row is counted separately in the cut map.
        part.index = static_cast<std::int32_t>(job.parts.size());
        t_layout_piece layout;
        layout.x1 = units(piece.top_corner.x);
        layout.y1 = units(piece.top_corner.y);
        layout.x2 = units(piece.bottom_corner.x);
        layout.y2 = units(piece.bottom_corner.y);
        // Length and width come from the converted corners, so they agree with the coordinates
        // beside them.
        layout.length = layout.x2 - layout.x1;
        layout.width = layout.y2 - layout.y1;
        layout.rotated = piece.rotated;
        layout.part_index = part.index;
        sheet.pieces.push_back(layout);
        job.parts.push_back(part);
        check.cut[piece.row_index] += 1;
        ++check.placed;
      }
      for (const t_cut& c : result.cuts) {
        t_layout_cut layout;
        layout.x1 = units(c.top_x);
        layout.y1 = units(c.top_y);
        layout.x2 = units(c.bottom_x);
        layout.y2 = units(c.bottom_y);
        layout.thickness = units(c.thickness);
        layout.level = c.level;
        sheet.cuts.push_back(layout);
      }
      sheets.push_back(std::move(sheet));
    }
  // The stock, part and sheet lists are complete only at this point, and the checker needs them
  // together to test indexes and totals.
  const auto violations = check_rect_layout(job, sheets, static_cast<int>(check.placed));
  if (!violations.empty())
    check.problems += describe_violations(violations);
  return check;
}

t_project_check check_bar_results(const t_project_document& output, const t_project_document& input,
                                  const t_project_check_settings& settings)
{
  const t_units units{settings.scale};
  t_project_check check;
  t_linear_check_job job;
  // A blade set to 0 still overrides the input's thickness, since the test asks whether a value is
  // present, not whether it is nonzero.
  job.blade_width = settings.blade ? units(*settings.blade) : units(input.technical_parameters.linear.cutter_thickness);
  for (const t_bar_result& result : output.bar_results)
    for (int copy = 0; copy < result.quantity; ++copy) {
      t_linear_check_bar bar;
      // The checker measures a bar from 0 to its length, so the trims are taken off first: 6000
      // with trims of 10 and 20 leaves 5970. Subtracting as fractions before converting means
      // rounding happens once.
      t_fraction usable = result.length;
      usable.subtract(result.trim.left_thick);
      usable.subtract(result.trim.right_thick);
      bar.length = units(usable);
      for (const t_bar_piece& piece : result.pieces) {
        const int row = bar_piece_row(piece, input);
        if (row < 0) {
          check.problems += "a bar piece matches no part row\n";
          continue;
        }
        const t_part& source = input.parts.parts[static_cast<std::size_t>(row)];
        t_linear_check_demand demand;
        demand.length = units(source.length);
        demand.angle_1 = source.angle_1;
        demand.angle_2 = source.angle_2;
        t_linear_check_piece placed;
        // The index is taken before the demand is pushed below and so points at that very record.
        // With one demand per placed piece, each is cut exactly once and the unplaced list can
        // stay empty.
        placed.demand = static_cast<int>(job.demand.size());
        placed.start = static_cast<double>(units(piece.start_x));
        // The end follows from the part's length, so the length rule holds by construction; the
        // bounds, gaps and angles are what the checker really tests here.
        placed.end = placed.start + static_cast<double>(demand.length);
        placed.angle_1 = piece.a1;
        placed.angle_2 = piece.a2;
        job.demand.push_back(demand);
        bar.pieces.push_back(placed);
        check.cut[row] += 1;
        ++check.placed;
      }
      job.bars.push_back(std::move(bar));
    }
  for (const auto& violation : check_bar_layout(job))
    check.problems += describe(violation) + "\n";
  return check;
}

// The settings go unused because no scaling takes place, but the parameter keeps the signature
// equal to the other two, which the combined check needs to list them together.
t_project_check check_shaped_sheet_results(const t_project_document& output, const t_project_document& input,
                                           const t_project_check_settings&)
{
  t_project_check check;
  for (const t_shaped_sheet_result& result : output.shaped_sheet_results) {
    const int index = result.sheet_shape.index;
    if (index < 0 || index >= input.stock.size()) {
      check.problems += "a nested sheet names no stock row\n";
      continue;
    }
    const t_stock& entry = input.stock.stock[static_cast<std::size_t>(index)];
    t_checked_region sheet;
    // A rectangular row is rebuilt as four corners inside its trims: 3000 by 1500 with trims of 10
    // gives x from 10 to 2990 and y from 10 to 1490. It has no holes.
    if (entry.is_rectangular()) {
      auto inner = std::make_unique<t_polygon>();
      inner->allocate(4);
      const double x1 = entry.trim.left_thick.to_double(), y1 = entry.trim.top_thick.to_double();
      const double x2 = entry.length.to_double() - entry.trim.right_thick.to_double();
      const double y2 = entry.width.to_double() - entry.trim.bottom_thick.to_double();
      inner->vertices[0].set(0, x1, y1);
      inner->vertices[1].set(1, x2, y1);
      inner->vertices[2].set(2, x2, y2);
      inner->vertices[3].set(3, x1, y2);
      // Area and bounds are derived from the vertices, so they are refreshed once all four corners
      // are set.
      inner->update_area();
      inner->update_bounds();
      sheet.outer.polygon = std::move(inner);
    } else {
      // Other stock uses the outline and holes stored with the result, with no trim taken off.
      sheet.outer = result.sheet_shape.main_shape;
      for (const t_hole& hole : result.sheet_shape.holes)
        sheet.holes.push_back(hole.shape);
    }
    std::vector<t_checked_region> pieces;
    for (const t_shaped_piece& piece : result.pieces) {
      t_checked_region region;
      region.outer = piece.main_shape;
      for (const t_hole& hole : piece.holes)
        region.holes.push_back(hole.shape);
      pieces.push_back(std::move(region));
      // The layout is checked once for all its copies, so the counts are raised by the whole
      // quantity here.
      check.cut[piece.index] += result.quantity;
      check.placed += result.quantity;
    }
    const auto violations = check_true_shape_sheet(sheet, pieces, {});
    if (!violations.empty())
      check.problems += describe_true_shape_violations(violations);
  }
  return check;
}

t_project_check check_project_results(const t_project_document& output, const t_project_document& input,
                                      const t_project_check_settings& settings)
{
  t_project_check all;
  // The list of function pointers compiles only while the three signatures are identical. Default
  // arguments do not apply through a pointer, so the settings are always passed on.
  for (auto* kind : {check_sheet_results, check_bar_results, check_shaped_sheet_results}) {
    const t_project_check one = kind(output, input, settings);
    all.problems += one.problems;
    // Counts are added, not assigned, so a row that turns up in more than one kind of result keeps
    // its full total.
    for (const auto& [row, count] : one.cut)
      all.cut[row] += count;
    all.placed += one.placed;
  }
  return all;
}
