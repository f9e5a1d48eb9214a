#include "engines/rectangular/strategy_state.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "engines/rectangular/rect_fit.h"

void init_strategy_state(t_strategy_state& state)
{
  init_cut_parameters(state.parameters);
  state.parameters.optimization_level = 1;
  state.parameters.cut_all_strips_first = 1;
  state.parameters.number_of_stages = 2;
  state.block_search.stop.store(true);
  state.block_search.no_improvement_limit = 1;
  state.block_search.mutation_rate = 0.1;
  state.stage_search.stop.store(true);
  state.stage_search.no_improvement_limit = 1;
  state.stage_search.mutation_rate = 0.1;
  init_cut_parameters(state.stage_search.parameters);
  init_cut_parameters(state.contour_search.parameters);
  state.contour_search.idle.store(true);
  state.contour_search.no_improvement_limit = 1;
  state.contour_search.mutation_rate = 0.1;
  init_rect_stock(state.sheet);
  state.result = t_strategy_sheet{};
  state.second = t_strategy_sheet{};
  state.parts.clear();
  state.mutation_rate = 0.1;
  state.idle.store(true);
  state.stage_running = state.contour_running = state.edge_running = 0;
  state.copy_count = 0;
  state.no_improvement_limit = 1;
  state.progress = t_notification{};
  state.finished = t_notification{};
}

void destroy_strategy_state(t_strategy_state& state)
{
  free_strategy_sheet(state.result);
  free_strategy_sheet(state.second);
  state.block_search.best = t_block_candidate{};
  state.block_search.best_layout = t_block_layout{};
}

void set_strategy_callbacks(t_strategy_state& state, void* user_data, void (*progress)(void*), void (*finished)(void*))
{
  state.progress = {progress, user_data};
  state.finished = {finished, user_data};
}

void set_strategy_parameters(t_strategy_state& state, const t_cut_parameters& parameters)
{
  if (state.idle.load())
    state.parameters = parameters;
}

void set_strategy_level(t_strategy_state& state, std::int32_t level)
{
  if (state.idle.load())
    state.parameters.optimization_level = level <= 0 ? 1 : level;
}

void set_strategy_minimal_break_width(t_strategy_state& state, std::int32_t value)
{
  if (state.idle.load())
    state.parameters.minimal_break_width = std::max(value, 0);
}

void set_strategy_minimal_break_length(t_strategy_state& state, std::int32_t value)
{
  if (state.idle.load())
    state.parameters.minimal_break_length_2d = std::max(value, 0);
}

double set_strategy_mutation_rate(t_strategy_state& state, double rate)
{
  if (rate >= 0 && rate <= 1)
    state.mutation_rate = rate;
  return rate;
}

void set_strategy_no_improvement_limit(t_strategy_state& state, std::int32_t limit)
{
  state.no_improvement_limit = limit;
}

void set_strategy_sheet_length(t_strategy_state& state, std::int32_t length)
{
  state.sheet.length = length;
}

void set_strategy_sheet_width(t_strategy_state& state, std::int32_t width)
{
  if (state.idle.load())
    state.sheet.width = std::max(width, 0);
}

void set_strategy_trim_top(t_strategy_state& state, std::int32_t value)
{
  if (state.idle.load())
    state.sheet.trim.top = std::max(value, 0);
}

void set_strategy_trim_left(t_strategy_state& state, std::int32_t value)
{
  if (state.idle.load())
    state.sheet.trim.left = std::max(value, 0);
}

void set_strategy_trim_bottom(t_strategy_state& state, std::int32_t value)
{
  if (state.idle.load())
    state.sheet.trim.bottom = std::max(value, 0);
}

void set_strategy_trim_right(t_strategy_state& state, std::int32_t value)
{
  if (state.idle.load())
    state.sheet.trim.right = std::max(value, 0);
}

void set_strategy_part_count(t_strategy_state& state, std::int32_t n)
{
  if (!state.idle.load())
    return;
  state.parts.assign(n > 0 ? static_cast<std::size_t>(n) : 0U, t_rect_part{});
  for (std::size_t i = 0; i < state.parts.size(); ++i) {
    auto& part = state.parts[i];
    part.length = part.width = 0;
    part.allow_rotation = 0;
    part.rotated = 0;
    part.index = static_cast<std::int32_t>(i);
    part.id = -1;
    part.fit_count = 0;
  }
}

// Shrinks the list to the entries the driver filled; a larger count than
// the list holds is refused, so no entry past the end is ever read.
void set_strategy_part_count_only(t_strategy_state& state, std::int32_t n)
{
  if (n >= 0 && static_cast<std::size_t>(n) <= state.parts.size())
    state.parts.resize(static_cast<std::size_t>(n));
}

void set_strategy_part(t_strategy_state& state, std::int32_t i, std::int32_t length, std::int32_t width,
                       std::uint8_t allow_rotation, std::int64_t id, std::int32_t fit_count, std::uint8_t rotated)
{
  if (!state.idle.load() || i < 0 || i >= state.part_count())
    return;
  auto& part = state.parts[static_cast<std::size_t>(i)];
  part.length = length;
  part.width = width;
  part.allow_rotation = allow_rotation;
  part.id = id;
  part.fit_count = fit_count;
  part.rotated = rotated;
  part.index = i;
}

void stop_strategy(t_strategy_state& state)
{
  state.idle.store(true);
  stop_block_search(state.block_search);
  request_multi_stage_stop(state.stage_search);
  request_contour_stop(state.contour_search);
}

void reset_strategy_sheet(t_strategy_sheet& sheet)
{
  std::fill(sheet.per_part.begin(), sheet.per_part.end(), -1);
  sheet.covered_area = sheet.area_max1 = sheet.area_max2 = sheet.area_max3 = sheet.waste_surface = 0;
  sheet.pieces.clear();
  sheet.cuts.clear();
  sheet.wastes.clear();
  sheet.copy_pieces.clear();
  sheet.last_x = sheet.last_y = 0;
}

void free_strategy_sheet(t_strategy_sheet& sheet)
{
  const auto length = sheet.length, width = sheet.width;
  sheet = t_strategy_sheet{};
  sheet.length = length;
  sheet.width = width;
}

void mirror_sheet_x(t_strategy_sheet& sheet, std::int32_t length)
{
  auto flip = [length](auto& item) {
    const auto x1 = item.x1;
    item.x1 = length - item.x2;
    item.x2 = length - x1;
  };
  for (auto& waste : sheet.wastes)
    flip(waste);
  for (auto& piece : sheet.pieces)
    flip(piece);
  for (auto& cut : sheet.cuts) {
    flip(cut);
    if (layout_cut_is_vertical(cut)) {
      cut.x1 -= cut.thickness;
      cut.x2 -= cut.thickness;
    }
  }
}

void mirror_sheet_y(t_strategy_sheet& sheet, std::int32_t width)
{
  auto flip = [width](auto& item) {
    const auto y1 = item.y1;
    item.y1 = width - item.y2;
    item.y2 = width - y1;
  };
  for (auto& waste : sheet.wastes)
    flip(waste);
  for (auto& piece : sheet.pieces)
    flip(piece);
  for (auto& cut : sheet.cuts) {
    flip(cut);
    if (layout_cut_is_horizontal(cut)) {
      cut.y1 -= cut.thickness;
      cut.y2 -= cut.thickness;
    }
  }
}

namespace {

// Cuts along one line: horizontal cuts at one y, vertical ones at one x.
// Keys hold the direction (0 horizontal, 1 vertical) and the line.
using t_line_key = std::pair<int, std::int32_t>;

}  // namespace

// A cut lying inside a longer one on the same line is dropped; of cuts with
// the same ends the first is kept. Sorted along each line by start (longer
// first), a cut is covered when an earlier one reaches as far.
void remove_covered_cuts(t_strategy_sheet& sheet)
{
  const auto& cuts = sheet.cuts;
  const auto n = cuts.size();
  std::map<t_line_key, std::vector<std::size_t>> lines;
  for (std::size_t i = 0; i < n; ++i) {
    if (layout_cut_is_horizontal(cuts[i]))
      lines[{0, cuts[i].y1}].push_back(i);
    if (layout_cut_is_vertical(cuts[i]))
      lines[{1, cuts[i].x1}].push_back(i);
  }
  std::vector<char> marked(n, 0);
  for (auto& [key, members] : lines) {
    const bool vertical = key.first == 1;
    auto from = [&](std::size_t i) { return vertical ? cuts[i].y1 : cuts[i].x1; };
    auto to = [&](std::size_t i) { return vertical ? cuts[i].y2 : cuts[i].x2; };
    std::sort(members.begin(), members.end(), [&](std::size_t a, std::size_t b) {
      if (from(a) != from(b))
        return from(a) < from(b);
      if (to(a) != to(b))
        return to(a) > to(b);
      return a < b;
    });
    bool any = false;
    std::int32_t reach = 0;
    for (const auto i : members) {
      if (any && reach >= to(i))
        marked[i] = 1;
      if (!any || to(i) > reach)
        reach = to(i);
      any = true;
    }
  }
  std::vector<t_layout_cut> kept;
  for (std::size_t i = 0; i < n; ++i)
    if (!marked[i])
      kept.push_back(cuts[i]);
  sheet.cuts = std::move(kept);
}

namespace {

// The cuts not yet ordered, by the span they cross: horizontal cuts by
// their ends along x, vertical ones by their ends along y; each set sorted
// by position, then by list order.
class t_open_cuts {
public:
  explicit t_open_cuts(const std::vector<t_layout_cut>& cuts) : cuts_(cuts)
  {
    for (std::size_t i = 0; i < cuts.size(); ++i) {
      const auto& c = cuts[i];
      if (layout_cut_is_horizontal(c))
        spans_[{0, c.x1, c.x2}].insert({c.y1, i});
      if (layout_cut_is_vertical(c))
        spans_[{1, c.y1, c.y2}].insert({c.x1, i});
    }
  }
  // The first open cut of the direction spanning from..to at a position in
  // low..high; -1 when there is none.
  int first(int direction, std::int32_t from, std::int32_t to, std::int32_t low, std::int32_t high) const
  {
    const auto it = spans_.find({direction, from, to});
    if (it == spans_.end())
      return -1;
    const auto at = it->second.lower_bound({low, 0});
    return at != it->second.end() && at->first <= high ? static_cast<int>(at->second) : -1;
  }
  void take(std::size_t i)
  {
    const auto& c = cuts_[i];
    if (layout_cut_is_horizontal(c))
      spans_[{0, c.x1, c.x2}].erase({c.y1, i});
    if (layout_cut_is_vertical(c))
      spans_[{1, c.y1, c.y2}].erase({c.x1, i});
  }

private:
  const std::vector<t_layout_cut>& cuts_;
  std::map<std::tuple<int, std::int32_t, std::int32_t>, std::set<std::pair<std::int32_t, std::size_t>>> spans_;
};

// Orders the cuts inside a rectangle as a saw makes them: the nearest
// full-width horizontal cut first, unless a full-height vertical cut lies at
// the rectangle's far side or there is no horizontal one; each cut's near
// part is ordered before the cuts beyond it.
void order_inside(const std::vector<t_layout_cut>& cuts, t_open_cuts& open, std::vector<std::size_t>& order,
                  std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
  while (true) {
    const int h = open.first(0, x1, x2, y1, y2);
    const int v = open.first(1, y1, y2, x1, x2);
    const bool vertical_at_end = h >= 0 && open.first(1, y1, y2, x2, x2) >= 0;
    const bool take_vertical = (h < 0 || vertical_at_end) && v >= 0;
    const int chosen = take_vertical ? v : h;
    if (chosen < 0)
      return;
    const auto& c = cuts[static_cast<std::size_t>(chosen)];
    open.take(static_cast<std::size_t>(chosen));
    order.push_back(static_cast<std::size_t>(chosen));
    if (take_vertical) {
      order_inside(cuts, open, order, x1, y1, c.x1, y2);
      x1 = c.x1 + c.thickness;
    } else {
      order_inside(cuts, open, order, x1, y1, x2, c.y1);
      y1 = c.y1 + c.thickness;
    }
    if (x1 > x2 || y1 > y2)
      return;
  }
}

}  // namespace

bool order_cuts_for_guillotine(t_strategy_sheet& sheet, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                               std::int32_t y2)
{
  t_open_cuts open(sheet.cuts);
  std::vector<std::size_t> order;
  order_inside(sheet.cuts, open, order, x1, y1, x2, y2);
  if (order.size() != sheet.cuts.size())
    return false;
  std::vector<t_layout_cut> ordered;
  ordered.reserve(order.size());
  for (auto i : order)
    ordered.push_back(sheet.cuts[i]);
  sheet.cuts = std::move(ordered);
  return true;
}

void compute_copy_count(t_strategy_state& state)
{
  auto& sheet = state.result;
  const auto pieces = sheet.pieces.size();
  sheet.copy_pieces.clear();
  // An empty layout has exactly one copy: matching "all of no pieces" would
  // otherwise count copies for ever.
  if (pieces == 0) {
    state.copy_count = 1;
    return;
  }
  std::int32_t c = 1;
  std::vector<t_layout_piece> current(pieces);
  // Parts are only ever claimed here, so for each piece size the search
  // goes on where the last one of that size stopped.
  std::map<std::pair<std::int32_t, std::int32_t>, std::size_t> resume;
  bool complete = true;
  while (complete) {
    for (std::size_t j = 0; j < pieces; ++j) {
      const auto& piece = sheet.pieces[j];
      const auto& piece_part = state.parts[static_cast<std::size_t>(piece.part_index)];
      int found = -1, match = 0;
      auto& from = resume[{piece_part.length, piece_part.width}];
      for (std::size_t k = from; k < state.parts.size(); ++k) {
        if (sheet.per_part[k] != -1)
          continue;
        match = piece_matches_part(state.parts, static_cast<std::int32_t>(k), piece_part);
        if (match != 0) {
          found = static_cast<int>(k);
          break;
        }
      }
      from = found < 0 ? state.parts.size() : static_cast<std::size_t>(found) + 1;
      if (found < 0) {
        complete = false;
        break;
      }
      sheet.per_part[static_cast<std::size_t>(found)] = c;
      auto entry = piece;
      entry.part_index = found;
      entry.id = state.parts[static_cast<std::size_t>(found)].id;
      entry.rotated = match == 1 ? piece.rotated : static_cast<std::uint8_t>(piece.rotated ^ 1U);
      current[j] = entry;
    }
    if (complete) {
      sheet.copy_pieces.insert(sheet.copy_pieces.end(), current.begin(), current.end());
      ++c;
    }
  }
  for (auto& entry : sheet.per_part)
    if (entry == c)
      entry = -1;
  state.copy_count = c;
}

bool get_strategy_piece_of_copy(const t_strategy_state& state, std::int32_t j, std::int32_t c, t_layout_piece& piece)
{
  const auto& sheet = state.result;
  const auto pieces = static_cast<std::int32_t>(sheet.pieces.size());
  if (j < 0 || j >= pieces || c < 0 || c >= state.copy_count)
    return false;
  piece = sheet.pieces[static_cast<std::size_t>(j)];
  if (c > 0) {
    const auto& entry = sheet.copy_pieces[static_cast<std::size_t>((c - 1) * pieces + j)];
    piece.part_index = entry.part_index;
    piece.id = entry.id;
    piece.rotated = entry.rotated;
  }
  return true;
}

std::int32_t get_strategy_copy_number(const t_strategy_state& state, std::int32_t part)
{
  if (part < 0 || static_cast<std::size_t>(part) >= state.result.per_part.size())
    return -1;
  return state.result.per_part[static_cast<std::size_t>(part)];
}

namespace {

enum class t_strategy_kind { edge_to_edge, multi_stage };

// Adds a zero-thickness cut along the far edge when the outermost cut runs
// across the first-stage direction, so that cut levels count stages from the
// sheet edge; every other level moves down one stage.
void add_edge_stage_cut(t_strategy_sheet& sheet, std::int32_t L, std::int32_t W, int first_direction)
{
  for (const auto& cut : sheet.cuts) {
    const bool needs = first_direction == 0
                           ? (layout_cut_is_vertical(cut) && cut.y1 == 0 && cut.y2 == W && cut.x1 != L)
                           : (layout_cut_is_horizontal(cut) && cut.x1 == 0 && cut.x2 == L && cut.y1 != W);
    if (!needs)
      continue;
    for (auto& other : sheet.cuts)
      other.level += 1;
    t_layout_cut edge;
    if (first_direction == 0) {
      edge.x1 = 0;
      edge.y1 = W;
      edge.x2 = L;
      edge.y2 = W;
    } else {
      edge.x1 = L;
      edge.y1 = 0;
      edge.x2 = L;
      edge.y2 = W;
    }
    edge.thickness = 0;
    edge.level = 0;
    sheet.cuts.push_back(edge);
    return;
  }
}

// Empties the strategy sheet for the sheet being tried, and lists the parts
// that fit its whole area (whole: the sheet as one waste).
void start_strategy_sheet(t_strategy_state& state, t_layout_waste& whole, t_rect_part_list& list,
                          std::int32_t& capacity)
{
  const std::int32_t L = state.sheet.length, W = state.sheet.width;
  t_strategy_sheet& result = state.result;
  result = t_strategy_sheet{};
  result.length = L;
  result.width = W;
  result.part_count = state.part_count();
  result.per_part.assign(state.parts.size(), -1);
  set_layout_waste(whole, 0, 0, L, W);
  capacity = 0;
  build_fitting_part_list(state.parts, whole, list, capacity, state.sheet, state.parameters);
}

void run_strategy(t_strategy_state& state, int sort_type, t_divisor_table& divisors, t_strategy_kind kind)
{
  state.idle.store(false);
  if (kind == t_strategy_kind::edge_to_edge)
    state.edge_running = 1;
  else
    state.stage_running = 1;
  const std::int32_t L = state.sheet.length, W = state.sheet.width;
  auto& result = state.result;
  t_layout_waste whole;
  t_rect_part_list list;
  std::int32_t capacity = 0;
  start_strategy_sheet(state, whole, list, capacity);

  if (list.items.empty()) {
    result.wastes.push_back(whole);
  } else {
    // The searches keep margins only at the far edges; a near trim is moved
    // there and the layout mirrored back afterwards.
    t_rect_stock search_sheet = state.sheet;
    bool moved_top = false, moved_left = false;
    if (search_sheet.trim.bottom == 0 && search_sheet.trim.top > 0) {
      search_sheet.trim.bottom = search_sheet.trim.top;
      search_sheet.trim.top = 0;
      moved_top = true;
    }
    if (search_sheet.trim.right == 0 && search_sheet.trim.left > 0) {
      search_sheet.trim.right = search_sheet.trim.left;
      search_sheet.trim.left = 0;
      moved_left = true;
    }
    t_strategy_sheet work;
    work.length = L;
    work.width = W;
    work.part_count = list.count();
    if (kind == t_strategy_kind::edge_to_edge) {
      state.block_search.parameters = state.parameters;
      state.block_search.no_improvement_limit = state.no_improvement_limit;
      state.block_search.mutation_rate = state.mutation_rate;
      run_block_search(state.block_search, work, list.items, search_sheet, sort_type, capacity, divisors,
                       state.progress);
    } else {
      state.stage_search.parameters = state.parameters;
      state.stage_search.no_improvement_limit = state.no_improvement_limit;
      state.stage_search.mutation_rate = state.mutation_rate;
      multi_stage_search(state.stage_search, work, list.items, search_sheet, sort_type, capacity, divisors,
                         state.progress);
    }
    // Pieces name their entry in the state's part list from here on.
    for (auto& piece : work.pieces)
      piece.part_index = list.items[static_cast<std::size_t>(piece.part_index)].index;
    result.pieces = std::move(work.pieces);
    result.cuts = std::move(work.cuts);
    result.wastes = std::move(work.wastes);
    result.covered_area = work.covered_area;
    result.area_max1 = work.area_max1;
    result.area_max2 = work.area_max2;
    result.area_max3 = work.area_max3;
    result.waste_surface = work.waste_surface;
    result.last_x = work.last_x;
    result.last_y = work.last_y;
    for (std::size_t e = 0; e < list.items.size() && e < work.per_part.size(); ++e)
      if (work.per_part[e] == 0)
        result.per_part[static_cast<std::size_t>(list.items[e].index)] = 0;
    if (moved_top)
      mirror_sheet_y(result, W);
    if (moved_left)
      mirror_sheet_x(result, L);
    finish_strategy_cuts(result, state.sheet, state.parameters, kind == t_strategy_kind::edge_to_edge);
  }
  compute_copy_count(state);
  state.idle.store(true);
  state.finished.call();
  free_strategy_sheet(result);
  state.edge_running = 0;
  state.stage_running = 0;
}

}  // namespace

void finish_strategy_cuts(t_strategy_sheet& result, const t_rect_stock& sheet, const t_cut_parameters& parameters,
                          bool edge_to_edge)
{
  const std::int32_t L = sheet.length, W = sheet.width;
  drop_empty_wastes(result.wastes);
  remove_covered_cuts(result);
  if (edge_to_edge) {
    order_cuts_for_guillotine(result, 0, 0, L, W);
  } else if (sheet.trim.top == 0 && sheet.trim.left == 0) {
    const int direction = parameters.first_direction_multi_stages == 1 ? 1 : 0;
    if (parameters.cut_all_strips_first != 0) {
      order_cuts_strips_first(result.cuts, L, W, direction);
    } else {
      add_edge_stage_cut(result, L, W, direction);
      order_cuts_for_guillotine(result, 0, 0, L, W);
    }
  }
}

void run_edge_to_edge(t_strategy_state& state, int sort_type, t_divisor_table& divisors)
{
  run_strategy(state, sort_type, divisors, t_strategy_kind::edge_to_edge);
}

void run_multi_stage(t_strategy_state& state, int sort_type, t_divisor_table& divisors)
{
  run_strategy(state, sort_type, divisors, t_strategy_kind::multi_stage);
}

namespace {

void copy_contour_parameters(t_strategy_state& state)
{
  state.contour_search.parameters = state.parameters;
  state.contour_search.no_improvement_limit = state.no_improvement_limit;
  state.contour_search.mutation_rate = state.mutation_rate;
}

// Whether a new piece keeps the kerf from every piece already on the sheet
// and stays inside the sheet less its trims: the last word on a refill.
bool piece_is_clear(const t_strategy_state& state, const t_layout_piece& piece)
{
  const auto& sheet = state.sheet;
  if (piece.x1 < sheet.trim.left || piece.y1 < sheet.trim.top ||
      static_cast<std::int64_t>(piece.x2) > static_cast<std::int64_t>(sheet.length) - sheet.trim.right ||
      static_cast<std::int64_t>(piece.y2) > static_cast<std::int64_t>(sheet.width) - sheet.trim.bottom)
    return false;
  const std::int64_t kerf = std::max(state.parameters.cutter_thickness, 0);
  for (const auto& other : state.result.pieces) {
    const std::int64_t gap_x = std::max<std::int64_t>(static_cast<std::int64_t>(other.x1) - piece.x2,
                                                      static_cast<std::int64_t>(piece.x1) - other.x2);
    const std::int64_t gap_y = std::max<std::int64_t>(static_cast<std::int64_t>(other.y1) - piece.y2,
                                                      static_cast<std::int64_t>(piece.y1) - other.y2);
    const std::int64_t gap = std::max(gap_x, gap_y);
    if (gap < 0 || gap < kerf)
      return false;
  }
  return true;
}

}  // namespace

bool fill_contour_wastes(t_strategy_state& state, int variant, t_divisor_table& divisors)
{
  auto& result = state.result;
  bool changed = false;
  for (std::size_t i = 0; i < result.wastes.size(); ++i) {
    const t_layout_waste rect = result.wastes[i];
    const double room = static_cast<double>(rect_area(rect.length, rect.width));
    std::vector<t_rect_part> candidates;
    std::size_t j = 0;
    while (j < state.parts.size()) {
      const auto& part = state.parts[j];
      if (result.per_part[j] != -1) {
        ++j;
        continue;
      }
      int orientation = -1;
      if (part_fits_in_waste(part, rect, 0, state.sheet, state.parameters))
        orientation = 0;
      else if (part.allow_rotation != 0 && part_fits_in_waste(part, rect, 1, state.sheet, state.parameters))
        orientation = 1;
      if (orientation < 0) {
        ++j;
        continue;
      }
      double sum = 0;
      const double area = static_cast<double>(rect_area(part.length, part.width));
      std::size_t r = j;
      while (r < state.parts.size() && state.parts[r].length == part.length && state.parts[r].width == part.width &&
             state.parts[r].allow_rotation == part.allow_rotation) {
        if (result.per_part[r] == -1 && sum + area <= room) {
          sum += area;
          t_rect_part entry = state.parts[r];
          entry.index = static_cast<std::int32_t>(r);
          if (orientation == 1) {
            std::swap(entry.length, entry.width);
            entry.rotated = static_cast<std::uint8_t>(entry.rotated ^ 1U);
          }
          candidates.push_back(entry);
        }
        ++r;
      }
      j = r;
    }
    if (candidates.empty())
      continue;
    t_contour_candidate layout;
    copy_contour_parameters(state);
    search_contour_layout(state.contour_search, layout, candidates, rect, state.sheet, variant,
                          static_cast<std::int32_t>(candidates.size()), divisors, state.progress);
    if (layout.wastes.size() != 1 || (layout.wastes[0].length == rect.length && layout.wastes[0].width == rect.width))
      continue;
    bool clear = !layout.pieces.empty();
    for (const auto& piece : layout.pieces)
      clear = clear && piece_is_clear(state, piece);
    if (!clear)
      continue;
    result.covered_area += layout.placed_area;
    for (auto piece : layout.pieces) {
      piece.part_index = candidates[static_cast<std::size_t>(piece.part_index)].index;
      result.per_part[static_cast<std::size_t>(piece.part_index)] = 0;
      result.pieces.push_back(piece);
    }
    result.wastes.push_back(layout.wastes[0]);
    result.wastes.erase(result.wastes.begin() + static_cast<std::ptrdiff_t>(i));
    changed = true;
  }
  return changed;
}

void run_contour(t_strategy_state& state, int sort_type, t_divisor_table& divisors)
{
  state.idle.store(false);
  state.contour_running = 1;
  auto& result = state.result;
  t_layout_waste whole;
  t_rect_part_list list;
  std::int32_t capacity = 0;
  start_strategy_sheet(state, whole, list, capacity);
  if (list.items.empty()) {
    result.wastes.push_back(whole);
  } else {
    t_contour_candidate layout;
    copy_contour_parameters(state);
    search_contour_layout(state.contour_search, layout, list.items, whole, state.sheet, sort_type, capacity, divisors,
                          state.progress);
    for (auto piece : layout.pieces) {
      piece.part_index = list.items[static_cast<std::size_t>(piece.part_index)].index;
      result.per_part[static_cast<std::size_t>(piece.part_index)] = 0;
      result.pieces.push_back(piece);
    }
    result.wastes = layout.wastes;
    result.covered_area = layout.placed_area;
    result.last_x = layout.used_length;
    result.last_y = layout.used_width;
    while (fill_contour_wastes(state, sort_type, divisors)) {
    }
  }
  drop_empty_wastes(result.wastes);
  double total = 0;
  waste_statistics(result.wastes, total, result.area_max1, result.area_max2, result.area_max3);
  result.waste_surface = total;
  compute_copy_count(state);
  state.idle.store(true);
  state.finished.call();
  free_strategy_sheet(result);
  state.contour_running = 0;
}
