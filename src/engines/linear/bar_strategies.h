#pragma once
// The cutting strategies of the bar optimiser. Each fills a reset solution
// from the working pieces and one working order of the bars. A stop request
// (the engine's idle flag) ends a strategy with what it has built.

#include "engines/linear/bar_optimizer.h"

#include <cstdint>
#include <vector>

using t_bar_list = std::vector<t_repository_bar>;
using t_piece_list = std::vector<t_demand_piece>;

// The working orders of the repository bars for one run.
struct t_bar_orders {
  t_bar_list ascending;      // priority, length, price ascending
  t_bar_list descending;     // priority ascending, length descending
  t_bar_list by_price;       // cost runs only
  t_bar_list by_unit_price;  // cost runs only
};

// Fills the orders from the engine's repository (bars of length 0 or less
// left out), drops bars no piece fits and pieces no bar holds, caps runs of
// identical bars at the number of pieces, and sorts the pieces (which must
// arrive sorted by length ascending).
void prepare_bar_orders(t_bar_optimizer& e, t_bar_orders& o, t_piece_list& pieces);

// Bar by bar with the pattern builder.
void fill_bars_by_repeated_pattern(t_bar_optimizer& e, t_bar_solution& s, const t_bar_list& bars,
                                   const t_piece_list& pieces);
void fill_bars_by_first_pattern(t_bar_optimizer& e, t_bar_solution& s, const t_bar_list& bars,
                                const t_piece_list& pieces);
void fill_bars_by_least_waste_bar(t_bar_optimizer& e, t_bar_solution& s, const t_piece_list& pieces,
                                  const t_bar_list& bars, std::int32_t limit);
void fill_bars_by_most_used_bar(t_bar_optimizer& e, t_bar_solution& s, const t_piece_list& pieces,
                                const t_bar_list& bars, std::int32_t limit);
void fill_bars_in_order(t_bar_optimizer& e, t_bar_solution& s, const t_piece_list& pieces, const t_bar_list& bars);

// Piece by piece straight onto bars (square ends only).
// `run`, when given, is polled for a stop between pieces.
double fill_bars_first_fit_open(t_bar_solution& s, const t_piece_list& pieces, const t_bar_list& bars,
                                std::int32_t piece_limit, std::int32_t blade_width, t_bar_optimizer* run = nullptr);
double fill_bars_best_fit_window(t_bar_optimizer& e, t_bar_solution& s, const t_piece_list& pieces,
                                 const t_bar_list& bars);
double fill_bars_first_fit(t_bar_optimizer& e, t_bar_solution& s, const t_piece_list& pieces, const t_bar_list& bars);

// Every distinct bar order, each bar filled by a depth-first pattern search,
// under a node budget of OptimizationLevel x 1000.
double search_bar_orders(t_bar_optimizer& e, t_bar_solution& s, const t_piece_list& pieces, const t_bar_list& bars);

// Pattern LP search (strategy 16) and the pool search (strategy 25).
void cutting_pattern_search(t_bar_optimizer& e, t_bar_solution& s, const t_piece_list& pieces, const t_bar_list& bars);
void pattern_pool_search(t_bar_optimizer& e, t_bar_solution& s, const std::vector<t_solution_bar>& pool,
                         const t_piece_list& pieces, const t_bar_list& bars);
// A lower bound on the cost of cutting every piece from the bars (prices
// as the bars carry them): total length and bar count, without an LP; 0
// when a stop came first.
double pattern_cost_bound(t_bar_optimizer& e, const t_piece_list& pieces, const t_bar_list& bars);

// Square bars get their pieces longest first.
void order_pieces_in_bars(const t_bar_optimizer& e, t_bar_solution& s);
