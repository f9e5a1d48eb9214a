#include "batch_fixtures.h"

#include "checks/linear_checker.h"
#include "checks/rectangular_checker.h"
#include "checks/true_shape_checker.h"
#include "controller_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

// Every value of the test projects is a whole number of ten-thousandths.
constexpr double check_scale = 10000.0;

std::int32_t units(const t_fraction& value)
{
  return static_cast<std::int32_t>(std::llround(value.to_double() * check_scale));
}

std::int32_t units(double value)
{
  return static_cast<std::int32_t>(std::llround(value * check_scale));
}

void expect_quantities(const std::map<int, long>& cut, const t_run_controller& input, bool (*kind)(const t_part&))
{
  for (int i = 0; i < input.parts.size(); ++i) {
    const t_part& part = input.parts.parts[static_cast<std::size_t>(i)];
    if (!kind(part))
      continue;
    const auto found = cut.find(i);
    EXPECT_EQ(found == cut.end() ? 0 : found->second, part.quantity) << "part " << i;
  }
}

int bar_piece_part(const t_bar_piece& piece, const t_run_controller& input)
{
  for (int i = 0; i < input.parts.size(); ++i)
    if (input.parts.parts[static_cast<std::size_t>(i)].is_linear() &&
        piece.matches_part(input.parts.parts[static_cast<std::size_t>(i)]))
      return i;
  return -1;
}

}  // namespace

void expect_valid_sheets(const t_run_controller& output, const t_run_controller& input, bool all_placed)
{
  t_rect_check_job job;
  job.cutter_thickness = units(input.technical_parameters.rectangular.cutter_thickness);
  std::vector<t_layout_sheet> sheets;
  std::map<int, long> cut;
  int placed = 0;
  for (const t_sheet_result* result : results_of<t_sheet_result>(output.sheet_results)) {
    for (int copy = 0; copy < result->quantity; ++copy) {
      t_rect_stock stock;
      stock.length = units(result->board.length);
      stock.width = units(result->board.width);
      stock.trim.top = units(result->board.trim.top_thick);
      stock.trim.left = units(result->board.trim.left_thick);
      stock.trim.bottom = units(result->board.trim.bottom_thick);
      stock.trim.right = units(result->board.trim.right_thick);
      stock.grain = result->board.grain;
      stock.index = static_cast<std::int32_t>(job.stock.size());
      t_layout_sheet sheet;
      sheet.length = stock.length;
      sheet.width = stock.width;
      sheet.stock_index = stock.index;
      job.stock.push_back(stock);
      for (const t_placed_piece& piece : result->pieces) {
        ASSERT_GE(piece.row_index, 0);
        ASSERT_LT(piece.row_index, input.parts.size());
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
        part.index = static_cast<std::int32_t>(job.parts.size());
        t_layout_piece layout;
        layout.x1 = units(piece.top_corner.x);
        layout.y1 = units(piece.top_corner.y);
        layout.x2 = units(piece.bottom_corner.x);
        layout.y2 = units(piece.bottom_corner.y);
        layout.length = layout.x2 - layout.x1;
        layout.width = layout.y2 - layout.y1;
        layout.rotated = piece.rotated;
        layout.part_index = part.index;
        sheet.pieces.push_back(layout);
        job.parts.push_back(part);
        cut[piece.row_index] += 1;
        ++placed;
      }
      for (const t_cut& c : result->cuts) {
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
  }
  const auto violations = check_rect_layout(job, sheets, placed);
  EXPECT_TRUE(violations.empty()) << describe_violations(violations);
  if (all_placed)
    expect_quantities(cut, input, [](const t_part& p) { return p.use_it && p.is_rectangular(); });
}

void expect_valid_bars(const t_run_controller& output, const t_run_controller& input, double blade, bool all_placed)
{
  t_linear_check_job job;
  job.blade_width = units(blade);
  std::map<int, long> cut;
  for (const t_bar_result* result : results_of<t_bar_result>(output.bar_results)) {
    for (int copy = 0; copy < result->quantity; ++copy) {
      t_linear_check_bar bar;
      t_fraction usable = result->length;
      usable.subtract(result->trim.left_thick);
      usable.subtract(result->trim.right_thick);
      bar.length = units(usable);
      for (const t_bar_piece& piece : result->pieces) {
        // A project file keeps no part index for bar pieces: the part is
        // found again by what the piece carries of it.
        const int source_index = bar_piece_part(piece, input);
        ASSERT_GE(source_index, 0);
        const t_part& source = input.parts.parts[static_cast<std::size_t>(source_index)];
        t_linear_check_demand demand;
        demand.length = units(source.length);
        demand.angle_1 = source.angle_1;
        demand.angle_2 = source.angle_2;
        t_linear_check_piece placed;
        placed.demand = static_cast<int>(job.demand.size());
        placed.start = static_cast<double>(units(piece.start_x));
        placed.end = placed.start + static_cast<double>(demand.length);
        placed.angle_1 = piece.a1;
        placed.angle_2 = piece.a2;
        job.demand.push_back(demand);
        bar.pieces.push_back(placed);
        cut[source_index] += 1;
      }
      job.bars.push_back(std::move(bar));
    }
  }
  const auto violations = check_bar_layout(job);
  std::string text;
  for (const auto& v : violations)
    text += describe(v) + "\n";
  EXPECT_TRUE(violations.empty()) << text;
  if (all_placed)
    expect_quantities(cut, input, [](const t_part& p) { return p.use_it && p.is_linear(); });
}

void save_input(const t_run_controller& project, const std::string& path)
{
  std::string reason;
  ASSERT_TRUE(save_batch_project(path, project, &reason)) << path << ": " << reason;
}

std::unique_ptr<t_output> read_output(const std::string& path)
{
  auto output = std::make_unique<t_output>();
  output->read = load_batch_project(path, output->project, true);
  return output;
}

void expect_valid_shaped_sheets(const t_run_controller& output, const t_run_controller& input, bool all_placed)
{
  std::map<int, long> cut;
  for (const t_shaped_sheet_result* result : results_of<t_shaped_sheet_result>(output.shaped_sheet_results)) {
    ASSERT_GE(result->sheet_shape.index, 0);
    ASSERT_LT(result->sheet_shape.index, input.stock.size());
    const t_stock& entry = input.stock.stock[static_cast<std::size_t>(result->sheet_shape.index)];
    t_checked_region sheet;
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
      inner->update_area();
      inner->update_bounds();
      sheet.outer.polygon = std::move(inner);
    } else {
      sheet.outer = result->sheet_shape.main_shape;
      for (const t_hole& hole : result->sheet_shape.holes)
        sheet.holes.push_back(hole.shape);
    }
    std::vector<t_checked_region> pieces;
    for (const t_shaped_piece& piece : result->pieces) {
      t_checked_region region;
      region.outer = piece.main_shape;
      for (const t_hole& hole : piece.holes)
        region.holes.push_back(hole.shape);
      pieces.push_back(std::move(region));
      cut[piece.index] += result->quantity;
    }
    const auto violations = check_true_shape_sheet(sheet, pieces, {});
    EXPECT_TRUE(violations.empty()) << describe_true_shape_violations(violations);
  }
  if (all_placed)
    expect_quantities(cut, input, [](const t_part& p) { return p.use_it && p.is_true_shape(); });
}
