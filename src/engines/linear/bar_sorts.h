#pragma once
// Orders of the working lists, the input checks that choose strategies, and
// the per-strategy statistics. The sorts are stable; prices compare within the
// given tolerance, so prices that close count as equal and the next key decides.

#include "engines/linear/bar_records.h"

#include <ctime>
#include <vector>

struct t_strategy_statistics;

void sort_pieces_by_length(std::vector<t_demand_piece>& v);  // length ascending
// group key ascending, length descending, index ascending
void sort_pieces_by_group(std::vector<t_demand_piece>& v);
// group key ascending, value descending
void sort_pieces_by_group_value(std::vector<t_demand_piece>& v);
// priority, length, price ascending
void sort_bars_by_priority_length_price(std::vector<t_repository_bar>& v, double tolerance);
// priority ascending, length descending, price ascending
void sort_bars_by_priority_longest(std::vector<t_repository_bar>& v, double tolerance);
// length descending, price ascending
void sort_bars_by_length_price(std::vector<t_repository_bar>& v, double tolerance);
// priority, price, length ascending
void sort_bars_by_priority_price(std::vector<t_repository_bar>& v, double tolerance);
// priority, price per unit of length, length ascending
void sort_bars_by_unit_price(std::vector<t_repository_bar>& v, double tolerance);

// Both ends within 1e-5 of 90 for every piece; true for an empty list.
bool all_pieces_square(const std::vector<t_demand_piece>& v);
// Counts the runs of equal length into `runs`; true when there is exactly one.
bool single_bar_length(const std::vector<t_repository_bar>& v, int& runs);
bool all_pieces_same_length(const std::vector<t_demand_piece>& v);

// Adds a finished strategy's figures to its slot (an unset slot is replaced).
void record_strategy_statistics(int id, t_strategy_statistics* table, const t_bar_solution& s, std::clock_t start);
