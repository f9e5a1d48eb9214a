#pragma once
// The bar pattern builder: which of a list of pieces to cut from one bar of a
// given length, and how often that pattern repeats with the equal pieces that
// remain. Square pieces are filled exactly (subset sum) or first fit; pieces
// with angled ends by a randomised search over piece orders.

#include "engines/linear/angled_layout.h"
#include "engines/linear/bar_records.h"

#include <atomic>
#include <cstdint>
#include <vector>

using t_pattern_notification = void (*)(void* user_data, void* argument);

struct t_bar_pattern_builder {
  // Exact-fill tables, in units of the common divisor of the lengths.
  std::vector<std::uint8_t> reach;
  std::vector<std::int32_t> predecessor;
  std::vector<std::int32_t> reached;
  std::int32_t reached_count = 0;
  std::int32_t table_length = -1;  // reduced bar length the tables were made for
  std::int32_t table_unit = 0;     // the divisor they were made with

  std::int32_t rows = 0;  // repetition rows of the current pattern
  std::int32_t size = 0;  // pieces in the current pattern
  std::int32_t exact_fill_limit = 200000;
  std::vector<t_piece_placement> pattern;  // piece = position in `pieces`
  std::vector<std::vector<t_piece_placement>> repetition_rows;
  std::uint8_t improved = 0;
  std::atomic<bool> idle{true};
  double waste = 0.0;
  double value = 0.0;
  std::int32_t angled_last_cut = 0;
  std::uint8_t repeat = 1;
  double waste_without_blade = 0.0;
  std::int32_t value_mode = 0;
  std::int32_t optimization_level = 1;
  // The candidates of a build; placed_counter is the piece's state: 1 in the
  // pattern during a build, then the row using it, or -1 for none.
  std::vector<t_demand_piece> pieces;
  double bar_price = 0.0;
  double space_between_cuts = 0.0;
  std::uint8_t ox_allowed = 1;
  std::uint8_t oy_allowed = 1;
  std::uint8_t oz_allowed = 1;
  double tolerance = 1e-6;
  std::int32_t random_seed = 0;
  std::int32_t max_pieces_per_bar = 0;
  std::int32_t bar_length = 0;
  std::int32_t width = 0;
  std::int32_t blade_width = 0;
  std::int32_t max_garbage_waste = 0;
  std::int32_t min_reused_waste = 0;
  std::int32_t last_blade = 0;

  // Asked every `candidates_between_stop_checks` pieces looked at while the
  // candidates are chosen, while angled pieces are searched and while the
  // rows of a repeated pattern are found; true ends the build with the best
  // whole layout found so far (and the whole rows found), or with nothing
  // before there is one.
  bool (*stop_asked)(void* user) = nullptr;
  void* stop_user = nullptr;
  std::int64_t candidates_between_stop_checks = k_candidates_between_stop_checks;

  t_pattern_notification iteration_notification = nullptr;
  t_pattern_notification ready_notification = nullptr;
  void* user_data = nullptr;
  void* argument = nullptr;

  t_linear_random random;
};

// Largest exact-fill table (entries) the builder makes; longer bars, after
// dividing every length by their common divisor, are filled first fit.
inline constexpr std::int32_t k_exact_fill_table_cap = std::int32_t{1} << 22;

void init_pattern_builder(t_bar_pattern_builder& b);
void free_pattern_builder(t_bar_pattern_builder& b);
void set_pattern_callbacks(t_bar_pattern_builder& b, void* user_data, t_pattern_notification iteration,
                           t_pattern_notification ready, void* argument);
void set_pattern_piece_count(t_bar_pattern_builder& b, int n);
void stop_pattern_builder(t_bar_pattern_builder& b);
t_layout_parameters builder_layout_parameters(const t_bar_pattern_builder& b);

// Builds the pattern for the current pieces and bar length, calls the
// pattern-ready notification, then frees the pattern and its rows.
void build_pattern(t_bar_pattern_builder& b);

// Valid inside the pattern-ready notification.
int get_pattern_size(const t_bar_pattern_builder& b);
int get_pattern_repetitions(const t_bar_pattern_builder& b);
bool get_pattern_placement(const t_bar_pattern_builder& b, int column, int row, t_piece_placement& out);
double get_pattern_waste(const t_bar_pattern_builder& b);
double get_pattern_value(const t_bar_pattern_builder& b);
bool pattern_improved(const t_bar_pattern_builder& b);

void set_exact_fill_limit(t_bar_pattern_builder& b, std::int32_t n);
std::int32_t get_exact_fill_limit(const t_bar_pattern_builder& b);
void set_angled_last_cut(t_bar_pattern_builder& b, std::int32_t n);  // only while idle
std::int32_t get_angled_last_cut(const t_bar_pattern_builder& b);
// Ignored out of range, without pieces, or with an angle outside [0, 180].
void set_pattern_piece(t_bar_pattern_builder& b, int i, std::int32_t length, double angle_1, double angle_2);
bool get_pattern_piece(const t_bar_pattern_builder& b, int i, std::int32_t& length, double& angle_1, double& angle_2);
int get_pattern_piece_state(const t_bar_pattern_builder& b, int i);
int get_pattern_piece_count(const t_bar_pattern_builder& b);
// While idle and with at least k rows: removes the pieces of rows 0..k-1 from
// the piece list, renumbers the later rows' pieces and lowers `rows` by k.
void consume_pattern_rows(t_bar_pattern_builder& b, int k);
// Turns a piece's own angles (ox, then oy, then oz).
void apply_rotations(std::uint8_t ox, std::uint8_t oy, std::uint8_t oz, t_demand_piece& p);

// Whether every piece has both ends within the builder's tolerance of 90.
bool all_ends_square(const t_bar_pattern_builder& b);
