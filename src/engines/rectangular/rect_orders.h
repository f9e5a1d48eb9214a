#pragma once
// Part orders, group orders, the driver's sorts and the searches' random
// generator. Every search draws from its own seeded generator so that a run
// with the same input and seed gives the same layouts on any thread.
#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

#include "engines/rectangular_records/rect_records.h"

// Combined Tausworthe generator (LFSR113).
struct t_random_generator {
  std::uint32_t z1 = 987654321U, z2 = 987654321U, z3 = 987654321U, z4 = 987654321U;
};

void init_random_generator(t_random_generator& generator);
// Words a*1000000 + 987654321 and b*1000000 + 987654321, wrapping in 32 bits.
void seed_random_generator(t_random_generator& generator, std::int32_t a, std::int32_t b);
double random_unit(t_random_generator& generator);  // [0, 1)
int random_bit(t_random_generator& generator);
int random_int(t_random_generator& generator, int a, int b);  // uniform in [a, b]
double random_real(t_random_generator& generator, double a, double b);

// Sorts of a part order (positions into parts) between low and high
// inclusive; fit_count ascending comes first.
void sort_order_by_area(const std::vector<t_rect_part>& parts, std::vector<int>& order, int low, int high);
void sort_order_by_longer_side(const std::vector<t_rect_part>& parts, std::vector<int>& order, int low, int high);
void sort_order_by_shorter_side(const std::vector<t_rect_part>& parts, std::vector<int>& order, int low, int high);
void sort_order_by_length(const std::vector<t_rect_part>& parts, std::vector<int>& order, int low, int high);

// Group orders: the order becomes the identity, then whole groups (runs of
// equal length and width in list order) are moved together.
void order_groups_by_count(const std::vector<t_rect_part>& parts, std::vector<int>& order, int n);
void order_groups_by_area(const std::vector<t_rect_part>& parts, std::vector<int>& order, int n);
// The shuffle exchanges neighbouring groups at random, as many times as
// there are pairs of groups; a stop set on the way ends it early.
void shuffle_groups(const std::vector<t_rect_part>& parts, std::vector<int>& order, int n,
                    t_random_generator& generator, const std::atomic<bool>* stop = nullptr);

// The genetic searches' starting orders by kind: 0 area, 1 group count,
// 2 group area, 3 longer side, 4 shorter side; another kind leaves the order.
void sort_order_by_kind(int kind, const std::vector<t_rect_part>& parts, std::vector<int>& order, int n);

// The genetic searches' mutation: one step more than the rate's share of the
// n places; in a step, with swap_places two random places of the order trade
// parts, then a random part turns when it may.
int mutation_steps(double rate, int n);
void mutation_step(std::vector<int>& order, std::vector<std::uint8_t>& turn, int n, bool swap_places,
                   const std::vector<t_rect_part>& parts, t_random_generator& generator);

// Driver sorts. The parallel arrays move along with the records.
void sort_parts_by_area(std::vector<t_rect_part>& parts, std::vector<int>& order);
void sort_stock_by_priority(std::vector<t_rect_stock>& stock, std::vector<int>& order);
void sort_areas(std::vector<double>& areas, std::vector<int>& order);
