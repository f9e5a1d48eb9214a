#pragma once
// Runs a rectangular job through the optimiser's flat interface, copies the
// result sheets out inside the solution notification and checks them.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "checks/rectangular_checker.h"
#include "engines/rectangular/rectangular_optimizer.h"
#include "engines/rectangular/staged_layout.h"

struct t_test_part {
  int length, width;
  std::uint8_t allow_rotation = 1;
  std::uint8_t grain = rect_not_set;  // set: the part is set with a grain instead
  int quantity = 1;
};

struct t_test_sheet {
  int length, width;
  t_rect_sides trim{};
  int quantity = 1;
  int priority = 0;
  std::uint8_t grain = rect_not_set;
};

struct t_test_job {
  std::vector<t_test_part> parts;
  std::vector<t_test_sheet> stock;
  int kerf = 0;
  int level = 1;
  int seed = 0;
  int break_width = -1, break_length = -1;
  void (*progress)(void*) = nullptr;  // called with the optimiser
  int engine = 0;                     // 0 edge to edge, 1 contour, 2 multiple stages
  int stages = 2;
  int first_direction = 0;
  int strips_first = 0;
  int single_piece = 0;
  int same_size = 0;
  int waste_type = 0;
};

struct t_test_result {
  bool notified = false;
  std::vector<t_layout_sheet> sheets;
  int placed = 0;
  int part_count = 0;
  std::vector<t_rect_violation> violations;
  t_rect_check_job check_job;
};

inline void rect_test_copy_result(void* data)
{
  auto* pair = static_cast<std::pair<t_rectangular_optimizer*, t_test_result*>*>(data);
  pair->second->notified = true;
  pair->second->sheets = get_rect_best_solution(*pair->first).sheets;
  get_rect_placed_part_count(*pair->first, pair->second->placed);
}

inline t_test_result run_test_job(const t_test_job& job, t_rectangular_optimizer& o)
{
  t_test_result result;
  int part_count = 0, stock_count = 0;
  for (const auto& p : job.parts)
    part_count += p.quantity;
  for (const auto& s : job.stock)
    stock_count += s.quantity;
  set_rect_part_count(o, part_count);
  set_rect_stock_count(o, stock_count);
  int i = 0;
  for (const auto& p : job.parts)
    for (int q = 0; q < p.quantity; ++q, ++i) {
      if (p.grain == rect_not_set)
        set_rect_part_with_rotation(o, i, p.length, p.width, p.allow_rotation, 1000 + i);
      else
        set_rect_part_with_grain(o, i, p.length, p.width, p.grain, 1000 + i);
      t_rect_part part;
      part.length = p.length > 0 && p.width > 0 ? p.length : 0;
      part.width = p.length > 0 && p.width > 0 ? p.width : 0;
      part.allow_rotation = p.grain == rect_not_set ? p.allow_rotation : rect_not_set;
      part.grain = p.grain;
      part.index = i;
      result.check_job.parts.push_back(part);
    }
  int m = 0;
  for (const auto& s : job.stock)
    for (int q = 0; q < s.quantity; ++q, ++m) {
      set_rect_stock(o, m, s.length, s.width, s.trim.top, s.trim.left, s.trim.bottom, s.trim.right, 1.0, 500 + m,
                     s.priority, s.grain);
      t_rect_stock sheet;
      sheet.length = s.length;
      sheet.width = s.width;
      sheet.trim = s.trim;
      sheet.grain = s.grain;
      sheet.index = m;
      result.check_job.stock.push_back(sheet);
    }
  set_rect_cutter_thickness(o, job.kerf);
  set_rect_optimization_level(o, job.level);
  set_rect_random_seed(o, job.seed);
  if (job.break_width >= 0)
    set_rect_minimal_break_width(o, job.break_width);
  if (job.break_length >= 0)
    set_rect_minimal_break_length(o, job.break_length);
  std::pair<t_rectangular_optimizer*, t_test_result*> data{&o, &result};
  set_rect_solution_notification(o, rect_test_copy_result, &data);
  set_rect_progress_notification(o, job.progress, &o);
  set_rect_number_of_stages(o, job.stages);
  set_rect_first_direction_multi_stages(o, job.first_direction);
  set_rect_cut_all_strips_first(o, job.strips_first);
  set_rect_single_piece_strips(o, job.single_piece);
  set_rect_only_same_size_in_strip(o, job.same_size);
  set_rect_waste_type(o, job.waste_type);
  if (job.engine == 2) {
    run_rect_multi_stage(o);
    // Stages of a staged layout: the setting counts the stages after the
    // first, and trimming a piece to size is one more. A near trim that
    // cannot be moved to the far edge (both edges of an axis trimmed) is cut
    // off inside each strip, between the strip's cuts and the cuts of its
    // pieces: two stages more.
    bool near_trim_kept = false;
    for (const auto& s : job.stock)
      near_trim_kept = near_trim_kept || (s.trim.top > 0 && s.trim.bottom > 0) || (s.trim.left > 0 && s.trim.right > 0);
    result.check_job.stage_limit = job.stages + 2 + (near_trim_kept ? 2 : 0);
  } else if (job.engine == 1) {
    run_rect_contour(o);
    result.check_job.guillotine = false;
  } else {
    run_rect_edge_to_edge(o);
  }
  set_rect_solution_notification(o, nullptr, nullptr);
  result.part_count = part_count;
  result.check_job.cutter_thickness = job.kerf;
  result.violations = check_rect_layout(result.check_job, result.sheets, result.placed);
  return result;
}

inline t_test_result run_test_job(const t_test_job& job)
{
  t_rectangular_optimizer o;
  return run_test_job(job, o);
}

// One sheet laid out straight by a block builder or strip decoder (no
// trims), as a result sheet on stock record 0.
inline t_layout_sheet single_result_sheet(int length, int width, const std::vector<t_layout_piece>& pieces,
                                          const std::vector<t_layout_cut>& cuts)
{
  t_layout_sheet sheet;
  sheet.length = length;
  sheet.width = width;
  sheet.stock_index = 0;
  sheet.pieces = pieces;
  sheet.cuts = cuts;
  return sheet;
}

// Checks such a sheet: every part of the list placed on it, the kerf and
// the stage limit (0 for none) as given.
inline std::vector<t_rect_violation> check_single_sheet(const std::vector<t_rect_part>& parts,
                                                        const t_layout_sheet& sheet, int kerf, int stage_limit)
{
  t_rect_check_job job;
  job.parts = parts;
  t_rect_stock stock;
  stock.length = sheet.length;
  stock.width = sheet.width;
  job.stock = {stock};
  job.cutter_thickness = kerf;
  job.stage_limit = stage_limit;
  return check_rect_layout(job, {sheet}, static_cast<std::int32_t>(parts.size()));
}

// A sheet of a staged layout whose pieces name part kinds, through the
// checker: each piece becomes a part of its own, so the checker sees every
// piece once.
inline std::vector<t_rect_violation> staged_sheet_violations(const t_staged_sheet& layout,
                                                             const std::vector<t_staged_kind>& kinds,
                                                             const t_rect_stock& stock, int kerf, int stage_limit)
{
  t_rect_check_job job;
  job.stock = {stock};
  job.stock[0].index = 0;
  job.cutter_thickness = kerf;
  job.stage_limit = stage_limit;
  t_layout_sheet sheet = single_result_sheet(stock.length, stock.width, {}, layout.cuts);
  for (const auto& piece : layout.pieces) {
    t_rect_part part;
    part.length = kinds[static_cast<std::size_t>(piece.kind)].length;
    part.width = kinds[static_cast<std::size_t>(piece.kind)].width;
    part.allow_rotation = 1;
    part.index = static_cast<std::int32_t>(job.parts.size());
    job.parts.push_back(part);
    t_layout_piece p;
    p.x1 = piece.x1;
    p.y1 = piece.y1;
    p.x2 = piece.x2;
    p.y2 = piece.y2;
    p.rotated = piece.turned;
    p.part_index = part.index;
    sheet.pieces.push_back(p);
  }
  return check_rect_layout(job, {sheet}, static_cast<std::int32_t>(sheet.pieces.size()));
}

// Whether two runs gave the same sheets: the same stock records, pieces in
// the same places for the same parts the same way round, as many cuts.
inline bool same_layouts(const t_test_result& a, const t_test_result& b)
{
  if (a.sheets.size() != b.sheets.size())
    return false;
  for (std::size_t s = 0; s < a.sheets.size(); ++s) {
    const auto& x = a.sheets[s];
    const auto& y = b.sheets[s];
    if (x.stock_index != y.stock_index || x.pieces.size() != y.pieces.size() || x.cuts.size() != y.cuts.size())
      return false;
    for (std::size_t p = 0; p < x.pieces.size(); ++p)
      if (x.pieces[p].x1 != y.pieces[p].x1 || x.pieces[p].y1 != y.pieces[p].y1 ||
          x.pieces[p].part_index != y.pieces[p].part_index || x.pieces[p].rotated != y.pieces[p].rotated)
        return false;
  }
  return true;
}

// A classic bin-packing instance (parts as length x width, square bins of
// side `bin`, turning allowed or not) laid out by the staged engine at
// three stages and `level`: every part placed, the plan valid cut by cut,
// on `sheets` sheets when that is not negative, and laid out the same way
// on four threads, where the searches run beside each other.
inline void expect_classic_staged_job(const std::vector<std::pair<int, int>>& parts, int bin, bool turn, int level,
                                      int sheets)
{
  t_test_job job;
  for (const auto& [length, width] : parts)
    job.parts.push_back({length, width, static_cast<std::uint8_t>(turn ? 1 : 0)});
  job.stock.push_back({bin, bin, {}, static_cast<int>(parts.size())});
  job.engine = 2;
  job.level = level;
  const auto first = run_test_job(job);
  ASSERT_TRUE(first.notified);
  EXPECT_EQ(first.placed, static_cast<int>(parts.size()));
  EXPECT_TRUE(first.violations.empty()) << describe_violations(first.violations);
  if (sheets >= 0) {
    EXPECT_EQ(first.sheets.size(), static_cast<std::size_t>(sheets));
  }

  t_rectangular_optimizer o;
  set_rect_thread_count(o, 4);
  EXPECT_TRUE(same_layouts(first, run_test_job(job, o)));
}
