#pragma once
// Follow-the-contour strategy: pieces are dropped at the lowest, then
// leftmost, place along the contour of the pieces already laid; the free
// rectangles left over are filled again and again. Its layouts have no cuts.
#include <atomic>
#include <cstdint>
#include <vector>

#include "engines/rectangular/block_search.h"
#include "engines/rectangular_records/rect_records.h"

struct t_contour_segment {
  std::int64_t start = 0, length = 0, level = 0;
};

struct t_contour_candidate {
  std::int32_t length = 0, width = 0, piece_count = 0;
  std::vector<t_layout_piece> pieces;
  std::vector<t_layout_waste> wastes;
  std::vector<int> order;
  std::vector<std::uint8_t> turn;
  std::vector<std::uint8_t> placed;  // 255 not placed, 0 placed
  double placed_area = 0, waste_area = 0, area_max1 = 0, area_max2 = 0, area_max3 = 0;
  std::int32_t used_length = 0, used_width = 0;
  std::int32_t horizontal_segments = 0, vertical_segments = 0;
};

struct t_contour_search {
  t_cut_parameters parameters;
  std::atomic<bool> idle{true};
  std::int32_t no_improvement_limit = 1;
  double mutation_rate = 0.1;
};

// Lays the candidate's parts out in its order (local frame length x width).
void decode_contour_candidate(t_contour_candidate& candidate, const std::vector<t_rect_part>& parts, std::int64_t kerf);
// Replaces the candidate's wastes by its free rectangles: every rectangle
// keeps at least a kerf from every piece and, where two rectangles touch,
// from the other rectangle.
void compute_candidate_wastes(t_contour_candidate& candidate, std::int64_t kerf);

// Best layout of the parts on the area (sheet coordinates), in sheet
// coordinates; pieces name list positions.
void search_contour_layout(t_contour_search& search, t_contour_candidate& result, const std::vector<t_rect_part>& parts,
                           const t_layout_waste& area, const t_rect_stock& sheet, int variant, std::int32_t capacity,
                           t_divisor_table& divisors, const t_notification& progress);
void request_contour_stop(t_contour_search& search);
// Placed area of the candidate as a percentage of its frame; 0 for an empty
// frame.
double contour_fill_percent(const t_contour_candidate& candidate);
