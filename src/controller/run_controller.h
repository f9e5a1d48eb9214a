#pragma once
// The run controller: the project document (project/project_document.h)
// together with the three optimisation engines that fill its results, and
// the run that drives them. Exactly one exists while the program runs; the
// windows read and edit its document members directly.
//
// Threads: a run (`run_optimization`) happens on one worker thread
// (controller/run_worker.h; in the batch mode, on the main thread). Another
// thread may call only `request_stop` and `is_stopped` while it runs;
// everything else is read after the worker has finished. The nesting engine calls the progress
// forwarding from its own evaluation threads, so the stop state is atomic
// and the caller's progress function must be safe to call concurrently.
#include "foundation/fraction.h"
#include "project/accept_results.h"
#include "project/example_project.h"
#include "project/project_document.h"
#include "project/project_queries.h"
#include "project/results_csv.h"
#include "project/sheet_grouping.h"
#include "project/summarize_results.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

// Called often during a run, with no figures; may be called from several
// threads at once.
using t_run_progress = std::function<void()>;

// Puts the longer of two pieces with equal end angles first (and exchanges
// equally long ones of other labels and customers), then lays the start
// positions out again from the gaps the cuts took at each position, given
// the pieces' starts and lengths along the bar as the optimiser laid them.
// A step of the linear driver.
void order_bar_pieces(t_bar_result& bar, const std::vector<double>& starts, std::vector<double> lengths);

struct t_bar_optimizer;
struct t_rectangular_optimizer;
struct t_nesting_component;

class t_run_controller : public t_project_document {
public:
  t_run_controller();
  ~t_run_controller();

  // ---- The run ------------------------------------------------------------
  // Forgets a stop left from earlier; the thread that starts a run calls it
  // before the worker starts, so that a stop pressed in between is kept.
  void prepare_run();
  // Asks the run under way (or about to start) to end early.
  void request_stop();
  // True while no run is under way, or once a stop was requested.
  bool is_stopped() const;
  // Optimises the whole project: drops the results and the undo of an
  // acceptance, refuses a project that mixes fractions with decimals, then
  // runs the three drivers in turn. The result is also kept in `totals`.
  t_solution_totals run_optimization(const t_run_progress& progress);

  // ---- Drivers: one engine each, on the document's lists --------------------
  // Each groups the parts by material, hands each group to its engine,
  // turns the engine's solutions into result records and rebuilds its kind's
  // summaries.
  t_solution_totals optimize_rectangular(const t_run_progress& progress);
  t_solution_totals optimize_linear(const t_run_progress& progress);
  t_solution_totals optimize_true_shape(const t_run_progress& progress);
  // Preview of one part as the nesting engine prepares it: the part at the
  // position and the first stock entry go in, only the preparation runs, and
  // a result holding the part as given and as prepared is appended. False
  // (nothing done) for a position outside the list or an empty stock list.
  bool set_nesting_single_part(std::int32_t position);

  // ---- Versions -------------------------------------------------------------
  const char* controller_version_text() const { return version; }
  const char* rectangular_optimizer_version() const;
  const char* bar_optimizer_version() const;
  const char* nesting_version() const;

  // ---- The document's operations under the program's names -----------------
  // Each forwards to its group's header, where it is described.
  // Accept and undo (project/accept_results.h).
  bool accept_results() { return ::accept_results(*this); }
  void undo_accept() { ::undo_accept(*this); }
  bool accept_results_by_row() { return ::accept_results_by_row(*this); }
  void undo_accept_basic() { ::undo_accept_basic(*this); }
  // Grouping (project/sheet_grouping.h).
  bool ungroup_sheet_results() { return ::ungroup_sheet_results(*this); }
  bool group_sheet_results() { return ::group_sheet_results(*this); }
  bool ungroup_bar_results() { return ::ungroup_bar_results(*this); }
  bool group_bar_results() { return ::group_bar_results(*this); }
  // Summaries (project/summarize_results.h).
  void summarize_rectangular_results() { ::summarize_rectangular_results(*this); }
  void summarize_edge_band_usage() { ::summarize_edge_band_usage(*this); }
  void summarize_linear_results() { ::summarize_linear_results(*this); }
  void summarize_true_shape_results() { ::summarize_true_shape_results(*this); }
  // Queries and the notation check (project/project_queries.h).
  bool has_material_match() const { return ::has_material_match(*this); }
  bool sheet_results_use_edge_bands() const { return ::sheet_results_use_edge_bands(*this); }
  std::int32_t find_first_fraction_value(t_fraction& value) { return ::find_first_fraction_value(*this, value); }
  std::int32_t find_first_decimal_value(double& value) { return ::find_first_decimal_value(*this, value); }
  // The sheet results as a table (project/results_csv.h).
  bool export_results_csv(const char* path, char list_separator, char decimal_separator, bool with_pieces,
                          bool with_wastes, bool with_cuts, int sheet_index) const
  {
    return ::export_results_csv(*this, path, list_separator, decimal_separator, with_pieces, with_wastes, with_cuts,
                                sheet_index);
  }
  // Examples (project/example_project.h).
  void fill_example_project() { ::fill_example_project(*this); }
  void fill_example_project_mixed() { ::fill_example_project_mixed(*this); }
  void fill_example_project_linear() { ::fill_example_project_linear(*this); }
  void fill_example_project_true_shape() { ::fill_example_project_true_shape(*this); }

  // ---- The engines' last runs -----------------------------------------------
  std::int32_t rectangular_placed_count = 0;  // pieces placed in the last group
  std::int32_t rectangular_sheet_count = 0;   // sheets of the last group
  std::int32_t linear_placed_count = 0;
  std::int32_t linear_bar_count = 0;
  std::int32_t nesting_sheet_count = 0;
  std::int32_t nesting_placed_count = 0;
  // Threads the rectangular optimiser was last given (the rectangular
  // section's count, at most the online processors).
  int rectangular_thread_count() const;
  char version[13] = "2023.03.12.0";  // of the controller

private:
  // One material group as handed to an engine: the selected records of the
  // project's lists with their positions, which serve as the engine ids.
  struct t_group_part {
    const t_part* part;
    std::int32_t position;
  };
  struct t_group_stock {
    const t_stock* stock;
    std::int32_t position;
    std::int32_t units;  // records passed to the engine
  };
  struct t_group {
    std::vector<t_group_part> parts;
    std::vector<t_group_stock> stock;
    std::int64_t demanded = 0;     // pieces wanted
    std::int64_t stock_units = 0;  // stock records passed
    // Engines count their records in 32-bit integers.
    bool fits_engine() const { return demanded <= 0x7fffffff && stock_units <= 0x7fffffff; }
  };

  // Parts and stock entries in use with a positive quantity that the two
  // tests select. A stock entry never passes more items than pieces are
  // wanted: each item holds at least one piece, so more would only cost
  // memory (a quantity of ten million is a typing slip, not a plan).
  template <class PartTest, class StockTest>
  t_group collect_group(PartTest part_test, StockTest stock_test) const
  {
    t_group group;
    for (std::size_t i = 0; i < parts.parts.size(); ++i) {
      const t_part& part = parts.parts[i];
      if (part.use_it && part.quantity > 0 && part_test(part)) {
        group.parts.push_back({&part, static_cast<std::int32_t>(i)});
        group.demanded += part.quantity;
      }
    }
    if (group.parts.empty())
      return group;
    for (std::size_t i = 0; i < stock.stock.size(); ++i) {
      const t_stock& entry = stock.stock[i];
      if (entry.use_it && entry.quantity > 0 && stock_test(entry)) {
        const auto units = static_cast<std::int32_t>(std::min<std::int64_t>(entry.quantity, group.demanded));
        group.stock.push_back({&entry, static_cast<std::int32_t>(i), units});
        group.stock_units += units;
      }
    }
    return group;
  }
  bool compute_group_scale(const t_group& group, int kind, double& scale, std::int32_t& digits,
                           t_fraction& failing) const;
  // What every engine does with a collected group of one material: a group
  // without parts is skipped; one without stock or too big for the engine is
  // reported unplaced; with scale_kind 1 (lengths) or 2 (areas) the group's
  // common scale goes into scale and digits, and a value that cannot be
  // scaled is reported; then `run` sets the engine's parameters, fills and
  // runs its job and returns how many pieces it placed, and a shortfall or a
  // stop is reported.
  void run_material_group(t_solution_totals& result, const t_group& group, const t_wide_string& material,
                          int scale_kind, double* scale, std::int32_t* digits,
                          const std::function<std::int64_t()>& run);

  // Rectangular driver.
  void set_rectangular_parameters(double scale);
  void fill_rectangular_job(const t_group& group);
  static void on_rect_progress(void* user_data);
  static void on_rect_solution(void* user_data);
  void convert_rect_solution();
  void add_or_merge_sheet(std::unique_ptr<t_sheet_result> sheet);
  // A material whose parts in use all carry their own contour was given as
  // shapes, not as panels for the saw: the sheet road takes it only because
  // every contour is an axis-parallel rectangle. Such a group (with a
  // strategy selected, and no part cut to another size than its contour)
  // is laid out by both roads.
  bool nesting_may_replace(const t_group& group) const;
  // Runs the sheet road, then the nesting on the same group, and keeps the
  // better layout (more pieces, then fewer sheets, then a shorter
  // least-used sheet; the sheet layout on a tie) in its own result list.
  // Returns the pieces the kept layout placed.
  std::int64_t run_rectangular_or_nesting(const t_group& group);

  // Linear driver.
  void set_linear_parameters(double scale);
  void fill_linear_job(const t_group& group);
  static void on_bar_progress(void* user_data);
  static void on_bar_solution(void* user_data);
  static void on_nothing(void*) {}
  void convert_bar_solution();
  t_fraction linear_waste_value(double engine_waste, bool fractional, int keep_digits) const;
  // Bars of bar_results grouped by pattern_key(), each group in list order.
  using t_bar_index = std::unordered_map<std::size_t, std::vector<t_bar_result*>>;
  // Merged into the first equal bar of the list, else appended; the index
  // spares comparing with every earlier bar.
  void add_or_merge_bar(std::unique_ptr<t_bar_result> bar, t_bar_index& index);

  // True-shape driver.
  void set_nesting_parameters();
  void fill_nesting_job(const t_group& group);
  void pass_nesting_part(std::int32_t r, const t_part& part, std::int32_t position, bool preview = false);
  void pass_nesting_sheet(std::int32_t r, const t_stock& entry, std::int32_t position, std::int32_t group_position);
  static void on_nesting_progress(void* user_data);
  static void on_nesting_run_progress();
  static void on_nesting_solution(void* user_data);
  static void on_nesting_prepared(void* user_data);
  void convert_prepared_part();
  void convert_nesting_solution();
  void add_or_merge_shaped_sheet(std::unique_ptr<t_shaped_sheet_result> sheet);

  bool stop_wanted() const { return stop_requested_.load(std::memory_order_acquire); }
  void progress() const;

  std::unique_ptr<t_rectangular_optimizer> rectangular_optimizer_;
  std::unique_ptr<t_bar_optimizer> bar_optimizer_;
  std::unique_ptr<t_nesting_component> nesting_component_;
  // Material of the group being optimised, given to its results.
  t_wide_string current_material_;
  // The rectangular driver kept a nested layout for some material.
  bool nesting_kept_ = false;

  std::atomic<bool> stop_requested_{false};
  std::atomic<bool> running_{false};
  t_run_progress progress_callback_;
};
