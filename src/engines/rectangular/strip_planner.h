#pragma once
// Lays one staged sheet out for the most value with each strip the best
// strip of its height: a dynamic program over the pieces, widest first,
// whose states are the length the strip has used and the height of its
// open stack. A piece is left out, opens a stack (as wide as the piece) or
// goes onto the open stack, so every piece is taken at most as often as it
// is still wanted and stacks hold pieces of mixed widths; the best strip
// of a height holds stacks whose pieces come one after the other in that
// order, which sees every strip of single pieces and most strips of
// stacks (a kind that may lie either way lies the way shorter along the
// strip). The sheet takes the strips of the heights that hold the most
// value between them (a knapsack over the depth), laid out in turn,
// tallest first, from the pieces left.
//
// It costs far more than the strip after strip knapsacks and is meant for
// the pricing rounds where they find nothing: it sees the strips whose
// pieces fill the strip's length exactly, which taking stacks one at a
// time misses. Its work is counted in the cells of its tables: the heights
// are walked from the tallest down, those whose tables would take more
// cells than are left passed over.
#include <cstdint>
#include <vector>

#include "engines/rectangular/staged_layout.h"

class t_strip_planner {
public:
  t_strip_planner(const t_staged_frame& f, const std::vector<t_staged_option>& options, const t_staged_settings& s);

  // The sheet for the values per kind with at most avail pieces of each
  // kind, filling at most `cells` cells (counted into work); the value of
  // its strips (0 and no strips when none has value). The walk over the
  // heights ends at the first sheet that holds more than `enough`. The
  // same call again returns the same sheet without the work.
  double build(const std::vector<double>& values, const std::vector<std::int32_t>& avail, std::int64_t cells,
               double enough, t_staged_strips& strips, std::int64_t& work);

private:
  using i64 = std::int64_t;
  struct t_item {
    int option;
    double value;
  };

  double plan(const std::vector<double>& values, const std::vector<std::int32_t>& avail, i64 cells, double enough,
              t_staged_strips& strips, i64& work);
  bool stacking() const;
  bool stack_fits(i64 h, i64 stack) const;
  std::vector<i64> strip_heights(const std::vector<double>& values, const std::vector<std::int32_t>& avail) const;
  void list_items(const std::vector<double>& values, const std::vector<std::int32_t>& avail, i64 h);
  i64 strip_cells(i64 h, std::size_t items) const;
  double best_strip(i64 h, const std::vector<double>& values, const std::vector<std::int32_t>& avail,
                    t_staged_strip& strip, i64& work);
  i64 tallest(const t_staged_strip& strip) const;
  double strip_as_high_as_planned(i64 h, const std::vector<double>& values, const std::vector<std::int32_t>& avail,
                                  t_staged_strip& strip, i64& work);
  double strip_program(i64 h, t_staged_strip& strip, i64& work);
  double lay_out(const std::vector<double>& values, const std::vector<std::int32_t>& avail,
                 const std::vector<i64>& plan, t_staged_strips& strips, i64& work);
  double plan_sheet(const std::vector<i64>& heights, const std::vector<double>& value, std::vector<i64>& plan,
                    i64& work);

  const t_staged_frame& f_;
  const std::vector<t_staged_option>& options_;
  const t_staged_settings& s_;
  std::vector<t_item> items_;
  std::vector<double> row_, next_, closed_;
  std::vector<std::int32_t> closed_at_;
  std::vector<std::uint8_t> choice_;
  std::vector<double> dp_;
  std::vector<int> last_;
  bool remembered_ = false;
  std::vector<double> last_values_;
  std::vector<std::int32_t> last_avail_;
  i64 last_cells_ = 0;
  double last_enough_ = 0;
  t_staged_strips last_strips_;
  double last_value_ = 0;
};
