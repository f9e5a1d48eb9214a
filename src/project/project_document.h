#pragma once
// The project document: everything the user works on and gets back from a
// run, with no optimisation engine behind it. The run controller
// (controller/run_controller.h) is this document plus the engines that fill
// its results; windows, files and tests that only read or edit the project
// need nothing more than this record.
//
// The operations on the document live beside it, one header per group:
//   project/accept_results.h    accepting results into the stock, and undo
//   project/sheet_grouping.h    equal sheet results as one entry or many
//   project/summarize_results.h the summaries rebuilt from the results
//   project/project_queries.h   read-only questions, the notation check
//   project/results_csv.h       the sheet results as a delimited table
//   project/example_project.h   the example projects
//   project/integer_scale.h     the integer scale of project values
//   project/project_file.h      the project file
//
// Threads: during a run the worker writes the results, summaries, scales,
// times and totals; read them only after the run has ended.

#include "project/edge_bands.h"
#include "project/extra_components.h"
#include "project/inventory.h"
#include "project/part.h"
#include "project/results.h"
#include "project/stock.h"
#include "project/technical_parameters.h"

#include <cstdint>
#include <memory>

struct t_project_document {
  t_project_document() = default;
  t_project_document(const t_project_document&) = delete;
  t_project_document& operator=(const t_project_document&) = delete;

  // ---- What to cut, from what, and how --------------------------------------
  t_parts_list parts;                           // the parts to cut
  t_stock_list stock;                           // the sheets and bars on hand
  t_technical_parameters technical_parameters;  // the settings of the three engines

  // ---- Results of the last run, or read from a project file -----------------
  t_sheet_result_list sheet_results;                // rectangular sheet layouts
  t_bar_result_list bar_results;                    // bar cutting patterns
  t_shaped_sheet_result_list shaped_sheet_results;  // nested (true-shape) sheets
  std::uint8_t sheet_results_grouped = 0;           // 1 once equal sheet results were merged into one with a count
  t_solution_totals totals;                         // status of the last run, as it returned it
  double rectangular_seconds = 0.0;                 // processor time of each driver in the last run
  double linear_seconds = 0.0;
  double true_shape_seconds = 0.0;

  // ---- Integer scale of the last run (project/integer_scale.h) --------------
  double rectangular_scale = 1.0;       // power of ten the rectangular engine's integers carry
  std::int32_t rectangular_digits = 0;  // its exponent
  double linear_scale = 1.0;            // the same for the bar engine
  std::int32_t linear_digits = 0;

  // ---- Notation check of the last run (project/project_queries.h) -----------
  std::int32_t fraction_value_index = -100;  // place of the first true fraction; -100: none
  std::int32_t decimal_value_index = -100;   // place of the first non-whole decimal; -100: none

  // ---- Summaries of the results (project/summarize_results.h) ---------------
  t_stock_list used_sheets, used_bars, used_shaped_sheets;           // stock used, count as quantity
  t_parts_list used_sheet_parts, used_bar_parts, used_shaped_parts;  // parts cut, count as quantity
  t_disposed_scrap_list sheet_scrap, bar_scrap;                      // waste below the minimal useful size
  t_reused_waste_list sheet_reusable_wastes, bar_reusable_wastes;    // remainders to keep
  t_edge_band_list edge_band_usage;                                  // band length the sheet results use, per band
  t_material_summary_list sheet_material_summary, bar_material_summary, shaped_material_summary;  // per material

  // ---- Inventories (always present, empty at first) -------------------------
  std::unique_ptr<t_edge_band_stock_list> edge_band_stock = std::make_unique<t_edge_band_stock_list>();
  std::unique_ptr<t_extra_component_stock_list> extra_component_stock =
      std::make_unique<t_extra_component_stock_list>();
  t_extra_component_usage_list extra_component_usage;  // what an acceptance takes off the components

  // ---- What an acceptance keeps for its undo (project/accept_results.h) -----
  std::unique_ptr<t_parts_list> saved_parts_list;  // null when no acceptance is in force
  std::unique_ptr<t_stock_list> saved_stock_list;
  t_inventory_debit inventory_debit;  // the inventories' copies

  // Frees every result record and empties the summaries; the edge-band usage
  // and the totals stay.
  void clear_results();
  void get_totals(t_solution_totals& out) const { out = totals; }
  // Forgets what an acceptance kept for its undo (a new run starts); the
  // debit of the inventories stays.
  void release_undo_copies();
};
