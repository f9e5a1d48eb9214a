#pragma once
// Independent check of a rectangular layout against the physical rules of a
// saw: it uses only the job as given and the result sheets, never the
// engine's own bookkeeping, so a fault in the engine cannot hide itself.
#include <cstdint>
#include <string>
#include <vector>

#include "engines/rectangular_records/rect_records.h"

struct t_rect_check_job {
  std::vector<t_rect_part> parts;   // one per unit of quantity; index = position
  std::vector<t_rect_stock> stock;  // index = position
  std::int32_t cutter_thickness = 0;
  // 0: the cuts need not form a guillotine tree (contour layouts have none);
  // otherwise every cut must split the rectangle it lies in from edge to edge.
  bool guillotine = true;
  // Largest number of cutting stages allowed; 0 for no limit. A stage is a
  // set of parallel cuts: the cuts are replayed as guillotine splits, the
  // first cut of the sheet is stage 1, a cut parallel to the one that made
  // its rectangle keeps that stage and a crossing cut starts the next one.
  // A cut of no thickness along a sheet edge is no stage. Trimming a piece to
  // size is a stage of its own, so a layout of s stages with trimming needs a
  // limit of s + 1.
  std::int32_t stage_limit = 0;
};

struct t_rect_violation {
  int sheet = -1;  // result sheet, -1 for the whole result
  std::string rule;
  std::string text;
};

// placed_part_count is what the engine reported; every part either lies
// exactly once on some sheet or is left over.
std::vector<t_rect_violation> check_rect_layout(const t_rect_check_job& job, const std::vector<t_layout_sheet>& sheets,
                                                std::int32_t placed_part_count);

// Number of cutting stages of a sheet whose cuts replay as a guillotine tree
// (parallel cuts in one rectangle are one stage); -1 when they do not.
int rect_layout_stage_count(const t_layout_sheet& sheet);

std::string describe_violations(const std::vector<t_rect_violation>& violations);
