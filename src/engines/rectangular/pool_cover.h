#pragma once
// A plan on a given number of sheets put together from whole sheet
// patterns found before (by the column generation's pricing): an exact
// cover of the pieces by that many patterns, searched depth first. A
// pattern holding more pieces of a kind than are still to place may be
// taken with the extra pieces left off (a staged layout stays valid
// without them), their room counted as waste. The search branches on the
// piece kind the fewest patterns may still cover, over those patterns, and
// prunes where the sheets left could not hold the pieces left: by area
// (each sheet at most as full as the fullest pattern still allowed) and by
// the dual prices of the covering LP over the pool (no pattern is worth
// more than a sheet, so the pieces left may be worth no more than the
// sheets left). Its work is counted in patterns looked at and the steps of
// the LP and the knapsacks, so its result depends on the pool and the
// budget only.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "engines/rectangular/staged_tree.h"

// The pieces to cover, per kind: how many and the area of one; the area of
// a sheet and the sheets the cover may take.
struct t_cover_request {
  std::vector<std::int32_t> demand;
  std::vector<std::int64_t> area;
  std::int64_t sheet_area = 0;
  std::int64_t sheets = 0;
  std::int64_t budget = 0;  // work the search may do
  // Dual prices per kind (none: all 0) under which no pattern of the pool
  // is worth more than a sheet.
  std::vector<double> prices;
};

struct t_cover_outcome {
  bool found = false;
  // The patterns taken (indices into the pool) and the pieces per kind each
  // covers (no more than it holds).
  std::vector<std::size_t> chosen;
  std::vector<std::vector<std::int32_t>> used;
  std::int64_t work = 0;
  // The most patterns a branch took, and the fewest pieces a branch left.
  int deepest = 0;
  std::int64_t fewest_left = 0;
};

// Asked where no pattern may cover the pieces of kind `kind` that are left
// (`left` per kind) any more: may offer sheets that would, for a later
// search. Adds its work to `work`.
using t_cover_supply =
    std::function<void(const std::vector<std::int32_t>& left, std::int32_t kind, std::int64_t& work)>;

// Pieces per kind of each pattern in `pool`, all for one sheet.
t_cover_outcome cover_by_patterns(const t_cover_request& request, const std::vector<std::vector<std::int32_t>>& pool,
                                  const std::atomic<bool>* stop, const t_cover_supply& supply = {});

// Dual prices of the covering LP over the pool's patterns (every piece as
// often as asked), scaled so that no pattern is worth more than a sheet;
// none when the LP could not be solved. Adds its work to `work`.
std::vector<double> pool_prices(const t_cover_request& request, const std::vector<std::vector<std::int32_t>>& pool,
                                std::int64_t& work);

// The sheets of a pool, each set of pieces (as counts per kind) kept once.
class t_sheet_pool {
public:
  explicit t_sheet_pool(std::size_t kinds) : kinds_(kinds) {}
  // False when the pool holds a sheet of those pieces already.
  bool add(const t_tree_sheet& sheet);
  const std::vector<t_tree_sheet>& sheets() const { return sheets_; }
  const std::vector<std::vector<std::int32_t>>& counts() const { return counts_; }

private:
  std::size_t kinds_;
  std::vector<t_tree_sheet> sheets_;
  std::vector<std::vector<std::int32_t>> counts_;
  std::map<std::vector<std::int32_t>, std::size_t> known_;
};

// Replaces `plan` by one on `sheets` sheets of the problem's only sheet
// kind, covered by sheets of the pool, when the search finds one within
// `work`; true then. Where a search ends without, the knapsacks add sheets
// for the kinds it could not cover (at the LP's prices over the pool) and
// the next searches them too. Sheets with pieces beyond the demand lose
// them.
bool plan_from_pool(const t_tree_problem& problem, std::int64_t sheets, t_sheet_pool& pool, std::int64_t work,
                    const std::atomic<bool>* stop, t_tree_solution& plan);
