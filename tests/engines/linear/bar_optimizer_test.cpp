/*
 * Drives the bar cutting engine through its setters, runs it and checks the plan it reports. The
 * fixture holds one engine and one outcome record: load() expands compact specs into one engine
 * record per piece and per bar, and run() clears the outcome and optimizes. During that call
 * on_finished copies the plan out, because the engine drops its solution once the notification
 * returns. run() then turns layout violations into test failures, so a test that goes through it
 * checks validity without asking. Tests that stop a run or count events install further callbacks
 * on the engine first.
 */
#include "checks/linear_checker.h"
#include "engines/linear/bar_optimizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// A quantity of n becomes n separate demand records in load(), so the placed counts are compared
// with the sum of quantities, not with the number of specs.
struct t_piece_spec {
  std::int32_t length;
  int quantity;
  double angle_1 = 90.0;
  double angle_2 = 90.0;
};

// As with pieces, load() expands the quantity into single bars. Price and priority have defaults,
// so a test about lengths alone can give just two values.
struct t_bar_spec {
  std::int32_t length;
  int quantity;
  std::int32_t priority = 0;
  double price = 1.0;
};

// A job of a table of cases: its pieces and bars, and the settings that vary
// between cases (every job is cut across a profile 40 wide).
struct t_job {
  // The case tables fill this by position, so the order of the fields matters: "0, 3, 30, 400"
  // after the bars means type, blade, garbage and reused. Inserting a field in the middle would
  // silently shift those values.
  const char* name;
  std::vector<t_piece_spec> pieces;
  std::vector<t_bar_spec> bars;
  std::int32_t type = 0;
  std::int32_t blade = 3;
  std::int32_t garbage = 0;
  std::int32_t reused = 0;
  std::int32_t limit = 0;
};

// `count` pieces of lengths drawn from [from, to], some of them with the
// given end angles.
std::vector<t_piece_spec> drawn_pieces(unsigned seed, int count, int from, int to, double angle_1 = 90.0,
                                       double angle_2 = 90.0)
{
  // The standard fixes the output of mt19937 for a given seed, so a case gets the same lengths on
  // each run and platform.
  std::mt19937 random(seed);
  std::vector<t_piece_spec> pieces;
  for (int i = 0; i < count; ++i) {
    // Indexes 0, 3, 6 and so on take the given angles, so 150 pieces contain 50 angled ones mixed
    // among the straight ones.
    const bool angled = i % 3 == 0;
    // The + 1 makes both ends reachable: for 150 to 1400 the remainder runs from 0 to 1250. The
    // unsigned cast keeps the modulo out of signed arithmetic, and each piece gets quantity 1.
    pieces.push_back({from + static_cast<std::int32_t>(random() % static_cast<unsigned>(to - from + 1)), 1,
                      angled ? angle_1 : 90.0, angled ? angle_2 : 90.0});
  }
  return pieces;
}

// What a finished notification saw.
struct t_outcome {
  int finished_calls = 0;
  int bars = 0;
  int placed = 0;
  std::vector<t_linear_violation> violations;
  std::vector<std::int32_t> bar_priorities;
  std::vector<int> bar_stock;                // repository index per bar
  std::vector<std::vector<int>> bar_pieces;  // demand indexes per bar
  // Needs 64 bits: 450 bars of 6000000 add up to 2700000000, more than a signed 32-bit integer
  // holds.
  std::int64_t used_stock = 0;               // total length of the bars cut
  // Stays -1 until on_finished has read it, so an expectation of 0 also fails when the
  // notification did not come.
  int guard_fired = -1;                      // searches the processor-time guard ended
  // Borrowed, not owned. It must be set before a run, because on_finished gets nothing but the
  // outcome pointer and reaches the engine through this field.
  t_bar_optimizer* engine = nullptr;
};

// Has to read all it needs before returning, since the bar count is back to 0 afterwards. The
// per-bar vectors are filled in bar order, so index b means the same bar in each of them.
void on_finished(void* user)
{
  auto* o = static_cast<t_outcome*>(user);
  t_bar_optimizer& e = *o->engine;
  ++o->finished_calls;
  get_bar_count(e, o->bars);
  get_bar_placed_piece_count(e, o->placed);
  get_time_guard_fired(e, o->guard_fired);
  // The violations are just stored here; run() reports them after the engine has returned.
  o->violations = check_bar_layout(linear_check_job_from_optimizer(e));
  for (int b = 0; b < o->bars; ++b) {
    int repository = -1, pieces = 0;
    std::uint64_t id = 0;
    get_bar_piece_count(e, b, pieces, repository, id);
    std::int32_t length = 0, priority = 0;
    double price = 0;
    // A plan bar gives its repository index but not its length, so length and priority are looked
    // up in the input records. This overwrites id, which is not used further.
    get_repository_piece(e, repository, length, price, priority, id);
    o->bar_priorities.push_back(priority);
    o->bar_stock.push_back(repository);
    o->used_stock += length;
    std::vector<int> demand;
    for (int j = 0; j < pieces; ++j) {
      int d = -1;
      std::uint8_t x = 0, y = 0, z = 0;
      std::uint64_t rid = 0, did = 0;
      get_bar_piece(e, b, j, repository, d, x, y, z, rid, did);
      demand.push_back(d);
    }
    o->bar_pieces.push_back(demand);
  }
}

// Each test gets a new fixture object, so engine settings and callbacks do not carry over from one
// test to the next. Within a test they do, unless they are set again.
class BarOptimizer : public ::testing::Test {
protected:
  void SetUp() override
  {
    init_bar_optimizer(e);
    outcome.engine = &e;
    // The address of outcome stays valid across runs, because run() assigns a new value to the
    // member instead of replacing the object.
    e.finished = {on_finished, &outcome};
  }
  void TearDown() override { free_bar_optimizer(e); }

  void load(const std::vector<t_piece_spec>& pieces, const std::vector<t_bar_spec>& bars)
  {
    // The total is needed first: the engine takes the number of records before the records
    // themselves, which are then written by index.
    int n = 0;
    for (const auto& p : pieces)
      n += p.quantity;
    set_NumberOfDemandPieces(e, n);
    // Runs on across the specs instead of restarting, so {620, 3}, {600, 5} fills indexes 0 to 2
    // and 3 to 7. The same number serves as the piece id.
    int i = 0;
    for (const auto& p : pieces)
      for (int q = 0; q < p.quantity; ++q, ++i)
        SetDemandPiece3(e, i, p.length, p.angle_1, p.angle_2, 0.0, 0, static_cast<std::uint64_t>(i));
    int m = 0;
    for (const auto& b : bars)
      m += b.quantity;
    set_NumberOfRepositoryPieces(e, m);
    // Bar ids start at 1000, which keeps them apart from the piece ids in jobs of up to 1000
    // pieces.
    int k = 0;
    for (const auto& b : bars)
      for (int q = 0; q < b.quantity; ++q, ++k)
        SetRepositoryPiece2(e, k, b.length, b.price, b.priority, static_cast<std::uint64_t>(1000 + k));
  }

  // Settings that a job does not name, such as level, seed, spacing and rotations, keep the values
  // the engine already has.
  void load(const t_job& job)
  {
    load(job.pieces, job.bars);
    set_OptimizationType(e, job.type);
    set_BladeWidth(e, job.blade);
    set_MaxGarbageWaste(e, job.garbage);
    set_MinReusedWaste(e, job.reused);
    set_MaxPiecesPerBar(e, job.limit);
    set_Width(e, 40);
  }

  // Can be called repeatedly on the same input. It relies on e.finished still pointing at
  // on_finished; a test that replaces that callback has to call optimize_bars itself, as the
  // outcome would stay empty.
  t_outcome run()
  {
    // Clears the counts and vectors, which on_finished would otherwise add to. It also nulls the
    // engine pointer, so the next line has to restore it before optimizing.
    outcome = t_outcome{};
    outcome.engine = &e;
    optimize_bars(e);
    for (const auto& v : outcome.violations)
      ADD_FAILURE() << describe(v);
    return outcome;
  }

  t_bar_optimizer e;
  t_outcome outcome;
};

}  // namespace

TEST_F(BarOptimizer, SettersClampAndIgnoreAsDocumented)
{
  set_NumberOfDemandPieces(e, 2);
  // One unusable angle resets both: 45 and 0 read back as 90 and 90, although 45 is kept in the
  // next piece, where it is paired with 135. The negative value reads back as 0.
  SetDemandPiece3(e, 0, 100, 45.0, 0.0, -3.0, 0, 7);
  SetDemandPiece3(e, 1, 100, 45.0, 135.0, 2.0, 0, 8);
  double a1 = 0, a2 = 0, value = 0;
  std::int32_t length = 0, key = 0;
  std::uint64_t id = 0;
  get_demand_piece3(e, 0, length, a1, a2, value, key, id);
  EXPECT_EQ(a1, 90.0);
  EXPECT_EQ(a2, 90.0);
  EXPECT_EQ(value, 0.0);
  get_demand_piece3(e, 1, length, a1, a2, value, key, id);
  EXPECT_EQ(a1, 45.0);
  EXPECT_EQ(a2, 135.0);

  std::int32_t v = 0;
  // The level is held between 1 and 200, so 0 reads back as 1 and 500 as 200.
  set_OptimizationLevel(e, 0);
  get_OptimizationLevel(e, v);
  EXPECT_EQ(v, 1);
  set_OptimizationLevel(e, 500);
  get_OptimizationLevel(e, v);
  EXPECT_EQ(v, 200);
  set_OptimizationType(e, -1);
  get_OptimizationType(e, v);
  EXPECT_EQ(v, 0);
  set_CutNotMatchedAngles(e, 2);
  get_CutNotMatchedAngles(e, v);
  EXPECT_EQ(v, 0);
  std::uint8_t flag = 0;
  // A rotation flag of 7 reads back as 1, whereas the value 2 for CutNotMatchedAngles above reads
  // back as 0.
  set_OxRotationAllowed(e, 7);
  get_OxRotationAllowed(e, flag);
  EXPECT_EQ(flag, 1);
  double space = 1.0;
  set_SpaceBetweenCuts(e, -2.0);
  get_SpaceBetweenCuts(e, space);
  EXPECT_EQ(space, 0.0);
}

TEST_F(BarOptimizer, LengthsOfZeroOrLessAreRefused)
{
  set_NumberOfRepositoryPieces(e, 2);
  SetRepositoryPiece2(e, 0, 1000, 2.0, 0, 11);
  SetRepositoryPiece2(e, 0, -5, 9.0, 3, 12);  // keeps the previous values
  SetRepositoryPiece2(e, 1, 0, 1.0, 0, 13);
  std::int32_t length = 0, priority = 0;
  double price = 0;
  std::uint64_t id = 0;
  get_repository_piece(e, 0, length, price, priority, id);
  EXPECT_EQ(length, 1000);
  EXPECT_EQ(id, 11u);
  // The rejected mark and the stored values are separate: index 0 is marked because of the second
  // call, yet still holds the 1000 from the first.
  EXPECT_TRUE(repository_bar_rejected(e, 0));
  EXPECT_TRUE(repository_bar_rejected(e, 1));

  set_NumberOfDemandPieces(e, 3);
  SetDemandPiece3(e, 0, 400, 90, 90, 0, 0, 0);
  SetDemandPiece3(e, 1, 0, 90, 90, 0, 0, 1);
  SetDemandPiece3(e, 2, -7, 90, 90, 0, 0, 2);
  EXPECT_TRUE(demand_piece_rejected(e, 1));
  EXPECT_TRUE(demand_piece_rejected(e, 2));
  set_BladeWidth(e, 0);
  const t_outcome o = run();  // the checker sees the refused pieces unplaced
  // The single piece of 400 goes on the bar of 1000 at index 0, so a rejected update does not take
  // the bar's earlier values out of use.
  EXPECT_EQ(o.bars, 1);
  EXPECT_EQ(o.placed, 1);
}

TEST_F(BarOptimizer, CountsAboveTheCapAreRefusedBeforeAnyAllocation)
{
  // A count from an unchecked quantity must not reserve one record per piece
  // (a thousand million pieces would take tens of gigabytes).
  struct t_case {
    const char* name;
    int count;
  } const cases[] = {
      {"just above the cap", k_max_bar_records + 1},
      {"a thousand million", 1000000000},
      {"the largest int", std::numeric_limits<int>::max()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Valid records are loaded first, so the refusal has to discard existing ones and not merely
    // leave an empty list empty.
    load({{400, 3}}, {{1000, 2}});
    set_NumberOfDemandPieces(e, c.count);
    int n = -1;
    get_NumberOfDemandPieces(e, n);
    EXPECT_EQ(n, 0);
    // Checks capacity, not just size, because a vector that is only cleared keeps its memory.
    EXPECT_EQ(e.demand.capacity(), 0u);
    EXPECT_TRUE(bar_count_refused(e));
    SetDemandPiece3(e, 5, 400, 90, 90, 0, 0, 5);  // nowhere to go: ignored
    const t_outcome o = run();
    EXPECT_EQ(o.finished_calls, 1);
    EXPECT_EQ(o.placed, 0);

    load({{400, 3}}, {{1000, 2}});
    // Loading acceptable counts clears the refusal, so an engine can be used again after one. The
    // repository count is then put through the same steps.
    EXPECT_FALSE(bar_count_refused(e));
    set_NumberOfRepositoryPieces(e, c.count);
    get_NumberOfRepositoryPieces(e, n);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(e.repository.capacity(), 0u);
    EXPECT_TRUE(bar_count_refused(e));
    EXPECT_EQ(run().placed, 0);
  }
}

TEST_F(BarOptimizer, ExampleSetIsCutCompletelyAndValidly)
{
  // Pieces of total length 30680 on bars of 3000 and 2800, kerf 3.
  load({{620, 3}, {600, 5}, {650, 7}, {890, 6}, {740, 3}, {457, 30}}, {{3000, 10}, {2800, 100}});
  set_BladeWidth(e, 3);
  set_OptimizationLevel(e, 10);
  const t_outcome o = run();
  EXPECT_EQ(o.finished_calls, 1);
  EXPECT_EQ(o.placed, 54);
  // Ten bars of 3000 hold 30000, less than the 30680 needed, so no plan has fewer than 11 bars.
  // The limit allows one more than that.
  EXPECT_LE(o.bars, 12);
  int after = -1;
  get_bar_count(e, after);
  EXPECT_EQ(after, 0);  // the solution is gone once the notification returned
}

TEST_F(BarOptimizer, RunWithoutPiecesStillFinishesOnce)
{
  // With no pieces the bars must stay untouched, but a caller waiting for the finished
  // notification still gets it exactly once.
  load({}, {{1000, 2}});
  const t_outcome o = run();
  EXPECT_EQ(o.finished_calls, 1);
  EXPECT_EQ(o.bars, 0);
}

TEST_F(BarOptimizer, PriorityRunsAreUsedInOrder)
{
  // Enough priority-0 bars: no priority-1 bar is used.
  load({{400, 4}}, {{1000, 4, 0}, {1000, 4, 1}});
  t_outcome o = run();
  // Two pieces of 400 fit on a bar of 1000, so four pieces need two bars, well within the four of
  // priority 0.
  EXPECT_EQ(o.bars, 2);
  for (auto p : o.bar_priorities)
    EXPECT_EQ(p, 0);
  // Too few: the priority-0 bars come first, then the priority-1 bars.
  load({{400, 8}}, {{1000, 1, 0}, {1000, 4, 1}});
  o = run();
  ASSERT_EQ(o.bars, 4);
  // Eight pieces need four bars and just one has priority 0. Comparing the whole vector checks the
  // order of the bars as well as the choice.
  EXPECT_EQ(o.bar_priorities, (std::vector<std::int32_t>{0, 1, 1, 1}));
}

TEST_F(BarOptimizer, SameInputAndSeedGiveTheSameBars)
{
  load({{620, 3}, {600, 5}, {650, 7}, {890, 6}, {740, 3}, {457, 30}}, {{3000, 10}, {2800, 100}});
  set_BladeWidth(e, 3);
  set_RandomSeed(e, 5);
  // The second run follows without a reload, so this also shows that a run leaves the input and
  // the seed usable.
  const auto first = run().bar_pieces;
  const auto second = run().bar_pieces;
  EXPECT_EQ(first, second);
}

TEST_F(BarOptimizer, AngledPiecesStayWithinTheirBars)
{
  struct t_case {
    const char* name;
    std::vector<t_piece_spec> pieces;
    double space;
    std::uint8_t rotations;
  };
  const t_case cases[] = {
      // 45/135 parallelograms that chain along a bar.
      {"parallel pieces", {{500, 8, 45, 135}}, 0.0, 1},
      {"mixed ends, spacing", {{480, 4, 45, 90}, {350, 4, 90, 135}, {300, 3, 60, 90}}, 2.7, 1},
      {"mixed ends, no turning", {{480, 4, 45, 90}, {350, 4, 90, 135}, {300, 3, 60, 120}}, 0.0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    load(c.pieces, {{2000, 20}});
    set_BladeWidth(e, 4);
    // The width matters once ends are angled: a 45 degree cut across 40 also runs 40 along the
    // bar.
    set_Width(e, 40);
    set_SpaceBetweenCuts(e, c.space);
    set_OxRotationAllowed(e, c.rotations);
    set_OyRotationAllowed(e, c.rotations);
    set_OzRotationAllowed(e, c.rotations);
    const t_outcome o = run();
    int demand = 0;
    get_NumberOfDemandPieces(e, demand);
    // Here 8, 11 and 11 pieces. That they stay within their bars is checked by the layout
    // violations in run().
    EXPECT_EQ(o.placed, demand);
  }
}

TEST_F(BarOptimizer, WasteBoundsKeepRemaindersOutOfTheBand)
{
  load({{620, 3}, {600, 5}, {650, 7}, {890, 6}, {740, 3}, {457, 30}}, {{3000, 10}, {2800, 100}});
  set_BladeWidth(e, 3);
  set_MaxGarbageWaste(e, 50);
  set_MinReusedWaste(e, 500);
  // Waste can be read only while the solution exists, so this test swaps in its own finished
  // callback and collects the values through this struct.
  struct t_band {
    std::vector<double> wastes;
    t_bar_optimizer* e;
  } band{{}, &e};
  e.finished = {[](void* user) {
                  auto* b = static_cast<t_band*>(user);
                  int n = 0;
                  get_bar_count(*b->e, n);
                  for (int i = 0; i < n; ++i) {
                    double w = 0;
                    int r = 0;
                    std::uint64_t id = 0;
                    get_bar_waste(*b->e, i, w, r, id);
                    b->wastes.push_back(w);
                  }
                  // Repeats the layout check because on_finished, which normally makes it, has
                  // been replaced.
                  EXPECT_TRUE(check_bar_layout(linear_check_job_from_optimizer(*b->e)).empty());
                },
                &band};
  optimize_bars(e);
  // Without this the loop below would pass on an empty list.
  ASSERT_FALSE(band.wastes.empty());
  // Both limits are themselves allowed: a remainder of 50 or 500 passes, while 51 or 499 fails.
  for (double w : band.wastes)
    EXPECT_TRUE(w <= 50 || w >= 500) << w;
}

TEST_F(BarOptimizer, TotalsBeyondThirtyTwoBitsStillCompareRight)
{
  // 450 bars of 6e6 units hold 2.25e9 units of pieces.
  load({{5000000, 450}}, {{6000000, 460}});
  const t_outcome o = run();
  // Two pieces of 5000000 do not fit on a bar of 6000000, so each piece needs its own bar and the
  // count is exact.
  EXPECT_EQ(o.bars, 450);
  EXPECT_EQ(o.placed, 450);
}

TEST_F(BarOptimizer, ManyPiecesWithAPieceLimitAreAllPlaced)
{
  // More than 30000 pieces skip most strategies; a limit per bar used to
  // leave the pass without bars.
  load({{100, 30001}}, {{1000, 7000}});
  set_MaxPiecesPerBar(e, 5);
  const t_outcome o = run();
  EXPECT_EQ(o.placed, 30001);
  // Ten pieces of 100 would fit on a bar, but the limit allows 5, so 30001 pieces take 6000 full
  // bars and one more for the last piece.
  EXPECT_EQ(o.bars, 6001);
}

TEST_F(BarOptimizer, StopFromTheProgressNotificationKeepsAValidResult)
{
  load({{620, 3}, {600, 5}, {650, 7}, {890, 6}, {740, 3}, {457, 30}}, {{3000, 10}, {2800, 100}});
  struct t_stopper {
    t_bar_optimizer* e;
    int ticks = 0;
  } stopper{&e};
  e.progress = {[](void* user) {
                  auto* s = static_cast<t_stopper*>(user);
                  // The stop is requested from inside the callback while the engine is working.
                  // Waiting for the third tick lets earlier strategies deliver bars first.
                  if (++s->ticks == 3)
                    stop_bar_optimizer(*s->e);
                },
                &stopper};
  const t_outcome o = run();
  EXPECT_EQ(o.finished_calls, 1);
  // At most the tick that ends the pass follows the stop, and the bars of
  // the strategies before it are kept.
  EXPECT_LE(stopper.ticks, 4);
  EXPECT_GT(o.bars, 0);
}

TEST_F(BarOptimizer, AStopAtOnceKeepsACompletePlanAndAWholeRunDoesNoWorse)
{
  // The stop comes from the owner's first notification, before anything is
  // cut, or at the first tick between strategies. The run still ends with
  // every piece on a bar, valid (checked in the finished notification), each
  // stock bar used once; the same job run to its end uses no more stock (run
  // where it is quick: the angled search and the waste band take seconds in
  // a checked build).
  struct t_case {
    t_job job;
    bool whole_run;
  };
  const t_case cases[] = {
      {{"several bar lengths", drawn_pieces(5, 200, 150, 1400), {{2000, 60}, {3000, 60}}}, true},
      {{"a piece limit and two priorities",
        drawn_pieces(6, 200, 100, 900),
        {{1500, 20, 0}, {2500, 100, 1}},
        0,
        4,
        0,
        0,
        3},
       true},
      {{"angled ends", drawn_pieces(7, 150, 200, 900, 45.0, 135.0), {{2000, 60}, {2600, 40}}, 0, 4}, false},
      {{"waste bounds", drawn_pieces(9, 200, 150, 900), {{2000, 100}, {2400, 30}}, 0, 3, 30, 400}, false},
  };
  // Selects which of the two notifications asks for the stop; with never, neither is armed and the
  // job runs to its end.
  enum class t_stop { first_look, first_tick, never };
  struct t_stopper {
    t_bar_optimizer* e;
    bool armed;
    int calls = 0;
  };
  const auto stop_once = [](void* user) {
    auto* s = static_cast<t_stopper*>(user);
    // Acts on the first call alone, so a stop is requested at most once. Calls are counted before
    // armed is tested, and an unarmed stopper changes nothing.
    if (++s->calls == 1 && s->armed)
      stop_bar_optimizer(*s->e);
  };
  for (const auto& c : cases) {
    const auto run_stopped = [&](t_stop when) {
      SCOPED_TRACE(when == t_stop::first_look
                       ? "stopped at the first look"
                       : (when == t_stop::first_tick ? "stopped at the first tick" : "whole run"));
      load(c.job);
      // Both stoppers must outlive run(), since the engine holds their addresses. Each call
      // installs new ones before it optimizes.
      t_stopper look{&e, when == t_stop::first_look};
      t_stopper tick{&e, when == t_stop::first_tick};
      e.bar_progress = {stop_once, &look};
      e.progress = {stop_once, &tick};
      const t_outcome o = run();
      // The number of specs equals the number of pieces here, because drawn_pieces gives each spec
      // a quantity of 1.
      EXPECT_EQ(o.placed, static_cast<int>(c.job.pieces.size()));
      std::vector<int> stock = o.bar_stock;
      // adjacent_find sees only neighbouring duplicates, so the indexes are sorted first. A
      // repeated index would mean one stock bar was cut twice.
      std::sort(stock.begin(), stock.end());
      EXPECT_EQ(std::adjacent_find(stock.begin(), stock.end()), stock.end());
      return o;
    };
    SCOPED_TRACE(c.job.name);
    const t_outcome at_once = run_stopped(t_stop::first_look);
    run_stopped(t_stop::first_tick);
    if (c.whole_run) {
      // Compares total stock length, not the number of bars, since the cases mix bar lengths.
      EXPECT_LE(run_stopped(t_stop::never).used_stock, at_once.used_stock);
    }
  }
}

TEST_F(BarOptimizer, LengthRangeTriesEachLengthAndLeavesOneBarPerResult)
{
  load({{300, 3}, {500, 1}}, {});
  // No stock bars were loaded, so the lengths to cut come from this range, with both ends
  // included.
  set_StockLengthRange(e, 1000, 1200, 100);
  struct t_trials {
    int count = 0;
  } trials;
  e.trial_length = {[](void* user) { ++static_cast<t_trials*>(user)->count; }, &trials};
  const t_outcome o = run();
  EXPECT_EQ(trials.count, 3);  // 1000, 1100 and 1200
  EXPECT_EQ(o.placed, 4);
  int repository = 0;
  get_NumberOfRepositoryPieces(e, repository);
  // After the run the repository holds one record for each bar of the result, in place of the
  // empty list loaded above.
  EXPECT_EQ(repository, o.bars);
  std::int32_t start = -1, end = -1, step = -1;
  get_StockLengthRange(e, start, end, step);
  // The range is used up by the run and reads back as 0, 0 and 1, so it must be set again before
  // another length search.
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 0);
  EXPECT_EQ(step, 1);
}

TEST_F(BarOptimizer, EveryBranchOfTheDriverGivesAValidCompleteResult)
{
  // Forty different lengths from 101 to 374 in steps of 7, three of each, for the column
  // generation case.
  std::vector<t_piece_spec> many_kinds;
  for (int k = 0; k < 40; ++k)
    many_kinds.push_back({static_cast<std::int32_t>(101 + 7 * k), 3});
  const t_job cases[] = {
      {"cost with unequal prices",
       {{700, 6}, {450, 9}, {300, 5}},
       {{2000, 10, 0, 5.0}, {3000, 10, 0, 6.0}, {2500, 10, 0, 5.5}},
       1},
      {"value with one length", {{700, 6}, {450, 4}, {300, 5}}, {{2000, 10}}, 2},
      {"waste bounds, several lengths", {{700, 6}, {450, 9}, {300, 5}}, {{2000, 10}, {3000, 10}}, 0, 3, 40, 300},
      {"waste bounds, one length", {{700, 6}, {450, 9}, {300, 5}}, {{2000, 20}}, 0, 3, 40, 300},
      {"piece limit, several lengths", {{200, 30}, {150, 20}}, {{2000, 30}, {1500, 30}}, 0, 3, 0, 0, 4},
      // Far more than 1000 patterns: the pattern LP prices new columns.
      {"column generation", many_kinds, {{6000, 40}}, 0, 2},
      {"angled with waste bounds", {{480, 4, 45, 90}, {350, 4, 90, 135}}, {{2000, 5}, {1500, 5}}, 0, 4, 30, 400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    load(c);
    const t_outcome o = run();
    int demand = 0;
    get_NumberOfDemandPieces(e, demand);
    EXPECT_EQ(o.placed, demand);
  }
}

TEST_F(BarOptimizer, NoStrategyRunsOnceABestSolutionMeetsTheBound)
{
  // Pairs of 600 + 400 fill bars of 1000 exactly: the first plan, a first
  // fit made before any search, cuts them at the bound (5 bars), so no
  // strategy runs.
  load({{600, 5}, {400, 5}}, {{1000, 10}});
  const t_outcome o = run();
  EXPECT_EQ(o.bars, 5);
  // Identifies the plan that was kept, which shows that the result came from the first fit and not
  // from a later strategy with an equal count.
  EXPECT_EQ(e.best_strategy_id, 23);
  for (int slot : {0, 2, 4, 16, 18, 19, 22}) {
    SCOPED_TRACE(slot);
    // Starts at 0.0, so the -1.0 that marks a strategy as not run has to come from the getter.
    double seconds = 0.0;
    get_strategy_seconds(e, slot, seconds);
    EXPECT_EQ(seconds, -1.0);
  }
}

TEST_F(BarOptimizer, PatternSearchCutsTripletsWhereBarByBarFillsCannot)
{
  // Shuffled triplets that each fill a bar of 1000 exactly, with a blade of
  // 2 widening every piece and bar alike: one bar per triplet is the optimum.
  std::mt19937 random(17);
  std::vector<t_piece_spec> pieces;
  for (int t = 0; t < 30; ++t) {
    // The first length is 380 to 490. The second runs from 250 to half of what remains, so the
    // third is at least as long: with 380, the second is 250 to 310 and the third 310 to 370.
    const int a = 380 + static_cast<int>(random() % 111);
    const int b = 250 + static_cast<int>(random() % static_cast<unsigned>((1000 - a) / 2 - 249));
    for (int length : {a, b, 1000 - a - b})
      pieces.push_back({length - 2, 1});
  }
  std::shuffle(pieces.begin(), pieces.end(), random);
  // Ninety bars are enough for one piece each, so a poor plan still places everything and shows up
  // in the bar count.
  load(pieces, {{998, 90}});
  set_BladeWidth(e, 2);
  const t_outcome o = run();
  EXPECT_EQ(o.placed, 90);
  // Counting the blade, the pieces add up to 30 times 1000, exactly 30 bars, so a single badly
  // mixed bar would force a 31st.
  EXPECT_EQ(o.bars, 30);
  EXPECT_EQ(o.guard_fired, 0);
}

TEST_F(BarOptimizer, AHigherLevelNeverUsesMoreStock)
{
  std::mt19937 random(23);
  // Draws from the shared generator by reference, so each call continues the sequence. Reordering
  // the cases or the triplet loop would change the lengths they test.
  const auto uniform = [&](int count, int from, int to) {
    std::vector<t_piece_spec> pieces;
    for (int i = 0; i < count; ++i)
      pieces.push_back({from + static_cast<std::int32_t>(random() % static_cast<unsigned>(to - from + 1)), 1});
    return pieces;
  };
  std::vector<t_piece_spec> triplets;
  for (int t = 0; t < 20; ++t) {
    const int a = 380 + static_cast<int>(random() % 111);
    const int b = 250 + static_cast<int>(random() % static_cast<unsigned>((1000 - a) / 2 - 249));
    for (int length : {a, b, 1000 - a - b})
      triplets.push_back({length - 2, 1});
  }
  std::shuffle(triplets.begin(), triplets.end(), random);
  struct t_case {
    const char* name;
    std::vector<t_piece_spec> pieces;
    std::vector<t_bar_spec> bars;
    std::int32_t blade;
  };
  const t_case cases[] = {
      {"triplets with a blade", triplets, {{998, 60}}, 2},
      {"uniform pieces, one length", uniform(120, 20, 100), {{150, 120}}, 0},
      {"two lengths and a blade", uniform(80, 150, 900), {{2000, 40}, {3100, 40}}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts at the largest value so that level 1 passes; after that each level is compared with
    // the one before, which needs the levels in rising order.
    std::int64_t previous = std::numeric_limits<std::int64_t>::max();
    for (int level : {1, 3, 30}) {
      SCOPED_TRACE(level);
      load(c.pieces, c.bars);
      set_BladeWidth(e, c.blade);
      set_OptimizationLevel(e, level);
      const t_outcome o = run();
      EXPECT_EQ(o.placed, static_cast<int>(c.pieces.size()));
      // Stock length is the measure because bar counts can mislead: two bars of 2000 use 4000,
      // while two of 3100 use 6200.
      EXPECT_LE(o.used_stock, previous);
      previous = o.used_stock;
    }
  }
}
