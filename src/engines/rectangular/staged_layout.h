#pragma once
// Staged sheet layouts: strips across the sheet (first-stage cuts), stacks
// side by side along each strip (second stage) and pieces one behind the
// other in each stack (third stage); a piece narrower than its stack is
// trimmed to size by one more cut. With two stages a stack holds one piece,
// trimmed across the strip. The search builds such layouts move by move;
// this file holds what they share: the sheet seen along its strips, the
// pieces that fit it, the rule for remainders beside pieces, and the
// pieces, cuts and waste rectangles a finished layout turns into.
#include <cstdint>
#include <vector>

#include "engines/rectangular_records/rect_records.h"

// One kind of part: parts of one size that the sheet takes the same way.
struct t_staged_kind {
  std::int32_t length = 0, width = 0;  // as stored: length along x when not turned
  std::int32_t count = 0;              // pieces to place
};

// How the pieces are laid out, whatever the sheet.
struct t_staged_settings {
  std::int32_t kerf = 0;
  std::int32_t break_length = 0;  // smallest remainder along x next to a piece
  std::int32_t break_width = 0;   // the same along y
  int stages = 3;                 // 2 or 3 stages before trimming
  // Largest amount a piece may be trimmed (across its stack, with two stages
  // across its strip); negative: no limit.
  std::int32_t trim_tolerance = -1;
};

// The sheet seen along its strips (u) and across them (v). Direction 0 lays
// the strips along x (first-stage cuts along x), direction 1 along y.
struct t_staged_frame {
  std::int64_t U = 0, V = 0;    // whole sheet
  std::int64_t mu = 0, mv = 0;  // margins at the near edges: the trim, or a kerf and a break
  std::int64_t fu = 0, fv = 0;  // trims at the far edges
  std::int64_t lu = 0, lv = 0;  // usable extents between them
  std::int64_t kerf = 0;
  std::int64_t bu = 0, bv = 0;  // smallest breaks along u and along v
  bool transposed = false;
};

t_staged_frame make_staged_frame(const t_rect_stock& sheet, const t_staged_settings& settings, int direction);

// A remainder beside a piece is nothing or a sliver the kerf takes away, or
// it leaves room for a cut and a usable break; against a far trim it must
// at least hold the trim.
bool staged_remainder_ok(std::int64_t remainder, std::int64_t far_trim, std::int64_t kerf, std::int64_t brk);

// A kind laid one way on a frame: extents along the strip (a) and across it.
struct t_staged_option {
  int kind = 0;
  std::uint8_t turned = 0;
  std::int64_t a = 0, b = 0;
};

// The ways the kinds fit the frame's usable area, widest along the strip
// first: the order pieces keep inside a stack. plain and turned say per
// kind which ways the sheet allows.
void list_staged_options(const std::vector<t_staged_kind>& kinds, const std::vector<std::uint8_t>& plain,
                         const std::vector<std::uint8_t>& turned, const t_staged_frame& frame,
                         std::vector<t_staged_option>& options);

// The moves that build a layout: a piece onto the current stack, a piece
// that opens a new stack in the current strip, one that opens a new strip,
// one that opens a new sheet.
enum class t_staged_move : std::uint8_t { none = 0, onto_stack = 1, new_stack = 2, new_strip = 3, new_sheet = 4 };

struct t_staged_piece {
  int kind = 0;
  std::uint8_t turned = 0;
  std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// A finished sheet: pieces (naming their kinds), cuts whose levels count
// the stages from 0 (trimming cuts one level below the last stage) and the
// waste rectangles.
struct t_staged_sheet {
  std::vector<t_staged_piece> pieces;
  std::vector<t_layout_cut> cuts;
  std::vector<t_layout_waste> wastes;
  t_rect_area area = 0;  // area of the pieces
};

// The layout of a sheet as strips of stacks of pieces (options of the
// frame's list). A stack is as wide as its first piece and a strip as high
// as its first stack; everything else follows from the sizes and the kerf.
struct t_staged_stack {
  std::vector<int> options;
};
struct t_staged_strip {
  std::vector<t_staged_stack> stacks;
};
using t_staged_strips = std::vector<t_staged_strip>;

// The strips a sequence of moves builds (the first move opens a strip).
void staged_strips_from_moves(const std::vector<std::pair<int, t_staged_move>>& moves, t_staged_strips& strips);

// Pieces, cuts and waste rectangles of the strips on the frame's sheet.
void emit_staged_strips(const t_staged_frame& frame, const std::vector<t_staged_option>& options,
                        const t_staged_strips& strips, t_staged_sheet& out);

// Puts one more piece (option j) into the strips without moving the others:
// onto a stack, as a stack after the last of a strip or as a strip after the
// last, wherever it leaves the smallest free rectangle unused. False when it
// fits nowhere.
bool insert_staged_piece(const t_staged_frame& frame, const std::vector<t_staged_option>& options,
                         const t_staged_settings& settings, t_staged_strips& strips, int j);
