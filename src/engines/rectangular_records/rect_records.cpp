/*
 * Fills, resets, compares and prints the plain records that describe parts, stock sheets and
 * finished layouts, and derives a few small tables from them. The functions are free and keep no
 * state of their own: what a call changes is in the records and vectors handed to it. Comparisons
 * go field by field, with the equal form defined as the negation of the differing one where both
 * exist. A divisor table has to go through its initialiser before it is extended, since its
 * covered range and its entries must agree.
 */
#include "engines/rectangular_records/rect_records.h"

#include <algorithm>
#include <cmath>

void init_rect_part(t_rect_part& part)
{
  part = t_rect_part{};
}

void copy_rect_part(t_rect_part& target, const t_rect_part& source)
{
  if (&target != &source)
    target = source;
}

// The sides are compared as given, so 50 by 30 and 30 by 50 differ even when both may be rotated.
bool rect_parts_differ(const t_rect_part& a, const t_rect_part& b)
{
  return a.length != b.length || a.width != b.width || a.allow_rotation != b.allow_rotation || a.grain != b.grain;
}

bool rect_parts_equal(const t_rect_part& a, const t_rect_part& b)
{
  return !rect_parts_differ(a, b);
}

// Grain 1 and 2 change places along with the sides, and other grain values stay. Source and target
// may be the same vector, and transposing twice gives the original back.
void transpose_rect_parts(const std::vector<t_rect_part>& source, std::vector<t_rect_part>& target)
{
  target = source;
  for (auto& part : target) {
    std::swap(part.length, part.width);
    if (part.grain == 1)
      part.grain = 2;
    else if (part.grain == 2)
      part.grain = 1;
  }
}

// Whatever the list held is replaced; zero or a negative n leaves it empty.
void make_rect_part_list(t_rect_part_list& list, std::int32_t n)
{
  list.items.assign(n > 0 ? static_cast<std::size_t>(n) : 0U, t_rect_part{});
}

void free_rect_part_list(t_rect_part_list& list)
{
  list.items.clear();
}

void clear_rect_sides(t_rect_sides& sides)
{
  sides = t_rect_sides{};
}

void set_rect_sides(t_rect_sides& sides, std::int32_t top, std::int32_t left, std::int32_t bottom, std::int32_t right)
{
  sides.top = top;
  sides.left = left;
  sides.bottom = bottom;
  sides.right = right;
}

t_rect_sides& set_all_sides(t_rect_sides& sides, std::int32_t value)
{
  set_rect_sides(sides, value, value, value, value);
  return sides;
}

bool rect_sides_differ(const t_rect_sides& a, const t_rect_sides& b)
{
  return a.top != b.top || a.left != b.left || a.bottom != b.bottom || a.right != b.right;
}

bool rect_sides_equal(const t_rect_sides& a, const t_rect_sides& b)
{
  return !rect_sides_differ(a, b);
}

bool rect_sides_zero(const t_rect_sides& sides)
{
  return sides.top == 0 && sides.left == 0 && sides.bottom == 0 && sides.right == 0;
}

void init_rect_stock(t_rect_stock& stock)
{
  stock = t_rect_stock{};
}

void free_rect_stock(t_rect_stock&) {}

// Prices match within 1e-6, so this is not transitive: two stocks can each match a third without
// matching each other.
bool rect_stocks_identical(const t_rect_stock& a, const t_rect_stock& b)
{
  return a.length == b.length && a.width == b.width && rect_sides_equal(a.trim, b.trim) && a.priority == b.priority &&
         a.grain == b.grain && std::fabs(a.price - b.price) <= 1e-6;
}

void init_cut_parameters(t_cut_parameters& parameters)
{
  parameters = t_cut_parameters{};
  // Has to follow the reset, which would overwrite it.
  parameters.optimization_level = 100;
}

void init_layout_piece(t_layout_piece& piece)
{
  piece = t_layout_piece{};
}
void init_layout_cut(t_layout_cut& cut)
{
  cut = t_layout_cut{};
}
// A cut whose two ends coincide counts as both horizontal and vertical, a slanted one as neither.
bool layout_cut_is_horizontal(const t_layout_cut& cut)
{
  return cut.y1 == cut.y2;
}
bool layout_cut_is_vertical(const t_layout_cut& cut)
{
  return cut.x1 == cut.x2;
}

// The ends are compared in order, so the same segment stored from its other end is not equal.
bool layout_cuts_equal(const t_layout_cut& a, const t_layout_cut& b)
{
  return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2 && a.thickness == b.thickness;
}

void init_layout_waste(t_layout_waste& waste)
{
  waste = t_layout_waste{};
}

// Length runs along x and width along y: corners (10, 20) and (110, 50) give 100 by 30. Corners in
// reverse order give negative sizes, which drop_empty_wastes removes.
void set_layout_waste(t_layout_waste& waste, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
  waste.x1 = x1;
  waste.y1 = y1;
  waste.x2 = x2;
  waste.y2 = y2;
  waste.length = x2 - x1;
  waste.width = y2 - y1;
}

void drop_empty_wastes(std::vector<t_layout_waste>& wastes)
{
  // Compacts in place and keeps the order: kept never passes i, so no waste is overwritten before
  // it has been read.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < wastes.size(); ++i)
    if (wastes[i].length > 0 && wastes[i].width > 0)
      wastes[kept++] = wastes[i];
  wastes.resize(kept);
}

void init_layout_sheet(t_layout_sheet& sheet)
{
  sheet = t_layout_sheet{};
}

// Unlike init_layout_sheet this leaves the sheet's length and width alone, so the same sheet can
// be laid out again.
void clear_layout_sheet(t_layout_sheet& sheet)
{
  sheet.covered_area = 0;
  sheet.covered_percent = 0;
  sheet.area_max1 = sheet.area_max2 = sheet.area_max3 = 0;
  sheet.ordered_cuts.clear();
  sheet.pieces.clear();
  sheet.cuts.clear();
  sheet.wastes.clear();
  sheet.part_count = 0;
}

void copy_layout_sheet(t_layout_sheet& target, const t_layout_sheet& source)
{
  if (&target != &source)
    target = source;
}

// The count stays with the caller in the original array discipline; with
// vectors the new record is simply appended and the caller fills it.
void grow_layout_wastes(t_layout_sheet& sheet)
{
  t_layout_waste waste;
  init_layout_waste(waste);
  sheet.wastes.push_back(waste);
}

void grow_layout_cuts(t_layout_sheet& sheet)
{
  sheet.cuts.push_back(t_layout_cut{});
}

void init_divisor_table(t_divisor_table& table)
{
  table.covered = 0;
  table.entries.clear();
}

void ensure_divisor_table(t_divisor_table& table, std::int32_t n)
{
  // The table only grows; a smaller n keeps the entries already there.
  if (n <= table.covered)
    return;
  table.entries.resize(static_cast<std::size_t>(n) + 1);
  // Only numbers from first on are filled, each divisor starting at its lowest multiple not below
  // first. Growing from 4 to 6 gives first = 5; divisor 2 starts at (5 + 1) / 2 * 2 = 6 and adds
  // (2, 3), while divisor 4 starts at 8 and adds nothing. Entry 6 ends as (1, 6), (2, 3), (3, 2),
  // (6, 1).
  const std::int32_t first = std::max(table.covered, 0) + 1;
  for (std::int32_t k = first; k <= n; ++k)
    table.entries[static_cast<std::size_t>(k)].clear();
  // Each divisor goes to its multiples, smallest divisor first: n log n
  // steps rather than n squared divisions.
  for (std::int32_t d = 1; d <= n; ++d)
    for (std::int32_t k = (first + d - 1) / d * d; k <= n; k += d)
      table.entries[static_cast<std::size_t>(k)].emplace_back(d, k / d);
  // Raised last: if an allocation throws while filling, the next call clears the half-filled
  // entries and begins them again.
  table.covered = n;
}

void clear_divisor_table(t_divisor_table& table)
{
  init_divisor_table(table);
}

// Returns 1 for a match as it lies, 2 for a match when turned and 0 for none. The listed part's
// rotation flag decides, not the piece's, and a square match gives 1. The index k must be valid.
int piece_matches_part(const std::vector<t_rect_part>& parts, std::int32_t k, const t_rect_part& piece_part)
{
  const t_rect_part& part = parts[static_cast<std::size_t>(k)];
  if (part.length == piece_part.length && part.width == piece_part.width)
    return 1;
  if (part.allow_rotation != 0 && part.width == piece_part.length && part.length == piece_part.width)
    return 2;
  return 0;
}

void print_layout_cut(std::FILE* file, const t_layout_cut& cut)
{
  std::fprintf(file, "topX = %d topY = %d BottomX = %d BottomY = %d thick = %d\n", cut.x1, cut.y1, cut.x2, cut.y2,
               cut.thickness);
}

// W and H print the waste's length and width.
void print_layout_waste(std::FILE* file, const t_layout_waste& waste)
{
  std::fprintf(file, "topX = %d topY = %d BottomX = %d BottomY = %d W = %d H = %d\n", waste.x1, waste.y1, waste.x2,
               waste.y2, waste.length, waste.width);
}

void print_layout_sheet(std::FILE* file, const t_layout_sheet& sheet)
{
  std::fprintf(file, "L = %d W = %d\n", sheet.length, sheet.width);
  std::fprintf(file, "num pieces = %d\n", sheet.piece_count());
  std::fprintf(file, "num cuts = %d\n", sheet.cut_count());
  for (const auto& cut : sheet.cuts)
    print_layout_cut(file, cut);
  std::fprintf(file, "num wastes = %d\n", sheet.waste_count());
  for (const auto& waste : sheet.wastes)
    print_layout_waste(file, waste);
}

std::uint8_t long_side_turn(const t_rect_part& part, const t_rect_stock& sheet)
{
  if (!turnable(part))
    return 0;
  // A square sheet counts as lying lengthwise. On a 2000 by 1000 sheet a turnable 300 by 500 part
  // gets 1, bringing its 500 along the 2000.
  if (sheet.length >= sheet.width)
    return part.length < part.width ? 1 : 0;
  return part.length >= part.width ? 1 : 0;
}

// Both runs count how many neighbours in the order, from a position on, are alike: by laid size
// for same_run, by sides in either orientation for twin_run. Sizes A, A, B give 2, 1, 1. The order
// and both outputs need at least n elements, while turn is indexed by part, not by position.
void compute_order_runs(const std::vector<int>& order, const std::vector<std::uint8_t>& turn,
                        const std::vector<t_rect_part>& parts, int n, std::vector<int>& same_run,
                        std::vector<int>& twin_run)
{
  if (n <= 0)
    return;
  same_run[static_cast<std::size_t>(n - 1)] = 1;
  twin_run[static_cast<std::size_t>(n - 1)] = 1;
  // Walks backwards because each run extends the one that starts just after it.
  for (int i = n - 2; i >= 0; --i) {
    const int a = order[static_cast<std::size_t>(i)], b = order[static_cast<std::size_t>(i + 1)];
    const t_rect_part& pa = parts[static_cast<std::size_t>(a)];
    const t_rect_part& pb = parts[static_cast<std::size_t>(b)];
    std::int64_t da = 0, ea = 0, db = 0, eb = 0;
    laid_size(pa, turn[static_cast<std::size_t>(a)], da, ea);
    laid_size(pb, turn[static_cast<std::size_t>(b)], db, eb);
    same_run[static_cast<std::size_t>(i)] = (da == db && ea == eb) ? same_run[static_cast<std::size_t>(i + 1)] + 1 : 1;
    const bool twins =
        turnable(pa) && turnable(pb) &&
        ((pa.length == pb.length && pa.width == pb.width) || (pa.length == pb.width && pa.width == pb.length));
    twin_run[static_cast<std::size_t>(i)] = twins ? twin_run[static_cast<std::size_t>(i + 1)] + 1 : 1;
  }
}
