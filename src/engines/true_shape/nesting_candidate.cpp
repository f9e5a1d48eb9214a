/*
 * Creates, seeds, mutates, copies and ranks the candidate layouts of a search. A candidate is
 * first sized for a part list by allocate_candidate, then given its decisions by
 * init_candidate_variant or by copying and mutating another one. Evaluation happens elsewhere and
 * fills in the results that compare_candidates reads. Whenever the order, choices or strategy are
 * replaced here, the evaluated flag is cleared, since old results no longer describe the new
 * decisions.
 */
#include "engines/true_shape/nesting_candidate.h"

#include <algorithm>

#include "foundation/compare.h"

namespace {

// The index is not checked, so part lists must hold valid part indexes.
const t_nesting_part& part_at(const t_nesting_part_array& parts, int32_t index)
{
  return parts.records[static_cast<size_t>(index)];
}

// The choice count of a part: the orientation entries it really has, so that a
// part whose angle table came out empty has none and is never indexed.
int32_t entry_count(const t_nesting_part& part)
{
  return std::clamp<int32_t>(part.num_positions_1x, 0, static_cast<int32_t>(part.index_grid.size()));
}

// Leaves the target's polygon, circle, holes and offsets as they were.
void copy_position(t_nesting_placement& to, const t_nesting_placement& from)
{
  to.kind = from.kind;
  to.mirrored = from.mirrored;
  to.rotation_index = from.rotation_index;
  to.index = from.index;
  to.UserDefinedData = from.UserDefinedData;
  to.x = from.x;
  to.y = from.y;
}

}  // namespace

void allocate_candidate(t_nesting_candidate& candidate, const t_nesting_part_array& parts,
                        const std::vector<int32_t>& part_list, double tolerance)
{
  const auto n = static_cast<int32_t>(part_list.size());
  // Resetting first leaves a valid empty candidate, with its tolerance, when the list is empty.
  candidate = t_nesting_candidate{};
  candidate.tolerance = tolerance;
  if (n == 0)
    return;
  candidate.part_count = n;
  candidate.order.resize(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i)
    candidate.order[static_cast<size_t>(i)] = i;
  // Room for placements is made by the evaluation, on the thread that runs
  // it, so a population is allocated quickly.
  candidate.choices.resize(static_cast<size_t>(n));
  // All bytes start at 0, which puts every orientation in pass 1 until a variant is seeded.
  for (int32_t i = 0; i < n; ++i)
    candidate.choices[static_cast<size_t>(i)].assign(
        static_cast<size_t>(entry_count(part_at(parts, part_list[static_cast<size_t>(i)]))), 0);
}

bool candidates_equal(const t_nesting_candidate& a, const t_nesting_candidate& b)
{
  return a.strategy == b.strategy && a.choices == b.choices;
}

void copy_candidate_decisions(t_nesting_candidate& destination, const t_nesting_candidate& source)
{
  // Without this, copying onto itself would wipe the candidate's own results below.
  if (&destination == &source)
    return;
  destination.part_count = source.part_count;
  destination.order = source.order;
  destination.choices = source.choices;
  destination.strategy = source.strategy;
  destination.tolerance = source.tolerance;
  // The placements vector keeps its size; with placed_count at 0 its old entries no longer count.
  destination.evaluated = 0;
  destination.placed_count = 0;
  destination.placed_area = 0;
  destination.top_sum = 0;
  destination.bounds.reset();
}

void copy_candidate(t_nesting_candidate& destination, const t_nesting_candidate& source)
{
  if (&destination == &source)
    return;
  // This also zeroes the results, so they have to be copied after it.
  copy_candidate_decisions(destination, source);
  // The vector only grows; entries past placed_count may be left over from an earlier layout.
  if (destination.placements.size() < source.placements.size())
    destination.placements.resize(source.placements.size());
  for (int32_t i = 0; i < source.placed_count; ++i)
    copy_position(destination.placements[static_cast<size_t>(i)], source.placements[static_cast<size_t>(i)]);
  destination.evaluated = source.evaluated;
  destination.placed_count = source.placed_count;
  destination.placed_area = source.placed_area;
  destination.top_sum = source.top_sum;
  destination.bounds = source.bounds;
}

int compare_candidates(const t_nesting_candidate& a, const t_nesting_candidate& b)
{
  const double t = a.tolerance;
  // Two unevaluated candidates compare as equal.
  if (!b.evaluated)
    return a.evaluated ? 1 : 0;
  if (!a.evaluated)
    return -1;
  // Empty layouts are settled here, before their bounds, which no part has set, are looked at.
  if (a.placed_count == 0 && b.placed_count == 0)
    return 0;
  if (a.placed_area > b.placed_area + t)
    return 1;
  if (a.placed_area < b.placed_area - t)
    return -1;
  if (a.bounds.max_y < b.bounds.max_y - t)
    return 1;
  if (a.bounds.max_y > b.bounds.max_y + t)
    return -1;
  // A sum of many tops gathers the rounding of each, so the tolerance grows with the count: 1e-6
  // and 50 parts give 5e-5.
  const double top_tolerance = t * std::max(a.placed_count, 1);
  if (a.top_sum < b.top_sum - top_tolerance)
    return 1;
  if (a.top_sum > b.top_sum + top_tolerance)
    return -1;
  if (a.bounds.max_x < b.bounds.max_x - t)
    return 1;
  if (a.bounds.max_x > b.bounds.max_x + t)
    return -1;
  return 0;
}

void mutate_candidate(t_nesting_candidate& candidate, t_nesting_random& random)
{
  const int32_t n = candidate.part_count;
  // With one part the loop below could never draw two different positions.
  if (n <= 1)
    return;
  // A plain remainder gives the same draws on every platform, which the standard distributions do
  // not promise.
  const auto draw = [&](int32_t bound) { return static_cast<int32_t>(random() % static_cast<uint32_t>(bound)); };
  int32_t i = 0, j = 0;
  do {
    i = draw(n);
    j = draw(n);
  } while (i == j);
  std::swap(candidate.order[static_cast<size_t>(i)], candidate.order[static_cast<size_t>(j)]);
  const int32_t k = draw(n);
  std::vector<uint8_t>& bytes = candidate.choices[static_cast<size_t>(k)];
  if (!bytes.empty()) {
    uint8_t& b = bytes[static_cast<size_t>(draw(static_cast<int32_t>(bytes.size())))];
    // Relies on the bytes being 0 or 1.
    b = static_cast<uint8_t>(1 - b);
  }
  // Scales the draw to 0..1, both ends included.
  const double r = static_cast<double>(random() - t_nesting_random::min()) /
                   static_cast<double>(t_nesting_random::max() - t_nesting_random::min());
  if (r < 0.1)
    candidate.strategy = static_cast<uint8_t>(1 - candidate.strategy);
  candidate.evaluated = 0;
}

void set_initial_orientations(const t_nesting_part& part, int variant, std::vector<uint8_t>& bytes, double tolerance,
                              t_nesting_random& random)
{
  if (variant < 0 || variant > 20)
    return;
  const auto count = static_cast<int32_t>(bytes.size());
  if (count == 0)
    return;
  // Negative indexes, used for an orientation that was not found, are ignored. The twin is taken
  // only if the next entry has the same rotation and is mirrored, so a mirrored entry must
  // directly follow its plain one.
  const auto select = [&](int32_t e, bool twin) {
    if (e < 0 || e >= count)
      return;
    bytes[static_cast<size_t>(e)] = 1;
    if (twin && e + 1 < count) {
      const t_orientation_entry& a = part.index_grid[static_cast<size_t>(e)];
      const t_orientation_entry& b = part.index_grid[static_cast<size_t>(e + 1)];
      if (b.relative_rotation_index == a.relative_rotation_index && b.mirrored)
        bytes[static_cast<size_t>(e + 1)] = 1;
    }
  };
  if (variant == 18) {
    for (int32_t e = 0; e < count; ++e)
      if (!part.index_grid[static_cast<size_t>(e)].mirrored)
        bytes[static_cast<size_t>(e)] = 1;
    return;
  }
  if (variant == 19) {
    std::fill(bytes.begin(), bytes.end(), uint8_t{1});
    return;
  }
  if (variant == 20) {
    for (uint8_t& b : bytes)
      b = static_cast<uint8_t>(random() % 2);
    return;
  }
  std::fill(bytes.begin(), bytes.end(), uint8_t{0});
  int32_t start = 0;
  // Variants 0-5 use the start alone, 6-11 add its half turn, 12-17 its quarter turns; within each
  // six, pairs pick height, width or box, and odd ones add twins. Variant 9 is least width with
  // twin and half turn; variant 16 is least box with quarter turns.
  const int kind = variant < 12 ? (variant / 2) % 3 : ((variant - 12) / 2) % 3;
  if (kind == 0)
    start = orientation_of_least_height(part, tolerance);
  else if (kind == 1)
    start = orientation_of_least_width(part, tolerance);
  else
    start = orientation_of_least_box(part);
  const bool twin = variant % 2 == 1;
  select(start, twin);
  if (variant >= 6 && variant < 12) {
    select(orientation_turned_by(part, start, 180.0, tolerance), twin);
  } else if (variant >= 12) {
    int32_t e = start;
    for (int step = 0; step < 3; ++step) {
      // Each turn starts from the entry found before it, so a missing quarter turn ends the
      // series.
      e = orientation_turned_by(part, e, 90.0, tolerance);
      if (e < 0)
        break;
      select(e, twin);
    }
  }
}

// The candidate must have been allocated for this same part list, as order and choices are indexed
// but not resized.
void init_candidate_variant(t_nesting_candidate& candidate, const t_nesting_part_array& parts, int member,
                            const std::vector<int32_t>& part_list, t_nesting_random& random)
{
  for (int32_t i = 0; i < candidate.part_count; ++i)
    candidate.order[static_cast<size_t>(i)] = i;
  for (int32_t i = 0; i < candidate.part_count; ++i)
    set_initial_orientations(part_at(parts, part_list[static_cast<size_t>(i)]), member % 21,
                             candidate.choices[static_cast<size_t>(i)], candidate.tolerance, random);
  candidate.evaluated = 0;
  // Member 27, for example, gets variant 6 with the smallest-box strategy.
  candidate.strategy = member > 20 ? 1 : 0;
}
