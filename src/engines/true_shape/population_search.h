#pragma once
// The search for the best layout of one sheet: a population of candidates
// seeded with the orientation variants and both strategies, improved
// generation by generation by one mutation per member, each member replaced
// by its mutated copy when the copy is better.
//
// Evaluations run on worker threads. Workers share only what nobody writes
// during the search; each owns its workspace and writes only the candidates
// it takes. Which worker evaluates which candidate does not matter (an
// evaluation depends on its candidate alone), so the layout found is the
// same for any number of threads. The generator is used only on the calling
// thread, between evaluation passes.
#include <cstdint>
#include <functional>
#include <thread>

#include "engines/true_shape/nesting_evaluation.h"

struct t_search_threads {
  int64_t count = 1;  // worker threads; values below 1 count as 1
  // Starts a worker; false when the system could not start it. The work of a
  // worker that did not start is done by the others, or by the calling thread.
  std::function<bool(std::thread&, std::function<void()>)> start;
};

bool start_search_thread(std::thread& thread, std::function<void()> body);

// Called on the calling thread only: while it waits for the workers (about
// every 50 ms) and between generations. Progress is reported from here, never
// from the workers.
using t_search_report = std::function<void()>;

// Evaluates candidates[0 .. count) on up to threads.count workers.
void evaluate_candidates(std::vector<t_nesting_candidate>& candidates, size_t count, const t_sheet_search& search,
                         std::vector<t_evaluation_workspace>& workspaces, const t_search_threads& threads,
                         const t_search_report& report);

// Population size and generation limit for an optimisation level.
int32_t population_size(int32_t optimization_level);
int32_t generation_limit(int32_t optimization_level);

// One complete population search; the best candidate goes into result, which
// must be allocated for the search's part list.
void evolve_population(t_nesting_candidate& result, const t_sheet_search& search, t_nesting_random& random,
                       const t_search_threads& threads, const t_search_report& report);

// The search of one sheet: a second complete search above level 42, keeping
// the better. Writes the generation limit used.
void search_layout(int32_t& generations, t_nesting_candidate& result, const t_sheet_search& search,
                   t_nesting_random& random, const t_search_threads& threads, const t_search_report& report);
