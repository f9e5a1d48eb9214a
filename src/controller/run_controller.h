#pragma once
// The project object: one instance holds a project's parts, stock and
// technical parameters, the three optimisation engines, the results of the
// last run with their summaries, and the run's status and times.
//
// Threads: a run (`run_optimization`) happens on one worker thread (in the
// batch mode, on the main thread). Another thread may call only
// `request_stop` and `is_stopped` while it runs; everything else is read
// after the worker has finished. The nesting engine calls the progress
// forwarding from its own evaluation threads, so the stop state is atomic
// and the caller's progress function must be safe to call concurrently.
#include "controller/run_status.h"
#include "foundation/fraction.h"
#include "foundation/lists.h"
#include "project/edge_bands.h"
#include "project/extra_components.h"
#include "project/inventory.h"
#include "project/part.h"
#include "project/results.h"
#include "project/stock.h"
#include "project/technical_parameters.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <algorithm>
#include <memory>
#include <vector>

// Called often during a run, with no figures; may be called from several
// threads at once.
using t_run_progress = std::function<void()>;

// Raises a totals record to the status when that is more severe; a scale
// failure keeps the first value that failed.
void raise_status(t_solution_totals& totals, int status);
void raise_scale_failure(t_solution_totals& totals, const t_fraction& failing);

// Puts the longer of two pieces with equal end angles first (and exchanges
// equally long ones of other labels and customers), then lays the start
// positions out again from the gaps the cuts took at each position, given
// the pieces' starts and lengths along the bar as the optimiser laid them.
void order_bar_pieces(t_bar_result& bar, const std::vector<double>& starts, std::vector<double> lengths);

// The scale of every used part and stock entry of the lists with a non-zero
// quantity, and of the parameters of the engine kind (2 rectangular,
// 1 linear). False with the failing value when no scale up to the limit
// serves them all.
bool compute_run_scale(const t_parts_list& parts, const t_stock_list& stock, const t_technical_parameters& parameters,
                       int kind, double& scale, std::int32_t& digits, t_fraction& failing);
// The scale that brings a shown sheet result (its board, pieces and the
// rectangular parameters), and a part to be placed on it, into integers; the
// layout editor's integer model uses it.
bool compute_integer_scale(const t_sheet_result& sheet, const t_part& part, const t_technical_parameters& parameters,
                           double& scale, std::int32_t& digits, t_fraction& failing);
bool compute_integer_scale_for_sheet(const t_sheet_result& sheet, const t_technical_parameters& parameters,
                                     double& scale, std::int32_t& digits, t_fraction& failing);

struct t_bar_optimizer;
struct t_rectangular_optimizer;
struct t_nesting_component;

class t_run_controller {
public:
  t_run_controller();
  ~t_run_controller();
  t_run_controller(const t_run_controller&) = delete;
  t_run_controller& operator=(const t_run_controller&) = delete;

  // ---- Run --------------------------------------------------------------
  // Forgets a stop left from earlier; the thread that starts a run calls it
  // before the worker starts, so that a stop pressed in between is kept.
  void prepare_run();
  // Asks the run under way (or about to start) to end early.
  void request_stop();
  // True while no run is under way, or once a stop was requested.
  bool is_stopped() const;
  // Optimises the whole project; the result is also kept in `totals`.
  t_solution_totals run_optimization(const t_run_progress& progress);
  void get_totals(t_solution_totals& out) const { out = totals; }
  // Frees every result record and empties the summaries.
  void clear_results();

  // Mixed-notation check: position of the first value written as a true
  // fraction / the first non-whole decimal, or -100 (parts by position,
  // stock entries after the parts, parameters by negative codes).
  std::int32_t find_first_fraction_value(t_fraction& value);
  std::int32_t find_first_decimal_value(double& value);

  // ---- Drivers ------------------------------------------------------------
  t_solution_totals optimize_rectangular(const t_run_progress& progress);
  t_solution_totals optimize_linear(const t_run_progress& progress);
  t_solution_totals optimize_true_shape(const t_run_progress& progress);
  void summarize_rectangular_results();
  void summarize_edge_band_usage();
  void summarize_linear_results();
  void summarize_true_shape_results();
  // Preview of one part as the nesting engine prepares it: the part at the
  // position and the first stock entry go in, only the preparation runs, and
  // a result holding the part as given and as prepared is appended. False
  // (nothing done) for a position outside the list or an empty stock list.
  bool set_nesting_single_part(std::int32_t position);

  // ---- After a run -------------------------------------------------------
  // Takes the used stock and the cut pieces out of the lists and adds the
  // reusable offcuts as stock; false when some stock entry held less than
  // the results used (it is then emptied, never made negative).
  bool accept_results();
  void undo_accept();
  // As accept and undo, without the inventories. By row, each piece is taken
  // from the part at its recorded position, true-shape results are not
  // taken, and bar offcuts get no width.
  bool accept_results_by_row();
  void undo_accept_basic();
  bool ungroup_sheet_results();
  bool group_sheet_results();
  bool export_results_csv(const char* path, char list_separator, char decimal_separator, bool with_pieces,
                          bool with_wastes, bool with_cuts, int sheet_index);

  // ---- Examples and queries ----------------------------------------------
  void fill_example_project();
  void fill_example_project_mixed();
  void fill_example_project_linear();
  void fill_example_project_true_shape();
  const char* controller_version_text() const { return version; }
  // Version texts of the three engines.
  const char* rectangular_optimizer_version() const;
  const char* bar_optimizer_version() const;
  const char* nesting_version() const;
  bool has_material_match() const;
  bool sheet_results_use_edge_bands() const;

  // ---- State (read directly by the windows) ------------------------------
  std::unique_ptr<t_parts_list> saved_parts_list;  // copy kept by accept for undo
  std::unique_ptr<t_stock_list> saved_stock_list;
  // Copies of the two inventories and of the component usage list kept by
  // accept for undo; released when the next run starts.
  t_inventory_debit inventory_debit;

  // The stored inventories (always present, empty at first) and the extra
  // components an acceptance takes off the component inventory.
  std::unique_ptr<t_edge_band_stock_list> edge_band_stock = std::make_unique<t_edge_band_stock_list>();
  std::unique_ptr<t_extra_component_stock_list> extra_component_stock =
      std::make_unique<t_extra_component_stock_list>();
  t_extra_component_usage_list extra_component_usage;

  double linear_scale = 1.0;
  double rectangular_scale = 1.0;
  std::int32_t rectangular_digits = 0;
  std::int32_t linear_digits = 0;
  char version[13] = "2023.03.12.0";

  std::int32_t rectangular_placed_count = 0;  // of the last group
  std::int32_t rectangular_sheet_count = 0;
  std::int32_t linear_placed_count = 0;
  std::int32_t linear_bar_count = 0;
  std::int32_t nesting_sheet_count = 0;
  std::int32_t nesting_placed_count = 0;

  std::int32_t fraction_value_index = -100;
  std::int32_t decimal_value_index = -100;

  double rectangular_seconds = 0.0;
  double linear_seconds = 0.0;
  double true_shape_seconds = 0.0;
  std::uint8_t sheet_results_grouped = 0;

  t_parts_list parts;
  t_stock_list stock;
  t_technical_parameters technical_parameters;

  t_pointer_list sheet_results;         // owned t_sheet_result
  t_pointer_list bar_results;           // owned t_bar_result
  t_pointer_list shaped_sheet_results;  // owned t_shaped_sheet_result

  t_stock_list used_sheets, used_bars, used_shaped_sheets;
  t_parts_list used_sheet_parts, used_bar_parts, used_shaped_parts;
  t_disposed_scrap_list sheet_scrap, bar_scrap;
  t_reused_waste_list sheet_reusable_wastes, bar_reusable_wastes;
  t_edge_band_list edge_band_usage;
  t_material_summary_list sheet_material_summary, bar_material_summary, shaped_material_summary;

  t_solution_totals totals;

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

  // Linear driver.
  void set_linear_parameters(double scale);
  void fill_linear_job(const t_group& group);
  static void on_bar_progress(void* user_data);
  static void on_bar_solution(void* user_data);
  static void on_nothing(void*) {}
  void convert_bar_solution();
  t_fraction linear_waste_value(double engine_waste, bool fractional, int keep_digits) const;
  void add_or_merge_bar(std::unique_ptr<t_bar_result> bar);

  // Accepting results.
  bool accept_into_lists(bool by_row);
  bool take_from_stock(std::int32_t index, std::int32_t amount);
  void take_from_part(std::int32_t index, std::int32_t amount);
  std::int32_t sheet_stock_index(const t_sheet_result& sheet) const;
  void accept_shaped_sheet(const t_shaped_sheet_result& sheet, bool& enough_stock);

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

  bool stop_wanted() const { return stop_requested_.load(std::memory_order_acquire); }
  void progress() const;

  std::unique_ptr<t_rectangular_optimizer> rectangular_optimizer_;
  std::unique_ptr<t_bar_optimizer> bar_optimizer_;
  std::unique_ptr<t_nesting_component> nesting_component_;
  // Material of the group being optimised, given to its results.
  t_wide_string current_material_;

  std::atomic<bool> stop_requested_{false};
  std::atomic<bool> running_{false};
  t_run_progress progress_callback_;
};
