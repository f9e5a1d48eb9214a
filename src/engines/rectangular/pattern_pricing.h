#pragma once
// Pricing step of a column generation over sheet patterns: given the dual
// values of the part kinds, look for a two-stage guillotine pattern (strips
// across the sheet, pieces along each strip) whose dual value exceeds the
// price of its sheet. Kind sizes include one kerf, as on the pattern path.
#include <cstdint>
#include <vector>

#include "engines/lp/pattern_lp.h"
#include "engines/rectangular/sheet_patterns.h"

// Unbounded knapsack by dynamic programming over the reachable totals up to
// `capacity`. A total is acceptable when it leaves at most one kerf, or room
// for a kerf and the margin. On success the pattern holds, per item, how often
// it is taken, its value as shadow cost, the used total and the waste.
// Returns false when no acceptable total exists.
bool knapsack_fill(const std::vector<double>& values, const std::vector<std::int32_t>& sizes, std::int32_t capacity,
                   std::int32_t kerf, std::int32_t margin, t_cutting_pattern& pattern);

// Items by value per size, best first; ties keep the item order.
std::vector<int> sort_by_ratio(const std::vector<double>& values, const std::vector<std::int32_t>& sizes);
// Greedy alternative to knapsack_fill: as many copies of each item in ratio
// order as still fit.
void greedy_knapsack_fill(const std::vector<double>& values, const std::vector<std::int32_t>& sizes,
                          std::int32_t capacity, t_cutting_pattern& pattern);

// Builds the best strip pattern on one stock kind; strips run across the
// sheet (row maker) or down it (column maker). True when the pattern's dual
// value exceeds the sheet's price by more than 1e-6.
bool make_row_strip_pattern(const std::vector<double>& duals, const std::vector<t_part_group>& parts,
                            const t_stock_group& stock, int stock_kind, const t_pattern_limits& limits,
                            t_sheet_pattern& pattern);
bool make_column_strip_pattern(const std::vector<double>& duals, const std::vector<t_part_group>& parts,
                               const t_stock_group& stock, int stock_kind, const t_pattern_limits& limits,
                               t_sheet_pattern& pattern);

// Tries the stock kinds from the last to the first; returns the kind of the
// first pattern that prices out (and sets `found`), else -1 with `found`
// untouched.
int price_sheet_patterns(const std::vector<double>& duals, const std::vector<t_part_group>& parts,
                         const std::vector<t_stock_group>& stock, const t_pattern_limits& limits,
                         t_sheet_pattern& pattern, bool& found);
