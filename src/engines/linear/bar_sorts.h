#pragma once
// Orders of the working lists, the input checks that choose strategies, and
// the per-strategy statistics. The sorts are stable; prices compare within the
// given tolerance, so prices that close count as equal and the next key decides.
//
// A run's lists can hold ten million records, and one pass over them takes
// longer than a stop may wait. The sorts and the long loops of a run are
// given the run and look at its stop between blocks of records; when a stop
// was asked for they end early and say so, leaving every record of the list
// in it (in no particular order for a sort). Without a run they never stop.

#include "engines/linear/bar_optimizer.h"
#include "engines/linear/bar_records.h"

#include <cstddef>
#include <ctime>
#include <vector>

struct t_strategy_statistics;

// Records handled between two looks at the stop.
inline constexpr std::size_t k_records_between_stop_checks = std::size_t{1} << 16;

// Calls body(i) for every i below n in order, looking at the run's stop before
// each block of records. False when a stop ended the loop early.
template <class Body>
bool for_each_record(std::size_t n, t_bar_optimizer* run, Body&& body)
{
  for (std::size_t block = 0; block < n; block += k_records_between_stop_checks) {
    if (run != nullptr && bar_stop_asked(*run))
      return false;
    const std::size_t end = n - block < k_records_between_stop_checks ? n : block + k_records_between_stop_checks;
    for (std::size_t i = block; i < end; ++i)
      body(i);
  }
  return true;
}

// Each sort returns false when a stop ended it early.
bool sort_pieces_by_length(std::vector<t_demand_piece>& v, t_bar_optimizer* run = nullptr);  // length ascending
// group key ascending, length descending, index ascending
bool sort_pieces_by_group(std::vector<t_demand_piece>& v, t_bar_optimizer* run = nullptr);
// group key ascending, value descending
bool sort_pieces_by_group_value(std::vector<t_demand_piece>& v, t_bar_optimizer* run = nullptr);
// priority, length, price ascending
bool sort_bars_by_priority_length_price(std::vector<t_repository_bar>& v, double tolerance,
                                        t_bar_optimizer* run = nullptr);
// priority ascending, length descending, price ascending
bool sort_bars_by_priority_longest(std::vector<t_repository_bar>& v, double tolerance, t_bar_optimizer* run = nullptr);
// length descending, price ascending
bool sort_bars_by_length_price(std::vector<t_repository_bar>& v, double tolerance, t_bar_optimizer* run = nullptr);
// priority, price, length ascending
bool sort_bars_by_priority_price(std::vector<t_repository_bar>& v, double tolerance, t_bar_optimizer* run = nullptr);
// priority, price per unit of length, length ascending
bool sort_bars_by_unit_price(std::vector<t_repository_bar>& v, double tolerance, t_bar_optimizer* run = nullptr);

// Both ends within 1e-5 of 90 for every piece; true for an empty list.
bool all_pieces_square(const std::vector<t_demand_piece>& v);
// Counts the runs of equal length into `runs`; true when there is exactly one.
bool single_bar_length(const std::vector<t_repository_bar>& v, int& runs);
bool all_pieces_same_length(const std::vector<t_demand_piece>& v);

// Adds a finished strategy's figures to its slot (an unset slot is replaced).
void record_strategy_statistics(int id, t_strategy_statistics* table, const t_bar_solution& s, std::clock_t start);
