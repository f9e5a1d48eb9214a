#pragma once
// A candidate layout of one sheet as the search sees it: not geometry but the
// decisions that drive the deterministic placement (the order of the sheet's
// parts, which orientations of each part are tried in the first pass, and the
// placement strategy), together with what its last evaluation achieved.
#include <cstdint>
#include <random>
#include <vector>

#include "engines/true_shape/nesting_engine.h"

// The engine's own generator: seeded from the random seed, used only on the
// thread that runs the engine, the same sequence on every platform.
using t_nesting_random = std::mt19937;

struct t_nesting_candidate {
  uint8_t strategy = 0;   // 0 first fit, 1 smallest layout box
  uint8_t evaluated = 0;  // set by an evaluation, cleared by creation and mutation
  int32_t part_count = 0;
  std::vector<int32_t> order;                   // permutation of positions in the sheet's part list
  std::vector<t_nesting_placement> placements;  // the first placed_count are valid, in placing order
  int32_t placed_count = 0;
  // Per part of the list, one byte per orientation entry: 1 tried in pass 0, 0 in pass 1.
  std::vector<std::vector<uint8_t>> choices;
  double placed_area = 0;
  double top_sum = 0;  // sum of the placed parts' tops: how low the layout sits as a whole
  t_bounds bounds;
  double tolerance = 0;

  t_nesting_candidate() { bounds.init(); }
};

// Sized for the sheet's part list (engine part indexes): identity order, empty
// placements, one choice byte per orientation entry the part really has.
void allocate_candidate(t_nesting_candidate& candidate, const t_nesting_part_array& parts,
                        const std::vector<int32_t>& part_list, double tolerance);

// Same strategy and the same choice bytes; the order and results are ignored.
bool candidates_equal(const t_nesting_candidate& a, const t_nesting_candidate& b);

// Copies decisions and evaluation results (positions only, no shapes).
void copy_candidate(t_nesting_candidate& destination, const t_nesting_candidate& source);

// Copies the decisions only; the destination is left unevaluated, ready to be
// mutated and evaluated.
void copy_candidate_decisions(t_nesting_candidate& destination, const t_nesting_candidate& source);

// 1 when a is better, -1 when b is, 0 otherwise: evaluated beats unevaluated,
// then more placed area, then the lower layout top, then the lower sum of
// the parts' tops (the more compact layout), then the lower layout right.
int compare_candidates(const t_nesting_candidate& a, const t_nesting_candidate& b);

// Swaps two order positions, flips one choice byte and, one time in ten, the
// strategy; clears the evaluated flag. A single part changes nothing.
void mutate_candidate(t_nesting_candidate& candidate, t_nesting_random& random);

// Seeds the choice bytes of one part with orientation variant 0..20 (others do
// nothing): the orientations of least height, width or box, with their mirror
// twins, their half turns or their quarter-turn series, every plain one,
// every one, or a random set.
void set_initial_orientations(const t_nesting_part& part, int variant, std::vector<uint8_t>& bytes, double tolerance,
                              t_nesting_random& random);

// Population member i: identity order, variant i mod 21 for every part, first
// fit for members 0-20 and smallest box from member 21 on.
void init_candidate_variant(t_nesting_candidate& candidate, const t_nesting_part_array& parts, int member,
                            const std::vector<int32_t>& part_list, t_nesting_random& random);
