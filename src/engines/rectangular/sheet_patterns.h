#pragma once
// Whole identical sheets chosen by linear programming before the placement
// strategies run: one grid pattern per part kind, the cutting-pattern LP
// decides how often each is cut, and the whole repetitions become finished
// sheet layouts. Parts and sheets no committed pattern used are handed back.
//
// Kind sizes include one kerf (length + kerf, width + kerf), for parts and
// sheets alike: n pieces with n - 1 kerfs between them fit a length L exactly
// when n * (l + kerf) <= L + kerf, so patterns are counted on widened sizes.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "engines/lp/pattern_lp.h"
#include "engines/lp/simplex.h"
#include "engines/rectangular_records/rect_records.h"
#include "engines/rectangular/rect_solution.h"

// Consecutive equal parts of the (sorted) part list.
struct t_part_group {
  std::int32_t length = 0;  // widened by the kerf once the pattern path starts
  std::int32_t width = 0;
  std::int32_t quantity = 1;        // parts of the kind not yet committed
  std::int32_t first_position = 0;  // list position of the kind's first part
  std::int32_t next_free = 0;       // list position of the next part to hand out
  std::uint8_t allow_rotation = rect_not_set;
  std::uint8_t grain = rect_not_set;
};

// Consecutive identical sheets of the (sorted) stock list.
struct t_stock_group {
  std::int32_t length = 0;  // widened by the kerf once the pattern path starts
  std::int32_t width = 0;
  std::uint8_t grain = rect_not_set;
  t_rect_sides trim;
  std::int32_t quantity = 1;  // sheets of the kind not yet used
  double price = 0;
  std::int32_t first_position = 0;
  std::int32_t next_free = 0;
};

// Consecutive parts that do not differ form one kind; map[part.index] is the
// kind of each part (-1 for indexes no part has).
void group_rect_parts(const std::vector<t_rect_part>& parts, std::vector<t_part_group>& groups,
                      std::vector<std::int32_t>& map);
void group_rect_stock(const std::vector<t_rect_stock>& stock, std::vector<t_stock_group>& groups,
                      std::vector<std::int32_t>& map);

// Whether a part kind may lie as listed / turned on a stock kind: grain on
// both sides decides; without it the part's rotation permission does.
bool kind_may_lie_unturned(const t_part_group& part, const t_stock_group& stock);
bool kind_may_lie_turned(const t_part_group& part, const t_stock_group& stock);

// A cutting pattern with the layout of one sheet cut by it. In a pattern's
// layout the pieces' part_index holds the part kind; committing a pattern
// renumbers them to real parts.
struct t_sheet_pattern : t_cutting_pattern {
  std::optional<t_layout_sheet> layout;
};

void init_sheet_pattern(t_sheet_pattern& pattern, int kinds);
void reset_sheet_pattern(t_sheet_pattern& pattern);
void free_sheet_pattern(t_sheet_pattern& pattern);
void print_sheet_pattern(std::FILE* file, const t_sheet_pattern& pattern, const char* title);

struct t_pattern_limits {
  std::int32_t cutter_thickness = 0;
  std::int32_t minimal_break_length = 0;
  std::int32_t minimal_break_width = 0;
  std::int32_t maximal_cut_length = 0;  // 0 = no limit
};

// One grid pattern per part kind on the first stock kind that takes at least
// one piece of it unturned and allows the grid's cuts.
void make_grid_patterns(const std::vector<t_part_group>& parts, const std::vector<t_stock_group>& stock,
                        const t_pattern_limits& limits, std::vector<t_sheet_pattern>& patterns);

// Fills the pattern list and, when the LP is solved to optimality, the
// patterns' repetitions. Any other outcome leaves every repetition at 0.
t_lp_status solve_sheet_pattern_lp(const std::vector<t_part_group>& parts, const std::vector<t_stock_group>& stock,
                                   std::vector<t_sheet_pattern>& patterns, const t_pattern_limits& limits);

// Commits whole pattern repetitions into `result` and returns the parts and
// sheets that no committed pattern used.
void optimize_by_sheet_patterns(t_layout_solution& result, const std::vector<t_rect_part>& parts,
                                const std::vector<t_rect_stock>& stock, const t_pattern_limits& limits,
                                t_rect_part_list& remaining_parts, t_rect_stock_list& remaining_stock);

// One pattern per finished layout: its quantity of a kind is the number of
// its pieces of that kind, its stock kind that of the layout's sheet, and it
// takes the layout over.
void patterns_from_layouts(std::vector<t_sheet_pattern>& patterns, std::vector<t_layout_sheet>& layouts,
                           const std::vector<std::int32_t>& part_kind_map, int kind_count,
                           const std::vector<std::int32_t>& stock_kind_map);

// Lays strips out on a sheet; shared by the grid patterns and the priced
// two-stage patterns. Sizes are real (without the kerf). When `transposed`
// is set the strips run down the sheet (columns) instead of across it.
struct t_strip_piece {
  std::int32_t along = 0;   // extent along the strip
  std::int32_t across = 0;  // extent across it, at most the strip's height
  std::uint8_t rotated = 0;
  std::int32_t kind = 0;
};
struct t_strip {
  std::int32_t height = 0;
  std::vector<t_strip_piece> pieces;
};
void build_strip_layout(const t_stock_group& stock, std::int32_t kerf, bool transposed,
                        const std::vector<t_strip>& strips, t_layout_sheet& layout);
