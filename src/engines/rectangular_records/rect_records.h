#pragma once
// Integer records of the rectangular sheet optimiser: the job's parts and
// stock sheets, the cutting parameters and the layout of one sheet. The layout
// editor uses the same records, so their small operations behave exactly the
// same for both users; they are a library of their own so that the editor
// links them without the optimiser.
//
// Coordinates: x along the sheet length (left to right), y along the width
// (top to bottom), (0, 0) the top-left corner. Lengths are scaled integers of
// at most 214748364, so every area or product of two lengths is 64-bit.
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

using t_rect_area = std::int64_t;

// Byte value meaning "not set" for grain and rotation permission.
inline constexpr std::uint8_t rect_not_set = 255;

struct t_rect_part {
  std::int32_t length = 0;
  std::int32_t width = 0;
  std::uint8_t allow_rotation = rect_not_set;  // 0 must not turn, 1 may, 255 not set (= may)
  std::uint8_t rotated = 0;                    // 1 when length and width are already exchanged
  std::int32_t index = 0;                      // position in the job's part array
  std::int64_t id = 0;                         // caller's identifier
  std::int32_t fit_count = 0;                  // job sheets the part fits on, either way
  std::uint8_t grain = rect_not_set;           // 0 none, 1 and 2 directions, 255 not set
};

struct t_rect_part_list {
  std::vector<t_rect_part> items;
  std::int32_t count() const { return static_cast<std::int32_t>(items.size()); }
};

struct t_rect_sides {
  std::int32_t top = 0;
  std::int32_t left = 0;
  std::int32_t bottom = 0;
  std::int32_t right = 0;
};

struct t_rect_stock {
  std::int32_t length = 0;
  std::int32_t width = 0;
  std::int64_t id = 0;
  t_rect_sides trim;
  std::int32_t priority = 0;  // lower values are used first
  std::int32_t index = 0;     // position in the job's stock array
  std::uint8_t grain = rect_not_set;
  double price = 0;
};

struct t_rect_stock_list {
  std::vector<t_rect_stock> items;
  std::int32_t count() const { return static_cast<std::int32_t>(items.size()); }
};

struct t_cut_parameters {
  std::int32_t cutter_thickness = 0;         // kerf
  std::int32_t minimal_break_width = 0;      // smallest remainder across the width
  std::int32_t minimal_break_length_2d = 0;  // smallest remainder along the length
  std::int32_t optimization_level = 100;
  std::uint8_t cut_all_strips_first = 0;
  std::uint8_t first_direction_multi_stages = 0;
  std::int32_t size_tolerance = 0;
  std::int32_t maximal_cut_length = 0;   // 0 = no limit
  std::int32_t minimal_useful_size = 0;  // smaller wastes count as garbage
  std::int32_t number_of_stages = 0;
  std::uint8_t only_pieces_of_the_same_size_in_a_strip = 0;
  std::uint8_t single_piece_strips = 0;
  std::uint8_t waste_type = 0;                 // 0 keep the largest waste, 1 keep the waste at the margin
  std::uint8_t which_optimization_engine = 0;  // 0 edge to edge, 1 contour, 2 multiple stages
  std::int32_t random_seed = 0;
};

struct t_layout_piece {
  std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::int32_t length = 0, width = 0;
  std::uint8_t rotated = 0;
  std::int32_t part_index = 0;
  std::int64_t id = 0;
};

// A cut is stored by the left (vertical) or top (horizontal) edge of its kerf.
struct t_layout_cut {
  std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::int32_t thickness = 0;
  std::int32_t level = 0;
  std::int32_t spare = 0;
  std::int32_t attribute = 0;
};

// Link indexes of a waste used by the block builder: the cut on each side.
enum t_waste_side { waste_top = 0, waste_left = 1, waste_bottom = 2, waste_right = 3 };

struct t_layout_waste {
  std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::int32_t length = 0, width = 0;
  std::int32_t level = 0;
  std::uint8_t flag = 0;
  std::int32_t link[4] = {0, 0, 0, 0};
  std::int32_t last = -1;  // the block builder keeps the sibling waste here
};

struct t_layout_sheet {
  std::int32_t length = 0;
  std::int32_t width = 0;
  std::int32_t part_count = 0;
  std::vector<t_layout_piece> pieces;
  std::vector<t_layout_cut> cuts;
  std::vector<t_layout_waste> wastes;
  std::int32_t last_x = 0;
  std::int32_t last_y = 0;
  double covered_area = 0;
  double covered_percent = 0;
  double area_max1 = 0, area_max2 = 0, area_max3 = 0;
  double cut_waste = 0;
  double garbage_waste = 0;
  double waste_surface = 0;
  double cut_length = 0;
  std::int32_t stock_index = -1;
  std::vector<t_layout_cut> ordered_cuts;

  std::int32_t piece_count() const { return static_cast<std::int32_t>(pieces.size()); }
  std::int32_t cut_count() const { return static_cast<std::int32_t>(cuts.size()); }
  std::int32_t waste_count() const { return static_cast<std::int32_t>(wastes.size()); }
};

// Pairs (columns, rows) with columns x rows = k, columns ascending, for every
// k up to the covered count; grids of identical pieces are tried from it.
struct t_divisor_table {
  std::int32_t covered = 0;
  std::vector<std::vector<std::pair<std::int32_t, std::int32_t>>> entries;
};

// Records.
void init_rect_part(t_rect_part& part);
void copy_rect_part(t_rect_part& target, const t_rect_part& source);
bool rect_parts_differ(const t_rect_part& a, const t_rect_part& b);
bool rect_parts_equal(const t_rect_part& a, const t_rect_part& b);
// Copies the parts with length and width exchanged and grain 1 <-> 2.
// "Not set" counts as may rotate, as everywhere else in the optimiser.
inline bool turnable(const t_rect_part& part)
{
  return part.allow_rotation != 0;
}
// 1 when turning the part lays its longer side along the sheet's longer side;
// 0 when it already lies so or may not turn.
std::uint8_t long_side_turn(const t_rect_part& part, const t_rect_stock& sheet);
// The part's extents as laid: along the first axis, then the second.
inline void laid_size(const t_rect_part& part, std::uint8_t turn, std::int64_t& along, std::int64_t& across)
{
  along = turn != 0 ? part.width : part.length;
  across = turn != 0 ? part.length : part.width;
}
// Runs along a placement order, counted from each position to the end: how
// many pieces in a row lie with the same laid size, and how many in a row are
// turnable parts of one size (either way round). order[0 .. n) holds part
// positions, turn is per part position.
void compute_order_runs(const std::vector<int>& order, const std::vector<std::uint8_t>& turn,
                        const std::vector<t_rect_part>& parts, int n, std::vector<int>& same_run,
                        std::vector<int>& twin_run);
void transpose_rect_parts(const std::vector<t_rect_part>& source, std::vector<t_rect_part>& target);
void make_rect_part_list(t_rect_part_list& list, std::int32_t n);
void free_rect_part_list(t_rect_part_list& list);

void clear_rect_sides(t_rect_sides& sides);
void set_rect_sides(t_rect_sides& sides, std::int32_t top, std::int32_t left, std::int32_t bottom, std::int32_t right);
t_rect_sides& set_all_sides(t_rect_sides& sides, std::int32_t value);
bool rect_sides_differ(const t_rect_sides& a, const t_rect_sides& b);
bool rect_sides_equal(const t_rect_sides& a, const t_rect_sides& b);
bool rect_sides_zero(const t_rect_sides& sides);

void init_rect_stock(t_rect_stock& stock);
void free_rect_stock(t_rect_stock& stock);
// Size, trims, priority and grain equal and prices within 1e-6; id and index
// are not compared.
bool rect_stocks_identical(const t_rect_stock& a, const t_rect_stock& b);

void init_cut_parameters(t_cut_parameters& parameters);

// Layout records.
void init_layout_piece(t_layout_piece& piece);
void init_layout_cut(t_layout_cut& cut);
bool layout_cut_is_horizontal(const t_layout_cut& cut);
bool layout_cut_is_vertical(const t_layout_cut& cut);
bool layout_cuts_equal(const t_layout_cut& a, const t_layout_cut& b);
void init_layout_waste(t_layout_waste& waste);
void set_layout_waste(t_layout_waste& waste, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
// Removes wastes whose length or width is 0 or less, keeping the order.
void drop_empty_wastes(std::vector<t_layout_waste>& wastes);
void init_layout_sheet(t_layout_sheet& sheet);
void clear_layout_sheet(t_layout_sheet& sheet);
void copy_layout_sheet(t_layout_sheet& target, const t_layout_sheet& source);
void grow_layout_wastes(t_layout_sheet& sheet);
void grow_layout_cuts(t_layout_sheet& sheet);

// Divisor table.
void init_divisor_table(t_divisor_table& table);
void ensure_divisor_table(t_divisor_table& table, std::int32_t n);
void clear_divisor_table(t_divisor_table& table);

// Geometry helpers (closed containment of the first four fields).
template <typename A, typename B>
bool rect_inside(const A& a, const B& b)
{
  return a.x1 >= b.x1 && a.x1 <= b.x2 && a.x2 >= b.x1 && a.x2 <= b.x2 && a.y1 >= b.y1 && a.y1 <= b.y2 && a.y2 >= b.y1 &&
         a.y2 <= b.y2;
}
// 1 when part k has the piece's part size, 2 when it may turn and has it
// turned, else 0.
int piece_matches_part(const std::vector<t_rect_part>& parts, std::int32_t k, const t_rect_part& piece_part);

// Debug dumps.
void print_layout_cut(std::FILE* file, const t_layout_cut& cut);
void print_layout_waste(std::FILE* file, const t_layout_waste& waste);
void print_layout_sheet(std::FILE* file, const t_layout_sheet& sheet);

inline t_rect_area rect_area(std::int32_t length, std::int32_t width)
{
  return static_cast<t_rect_area>(length) * static_cast<t_rect_area>(width);
}
