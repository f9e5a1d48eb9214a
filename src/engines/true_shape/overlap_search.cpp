#include "engines/true_shape/overlap_search.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <span>

#include "foundation/bit_mix.h"

namespace {

// Lanes per attempt unless the context asks for more: independent
// searches from the same layout.
constexpr int default_lanes = 4;
// Samples of one move: over the whole layout, and near the part. Near
// samples find the small shifts that clear a tight layout's last overlaps;
// far ones mostly land on other parts there, so they are the fewer.
constexpr int global_samples = 48;
constexpr int local_samples = 64;
// Guided local search: restarts from the best overlap found, and iterations
// without a better one before a restart.
constexpr int strikes = 3;
constexpr int idle_iterations = 100;
// Parts taken out around the worst overlap of a search that keeps failing.
constexpr size_t refill_parts = 6;

// The lanes of an attempt: never fewer than the default, nor more than the
// success order can tell apart.
int lanes_of(const t_overlap_context& context)
{
  return std::clamp(context.lanes, default_lanes, 64);
}

struct t_occupant {
  int32_t start;
  int32_t end;
  int32_t item;
};

// The occupants of a sheet's rows. Every row has the same number of slots
// in one block, so that a part looking along its rows reads memory in
// order rather than one allocation per row; a row that outgrows its slots
// doubles every row's. Within a row, occupants keep the order of a vector
// that appends and fills a removed one's place with the last: the sums
// over them, and so the layouts, do not depend on how they are stored.
class t_row_occupancy {
public:
  void reset(size_t rows)
  {
    rows_ = rows;
    counts_.assign(rows, 0);
    if (slots_capacity_ < rows * room_)
      allocate(rows * room_);
  }
  size_t size() const { return rows_; }
  std::span<const t_occupant> operator[](size_t row) const { return {slots_.get() + row * room_, counts_[row]}; }
  void push_back(size_t row, const t_occupant& o)
  {
    if (counts_[row] == room_)
      grow();
    slots_[row * room_ + counts_[row]++] = o;
  }
  // Takes every occupant of `item` out of the row.
  void remove_item(size_t row, int32_t item)
  {
    t_occupant* list = slots_.get() + row * room_;
    uint32_t& count = counts_[row];
    for (uint32_t j = 0; j < count;) {
      if (list[j].item == item)
        list[j] = list[--count];
      else
        ++j;
    }
  }

private:
  void allocate(size_t slots)
  {
    // Left uninitialised: only the counted slots are ever read.
    slots_.reset(new t_occupant[slots]);
    slots_capacity_ = slots;
  }
  void grow()
  {
    const uint32_t old_room = room_;
    std::unique_ptr<t_occupant[]> old = std::move(slots_);
    room_ *= 2;
    allocate(rows_ * room_);
    for (size_t r = 0; r < rows_; ++r)
      std::copy_n(old.get() + r * old_room, counts_[r], slots_.get() + r * room_);
  }

  std::unique_ptr<t_occupant[]> slots_;
  size_t slots_capacity_ = 0;
  std::vector<uint32_t> counts_;
  size_t rows_ = 0;
  uint32_t room_ = 8;
};

// Overlap in columns of a part span [lo, hi) with a blocked span [a, b),
// under the rule of the placement test: they meet when a < hi and b > lo,
// so a span of zero width (a vertical border) blocks the columns across
// it, and spans that only touch do not meet. Meeting spans overlap by at
// least one column.
inline int32_t overlap_length(int32_t lo, int32_t hi, int32_t a, int32_t b)
{
  if (a >= hi || b <= lo)
    return 0;
  return std::max(1, std::min(hi, b) - std::max(lo, a));
}

const t_raster_grid& grid_at(const t_raster_grid_array& grids, const t_nesting_part& part, int32_t entry)
{
  return grids[static_cast<size_t>(part.index_grid[static_cast<size_t>(entry)].grid_index)];
}

int32_t entry_count(const t_nesting_part& part)
{
  return std::min<int32_t>(part.num_positions_1x, static_cast<int32_t>(part.index_grid.size()));
}

// The order in which successful lanes are taken: fewest moves first, then
// lane order. A lane that has made more moves than the best success so far
// cannot win any more and stops, so no thread waits long on a slow lane.
uint64_t success_key(uint64_t moves, int lane)
{
  return (std::min<uint64_t>(moves, uint64_t{1} << 55) << 8) | static_cast<uint64_t>(lane);
}

// One lane: a copy of the layout with its occupancy rows, its weights and its
// generator.
// Whether excuse e names item i at `a` and, for a pair, item j at `b`, the
// two standing as they did when excused (for the border: i where it was).
bool excuse_matches(const t_excused_overlap& e, int32_t i, const t_grid_item& a, int32_t j, const t_grid_item* b)
{
  if (e.a != i || e.entry_a != a.entry)
    return false;
  if (!b)
    return e.b < 0 && a.sheet == e.sheet && a.row == e.rows && a.column == e.columns;
  return e.b == j && a.sheet == b->sheet && b->entry == e.entry_b && b->row - a.row == e.rows &&
         b->column - a.column == e.columns;
}

class t_lane {
public:
  t_lane(const t_overlap_context& context, const t_overlap_layout& layout, uint64_t seed, uint64_t move_limit,
         int index = 0, const std::atomic<uint64_t>* first_success = nullptr)
      : context_(context), layout_(layout), random_(seed), kappa_(std::max(0.5 * context.row_columns, 1.0)),
        move_limit_(move_limit), index_(index), first_success_(first_success)
  {
    const size_t n = layout_.items.size();
    weights_.assign(n * n, 1.0f);
    border_weights_.assign(n, 1.0f);
    excuse_.assign(n, 0);
    for (const t_excused_overlap& e : layout_.excused)
      for (const int32_t i : {e.a, e.b})
        if (i >= 0 && static_cast<size_t>(i) < n)
          excuse_[static_cast<size_t>(i)] = 1;
    rebuild();
  }

  t_overlap_layout& layout() { return layout_; }
  uint64_t moves() const { return moves_; }

  // Keeps, move by move, the work done before each move (see work_before).
  void trace_work() { tracing_ = true; }
  // Ends the separation once the lane has done this much work.
  void cap_work(uint64_t cap) { work_cap_ = cap; }
  // Whether the lane stopped at its cap, and all the work it did.
  bool reached_cap() const { return work_ >= work_cap_; }
  uint64_t work() const { return work_; }
  // The work done before the lane's m-th move (m from 1), or all of it when
  // it made fewer moves: spans, rows and occupants looked at, which a lane
  // repeats exactly from its seed, however the threads run.
  uint64_t work_before(uint64_t m) const
  {
    if (m == 0)
      return 0;
    return m <= work_trace_.size() ? work_trace_[static_cast<size_t>(m - 1)] : work_;
  }

  // The least overlap its separation reached, and the layout that had it.
  double least_overlap() const { return least_overlap_; }
  t_overlap_layout closest_layout() const
  {
    t_overlap_layout out = layout_;
    out.items = closest_items_;
    return out;
  }

  // The pairs and borders that overlap.
  std::vector<t_item_overlap> overlaps()
  {
    std::vector<int32_t> overlapping;
    collect_overlaps(overlapping);
    std::vector<t_item_overlap> out;
    for (const t_pair& p : pairs_)
      out.push_back({p.a, p.b, p.overlap});
    for (size_t i = 0; i < borders_.size(); ++i)
      if (borders_[i] > 0)
        out.push_back({static_cast<int32_t>(i), -1, borders_[i]});
    return out;
  }

  double total_overlap()
  {
    std::vector<int32_t> overlapping;
    return collect_overlaps(overlapping);
  }

  // Limits a sheet to `rows` rows; parts reaching beyond are moved in.
  void limit_sheet(int32_t sheet, int32_t rows)
  {
    layout_.sheets[static_cast<size_t>(sheet)].row_limit = rows;
    for (size_t i = 0; i < layout_.items.size(); ++i) {
      t_grid_item& it = layout_.items[i];
      if (it.sheet != sheet)
        continue;
      const t_raster_grid& g = item_grid(context_, it);
      if (it.row + g.num_rows > rows)
        relocate(static_cast<int32_t>(i));
    }
  }

  // Weighted overlap of item i at `at` with the rest, as a move weighs it.
  double cost_at(int32_t i, const t_grid_item& at)
  {
    remove(i);
    return weighted_cost(i, at, infinity);
  }

  int index() const { return index_; }

  // Swaps the places of two different parts among the larger half, centre
  // for centre: a search that keeps failing from one arrangement goes on
  // from another one nearby.
  void swap_large_parts()
  {
    const size_t n = layout_.items.size();
    if (n < 2)
      return;
    std::vector<int32_t> order(n);
    for (size_t i = 0; i < n; ++i)
      order[i] = static_cast<int32_t>(i);
    const auto area = [&](int32_t i) { return part_of(layout_.items[static_cast<size_t>(i)]).area; };
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return area(a) > area(b); });
    const auto large = static_cast<int32_t>(std::max<size_t>(2, (n + 1) / 2));
    const int32_t a = order[static_cast<size_t>(uniform(0, large - 1))];
    int32_t b = -1;
    for (int tries = 0; tries < 16 && b < 0; ++tries) {
      const int32_t c = order[static_cast<size_t>(uniform(0, large - 1))];
      if (c != a && std::fabs(area(c) - area(a)) > 1e-9 * std::max(area(a), area(c)))
        b = c;
    }
    if (b < 0)
      return;
    t_grid_item& ia = layout_.items[static_cast<size_t>(a)];
    t_grid_item& ib = layout_.items[static_cast<size_t>(b)];
    t_grid_item na = ia, nb = ib;
    const t_raster_grid& ga = item_grid(context_, ia);
    const t_raster_grid& gb = item_grid(context_, ib);
    na.sheet = ib.sheet;
    na.row = ib.row + (gb.num_rows - ga.num_rows) / 2;
    na.column = ib.column + (gb.scaled_width - ga.scaled_width) / 2;
    nb.sheet = ia.sheet;
    nb.row = ia.row + (ga.num_rows - gb.num_rows) / 2;
    nb.column = ia.column + (ga.scaled_width - gb.scaled_width) / 2;
    int32_t last_row_a = 0, last_column_a = 0, last_row_b = 0, last_column_b = 0;
    if (!room(na, last_row_a, last_column_a) || !room(nb, last_row_b, last_column_b))
      return;
    na.row = std::clamp(na.row, 0, last_row_a);
    na.column = std::clamp(na.column, 0, last_column_a);
    nb.row = std::clamp(nb.row, 0, last_row_b);
    nb.column = std::clamp(nb.column, 0, last_column_b);
    remove(a);
    remove(b);
    ia = na;
    ib = nb;
    insert(a);
    insert(b);
  }

  // Takes out the parts of the worst overlap and the few around them and
  // puts them back one by one, the largest first, each where it overlaps
  // the parts already back least. The hole they leave is filled anew, while
  // the rest of the layout, which a search stuck on a small overlap has
  // mostly got right, stays as it is.
  void refill_around_worst_overlap()
  {
    std::vector<int32_t> overlapping;
    if (collect_overlaps(overlapping) == 0)
      return;
    int32_t a = -1, b = -1;
    double worst = 0;
    for (const t_pair& p : pairs_)
      if (p.overlap > worst)
        worst = p.overlap, a = p.a, b = p.b;
    for (size_t i = 0; i < borders_.size(); ++i)
      if (borders_[i] > worst)
        worst = borders_[i], a = static_cast<int32_t>(i), b = -1;
    if (a < 0)
      return;
    // The box of the worst overlap's parts, grown by half its size.
    const t_grid_item& first = layout_.items[static_cast<size_t>(a)];
    int32_t r0 = first.row, r1 = first.row + item_grid(context_, first).num_rows;
    int32_t c0 = first.column, c1 = first.column + item_grid(context_, first).scaled_width;
    if (b >= 0) {
      const t_grid_item& second = layout_.items[static_cast<size_t>(b)];
      r0 = std::min(r0, second.row);
      r1 = std::max(r1, second.row + item_grid(context_, second).num_rows);
      c0 = std::min(c0, second.column);
      c1 = std::max(c1, second.column + item_grid(context_, second).scaled_width);
    }
    const int32_t grow_rows = (r1 - r0) / 2, grow_columns = (c1 - c0) / 2;
    r0 -= grow_rows, r1 += grow_rows, c0 -= grow_columns, c1 += grow_columns;
    const double mid_row = 0.5 * (r0 + r1), mid_column = 0.5 * (c0 + c1);
    struct t_near {
      double distance;
      int32_t item;
    };
    std::vector<t_near> near;
    for (size_t i = 0; i < layout_.items.size(); ++i) {
      const t_grid_item& it = layout_.items[i];
      const t_raster_grid& g = item_grid(context_, it);
      if (it.sheet != first.sheet || it.row >= r1 || it.row + g.num_rows <= r0 || it.column >= c1 ||
          it.column + g.scaled_width <= c0)
        continue;
      const double dr = (it.row + 0.5 * g.num_rows - mid_row) * context_.row_columns;
      const double dc = it.column + 0.5 * g.scaled_width - mid_column;
      const bool own = static_cast<int32_t>(i) == a || static_cast<int32_t>(i) == b;
      near.push_back({own ? -1.0 : dr * dr + dc * dc, static_cast<int32_t>(i)});
    }
    std::stable_sort(near.begin(), near.end(),
                     [](const t_near& x, const t_near& y) { return x.distance < y.distance; });
    near.resize(std::min<size_t>(near.size(), refill_parts));
    std::vector<int32_t> out;
    for (const t_near& n : near)
      out.push_back(n.item);
    const auto area = [&](int32_t i) { return part_of(layout_.items[static_cast<size_t>(i)]).area; };
    std::stable_sort(out.begin(), out.end(), [&](int32_t x, int32_t y) { return area(x) > area(y); });
    for (int32_t i : out)
      remove(i);
    // A move takes its part out again (finding nothing) and puts it back
    // where it lands; the parts still out block nothing meanwhile.
    for (int32_t i : out)
      move(i, false);
  }

  // Moves every part of a sheet to the other sheets; the sheet stays empty.
  void empty_sheet(int32_t sheet)
  {
    layout_.sheets[static_cast<size_t>(sheet)].row_limit = 0;
    for (size_t i = 0; i < layout_.items.size(); ++i)
      if (layout_.items[i].sheet == sheet)
        relocate(static_cast<int32_t>(i));
  }

  // Guided local search until no overlap is left (true), the strikes are
  // used up or a stop comes (false, with the least overlap found).
  bool separate()
  {
    std::vector<int32_t> overlapping;
    double total = collect_overlaps(overlapping);
    if (total == 0)
      return true;
    std::vector<t_grid_item> best = layout_.items;
    double best_total = total;
    closest_items_ = best;
    least_overlap_ = best_total;
    for (int strike = 0; strike < strikes; ++strike) {
      const double strike_start = best_total;
      int idle = 0;
      while (idle < idle_iterations) {
        std::shuffle(overlapping.begin(), overlapping.end(), random_);
        for (int32_t i : overlapping) {
          if (context_.signals.stopped() || moves_ >= move_limit_ || work_ >= work_cap_ || outrun())
            return false;
          if (weighted_cost(i, layout_.items[static_cast<size_t>(i)], infinity) > 0)
            move(i);
        }
        total = collect_overlaps(overlapping);
        if (total == 0)
          return true;
        if (total < best_total) {
          best_total = total;
          best = layout_.items;
          closest_items_ = best;
          least_overlap_ = best_total;
          idle = 0;
        } else {
          ++idle;
        }
        raise_weights();
      }
      layout_.items = best;
      rebuild();
      collect_overlaps(overlapping);
      // A round that brought the overlap down markedly is no strike.
      if (best_total < 0.98 * strike_start)
        strike = -1;
    }
    return false;
  }

private:
  static constexpr double infinity = std::numeric_limits<double>::infinity();

  // Another lane has succeeded with fewer moves than this one has made (or
  // as few, and comes first): this one cannot be taken any more.
  bool outrun() const
  {
    return first_success_ && first_success_->load(std::memory_order_relaxed) < success_key(moves_, index_);
  }

  const t_raster_grid& paint_grid_of(const t_grid_item& it) const
  {
    return grid_at(*context_.paint_grids, part_of(it), it.entry);
  }

  const t_nesting_part& part_of(const t_grid_item& it) const
  {
    return context_.parts->records[static_cast<size_t>(it.part)];
  }

  // Where the painted footprint starts: the searched grid grown on every
  // side is centred on the position found.
  void paint_origin(const t_grid_item& it, int32_t& row, int32_t& column) const
  {
    const t_raster_grid& search = item_grid(context_, it);
    const t_raster_grid& paint = paint_grid_of(it);
    row = it.row - (paint.num_rows - search.num_rows) / 2;
    column = it.column - (paint.scaled_width - search.scaled_width) / 2;
  }

  void rebuild()
  {
    occupancy_.resize(layout_.sheets.size());
    for (size_t s = 0; s < layout_.sheets.size(); ++s)
      occupancy_[s].reset(static_cast<size_t>(std::max(layout_.sheets[s].grid->num_rows, 0)));
    for (size_t i = 0; i < layout_.items.size(); ++i)
      insert(static_cast<int32_t>(i));
  }

  void insert(int32_t i)
  {
    const t_grid_item& it = layout_.items[static_cast<size_t>(i)];
    const t_raster_grid& paint = paint_grid_of(it);
    int32_t r0 = 0, c0 = 0;
    paint_origin(it, r0, c0);
    auto& rows = occupancy_[static_cast<size_t>(it.sheet)];
    t_item_box box{it.sheet, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(),
                   std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()};
    for (int32_t k = 0; k < paint.num_rows; ++k) {
      const int32_t row = r0 + k;
      if (row < 0 || row >= static_cast<int32_t>(rows.size()))
        continue;
      for (const t_span& s : paint.row(k)) {
        rows.push_back(static_cast<size_t>(row), {s.start + c0, s.end + c0, i});
        box.row_begin = std::min(box.row_begin, row);
        box.row_end = std::max(box.row_end, row + 1);
        box.column_begin = std::min(box.column_begin, s.start + c0);
        box.column_end = std::max(box.column_end, s.end + c0);
      }
    }
    boxes_.set(static_cast<size_t>(i), layout_.items.size(), box);
  }

  void remove(int32_t i)
  {
    const t_grid_item& it = layout_.items[static_cast<size_t>(i)];
    const t_raster_grid& paint = paint_grid_of(it);
    int32_t r0 = 0, c0 = 0;
    paint_origin(it, r0, c0);
    auto& rows = occupancy_[static_cast<size_t>(it.sheet)];
    for (int32_t k = 0; k < paint.num_rows; ++k) {
      const int32_t row = r0 + k;
      if (row < 0 || row >= static_cast<int32_t>(rows.size()))
        continue;
      rows.remove_item(static_cast<size_t>(row), i);
    }
    boxes_.take_out(static_cast<size_t>(i));
  }

  // The columns an item's occupants cover, and their rows, on its sheet
  // (sheet -1 while the item is out).
  struct t_item_box {
    int32_t sheet = -1;
    int32_t row_begin = 0, row_end = 0;
    int32_t column_begin = 0, column_end = 0;
  };
  // The boxes of all items, field by field: every look at a place runs
  // through all of them, and a loop over plain arrays without a branch
  // runs several times as fast as one over the records, whose tests the
  // processor cannot foresee.
  class t_item_boxes {
  public:
    size_t size() const { return sheet_.size(); }
    void set(size_t i, size_t items, const t_item_box& box)
    {
      if (sheet_.size() < items) {
        sheet_.resize(items, -1);
        row_begin_.resize(items, 0);
        row_end_.resize(items, 0);
        column_begin_.resize(items, 0);
        column_end_.resize(items, 0);
      }
      sheet_[i] = box.sheet;
      row_begin_[i] = box.row_begin;
      row_end_[i] = box.row_end;
      column_begin_[i] = box.column_begin;
      column_end_[i] = box.column_end;
    }
    void take_out(size_t i)
    {
      if (i < sheet_.size())
        sheet_[i] = -1;
    }
    // Widens [row_begin, row_end) to the rows of every box on the sheet that
    // meets columns [lo, hi) and rows [r0, r1).
    void widen_rows(int32_t sheet, int32_t lo, int32_t hi, int32_t r0, int32_t r1, int32_t& row_begin,
                    int32_t& row_end) const
    {
      const size_t n = sheet_.size();
      const int32_t* s = sheet_.data();
      const int32_t* rb = row_begin_.data();
      const int32_t* re = row_end_.data();
      const int32_t* cb = column_begin_.data();
      const int32_t* ce = column_end_.data();
      int32_t first = row_begin, last = row_end;
      for (size_t k = 0; k < n; ++k) {
        const bool meets = (s[k] == sheet) & (cb[k] < hi) & (ce[k] > lo) & (rb[k] < r1) & (re[k] > r0);
        first = std::min(first, meets ? rb[k] : first);
        last = std::max(last, meets ? re[k] : last);
      }
      row_begin = first;
      row_end = last;
    }

  private:
    std::vector<int32_t> sheet_, row_begin_, row_end_, column_begin_, column_end_;
  };
  // Columns [begin, end) of a grid, from its first span start to its last
  // span end; known once worked out.
  struct t_column_range {
    bool known = false;
    int32_t begin = 0, end = 0;
  };

  const t_column_range& search_columns(const t_raster_grid& g) const
  {
    const auto index = static_cast<size_t>(&g - context_.search_grids->data());
    if (search_columns_.size() <= index)
      search_columns_.resize(context_.search_grids->size());
    t_column_range& range = search_columns_[index];
    if (!range.known) {
      range = {true, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()};
      for (const t_span& sp : g.spans)
        range.begin = std::min(range.begin, sp.start), range.end = std::max(range.end, sp.end);
      if (g.spans.empty())
        range.begin = range.end = 0;  // meets nothing
    }
    return range;
  }

  // Columns [begin, end) of a sheet that no blocked span reaches, outside
  // the rows [odd_begin, odd_end) (those with a span across the split).
  struct t_sheet_interior {
    int32_t begin = std::numeric_limits<int32_t>::min(), end = std::numeric_limits<int32_t>::max();
    int32_t odd_begin = std::numeric_limits<int32_t>::max(), odd_end = std::numeric_limits<int32_t>::min();
  };

  const t_sheet_interior& sheet_interior(int32_t sheet) const
  {
    if (sheet_interiors_.size() < layout_.sheets.size()) {
      sheet_interiors_.assign(layout_.sheets.size(), {});
      sheet_interior_done_.assign(layout_.sheets.size(), 0);
    }
    const auto s = static_cast<size_t>(sheet);
    t_sheet_interior& interior = sheet_interiors_[s];
    if (!sheet_interior_done_[s]) {
      sheet_interior_done_[s] = 1;
      const t_raster_grid& grid = *layout_.sheets[s].grid;
      // Split at the middle of the widest free run of any row.
      int64_t middle = grid.scaled_width / 2, widest = -1;
      for (int32_t r = 0; r < grid.num_rows; ++r) {
        int64_t reached = 0;
        for (const t_span& sp : grid.row(r)) {
          if (sp.start - reached > widest)
            widest = sp.start - reached, middle = reached + (sp.start - reached) / 2;
          reached = std::max<int64_t>(reached, sp.end);
        }
        if (grid.scaled_width - reached > widest)
          widest = grid.scaled_width - reached, middle = reached + (grid.scaled_width - reached) / 2;
      }
      for (int32_t r = 0; r < grid.num_rows; ++r)
        for (const t_span& sp : grid.row(r)) {
          if (sp.end <= middle) {
            interior.begin = std::max(interior.begin, sp.end);
          } else if (sp.start >= middle) {
            interior.end = std::min(interior.end, sp.start);
          } else {
            interior.odd_begin = std::min(interior.odd_begin, r);
            interior.odd_end = std::max(interior.odd_end, r + 1);
          }
        }
    }
    return interior;
  }

  // Whether the overlap of item i at `at` with its sheet's border is
  // excused.
  bool border_excused(int32_t i, const t_grid_item& at) const
  {
    return std::any_of(layout_.excused.begin(), layout_.excused.end(),
                       [&](const t_excused_overlap& e) { return excuse_matches(e, i, at, -1, nullptr); });
  }

  // Whether the overlap of item i at `at` with item j as it stands is
  // excused.
  bool excused(int32_t i, const t_grid_item& at, int32_t j) const
  {
    const t_grid_item& other = layout_.items[static_cast<size_t>(j)];
    return std::any_of(layout_.excused.begin(), layout_.excused.end(), [&](const t_excused_overlap& e) {
      return excuse_matches(e, i, at, j, &other) || excuse_matches(e, j, other, i, &at);
    });
  }

  // Weighted overlap of item i placed at `at` with everything else. It stops
  // adding once the cutoff is reached: a result at or above the cutoff is
  // then some value not below it, not the whole sum.
  double weighted_cost(int32_t i, const t_grid_item& at, double cutoff) const
  {
    const t_raster_grid& g = item_grid(context_, at);
    const t_overlap_sheet& sheet = layout_.sheets[static_cast<size_t>(at.sheet)];
    const auto& rows = occupancy_[static_cast<size_t>(at.sheet)];
    const size_t n = layout_.items.size();
    const float* w = weights_.data() + static_cast<size_t>(i) * n;
    const double border = border_weights_[static_cast<size_t>(i)];
    const bool excuse = excuse_[static_cast<size_t>(i)] != 0;
    // Rows that add nothing leave the sum as it is, so only the rows where
    // something can meet the part need a look. When the part's columns lie
    // clear of the sheet's blocked spans, those are the rows of the other
    // items whose boxes meet the part's box.
    int32_t first = 0, last = g.num_rows;
    uint64_t work = 1;
    bool borders = !(excuse && border_excused(i, at));
    const t_column_range& own = search_columns(g);
    const t_sheet_interior& interior = sheet_interior(at.sheet);
    if (own.begin + at.column >= interior.begin && own.end + at.column <= interior.end &&
        (at.row >= interior.odd_end || at.row + g.num_rows <= interior.odd_begin)) {
      borders = false;
      const int32_t lo = own.begin + at.column, hi = own.end + at.column;
      int32_t row_begin = at.row + g.num_rows, row_end = at.row;
      work += boxes_.size();
      boxes_.widen_rows(at.sheet, lo, hi, at.row, at.row + g.num_rows, row_begin, row_end);
      first = std::max(0, row_begin - at.row);
      last = std::min(g.num_rows, row_end - at.row);
    }
    double sum = 0;
    for (int32_t k = first; k < last; ++k) {
      const std::span<const t_span> part_row = g.row(k);
      if (part_row.empty())
        continue;
      const int32_t row = at.row + k;
      if (borders) {
        const std::span<const t_span> blocked = sheet.grid->row(row);
        size_t b = 0;
        for (const t_span& s : part_row) {
          const int32_t lo = s.start + at.column, hi = s.end + at.column;
          while (b < blocked.size() && blocked[b].end <= lo)
            ++b;
          for (size_t q = b; q < blocked.size() && blocked[q].start < hi; ++q) {
            const int32_t l = overlap_length(lo, hi, blocked[q].start, blocked[q].end);
            if (l > 0)
              sum += border * (l + kappa_);
          }
        }
      }
      // Occupants wholly left or right of the row's spans add nothing.
      int32_t row_lo = part_row.front().start, row_hi = part_row.front().end;
      for (const t_span& s : part_row)
        row_lo = std::min(row_lo, s.start), row_hi = std::max(row_hi, s.end);
      row_lo += at.column, row_hi += at.column;
      work += 1 + part_row.size() + rows[static_cast<size_t>(row)].size();
      for (const t_occupant& o : rows[static_cast<size_t>(row)]) {
        if (o.start >= row_hi || o.end <= row_lo || o.item == i || (excuse && excused(i, at, o.item)))
          continue;
        work += part_row.size();
        double length = 0;
        for (const t_span& s : part_row) {
          const int32_t l = overlap_length(s.start + at.column, s.end + at.column, o.start, o.end);
          if (l > 0)
            length += l + kappa_;
        }
        if (length > 0)
          sum += static_cast<double>(w[static_cast<size_t>(o.item)]) * length;
      }
      if (sum >= cutoff) {
        work_ += work;
        return sum;
      }
    }
    work_ += work;
    return sum;
  }

  t_item_boxes boxes_;                                     // per item
  mutable std::vector<t_column_range> search_columns_;     // per search grid, filled on first use
  mutable std::vector<t_sheet_interior> sheet_interiors_;  // per sheet of the layout
  mutable std::vector<uint8_t> sheet_interior_done_;

  // Raw overlaps of item i with every other item (added into pair) and with
  // the sheet (returned).
  double raw_overlaps(int32_t i, std::vector<double>& pair, std::vector<int32_t>& touched) const
  {
    const t_grid_item& at = layout_.items[static_cast<size_t>(i)];
    const t_raster_grid& g = item_grid(context_, at);
    const t_overlap_sheet& sheet = layout_.sheets[static_cast<size_t>(at.sheet)];
    const auto& rows = occupancy_[static_cast<size_t>(at.sheet)];
    const bool excuse = excuse_[static_cast<size_t>(i)] != 0;
    const bool free_border = excuse && border_excused(i, at);
    double border = 0;
    // A part left beyond its sheet's rows (a sheet being emptied or
    // shortened) is not placed yet.
    const int32_t beyond = at.row + g.num_rows - std::min(sheet.row_limit, sheet.grid->num_rows);
    if (beyond > 0 && !free_border)
      border += static_cast<double>(beyond) * std::max(g.scaled_width, 1);
    for (int32_t k = 0; k < g.num_rows; ++k) {
      const std::span<const t_span> part_row = g.row(k);
      const int32_t row = at.row + k;
      if (part_row.empty() || row < 0 || row >= sheet.grid->num_rows || row >= static_cast<int32_t>(rows.size()))
        continue;
      const std::span<const t_span> blocked = sheet.grid->row(row);
      work_ += 1 + part_row.size() * (1 + rows[static_cast<size_t>(row)].size());
      for (const t_span& s : part_row) {
        const int32_t lo = s.start + at.column, hi = s.end + at.column;
        if (!free_border)
          for (const t_span& q : blocked)
            border += overlap_length(lo, hi, q.start, q.end);
        for (const t_occupant& o : rows[static_cast<size_t>(row)]) {
          if (o.item == i || (excuse && excused(i, at, o.item)))
            continue;
          const int32_t l = overlap_length(lo, hi, o.start, o.end);
          if (l > 0) {
            if (pair[static_cast<size_t>(o.item)] == 0)
              touched.push_back(o.item);
            pair[static_cast<size_t>(o.item)] += l;
          }
        }
      }
    }
    return border;
  }

  // The items that overlap anything, and the total raw overlap; keeps the
  // pair overlaps for raising the weights.
  double collect_overlaps(std::vector<int32_t>& overlapping)
  {
    const size_t n = layout_.items.size();
    overlapping.clear();
    pairs_.clear();
    borders_.assign(n, 0.0);
    std::vector<double> pair(n, 0.0);
    std::vector<int32_t> touched;
    double total = 0;
    for (size_t i = 0; i < n; ++i) {
      touched.clear();
      const double border = raw_overlaps(static_cast<int32_t>(i), pair, touched);
      borders_[i] = border;
      total += border;
      bool any = border > 0;
      for (int32_t j : touched) {
        const double o = pair[static_cast<size_t>(j)];
        pair[static_cast<size_t>(j)] = 0;
        total += o;
        any = true;
        if (static_cast<size_t>(j) > i)
          pairs_.push_back({static_cast<int32_t>(i), j, o});
      }
      if (any)
        overlapping.push_back(static_cast<int32_t>(i));
    }
    return total;
  }

  // Overlaps that persist weigh more; the others drift back to 1.
  void raise_weights()
  {
    const size_t n = layout_.items.size();
    double most = 0;
    for (const t_pair& p : pairs_)
      most = std::max(most, p.overlap);
    for (double b : borders_)
      most = std::max(most, b);
    if (most <= 0)
      return;
    for (float& w : weights_)
      if (w > 1.0f)
        w = std::max(1.0f, w * 0.95f);
    for (float& w : border_weights_)
      if (w > 1.0f)
        w = std::max(1.0f, w * 0.95f);
    for (const t_pair& p : pairs_) {
      const auto factor = static_cast<float>(1.2 + 0.8 * p.overlap / most);
      float& a = weights_[static_cast<size_t>(p.a) * n + static_cast<size_t>(p.b)];
      a = std::min(a * factor / 0.95f, 1e6f);
      weights_[static_cast<size_t>(p.b) * n + static_cast<size_t>(p.a)] = a;
    }
    for (size_t i = 0; i < n; ++i)
      if (borders_[i] > 0)
        border_weights_[i] = std::min(border_weights_[i] * static_cast<float>(1.2 + 0.8 * borders_[i] / most), 1e6f);
  }

  int32_t uniform(int32_t lo, int32_t hi)
  {
    if (hi <= lo)
      return lo;
    return lo + static_cast<int32_t>(random_() % static_cast<uint64_t>(hi - lo + 1));
  }

  // The room of an orientation on a sheet: last row and last column, or
  // false when it does not fit at all.
  bool room(const t_grid_item& at, int32_t& last_row, int32_t& last_column) const
  {
    const t_raster_grid& g = item_grid(context_, at);
    const t_overlap_sheet& sheet = layout_.sheets[static_cast<size_t>(at.sheet)];
    last_row = std::min(sheet.row_limit, sheet.grid->num_rows) - g.num_rows;
    last_column = sheet.grid->scaled_width - g.scaled_width;
    return g.num_rows > 0 && last_row >= 0 && last_column >= 0;
  }

  bool random_position(int32_t i, t_grid_item& at)
  {
    const t_nesting_part& part = part_of(layout_.items[static_cast<size_t>(i)]);
    const int32_t entries = entry_count(part);
    if (entries <= 0)
      return false;
    for (int tries = 0; tries < 8; ++tries) {
      at = layout_.items[static_cast<size_t>(i)];
      at.sheet = uniform(0, static_cast<int32_t>(layout_.sheets.size()) - 1);
      at.entry = uniform(0, entries - 1);
      int32_t last_row = 0, last_column = 0;
      if (!room(at, last_row, last_column))
        continue;
      at.row = uniform(0, last_row);
      at.column = uniform(0, last_column);
      return true;
    }
    return false;
  }

  // The best column for an orientation in one row, within a piece's width
  // either side of its column: the weighted overlap is piecewise linear in
  // the column, so its least value lies at a break. (Spans that only meet at
  // a point are left out here; the caller weighs the column found exactly.)
  void best_column(int32_t i, t_grid_item& at, int32_t last_column)
  {
    const t_raster_grid& g = item_grid(context_, at);
    const t_overlap_sheet& sheet = layout_.sheets[static_cast<size_t>(at.sheet)];
    const auto& rows = occupancy_[static_cast<size_t>(at.sheet)];
    const size_t n = layout_.items.size();
    const float* w = weights_.data() + static_cast<size_t>(i) * n;
    const double border = border_weights_[static_cast<size_t>(i)];
    const int64_t from = std::max<int64_t>(0, static_cast<int64_t>(at.column) - g.scaled_width);
    const int64_t to = std::min<int64_t>(last_column, static_cast<int64_t>(at.column) + g.scaled_width);
    events_.clear();
    double at_from = 0;
    auto add = [&](int64_t ps, int64_t pe, int64_t a, int64_t b, double weight) {
      // Overlap of [ps + c, pe + c) with [a, b) as c grows: rises from
      // a - pe, flat between the two middle breaks, gone from b - ps.
      const int64_t c1 = a - pe, c4 = b - ps;
      if (c4 <= from || c1 >= to)
        return;
      events_.push_back({c1, weight});
      events_.push_back({std::min(a - ps, b - pe), -weight});
      events_.push_back({std::max(a - ps, b - pe), -weight});
      events_.push_back({c4, weight});
      const int64_t l = std::min(pe + from, b) - std::max(ps + from, a);
      if (l > 0)
        at_from += weight * static_cast<double>(l);
    };
    for (int32_t k = 0; k < g.num_rows; ++k) {
      const std::span<const t_span> part_row = g.row(k);
      if (part_row.empty())
        continue;
      const int32_t row = at.row + k;
      for (const t_span& s : part_row) {
        for (const t_span& q : sheet.grid->row(row))
          add(s.start, s.end, q.start, q.end, border);
        for (const t_occupant& o : rows[static_cast<size_t>(row)])
          if (o.item != i)
            add(s.start, s.end, o.start, o.end, static_cast<double>(w[static_cast<size_t>(o.item)]));
      }
    }
    // The slope is summed exactly (see fixed_slope), so the order of breaks
    // at the same column does not matter and any sort by column gives the
    // same best column.
    int64_t slope = 0;
    work_ += 1 + events_.size();
    sort_window_events(from, to, slope);
    double value = at_from, best = at_from;
    int64_t position = from, best_position = from;
    for (const t_event& ev : events_) {
      value += slope_value(slope) * static_cast<double>(ev.at - position);
      position = ev.at;
      slope += fixed_slope(ev.slope);
      if (value < best - 1e-9 * std::fabs(best)) {
        best = value;
        best_position = position;
      }
    }
    value += slope_value(slope) * static_cast<double>(to - position);
    if (value < best - 1e-9 * std::fabs(best))
      best_position = to;
    at.column = static_cast<int32_t>(best_position);
  }

  // A break's slope in fixed point. Weights are floats of at least 1, so a
  // weight is a whole multiple of 2^-23 and at most 1e6: scaled by 2^23 it
  // is an integer below 2^43, and sums of them are exact in 64 bits. Within
  // 2^53 units (which the sums of break slopes here stay far below) the
  // double of the sum equals what a double sum in any order gives when it
  // is exact, so the result does not hang on the order of equal breaks.
  static int64_t fixed_slope(double weight) { return static_cast<int64_t>(weight * 8388608.0); }
  static double slope_value(int64_t slope) { return static_cast<double>(slope) * (1.0 / 8388608.0); }

  // Only the breaks inside the window need an order: those before it add to
  // the starting slope, those after it do not matter. Few breaks are
  // sorted by comparison; many (finer rows bring several times the breaks)
  // by their offset in the window, eleven bits at a time.
  void sort_window_events(int64_t from, int64_t to, int64_t& slope)
  {
    size_t kept = 0;
    for (const t_event& ev : events_) {
      if (ev.at <= from)
        slope += fixed_slope(ev.slope);
      else if (ev.at <= to)
        events_[kept++] = ev;
    }
    events_.resize(kept);
    if (kept < 2 || to <= from)
      return;
    if (kept <= 256) {
      std::sort(events_.begin(), events_.end(), [](const t_event& a, const t_event& b) { return a.at < b.at; });
      return;
    }
    constexpr int bits = 11;
    constexpr size_t buckets = size_t{1} << bits;
    const auto span = static_cast<uint64_t>(to - from);
    spare_events_.resize(kept);
    for (int shift = 0; shift < 64 && (span >> shift) != 0; shift += bits) {
      counts_.assign(buckets + 1, 0);
      for (const t_event& ev : events_)
        ++counts_[((static_cast<uint64_t>(ev.at - from) >> shift) & (buckets - 1)) + 1];
      for (size_t b = 1; b <= buckets; ++b)
        counts_[b] += counts_[b - 1];
      for (const t_event& ev : events_)
        spare_events_[counts_[(static_cast<uint64_t>(ev.at - from) >> shift) & (buckets - 1)]++] = ev;
      events_.swap(spare_events_);
    }
  }

  // Moves item i to the least weighted overlap found by sampling, a descent
  // over rows and columns, and the exact best column of the row reached.
  void move(int32_t i, bool current_allowed = true)
  {
    if (tracing_)
      work_trace_.push_back(work_);
    ++moves_;
    context_.signals.step();
    remove(i);
    t_grid_item best = layout_.items[static_cast<size_t>(i)];
    double best_cost = infinity;
    int32_t last_row = 0, last_column = 0;
    if (current_allowed && room(best, last_row, last_column) && best.row <= last_row && best.column <= last_column)
      best_cost = weighted_cost(i, best, infinity);
    const t_grid_item current = best;
    t_grid_item at;
    for (int k = 0; k < global_samples && best_cost > 0; ++k) {
      if (!random_position(i, at))
        continue;
      const double c = weighted_cost(i, at, best_cost);
      if (c < best_cost)
        best = at, best_cost = c;
    }
    const t_raster_grid& own = item_grid(context_, current);
    const int32_t reach_rows = std::max(2, own.num_rows / 2);
    const int32_t reach_columns = std::max(2, own.scaled_width / 2);
    const int32_t entries = entry_count(part_of(current));
    for (int k = 0; k < local_samples && best_cost > 0; ++k) {
      at = current;
      if (entries > 1 && random_() % 4 == 0)
        at.entry = uniform(0, entries - 1);
      if (!room(at, last_row, last_column))
        continue;
      at.row = std::clamp(current.row + uniform(-reach_rows, reach_rows), 0, last_row);
      at.column = std::clamp(current.column + uniform(-reach_columns, reach_columns), 0, last_column);
      const double c = weighted_cost(i, at, best_cost);
      if (c < best_cost)
        best = at, best_cost = c;
    }
    if (best_cost == infinity) {
      // Nowhere to go that fits: stay.
      insert(i);
      return;
    }
    if (best_cost > 0 && room(best, last_row, last_column)) {
      const t_raster_grid& g = item_grid(context_, best);
      int32_t step_row = std::max(1, g.num_rows / 4);
      int32_t step_column = std::max(1, g.scaled_width / 8);
      const int32_t finest_column = std::max(1, g.scaled_width / 512);
      while (best_cost > 0) {
        bool improved = false;
        const int32_t moves[4][2] = {{step_row, 0}, {-step_row, 0}, {0, step_column}, {0, -step_column}};
        for (const auto& m : moves) {
          at = best;
          at.row = std::clamp(best.row + m[0], 0, last_row);
          at.column = std::clamp(best.column + m[1], 0, last_column);
          if (at.row == best.row && at.column == best.column)
            continue;
          const double c = weighted_cost(i, at, best_cost);
          if (c < best_cost) {
            best = at, best_cost = c;
            improved = true;
            break;
          }
        }
        if (improved)
          continue;
        if (step_row == 1 && step_column <= finest_column)
          break;
        step_row = std::max(1, step_row / 2);
        step_column = std::max(finest_column, step_column / 2);
      }
      if (best_cost > 0) {
        at = best;
        best_column(i, at, last_column);
        const double c = weighted_cost(i, at, best_cost);
        if (c < best_cost)
          best = at, best_cost = c;
      }
    }
    layout_.items[static_cast<size_t>(i)] = best;
    insert(i);
  }

  // Moves an item that has no valid place (its sheet shrank or went) to
  // the least overlap found.
  void relocate(int32_t i) { move(i, false); }

  struct t_pair {
    int32_t a, b;
    double overlap;
  };
  struct t_event {
    int64_t at;
    double slope;
  };

  const t_overlap_context& context_;
  t_overlap_layout layout_;
  std::mt19937_64 random_;
  // Every row in which two parts overlap costs this many columns more (half
  // a row's height), so that a small overlap still weighs: parts then clear
  // it rather than settle on it.
  double kappa_;
  std::vector<t_row_occupancy> occupancy_;  // per sheet
  std::vector<float> weights_;              // items x items
  std::vector<float> border_weights_;       // per item, against the sheet
  std::vector<uint8_t> excuse_;             // per item: 1 when some excuse names it
  std::vector<t_pair> pairs_;
  std::vector<double> borders_;
  std::vector<t_event> events_;
  std::vector<t_event> spare_events_;
  std::vector<uint32_t> counts_;
  std::vector<t_grid_item> closest_items_;
  double least_overlap_ = 0;
  uint64_t move_limit_;
  int index_;
  const std::atomic<uint64_t>* first_success_;
  uint64_t moves_ = 0;
  mutable uint64_t work_ = 0;
  uint64_t work_cap_ = std::numeric_limits<uint64_t>::max();
  bool tracing_ = false;
  std::vector<uint64_t> work_trace_;
};

// Runs one attempt on every lane and returns the lane taken (-1 when none
// succeeded): the one that succeeded with the fewest moves, the first in
// lane order among equals. `prepare` sets a lane's task up before it
// separates. Lanes stop once they cannot be taken; every lane is charged its
// moves up to the winner's count, so that the work counted does not depend
// on when they stopped.
template <typename t_prepare>
int run_attempt(const t_overlap_context& context, const t_overlap_layout& layout, uint64_t seed,
                t_overlap_budget& budget, t_search_pool& pool, const t_search_report& report, t_prepare prepare,
                t_overlap_layout& outcome, t_overlap_layout* closest = nullptr)
{
  const int lane_count = lanes_of(context);
  std::vector<std::unique_ptr<t_lane>> lanes(static_cast<size_t>(lane_count));
  std::vector<uint8_t> succeeded(static_cast<size_t>(lane_count), 0);
  std::atomic<int> next{0};
  std::atomic<uint64_t> first_success{std::numeric_limits<uint64_t>::max()};
  const uint64_t move_limit = budget.next_attempt_moves(lane_count);
  // Once only the work bound lets the search go on, an attempt takes no
  // more than the work left, shared by its lanes: the last attempt of a
  // bounded search would otherwise run on far beyond the bound.
  const uint64_t work_cap =
      budget.work_limit != 0 && budget.used >= budget.sure_moves
          ? std::max<uint64_t>((budget.work_limit - std::min(budget.work_used, budget.work_limit)) /
                                   static_cast<uint64_t>(lane_count),
                               1)
          : std::numeric_limits<uint64_t>::max();
  const std::function<void(t_evaluation_workspace&, bool)> task = [&](t_evaluation_workspace&, bool on_caller) {
    for (;;) {
      const int k = next.fetch_add(1);
      if (k >= lane_count)
        return;
      auto lane = std::make_unique<t_lane>(
          context, layout, mix_bits(seed * static_cast<uint64_t>(lane_count) + static_cast<uint64_t>(k)), move_limit, k,
          &first_success);
      if (budget.work_limit != 0)
        lane->trace_work();
      lane->cap_work(work_cap);
      prepare(*lane);
      if (lane->separate()) {
        succeeded[static_cast<size_t>(k)] = 1;
        const uint64_t key = success_key(lane->moves(), k);
        uint64_t seen = first_success.load();
        while (key < seen && !first_success.compare_exchange_weak(seen, key)) {
        }
      }
      lanes[static_cast<size_t>(k)] = std::move(lane);
      if (on_caller && report)
        report();
    }
  };
  pool.run_round(task, report);
  int winner = -1;
  for (int k = 0; k < lane_count; ++k)
    if (succeeded[static_cast<size_t>(k)] &&
        (winner < 0 || success_key(lanes[static_cast<size_t>(k)]->moves(), k) <
                           success_key(lanes[static_cast<size_t>(winner)]->moves(), winner)))
      winner = k;
  const uint64_t winner_moves =
      winner >= 0 ? lanes[static_cast<size_t>(winner)]->moves() : std::numeric_limits<uint64_t>::max();
  for (int k = 0; k < lane_count; ++k) {
    const t_lane& lane = *lanes[static_cast<size_t>(k)];
    const uint64_t charged = std::min(lane.moves(), winner_moves);
    budget.used += charged;
    if (budget.work_limit == 0)
      continue;
    // A lane that failed at its cap took all the work it was given: the
    // bound is reached, rather than missed by the lane's last move and
    // tried again and again with what little is left.
    budget.work_used +=
        winner < 0 && lane.reached_cap() ? std::max(lane.work(), lane.work_before(charged)) : lane.work_before(charged);
  }
  if (winner >= 0) {
    outcome = lanes[static_cast<size_t>(winner)]->layout();
  } else if (closest) {
    int least = 0;
    for (int k = 1; k < lane_count; ++k)
      if (lanes[static_cast<size_t>(k)]->least_overlap() < lanes[static_cast<size_t>(least)]->least_overlap())
        least = k;
    *closest = lanes[static_cast<size_t>(least)]->closest_layout();
  }
  return winner;
}

double part_area(const t_overlap_context& context, const t_grid_item& it)
{
  return context.parts->records[static_cast<size_t>(it.part)].area;
}

}  // namespace

uint64_t t_overlap_budget::next_attempt_moves(int lanes)
{
  const uint32_t doublings = std::min<uint32_t>(attempts++, 12);
  if (first_attempt_moves == 0)
    return std::max<uint64_t>((limit - std::min(used, limit)) / static_cast<uint64_t>(std::max(lanes, 1)), 1);
  return first_attempt_moves << doublings;
}

const t_raster_grid& item_grid(const t_overlap_context& context, const t_grid_item& item)
{
  return grid_at(*context.search_grids, context.parts->records[static_cast<size_t>(item.part)], item.entry);
}

int32_t used_rows(const t_overlap_context& context, const t_overlap_layout& layout, int32_t sheet)
{
  int32_t rows = 0;
  for (const t_grid_item& it : layout.items)
    if (it.sheet == sheet)
      rows = std::max(rows, it.row + item_grid(context, it).num_rows);
  return rows;
}

double layout_overlap(const t_overlap_context& context, const t_overlap_layout& layout)
{
  t_lane lane(context, layout, 0, 0);
  return lane.total_overlap();
}

std::vector<t_item_overlap> layout_overlaps(const t_overlap_context& context, const t_overlap_layout& layout)
{
  t_lane lane(context, layout, 0, 0);
  return lane.overlaps();
}

double placement_cost(const t_overlap_context& context, const t_overlap_layout& layout, int32_t item,
                      const t_grid_item& at)
{
  t_lane lane(context, layout, 0, 0);
  return lane.cost_at(item, at);
}

namespace {

// Columns of a part grid: its area on the raster.
double grid_area(const t_raster_grid& g)
{
  double area = 0;
  for (const t_span& s : g.spans)
    area += std::max(0, s.end - s.start);
  return area;
}

// Free columns of a sheet's row, counted generously (a column either side
// more): a bound, never less than what parts can use there.
double free_columns(const t_raster_grid& sheet, int32_t row)
{
  double blocked = 0;
  for (const t_span& s : sheet.row(row))
    blocked += std::max(0, std::min(s.end, sheet.scaled_width) - std::max(s.start, 0));
  return std::max(0.0, sheet.scaled_width + 2.0 - blocked);
}

// The fewest rows of one sheet that can hold the parts' raster area, with
// every other sheet of the layout full to its limit: shorter is impossible,
// so a search that has got there has nothing left to find.
int32_t area_bound_rows(const t_overlap_context& context, const t_overlap_layout& layout, int32_t sheet)
{
  double needed = 0;
  for (const t_grid_item& it : layout.items) {
    const t_nesting_part& part = context.parts->records[static_cast<size_t>(it.part)];
    double least = std::numeric_limits<double>::infinity();
    for (int32_t e = 0; e < entry_count(part); ++e)
      least = std::min(least, grid_area(grid_at(*context.search_grids, part, e)));
    if (std::isfinite(least))
      needed += least;
  }
  for (int32_t s = 0; s < static_cast<int32_t>(layout.sheets.size()); ++s) {
    if (s == sheet)
      continue;
    const t_overlap_sheet& other = layout.sheets[static_cast<size_t>(s)];
    const int32_t rows = std::min(other.row_limit, other.grid->num_rows);
    for (int32_t r = 0; r < rows; ++r)
      needed -= free_columns(*other.grid, r);
  }
  const t_raster_grid& grid = *layout.sheets[static_cast<size_t>(sheet)].grid;
  int32_t rows = 0;
  while (needed > 0 && rows < grid.num_rows)
    needed -= free_columns(grid, rows++);
  return rows;
}

// Drops the excuses of pairs that no longer stand as excused, or no longer
// overlap.
void keep_standing_excuses(const t_overlap_context& context, t_overlap_layout& layout)
{
  t_overlap_layout plain = layout;
  plain.excused.clear();
  const std::vector<t_item_overlap> all = layout_overlaps(context, plain);
  std::erase_if(layout.excused, [&](const t_excused_overlap& e) {
    const t_grid_item& a = layout.items[static_cast<size_t>(e.a)];
    const t_grid_item* b = e.b < 0 ? nullptr : &layout.items[static_cast<size_t>(e.b)];
    const bool standing = excuse_matches(e, e.a, a, e.b, b);
    const bool meeting = std::any_of(all.begin(), all.end(), [&](const t_item_overlap& o) {
      return (o.a == e.a && o.b == e.b) || (o.a == e.b && o.b == e.a);
    });
    return !standing || !meeting;
  });
}

// A failed attempt's closest layout is a near miss when it left no more
// than this many overlaps (besides those excused: two parts, or a part and
// the border), each by no more than this many columns: what the rounding of
// the raster makes of parts that touch, a column or so in a row or two. The
// excuses a layout may keep at once are limited too: each one is a part
// that exact geometry may have to move aside.
constexpr size_t near_miss_pairs = 2;
constexpr double near_miss_columns = 16;
constexpr size_t most_excuses = 4;

// Excuses the overlaps left in a near miss and says true; false, with the
// layout as it was, when it is no near miss.
bool excuse_near_miss(const t_overlap_context& context, t_overlap_layout& layout)
{
  if (layout.items.empty())
    return false;
  keep_standing_excuses(context, layout);
  const std::vector<t_item_overlap> left = layout_overlaps(context, layout);
  if (left.empty() || left.size() > near_miss_pairs || layout.excused.size() + left.size() > most_excuses)
    return false;
  for (const t_item_overlap& o : left)
    if (o.columns > near_miss_columns)
      return false;
  for (const t_item_overlap& o : left) {
    const t_grid_item& a = layout.items[static_cast<size_t>(o.a)];
    if (o.b < 0) {
      layout.excused.push_back({o.a, -1, a.entry, 0, a.row, a.column, a.sheet});
      continue;
    }
    const t_grid_item& b = layout.items[static_cast<size_t>(o.b)];
    layout.excused.push_back({o.a, o.b, a.entry, b.entry, b.row - a.row, b.column - a.column, a.sheet});
  }
  return true;
}

}  // namespace

bool shorten_sheet(const t_overlap_context& context, t_overlap_layout& layout, int32_t sheet, uint32_t seed,
                   t_overlap_budget& budget, t_search_pool& pool, const t_search_report& report,
                   const std::function<void(const t_overlap_layout&)>& shorter,
                   const std::function<bool(const t_overlap_layout&)>& exact)
{
  if (sheet < 0 || sheet >= static_cast<int32_t>(layout.sheets.size()))
    return false;
  // No part can go lower than its flattest orientation allows.
  int32_t lowest = 1;
  for (const t_grid_item& it : layout.items) {
    if (it.sheet != sheet)
      continue;
    const t_nesting_part& part = context.parts->records[static_cast<size_t>(it.part)];
    int32_t flattest = std::numeric_limits<int32_t>::max();
    for (int32_t e = 0; e < entry_count(part); ++e)
      flattest = std::min(flattest, grid_at(*context.search_grids, part, e).num_rows);
    lowest = std::max(lowest, flattest);
  }
  // Nor can the parts take fewer rows than their area fills.
  lowest = std::max(lowest, area_bound_rows(context, layout, sheet));
  bool shortened = false;
  double ratio = 0.02;
  uint64_t attempt = 0;
  // A failed attempt at one row less leaves its closest layout; the next
  // attempts at the same length go on from there, every fourth one from
  // the last layout without overlap instead, so that a search caught in
  // one arrangement does not stay in it.
  t_overlap_layout closest;
  int32_t closest_target = -1;
  const int lanes = lanes_of(context);
  const int refill_from = lanes - std::max(1, lanes - default_lanes);
  int failures = 0;
  while (budget.left() && !context.signals.stopped()) {
    const int32_t rows = used_rows(context, layout, sheet);
    layout.sheets[static_cast<size_t>(sheet)].row_limit = rows;
    const int32_t step = std::max(1, static_cast<int32_t>(std::lround(rows * ratio)));
    const int32_t target = std::max(rows - step, lowest);
    if (target >= rows)
      break;
    const bool again = !closest.items.empty() && closest_target == target;
    if (!again)
      failures = 0;
    const bool resume = again && failures % 4 != 0;
    t_overlap_layout outcome;
    const int winner = run_attempt(
        context, resume ? closest : layout, mix_bits((static_cast<uint64_t>(seed) << 32) ^ attempt++), budget, pool,
        report,
        [&](t_lane& lane) {
          lane.limit_sheet(sheet, target);
          // Trying the same length again: the first lane from the layout
          // as it is, the others from neighbours of it. On refined rows
          // (which level 100 does not reach, so its layouts stay
          // as they are) the last lane of four, or every lane beyond the
          // first four, refills the worst overlap's surroundings instead
          // of swapping two large parts: the swaps start far from a layout
          // that is nearly without overlap.
          if (again && lane.index() > 0) {
            if (context.refinements > 0 && lane.index() >= refill_from)
              lane.refill_around_worst_overlap();
            else
              lane.swap_large_parts();
          }
        },
        outcome, &closest);
    closest_target = target;
    bool taken = winner >= 0;
    if (taken && !outcome.excused.empty()) {
      // Excuses whose parts have moved are gone; a layout that still keeps
      // one is valid only when exact geometry finds it so.
      keep_standing_excuses(context, outcome);
      taken = outcome.excused.empty() || (exact && exact(outcome));
      if (!taken) {
        // Exact geometry does not bear the excuse out. Going on from the
        // layout as it was would let the lanes through the same excuse
        // again and again, each attempt a few moves long, the length never
        // tried for real: the next attempts go on from this layout with
        // its overlaps counted, as from the closest layout of a failure.
        closest = std::move(outcome);
        closest.excused.clear();
      }
    }
    if (!taken && winner < 0 && exact) {
      t_overlap_layout near = closest;
      if (excuse_near_miss(context, near) && exact(near)) {
        outcome = std::move(near);
        taken = true;
      }
    }
    if (taken) {
      layout = outcome;
      shortened = true;
      closest.items.clear();
      if (shorter && layout.excused.empty())
        shorter(layout);
    } else {
      ++failures;
      ratio /= 2.0;
    }
  }
  layout.sheets[static_cast<size_t>(sheet)].row_limit = used_rows(context, layout, sheet);
  return shortened;
}

bool drop_sheets(const t_overlap_context& context, t_overlap_layout& layout, uint32_t seed, t_overlap_budget& budget,
                 t_search_pool& pool, const t_search_report& report)
{
  // Raster cells: what a part covers (the smaller of its two grids, as the
  // placement test sees it) and what a sheet leaves free. Parts without
  // overlap never cover more cells than the sheets they are on leave free,
  // so when they cover more than the sheets kept leave free, the sheet
  // cannot go and no attempt is made.
  const auto part_cells_of = [](const t_raster_grid& g) {
    int64_t n = 0;
    for (int32_t r = 0; r < g.num_rows; ++r)
      for (const t_span& sp : g.row(r))
        n += std::max(0, sp.end - sp.start);
    return n;
  };
  const auto free_cells_of = [](const t_raster_grid& g) {
    int64_t n = 0;
    for (int32_t r = 0; r < g.num_rows; ++r) {
      int32_t reached = 0;  // blocked spans come in order and may overlap
      n += g.scaled_width;
      for (const t_span& sp : g.row(r)) {
        const int32_t from = std::max(sp.start, reached), to = std::min(sp.end, g.scaled_width);
        n -= std::max(0, to - from);
        reached = std::max(reached, sp.end);
      }
    }
    return n;
  };
  int64_t part_cells = 0;
  for (const t_grid_item& it : layout.items) {
    const t_nesting_part& part = context.parts->records[static_cast<size_t>(it.part)];
    part_cells += std::min(part_cells_of(grid_at(*context.search_grids, part, it.entry)),
                           part_cells_of(grid_at(*context.paint_grids, part, it.entry)));
  }
  std::vector<int64_t> sheet_cells;
  for (const t_overlap_sheet& sh : layout.sheets)
    sheet_cells.push_back(sh.grid ? free_cells_of(*sh.grid) : 0);

  bool dropped = false;
  uint64_t attempt = 0;
  int failures = 0;
  while (layout.sheets.size() > 1 && budget.left() && !context.signals.stopped() && failures < 4) {
    // The least filled sheet.
    std::vector<double> filled(layout.sheets.size(), 0.0);
    for (const t_grid_item& it : layout.items)
      filled[static_cast<size_t>(it.sheet)] += part_area(context, it);
    const auto emptiest = static_cast<int32_t>(std::min_element(filled.begin(), filled.end()) - filled.begin());
    int64_t room = 0;
    for (size_t k = 0; k < sheet_cells.size(); ++k)
      room += static_cast<int32_t>(k) == emptiest ? 0 : sheet_cells[k];
    if (part_cells > room)
      break;
    t_overlap_layout outcome;
    const int winner = run_attempt(
        context, layout, mix_bits((static_cast<uint64_t>(seed) << 32) ^ (0x5eedull << 20) ^ attempt++), budget, pool,
        report, [&](t_lane& lane) { lane.empty_sheet(emptiest); }, outcome);
    if (winner < 0) {
      failures += budget.full_size() ? 1 : 0;
      continue;
    }
    failures = 0;
    outcome.sheets.erase(outcome.sheets.begin() + emptiest);
    sheet_cells.erase(sheet_cells.begin() + emptiest);
    for (t_grid_item& it : outcome.items)
      if (it.sheet > emptiest)
        --it.sheet;
    layout = outcome;
    dropped = true;
  }
  return dropped;
}
