/*
 * Works out the unmet demand of each part in list order, subtracts what the shaped sheets, the
 * sheets and the bars hold, and returns the positions still above zero, in ascending order. Pieces
 * that carry a position are counted first; bar pieces with position -1 are then matched against
 * the demand that is left. With the passes the other way round, a matched piece could use up
 * demand that a positioned piece accounts for.
 */
#include "grids/unplaced_parts.h"

#include "project/project_document.h"

#include <algorithm>
#include <cstdint>

std::vector<int> unplaced_part_positions(const t_project_document& project)
{
  const auto& parts = project.parts.parts;
  std::vector<long long> remaining(parts.size());
  for (std::size_t i = 0; i < parts.size(); ++i)
    remaining[i] = parts[i].use_it ? parts[i].quantity : 0;
  // A sheet of quantity 3 with two pieces of part 0 takes 6 from it. The count may fall below zero
  // when more was placed than asked, and the tests for > 0 read that as nothing missing.
  auto take = [&](std::int32_t position, std::int32_t times) {
    if (position >= 0 && static_cast<std::size_t>(position) < remaining.size())
      remaining[static_cast<std::size_t>(position)] -= std::max(times, 0);
  };
  for (const t_shaped_sheet_result& sheet : project.shaped_sheet_results)
    for (const t_shaped_piece& piece : sheet.pieces)
      take(piece.index, sheet.quantity);
  for (const t_sheet_result& sheet : project.sheet_results)
    for (const t_placed_piece& piece : sheet.pieces)
      take(piece.row_index, sheet.quantity);
  for (const t_bar_result& bar : project.bar_results)
    for (const t_bar_piece& piece : bar.pieces)
      take(piece.part_index, bar.quantity);
  // A bar piece from a file written before bar pieces kept their part's
  // position names none: it counts for the parts it matches (the bar's
  // material, length, texts, end angles and colour), first come first.
  for (const t_bar_result& bar : project.bar_results)
    for (const t_bar_piece& piece : bar.pieces) {
      if (piece.part_index != -1)
        continue;
      // For a bar of quantity 5 and matching parts short by 3 and 4, the first drops to 0 and the
      // second to 2.
      long long left = std::max(bar.quantity, 0);
      for (std::size_t i = 0; i < parts.size() && left > 0; ++i) {
        const t_part& part = parts[i];
        if (remaining[i] <= 0 || !part.is_linear() || !wide_strings_equal(part.material, bar.material) ||
            !piece.matches_part(part))
          continue;
        const long long counted = std::min(left, remaining[i]);
        remaining[i] -= counted;
        left -= counted;
      }
    }
  std::vector<int> unplaced;
  for (std::size_t i = 0; i < remaining.size(); ++i)
    if (remaining[i] > 0)
      unplaced.push_back(static_cast<int>(i));
  return unplaced;
}
