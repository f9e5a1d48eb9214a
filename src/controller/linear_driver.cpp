// Linear driver: linear parts go to the bar optimiser in groups of one
// material and one exact profile width; the bars it reports become bar
// results.
#include "controller/run_controller.h"

#include "project/bar_angles.h"
#include "project/integer_scale.h"
#include "engines/linear/bar_optimizer.h"
#include "foundation/compare.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Rounds to the engine's integer unit and clamps to 32 bits, so a value too big ends at the limit
// instead of wrapping to a negative one. With scale 10, 12.5 becomes 125; with scale 1000, 3000000
// would be 3000000000 and becomes 2147483647.
std::int32_t to_engine(const t_fraction& value, double scale)
{
  const std::int64_t v = to_scaled_integer(value.to_double(), scale);
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// The length the engine cuts, not the one reported: a part of 600 with grinding 2 and 1 goes in as
// 603, while convert_bar_solution writes 600 as the piece's length.
t_fraction grinding_length(const t_part& part, const t_linear_parameters& parameters)
{
  t_fraction length = part.length;
  if (parameters.add_grinding_thickness_to_part_size) {
    length.add(part.grinding.left_thick);
    length.add(part.grinding.right_thick);
  }
  return length;
}

}  // namespace

// Has to run for each group before fill_linear_job starts the engine, because blade width and
// waste limits are converted with that group's scale and must share the unit of the lengths.
void t_run_controller::set_linear_parameters(double scale)
{
  const t_linear_parameters& p = technical_parameters.linear;
  t_bar_optimizer& e = *bar_optimizer_;
  set_BladeWidth(e, to_engine(p.cutter_thickness, scale));
  set_OptimizationLevel(e, p.optimization_level);
  set_RandomSeed(e, p.random_seed);
  set_MinReusedWaste(e, to_engine(p.waste_greater_equal_to, scale));
  set_MaxGarbageWaste(e, to_engine(p.waste_less_equal_to, scale));
  set_MaxPiecesPerBar(e, p.max_pieces_per_bar);
  set_OptimizationType(e, p.optimization_type);
  // Without the global setting the rotation flags are not touched here.
  if (p.use_global_rotation_for_all_materials) {
    set_OxRotationAllowed(e, p.ox_rotation_allowed);
    set_OyRotationAllowed(e, p.oy_rotation_allowed);
    set_OzRotationAllowed(e, p.oz_rotation_allowed);
  }
}

// Hands the engine one entry per single piece and per single bar, then runs it. The identifiers
// given here are positions in the parts and stock lists, which convert_bar_solution uses to find
// the rows again.
void t_run_controller::fill_linear_job(const t_group& group)
{
  // Nothing to cut or nothing to cut from: the engine is not started and linear_placed_count stays
  // 0. This also guards the front() below against an empty group.
  if (group.demanded == 0 || group.stock_units == 0)
    return;
  const double s = linear_scale;
  const t_linear_parameters& p = technical_parameters.linear;
  t_bar_optimizer& e = *bar_optimizer_;
  set_Width(e, to_engine(group.parts.front().part->width, s));

  // The count must equal the sum of the quantities looped over below. The index runs on across
  // parts: quantities 3 and 2 fill 0 to 2 and then 3 to 4.
  set_NumberOfDemandPieces(e, static_cast<int>(group.demanded));
  int index = 0;
  for (const t_group_part& entry : group.parts) {
    const t_part& part = *entry.part;
    const std::int32_t length = to_engine(grinding_length(part, p), s);
    for (std::int32_t k = 0; k < part.quantity; ++k, ++index)
      // Every argument by its meaning: length, both end angles, no value,
      // no group key, and the part's position as the piece's identifier.
      SetDemandPiece3(e, index, length, part.angle_1, part.angle_2, 0.0, 0, static_cast<std::uint64_t>(entry.position));
  }

  set_NumberOfRepositoryPieces(e, static_cast<int>(group.stock_units));
  index = 0;
  for (const t_group_stock& entry : group.stock) {
    const t_stock& bar = *entry.stock;
    // The engine sees only the length between the trims: a bar of 3000 with trims 10 and 5 goes in
    // as 2985. convert_bar_solution adds the trims back.
    t_fraction usable = bar.length;
    usable.subtract(bar.trim.left_thick);
    usable.subtract(bar.trim.right_thick);
    const std::int32_t length = to_engine(usable, s);
    for (std::int32_t k = 0; k < entry.units; ++k, ++index)
      // Length, price, priority, then the entry's position as identifier.
      SetRepositoryPiece2(e, index, length, bar.price, bar.priority, static_cast<std::uint64_t>(entry.position));
  }
  optimize_bars(e);
}

void t_run_controller::on_bar_progress(void* user_data)
{
  auto* self = static_cast<t_run_controller*>(user_data);
  // Stopping is only a request to the engine; progress is still reported afterwards.
  if (self->stop_wanted())
    stop_bar_optimizer(*self->bar_optimizer_);
  self->progress();
}

void t_run_controller::on_bar_solution(void* user_data)
{
  static_cast<t_run_controller*>(user_data)->convert_bar_solution();
}

// Turns the engine's current solution into bar results, one per bar with quantity 1, and merges
// them into those already there. Lengths come back in engine units and are divided by
// linear_scale, so the scale must still be the one the job was filled with.
void t_run_controller::convert_bar_solution()
{
  t_bar_optimizer& e = *bar_optimizer_;
  const double s = linear_scale;
  const bool fractional = fraction_value_index != -100;
  const int keep_digits = technical_parameters.rectangular.max_digits_after_comma;
  int bars = 0;
  get_bar_count(e, bars);
  get_bar_placed_piece_count(e, linear_placed_count);
  linear_bar_count = bars;
  // Results of earlier groups are indexed too, so add_or_merge_bar gets them along with the new
  // bars.
  t_bar_index index;
  for (t_bar_result& existing : bar_results)
    index[existing.pattern_key()].push_back(&existing);
  for (int i = 0; i < bars; ++i) {
    int repository_index = -1;
    std::uint64_t repository_id = 0;
    get_bar_stock(e, i, repository_index, repository_id);
    // Checked before the identifier is used as an index; a bar that matches no stock row is left
    // out of the results.
    if (repository_id >= static_cast<std::uint64_t>(stock.size()))
      continue;
    const int q = static_cast<int>(repository_id);
    const t_stock& entry = stock.stock[q];

    auto result = std::make_unique<t_bar_result>();
    t_bar_result& b = *result;
    b.quantity = 1;
    b.stock_index = q;
    b.id = entry.id;
    std::int32_t engine_length = 0, priority = 0;
    std::uint64_t id = 0;
    get_repository_piece(e, repository_index, engine_length, b.bar_price, priority, id);
    b.width = entry.width;
    b.label = entry.label;
    b.priority = entry.priority;
    b.material = current_material_;
    b.length.set_double(scaled_integer_to_decimal(engine_length, linear_digits));
    b.trim.left_thick = entry.trim.left_thick;
    b.trim.right_thick = entry.trim.right_thick;
    // The engine's length lacks the trims, so both are added to get the full bar again, 2985 back
    // to 3000.
    b.length.add(entry.trim.right_thick);
    b.length.add(entry.trim.left_thick);

    int count = 0;
    get_bar_piece_count(e, i, count, repository_index, repository_id);
    b.pieces.resize(static_cast<std::size_t>(std::max(count, 0)));
    // These hold the engine's lengths, grinding included, whereas piece.length is the part's own.
    // The gaps in order_bar_pieces come out right only with the engine's lengths.
    std::vector<double> starts(b.pieces.size(), 0.0);
    std::vector<double> lengths(b.pieces.size(), 0.0);
    for (int j = 0; j < count; ++j) {
      t_bar_piece& piece = b.pieces[static_cast<std::size_t>(j)];
      int demand_index = -1;
      std::uint64_t demand_id = 0;
      get_bar_piece(e, i, j, repository_index, demand_index, piece.rotated_ox, piece.rotated_oy, piece.rotated_oz,
                    repository_id, demand_id);
      double start = 0.0, end = 0.0;
      get_bar_piece_position(e, i, j, start, end);
      starts[static_cast<std::size_t>(j)] = start / s;
      std::int32_t length = 0;
      double a1 = 90.0, a2 = 90.0;
      std::uint64_t unused_id = 0;
      get_demand_piece(e, demand_index, length, a1, a2, unused_id);
      lengths[static_cast<std::size_t>(j)] = length / s;
      piece.original_a1 = a1;
      piece.original_a2 = a2;
      // The angles as entered are kept beside the turned ones, which describe the piece as it lies
      // in the bar and decide what order_bar_pieces may swap.
      const t_end_angles turned = turned_end_angles(a1, a2, piece.rotated_ox, piece.rotated_oy, piece.rotated_oz);
      piece.a1 = turned.a1;
      piece.a2 = turned.a2;
      if (demand_id < static_cast<std::uint64_t>(parts.size())) {
        t_part& part = parts.parts[static_cast<std::size_t>(demand_id)];
        piece.part_index = static_cast<std::int32_t>(demand_id);
        piece.id = part.id;
        piece.length = part.length;
        piece.customer = part.customer;
        piece.label = part.label;
        piece.color = part.color;
        part.utilized_in_optimization = 1;
      }
      b.utilized_length.add(piece.length);
    }
    // Comes before the merge, so add_or_merge_bar sees the pieces in their final order.
    order_bar_pieces(b, starts, lengths);

    // Needs the full length with trims and the finished sum of piece lengths, so it cannot move
    // further up.
    b.solution_cost = used_share_cost(b.bar_price, technical_parameters.price_per_what, b.utilized_length.to_double(),
                                      b.length.to_double());
    double engine_waste = 0.0;
    get_bar_waste(e, i, engine_waste, repository_index, repository_id);
    b.waste = linear_waste_value(engine_waste, fractional, keep_digits);
    // A waste exactly as long as the minimal useful size does not count as garbage.
    if (b.waste.is_less(technical_parameters.linear.minimal_useful_size))
      b.garbage_waste = b.waste;
    add_or_merge_bar(std::move(result), index);
  }
}

t_fraction t_run_controller::linear_waste_value(double engine_waste, bool fractional, int keep_digits) const
{
  t_fraction waste;
  const double s = linear_scale;
  // With scale 10 and one digit, a waste of 125 is 12.5. In a fraction project with index 2 the
  // grid is 8, and if 12.5 fits it the result is 12 1/2. Otherwise it stays decimal: 12345 with
  // three digits, one kept, gives 12.3.
  const bool whole_units = nearly_equal(engine_waste, std::round(engine_waste), 1e-6);
  if (fractional && whole_units) {
    t_fraction probe;
    probe.set_double(engine_waste / s);
    // The clamp keeps the shift within an int: the grid runs from 2 to 2097152.
    const int grid = 1 << (std::clamp(technical_parameters.round_to_fractional_index, 0, 20) + 1);
    if (probe.fits_fraction_grid(grid, s))
      return scaled_integer_to_fraction(std::llround(engine_waste), linear_digits, true);
  }
  // Rounded from the engine's integer, never cut through a 32-bit integer.
  if (whole_units)
    waste.set_double(scaled_integer_to_decimal(std::llround(engine_waste), linear_digits, keep_digits));
  else
    waste.set_double(round_to_decimals(keep_digits, engine_waste / s));
  return waste;
}

// Among pieces with equal end angles the longer one goes first, and equally
// long pieces of other labels and customers change places. Only pieces with
// equal angles move, so the length each position adds for its cuts stays the
// same; the start positions are laid out again from those gaps, which keeps
// the pieces inside the bar and apart.
void order_bar_pieces(t_bar_result& bar, const std::vector<double>& starts, std::vector<double> lengths)
{
  const std::size_t n = bar.pieces.size();
  // A gap is the space before a piece. Starts 5 and 610 with lengths 600 and 700 give gaps 5 and
  // 5; after the swap the starts are 5 and 710, and the last piece still ends at 1310.
  std::vector<double> gaps(n, 0.0);
  for (std::size_t k = 0; k < n; ++k)
    gaps[k] = k == 0 ? starts[0] : starts[k] - (starts[k - 1] + lengths[k - 1]);
  for (std::size_t j = 0; j < n; ++j) {
    for (std::size_t k = j + 1; k < n; ++k) {
      t_bar_piece& a = bar.pieces[j];
      t_bar_piece& b = bar.pieces[k];
      if (!nearly_equal(a.a1, b.a1, 1e-6) || !nearly_equal(a.a2, b.a2, 1e-6))
        continue;
      const int order = compare_with_tolerance(a.length.to_double(), b.length.to_double(), 1e-6);
      const bool swap = order < 0 || (order == 0 && !wide_strings_equal(a.label, b.label) &&
                                      !wide_strings_equal(a.customer, b.customer));
      if (swap) {
        // The length moves with its piece while the gap stays with the position.
        std::swap(a, b);
        std::swap(lengths[j], lengths[k]);
      }
    }
  }
  double position = 0.0;
  for (std::size_t k = 0; k < n; ++k) {
    position = k == 0 ? gaps[0] : position + lengths[k - 1] + gaps[k];
    bar.pieces[k].start_x.set_double(position);
  }
}

// Takes each pair of material and width once, at the first part that has it, and runs the engine
// on that group. Scale and digits start at 1 and 0 and are then passed by pointer to
// run_material_group.
t_solution_totals t_run_controller::optimize_linear(const t_run_progress& progress_function)
{
  t_solution_totals result{};
  linear_digits = 0;
  linear_scale = 1.0;
  progress_callback_ = progress_function;
  struct t_handled {
    const t_wide_string* material;
    double width;
  };
  // Points at the materials inside the parts list, so that list must not grow or shrink during the
  // loop.
  std::vector<t_handled> handled;
  for (int i = 0; i < parts.size(); ++i) {
    progress();
    if (stop_wanted()) {
      raise_status(result, t_run_status::stopped);
      break;
    }
    // Reset per group, so a group whose engine run reports no solution does not return the
    // previous group's count.
    linear_placed_count = 0;
    const t_part& first = parts.parts[static_cast<std::size_t>(i)];
    const t_wide_string& material = first.material;
    // Profiles are told apart by their exact width.
    const double width = first.width.to_double();
    if (std::any_of(handled.begin(), handled.end(),
                    [&](const t_handled& h) { return h.width == width && wide_strings_equal(*h.material, material); }))
      continue;
    handled.push_back({&material, width});

    // The part at i may be a sheet part; the filters still take only linear parts and bars, and a
    // group left without either is passed over in fill_linear_job.
    t_group group = collect_group(
        [&](const t_part& p) {
          return p.width.to_double() == width && wide_strings_equal(p.material, material) && p.is_linear();
        },
        [&](const t_stock& s) {
          return s.width.to_double() == width && wide_strings_equal(s.material, material) && s.is_bar();
        });
    // The callback reads linear_scale when it is called, not when it is made, and sets the
    // parameters before the job because fill_linear_job also runs the engine.
    run_material_group(result, group, material, 1, &linear_scale, &linear_digits, [&]() -> std::int64_t {
      set_linear_parameters(linear_scale);
      fill_linear_job(group);
      return linear_placed_count;
    });
  }
  // Reached after a stop as well, so the bars found up to then are summarized.
  summarize_linear_results();
  progress();
  return result;
}
