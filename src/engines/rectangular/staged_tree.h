#pragma once
// Tree search over whole staged solutions: a partial solution is the
// sheets laid out so far, the last one still open; a move adds one piece,
// onto the open stack, as a new stack, a new strip or on a new sheet (only
// when nothing else fits the open sheet). At every depth the partial
// solutions with the least waste for the value they hold are kept, up to
// the beam width; the best complete solution met is the result.
#include <atomic>
#include <cstdint>
#include <vector>

#include "engines/rectangular/staged_layout.h"

struct t_tree_sheet_kind {
  t_rect_stock shape;
  std::int32_t available = 0;               // sheets of this kind in stock
  int group = 0;                            // priority group: lower groups are used first
  std::vector<std::uint8_t> plain, turned;  // per part kind: the ways the sheet takes it
};

struct t_tree_problem {
  std::vector<t_staged_kind> kinds;
  // Value of one piece of each kind for ranking partial solutions; the
  // waste of a partial solution is weighed against the value it holds.
  std::vector<double> values;
  std::vector<t_tree_sheet_kind> sheets;  // in the order of their groups
  t_staged_settings settings;
  std::vector<int> directions;  // first directions a sheet may take
};

struct t_tree_sheet {
  int sheet_kind = 0;
  int direction = 0;
  t_staged_strips strips;  // options of the sheet kind's frame in that direction
  t_staged_sheet layout;   // pieces name part kinds
};

struct t_tree_solution {
  std::vector<t_tree_sheet> sheets;
  double value = 0;              // value of the pieces
  std::int64_t placed_area = 0;  // area of the pieces
  std::int64_t sheet_area = 0;   // area of the sheets used
  std::int64_t last_used = 0;    // area the last sheet has used up (smaller: larger leftover)
};

// Sets the plan's placed area, sheet area and the area its emptiest sheet
// uses from its sheets (of the given sheet kinds); the value is set to 0.
void count_tree_solution(t_tree_solution& plan, const std::vector<t_tree_sheet_kind>& sheet_kinds);

// -1 when a is better: more area placed, then less sheet area, then more
// left over on the last sheet.
int compare_tree_solutions(const t_tree_solution& a, const t_tree_solution& b);

// What a search is after: every piece on as little sheet area as possible,
// one sheet (of the first sheet kind) holding the largest value, or the
// sheets available holding the largest value between them.
enum class t_tree_goal { place_all, fill_one_sheet, fill_sheets };

// How a search ranks and keeps partial solutions. The defaults are those
// of the sheet builder; whole solutions laid out in one search do better
// when partial solutions that differ only in the order of their moves are
// kept once, when stacks after the first of a strip come in the order of
// their first pieces (so that one set of stacks is one partial solution),
// and when the sheet area used counts against a partial solution besides
// its waste, so that nearly full sheets are closed before new ones open.
struct t_tree_search_options {
  bool merge_equal = false;
  bool ordered_stacks = false;
  double sheet_weight = 0;  // share of the sheet area used added to the waste
  // Partial solutions whose closed sheets, strips and stacks waste more than
  // this are dropped (negative: none is): a search for plans that waste no
  // more keeps its beam for those that still may.
  std::int64_t waste_limit = -1;
};

// Nodes a search may keep over all its depths (about 90 MB).
constexpr std::int64_t staged_node_budget = std::int64_t{1} << 20;

// Moves a search tries between two looks at its stop flag: well under a
// millisecond of work.
constexpr std::int64_t stop_check_moves = std::int64_t{1} << 15;

class t_staged_tree {
public:
  explicit t_staged_tree(const t_tree_problem& problem);
  // One search with the given beam width over the problem's counts and
  // values as they are now; false when it found nothing to place (or was
  // stopped before its first solution). A stop ends it within moments with
  // the best end met so far.
  bool search(int beam, t_tree_goal goal, const std::atomic<bool>* stop, t_tree_solution& out);
  bool search(int beam, t_tree_goal goal, const t_tree_search_options& how, const std::atomic<bool>* stop,
              t_tree_solution& out);

  struct t_node {
    std::int32_t parent = -1;
    std::int32_t option = -1;
    std::uint16_t frame = 0;
    t_staged_move move = t_staged_move::none;
    std::uint8_t first_stack = 0;
    std::int32_t stack_last = -1;
    std::int32_t stack_first = -1;  // option of the open stack's first piece
    std::uint64_t pieces = 0;       // hash of the kinds placed, whatever their order
    std::int64_t v_strip = 0, strip_h = 0, u_stack = 0, stack_w = 0, stack_h = 0;
    std::int64_t closed = 0;  // area of the closed sheets
    std::int64_t area = 0;    // area of the pieces
    double value = 0;
  };
  struct t_child {
    std::int32_t parent;
    std::int32_t option;
    std::uint16_t frame;
    t_staged_move move;
    double guide;
    double value;
    std::uint64_t key;  // the partial solution the move leads to
  };

  // Moves tried by all searches so far: a measure of the work done that
  // does not depend on the machine.
  std::int64_t work() const { return work_; }

  // The frame of a sheet kind in a direction, with the options on it.
  const t_staged_frame& frame(int sheet_kind, int direction) const;
  const std::vector<t_staged_option>& options(int sheet_kind, int direction) const;

private:
  struct t_frame_entry {
    int sheet_kind;
    int direction;
    t_staged_frame frame;
    std::vector<t_staged_option> options;
    std::int64_t sheet_area;
  };
  // What a node's open sheet leaves for a further piece, worked out once
  // per node: the open strip's height, the height left on the open stack,
  // the width beside it and the height below the strip, and whether the
  // open stack, and then the open strip, may be closed.
  struct t_room {
    std::int64_t strip_h = 0;
    std::int64_t onto = 0, beside = 0, below = 0;
    bool stack_closes = false, strip_closes = false;
  };
  t_room room(const t_node& n) const;
  // An option of a kind with pieces left, with what the moves ask of it,
  // side by side with the others of its frame: every node goes through
  // them all.
  struct t_live {
    std::int32_t option;
    std::int32_t kind;
    std::int64_t a, b;
  };
  // Whether a move of the option fits the node's open sheet; a new sheet
  // only needs the option to fit the frame.
  bool fits(const t_node& n, const t_room& r, t_staged_move move, const t_live& o) const;
  bool fits_new_sheet(int frame, const t_live& o) const;
  // The node a move that fits leads to.
  void make_child(const t_node& n, t_staged_move move, int frame, int option, t_node& c) const;
  bool sheet_complete(const t_node& n) const;
  // Area of the closed sheets, strips and stacks and of the open stack's
  // pieces that no piece fills.
  std::int64_t waste(const t_node& n) const;
  double guide(const t_node& n) const;
  std::uint64_t key(const t_node& n) const;
  void keep_best_children(std::size_t beam);
  std::int64_t used_in_sheet(const t_node& n) const;
  void allowed_frames(const std::int32_t* counts, std::vector<int>& frames) const;
  const t_frame_entry& entry(int sheet_kind, int direction) const;
  // Most pieces one sheet of any kind could hold, by area.
  std::int64_t pieces_per_sheet() const;
  void release_deep_levels();

  const t_tree_problem& problem_;
  std::vector<t_frame_entry> frames_;
  std::size_t row_ = 0;                    // counts per node: part kinds, then sheets used per sheet kind
  std::int64_t pieces_ = 0;                // pieces the search places
  std::vector<char> fits_;                 // per kind: some sheet takes it
  std::vector<std::vector<t_live>> live_;  // per frame: options of kinds with pieces left
  std::vector<std::vector<t_node>> levels_;
  std::vector<std::int32_t> counts_, next_counts_;
  std::vector<t_child> children_;
  std::vector<std::uint64_t> seen_;  // open addressing set of child keys
  t_tree_search_options options_;
  std::int64_t work_ = 0;
};
