#pragma once
// A complete answer of the rectangular optimiser: the sheet layouts in the
// order they were added, the totals that decide between two answers, and the
// maps telling where each part lies and which stock sheets are used.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "engines/rectangular_records/rect_records.h"

struct t_layout_solution {
  std::vector<t_layout_sheet> sheets;
  double waste = 0;     // total area of the waste rectangles
  double surfmax1 = 0;  // largest area_max1 of the sheets
  double surfmax2 = 0;
  double surfmax3 = 0;
  std::int32_t num_wastes = 0, num_pieces = 0, num_cuts = 0;
  std::vector<std::int32_t> part_stock;   // per job part: job stock index holding it, -1 none
  std::vector<std::int32_t> stock_sheet;  // per job stock: position in sheets, -1 unused
  std::int32_t num_stocks = 0, num_parts = 0;
  double covered_area = 0;
  double covered_percent = 0;
  double total_area = 0;
  double waste_plus_cuts = 0;  // sum of sheet area less covered area
  std::int32_t last_sheet_last_x = 0, last_sheet_last_y = 0;
  std::int32_t last_sheet_length = 0, last_sheet_width = 0;

  std::int32_t sheet_count() const { return static_cast<std::int32_t>(sheets.size()); }
};

void init_layout_solution(t_layout_solution& solution);
void clear_layout_solution(t_layout_solution& solution);
// Frees the sheets, fills both maps (sized by num_parts and num_stocks) with
// -1 and zeroes the totals.
void reset_layout_solution(t_layout_solution& solution);
void copy_layout_solution(t_layout_solution& target, const t_layout_solution& source);
void append_layout_solution(t_layout_solution& target, t_layout_solution& other);
void compute_solution_totals(t_layout_solution& solution, std::int32_t minimal_useful_size);

// Options that change the comparisons: the running strategy and how the
// waste is to be kept.
struct t_comparison_options {
  bool edge = false;
  bool contour = false;
  std::uint8_t waste_type = 0;
  std::uint8_t first_direction = 0;
};

bool solution_is_better(const t_layout_solution& candidate, const t_layout_solution& best,
                        const t_comparison_options& options);
// -1 when the candidate sheet is better, 1 when worse, 0 when equal.
int compare_sheet_by_percent(const t_layout_sheet& candidate, const t_layout_sheet& best,
                             const t_comparison_options& options);
int compare_sheet_by_area(const t_layout_sheet& candidate, const t_layout_sheet& best,
                          const t_comparison_options& options);

// Fills the sheet's ordered cuts with stage-relative positions.
void order_multi_stage_cuts(t_layout_sheet& sheet);

void print_layout_sheet_totals(const t_layout_sheet& sheet, std::FILE* file);
void print_layout_solution(const t_layout_solution& solution, const char* path);
