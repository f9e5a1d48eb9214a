#pragma once
// Validity checker for bar cutting layouts, shared by tests and benchmarks.
// It rebuilds every piece as a quadrilateral across the profile width from
// its start, end and end angles, and checks the physical rules:
// - every piece lies within [0, bar length];
// - neighbouring pieces do not overlap, and a saw kerf fits between them
//   (the blade across the cut's slant when the two ends share one cut);
// - each piece has its demanded length, and its end angles are the demanded
//   ones turned only in the ways the job allows;
// - every demanded piece is cut exactly once or reported unplaced.

#include <cstdint>
#include <string>
#include <vector>

struct t_bar_optimizer;

struct t_linear_check_demand {
  std::int64_t length = 0;
  double angle_1 = 90.0;
  double angle_2 = 90.0;
};

struct t_linear_check_piece {
  int demand = -1;     // index into the demand list
  double start = 0.0;  // tip-to-tip extent along the bar
  double end = 0.0;
  double angle_1 = 90.0;  // leading end as cut
  double angle_2 = 90.0;  // trailing end as cut
};

struct t_linear_check_bar {
  std::int64_t length = 0;
  std::vector<t_linear_check_piece> pieces;  // in cutting order
};

struct t_linear_check_job {
  std::vector<t_linear_check_demand> demand;
  std::vector<t_linear_check_bar> bars;
  std::vector<int> unplaced;  // demand indexes reported unplaced
  std::int64_t blade_width = 0;
  std::int64_t width = 0;  // profile width the angled cuts slant across
  bool ox_allowed = true;
  bool oy_allowed = true;
  bool oz_allowed = true;
  int max_pieces_per_bar = 0;
  double tolerance = 1e-6;
};

struct t_linear_violation {
  int bar = -1;    // -1 when the violation concerns no one bar
  int piece = -1;  // position on the bar, or the demand index for demand rules
  std::string rule;
};

std::vector<t_linear_violation> check_bar_layout(const t_linear_check_job& job);
std::string describe(const t_linear_violation& v);

// Reads a finished run's result into a check job: call it inside the
// optimiser's finished notification. Pieces whose length the interface
// refused are left out of the demand (they were never to be cut).
t_linear_check_job linear_check_job_from_optimizer(t_bar_optimizer& e);
