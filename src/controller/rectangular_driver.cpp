// Rectangular driver: each material's rectangular parts and sheets go to the
// rectangular optimiser in integer units; the sheets it reports become sheet
// results. A material with any true shape in use is left to the nesting.
#include "controller/run_controller.h"

#include "project/bar_angles.h"
#include "project/integer_scale.h"
#include "engines/rectangular/rectangular_optimizer.h"
#include "foundation/compare.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

int to_engine_int(const t_fraction& value, double scale)
{
  const std::int64_t v = to_scaled_integer(value.to_double(), scale);
  return static_cast<int>(
      std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The engine's integers of one result sheet as project values: lengths at the
// group's scale, areas at its square, positions moved past the sheet's left
// and top trims (the engine saw the sheet without them).
struct t_sheet_reader {
  std::int32_t digits;
  bool fractional;  // the project writes true fractions
  t_fraction left, top;

  t_fraction value(std::int64_t v) const { return scaled_integer_to_fraction(v, digits, fractional); }
  t_fraction area(std::int64_t v) const { return scaled_integer_to_fraction(v, 2 * digits, fractional); }
  t_fraction at_x(int x) const
  {
    t_fraction f = value(x);
    f.add(left);
    return f;
  }
  t_fraction at_y(int y) const
  {
    t_fraction f = value(y);
    f.add(top);
    return f;
  }
};

std::int64_t rectangle_area(int x1, int y1, int x2, int y2)
{
  return (static_cast<std::int64_t>(x2) - x1) * (static_cast<std::int64_t>(y2) - y1);
}

// The board of a result sheet: the stock entry it was cut from, with the
// size the engine used plus the trims it did not see. Returns the engine's
// price of the sheet.
double read_board(const t_rectangular_optimizer& o, int engine_stock, const t_stock& entry, bool all_trims_first,
                  const t_sheet_reader& read, t_board& board)
{
  int length = 0, width = 0, tt = 0, tl = 0, tb = 0, tr = 0, priority = 0;
  std::int64_t id = 0;
  std::uint8_t grain = 0;
  double price = 0.0;
  get_rect_stock(o, engine_stock, length, width, tt, tl, tb, tr, id, priority, grain, price);
  board.id = entry.id;
  board.priority = priority;
  board.grain = entry.grain;
  board.length = read.value(length);
  board.width = read.value(width);
  board.trim = entry.trim;
  board.sheet_price = entry.price;
  board.label = entry.label;
  board.width.add(entry.trim.top_thick);
  board.length.add(entry.trim.left_thick);
  if (all_trims_first) {
    board.width.add(entry.trim.bottom_thick);
    board.length.add(entry.trim.right_thick);
  }
  board.bottom_corner.x = board.length;
  board.bottom_corner.y = board.width;
  return price;
}

// Sizes `list` to the count the engine gives for result sheet k (pieces,
// wastes or cuts, by `get_count`) and returns that count.
template <class T, class CountGetter>
int size_to_engine_count(std::vector<T>& list, CountGetter get_count, const t_rectangular_optimizer& o, int k)
{
  int count = 0, stock_index = 0;
  std::int64_t stock_id = 0;
  get_count(o, k, count, stock_index, stock_id);
  list.resize(static_cast<std::size_t>(std::max(count, 0)));
  return count;
}

// The pieces of result sheet k, each with the labels, bands and grinding of
// its part (turned with the piece). Returns the area they cover, in engine
// units.
std::int64_t read_pieces(const t_rectangular_optimizer& o, int k, const t_sheet_reader& read, const t_parts_list& parts,
                         std::vector<t_placed_piece>& pieces)
{
  const int count = size_to_engine_count(pieces, get_rect_sheet_piece_count, o, k);
  int stock_index = 0;
  std::int64_t stock_id = 0;
  std::int64_t covered = 0;
  for (int j = 0; j < count; ++j) {
    t_placed_piece& piece = pieces[static_cast<std::size_t>(j)];
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0, part_index = 0;
    std::uint8_t rotated = 0;
    std::int64_t part_id = -1;
    get_rect_sheet_piece(o, k, j, x1, y1, x2, y2, rotated, stock_index, part_index, stock_id, part_id);
    piece.top_corner = {read.at_x(x1), read.at_y(y1)};
    piece.bottom_corner = {read.at_x(x2), read.at_y(y2)};
    piece.length = read.value(static_cast<std::int64_t>(x2) - x1);
    piece.width = read.value(static_cast<std::int64_t>(y2) - y1);
    piece.rotated = rotated;
    covered += rectangle_area(x1, y1, x2, y2);
    if (part_id >= 0 && part_id < parts.size()) {
      const t_part& part = parts.parts[static_cast<std::size_t>(part_id)];
      piece.row_index = static_cast<std::int32_t>(part_id);
      piece.label = part.label;
      piece.customer = part.customer;
      piece.color = part.color;
      piece.allow_rotation = part.allow_rotation;
      piece.grain = part.grain;
      piece.edge_band = part.edge_band;
      piece.edge_band.set_rotated(rotated != 0);
      piece.grinding = part.grinding;
      piece.grinding.set_rotated(rotated != 0);
    }
  }
  return covered;
}

// The wastes of result sheet k. Returns the area of those below the minimal
// useful size in either direction (garbage), in engine units.
std::int64_t read_wastes(const t_rectangular_optimizer& o, int k, const t_sheet_reader& read, double minimal,
                         std::vector<t_waste>& wastes)
{
  const int count = size_to_engine_count(wastes, get_rect_sheet_waste_count, o, k);
  int stock_index = 0;
  std::int64_t stock_id = 0;
  std::int64_t garbage = 0;
  for (int j = 0; j < count; ++j) {
    t_waste& waste = wastes[static_cast<std::size_t>(j)];
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    get_rect_sheet_waste(o, k, j, x1, y1, x2, y2, stock_index, stock_id);
    waste.top_corner = {read.at_x(x1), read.at_y(y1)};
    waste.bottom_corner = {read.at_x(x2), read.at_y(y2)};
    waste.width = read.value(static_cast<std::int64_t>(y2) - y1);
    waste.length = read.value(static_cast<std::int64_t>(x2) - x1);
    if (waste.width.is_less_than_double(minimal) || waste.length.is_less_than_double(minimal))
      garbage += rectangle_area(x1, y1, x2, y2);
  }
  return garbage;
}

void read_cuts(const t_rectangular_optimizer& o, int k, const t_sheet_reader& read, std::vector<t_cut>& cuts)
{
  const int count = size_to_engine_count(cuts, get_rect_sheet_cut_count, o, k);
  int stock_index = 0;
  std::int64_t stock_id = 0;
  for (int j = 0; j < count; ++j) {
    t_cut& cut = cuts[static_cast<std::size_t>(j)];
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0, thickness = 0, level = 0;
    get_rect_sheet_cut(o, k, j, x1, y1, x2, y2, thickness, level, stock_index, stock_id);
    cut.top_x = read.at_x(x1);
    cut.top_y = read.at_y(y1);
    cut.bottom_x = read.at_x(x2);
    cut.bottom_y = read.at_y(y2);
    cut.thickness = read.value(thickness);
    cut.level = level;
  }
}

// Threads beyond the processors that run them only take turns; the layouts
// do not depend on the count.
int usable_threads(int wanted)
{
  long processors = ::sysconf(_SC_NPROCESSORS_ONLN);
  if (processors < 1)
    processors = 2;
  return static_cast<int>(std::clamp<long>(wanted, 1, processors));
}

// What decides between two layouts of one material: more pieces placed,
// then fewer sheets, then a shorter least-used sheet (the one the last
// pieces went to), measured along the sheet's length from its origin.
struct t_layout_figures {
  std::int64_t placed = 0;
  std::int64_t sheets = 0;
  double shortest_used_length = 0;

  bool better_than(const t_layout_figures& other) const
  {
    if (placed != other.placed)
      return placed > other.placed;
    if (sheets != other.sheets)
      return sheets < other.sheets;
    return shortest_used_length < other.shortest_used_length - 1e-6;
  }
};

double used_length(const t_sheet_result& sheet)
{
  double length = 0;
  for (const t_placed_piece& piece : sheet.pieces)
    length = std::max(length, piece.bottom_corner.x.to_double());
  return length;
}

double used_length(const t_shaped_sheet_result& sheet)
{
  double length = 0;
  for (const t_shaped_piece& piece : sheet.pieces)
    if (const t_bounds* box = piece.main_shape.bounds())
      length = std::max(length, box->max_x);
  return length;
}

template <class T>
t_layout_figures figures_of(const t_result_list<T>& sheets, std::int64_t placed)
{
  t_layout_figures figures;
  figures.placed = placed;
  bool first = true;
  for (const T& sheet : sheets) {
    figures.sheets += sheet.quantity;
    const double length = used_length(sheet);
    figures.shortest_used_length = first ? length : std::min(figures.shortest_used_length, length);
    first = false;
  }
  return figures;
}

}  // namespace

bool t_run_controller::nesting_may_replace(const t_group& group) const
{
  const t_rectangular_parameters& p = technical_parameters.rectangular;
  if (p.which_optimization_engine < 0 || p.which_optimization_engine > 2)
    return false;
  for (const t_group_part& entry : group.parts) {
    const t_part& part = *entry.part;
    if (!part.has_outer_shape())
      return false;
    // The nesting cuts the contour as drawn; a part that the sheet road
    // would cut to another size (bands taken off, grinding added) is not the
    // same job there.
    t_fraction length, width;
    rectangular_cutting_size(part, p, length, width);
    if (!nearly_equal(length.to_double(), part.length.to_double(), 1e-6) ||
        !nearly_equal(width.to_double(), part.width.to_double(), 1e-6))
      return false;
  }
  return true;
}

std::int64_t t_run_controller::run_rectangular_or_nesting(const t_group& group)
{
  // Each road's layout is made in an emptied list, so that it can be
  // measured alone and dropped whole when the other road wins.
  const std::uint8_t grouped_before = sheet_results_grouped;
  t_sheet_result_list road_sheets;
  {
    auto earlier = sheet_results.take_all();
    fill_rectangular_job(group);
    for (auto& record : sheet_results.take_all())
      road_sheets.append(std::move(record));
    for (auto& record : earlier)
      sheet_results.append(std::move(record));
  }
  const std::int64_t rectangular_placed = rectangular_placed_count;
  const auto keep_rectangular = [&] {
    for (auto& record : road_sheets.take_all())
      add_or_merge_sheet(std::move(record));
    return rectangular_placed;
  };
  if (stop_wanted())
    return keep_rectangular();

  t_shaped_sheet_result_list road_shaped;
  {
    auto earlier = shaped_sheet_results.take_all();
    nesting_placed_count = 0;
    set_nesting_parameters();
    fill_nesting_job(group);
    for (auto& record : shaped_sheet_results.take_all())
      road_shaped.append(std::move(record));
    for (auto& record : earlier)
      shaped_sheet_results.append(std::move(record));
  }
  const std::int64_t nested = nesting_placed_count;
  if (!figures_of(road_shaped, nested).better_than(figures_of(road_sheets, rectangular_placed)))
    return keep_rectangular();
  for (auto& record : road_shaped.take_all())
    shaped_sheet_results.append(std::move(record));
  sheet_results_grouped = grouped_before;
  nesting_kept_ = true;
  return nested;
}

t_solution_totals t_run_controller::optimize_rectangular(const t_run_progress& progress_function)
{
  t_solution_totals result{};
  rectangular_digits = 0;
  rectangular_scale = 1.0;
  progress_callback_ = progress_function;
  sheet_results_grouped = 0;
  nesting_kept_ = false;
  std::vector<const t_wide_string*> handled;
  for (int i = 0; i < parts.size(); ++i) {
    progress();
    if (stop_wanted()) {
      raise_status(result, t_run_status::stopped);
      break;
    }
    rectangular_placed_count = 0;
    const t_wide_string& material = parts.parts[static_cast<std::size_t>(i)].material;
    if (std::any_of(handled.begin(), handled.end(),
                    [&](const t_wide_string* m) { return wide_strings_equal(*m, material); }))
      continue;
    handled.push_back(&material);
    if (parts.has_used_true_shape_of_material(material) || stock.has_used_true_shape_of_material(material))
      continue;

    t_group group =
        collect_group([&](const t_part& p) { return wide_strings_equal(p.material, material) && p.is_rectangular(); },
                      [&](const t_stock& s) { return wide_strings_equal(s.material, material) && s.is_rectangular(); });
    run_material_group(result, group, material, 2, &rectangular_scale, &rectangular_digits, [&]() -> std::int64_t {
      set_rectangular_parameters(rectangular_scale);
      if (nesting_may_replace(group))
        return run_rectangular_or_nesting(group);
      fill_rectangular_job(group);
      return rectangular_placed_count;
    });
  }
  // Nested layouts kept in place of sheet layouts are summed up with the
  // nesting's own, also when a stop leaves the nesting driver unrun.
  if (nesting_kept_)
    summarize_true_shape_results();
  summarize_rectangular_results();
  summarize_edge_band_usage();
  progress();
  return result;
}

void t_run_controller::set_rectangular_parameters(double s)
{
  const t_rectangular_parameters& p = technical_parameters.rectangular;
  t_rectangular_optimizer& o = *rectangular_optimizer_;
  set_rect_cutter_thickness(o, to_engine_int(p.cutter_thickness, s));
  set_rect_minimal_break_width(o, to_engine_int(p.minimal_break_width, s));
  set_rect_minimal_break_length(o, to_engine_int(p.minimal_break_length_2d, s));
  set_rect_optimization_level(o, p.optimization_level);
  set_rect_random_seed(o, p.random_seed);
  set_rect_cut_all_strips_first(o, p.cut_all_strips_first);
  set_rect_first_direction_multi_stages(o, p.first_direction_multi_stages);
  set_rect_single_piece_strips(o, p.single_piece_strips);
  set_rect_waste_type(o, p.waste_type);
  set_rect_only_same_size_in_strip(o, p.only_pieces_of_the_same_size_in_a_strip);
  set_rect_number_of_stages(o, p.number_of_stages);
  set_rect_size_tolerance(o, to_engine_int(p.size_tolerance, s));
  set_rect_maximal_cut_length(o, to_engine_int(p.maximal_cut_length, s));
  set_rect_minimal_useful_size(o, to_engine_int(p.minimal_useful_size, s));
  set_rect_thread_count(o, usable_threads(p.num_threads));
}

int t_run_controller::rectangular_thread_count() const
{
  int threads = 0;
  get_rect_thread_count(*rectangular_optimizer_, threads);
  return threads;
}

void t_run_controller::fill_rectangular_job(const t_group& group)
{
  if (group.demanded == 0 || group.stock_units == 0)
    return;
  const double s = rectangular_scale;
  const t_rectangular_parameters& p = technical_parameters.rectangular;
  t_rectangular_optimizer& o = *rectangular_optimizer_;
  set_rect_part_count(o, static_cast<int>(group.demanded));
  int index = 0;
  for (const t_group_part& entry : group.parts) {
    const t_part& part = *entry.part;
    t_fraction length, width;
    rectangular_cutting_size(part, p, length, width);
    const int l = to_engine_int(length, s);
    const int w = to_engine_int(width, s);
    for (std::int32_t k = 0; k < part.quantity; ++k, ++index) {
      // Each part by its own rule: its rotation permission when it has
      // one, otherwise its grain.
      if (part.allow_rotation == 255)
        set_rect_part_with_grain(o, index, l, w, part.grain, entry.position);
      else
        set_rect_part_with_rotation(o, index, l, w, part.allow_rotation, entry.position);
    }
  }
  set_rect_stock_count(o, static_cast<int>(group.stock_units));
  index = 0;
  const bool all_trims_first = p.trim_everything_from_beginning != 0;
  for (const t_group_stock& entry : group.stock) {
    const t_stock& sheet = *entry.stock;
    t_fraction length = sheet.length;
    t_fraction width = sheet.width;
    length.subtract(sheet.trim.left_thick);
    width.subtract(sheet.trim.top_thick);
    int bottom = 0, right = 0;
    if (all_trims_first) {
      length.subtract(sheet.trim.right_thick);
      width.subtract(sheet.trim.bottom_thick);
    } else {
      bottom = to_engine_int(sheet.trim.bottom_thick, s);
      right = to_engine_int(sheet.trim.right_thick, s);
    }
    const int l = to_engine_int(length, s);
    const int w = to_engine_int(width, s);
    for (std::int32_t k = 0; k < entry.units; ++k, ++index)
      set_rect_stock(o, index, l, w, 0, 0, bottom, right, sheet.price, entry.position, sheet.priority, sheet.grain);
  }
  switch (p.which_optimization_engine) {
  case 0: run_rect_edge_to_edge(o); break;
  case 1: run_rect_contour(o); break;
  case 2: run_rect_multi_stage(o); break;
  default:
    // No other strategy is available: the group stays unplaced and the
    // driver reports it.
    break;
  }
}

void t_run_controller::on_rect_progress(void* user_data)
{
  auto* self = static_cast<t_run_controller*>(user_data);
  self->progress();
  if (self->stop_wanted())
    set_rect_idle(*self->rectangular_optimizer_);
}

void t_run_controller::on_rect_solution(void* user_data)
{
  static_cast<t_run_controller*>(user_data)->convert_rect_solution();
}

void t_run_controller::convert_rect_solution()
{
  const t_rectangular_optimizer& o = *rectangular_optimizer_;
  const t_rectangular_parameters& p = technical_parameters.rectangular;
  get_rect_result_sheet_count(o, rectangular_sheet_count);
  get_rect_placed_part_count(o, rectangular_placed_count);
  for (int k = 0; k < rectangular_sheet_count; ++k) {
    int e = -1;
    std::int64_t q = -1;
    get_rect_sheet_stock(o, k, e, q);
    if (q < 0 || q >= stock.size())
      continue;
    const t_stock& entry = stock.stock[static_cast<std::size_t>(q)];
    const t_sheet_reader read{rectangular_digits, fraction_value_index != -100, entry.trim.left_thick,
                              entry.trim.top_thick};
    auto result = std::make_unique<t_sheet_result>();
    t_sheet_result& r = *result;
    r.quantity = 1;
    const double price = read_board(o, e, entry, p.trim_everything_from_beginning != 0, read, r.board);
    r.board.material = current_material_;

    int stock_index = 0;
    std::int64_t stock_id = 0;
    double waste_area = 0.0, cut_length = 0.0;
    get_rect_sheet_waste_area(o, k, waste_area, stock_index, stock_id);
    get_rect_sheet_cut_length(o, k, cut_length, stock_index, stock_id);
    r.waste_surface = read.area(std::llround(waste_area));
    r.cut_length = read.value(std::llround(cut_length));

    r.area_covered = read.area(read_pieces(o, k, read, parts, r.pieces));
    r.solution_cost = used_share_cost(price, technical_parameters.price_per_what, r.area_covered.to_double(),
                                      r.board.length.to_double() * r.board.width.to_double());
    r.garbage_waste = read.area(read_wastes(o, k, read, p.minimal_useful_size.to_double(), r.wastes));
    read_cuts(o, k, read, r.cuts);
    add_or_merge_sheet(std::move(result));
  }
}
