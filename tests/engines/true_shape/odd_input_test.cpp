// Runs through the flat interface with input at the edges of what the setters
// accept: every run must end at rest, without a crash, with the input gone.
#include <gtest/gtest.h>

#include "engines/true_shape/nesting_component.h"

namespace {

struct t_seen {
  t_nesting_component* component = nullptr;
  int32_t placed = -1;
  int32_t result_sheets = -1;
};

void on_finished(void* user_data)
{
  auto* seen = static_cast<t_seen*>(user_data);
  seen->placed = get_nesting_placed_count(*seen->component);
  seen->result_sheets = get_nesting_result_sheet_count(*seen->component);
}

void set_rectangle_part(t_nesting_component& c, int32_t i, double width, double height, double step)
{
  set_nesting_part_shape(c, i, 0, 4, 0, 1, 0, 0, 0, step, 0, 0, i);
  const double xs[4] = {0, width, width, 0}, ys[4] = {0, 0, height, height};
  for (int32_t v = 0; v < 4; ++v)
    set_nesting_part_vertex(c, i, v, v, xs[v], ys[v]);
}

TEST(NestingOddInput, RotationStepsThreadsCutterAndOversizedParts)
{
  struct t_case {
    const char* name;
    double step;
  };
  const t_case cases[] = {
      {"step above a full turn", 400}, {"tiny step", 1e-5}, {"negative step", -30}, {"zero step", 0}, {"step of 7", 7}};
  t_nesting_component c;
  init_nesting_component(c);
  t_seen seen;
  seen.component = &c;
  c.finished_notification.function = on_finished;
  c.finished_notification.user_data = &seen;
  for (const t_case& k : cases) {
    SCOPED_TRACE(k.name);
    seen = t_seen{&c};
    set_nesting_num_threads(c, -3);
    set_nesting_cutter_diameter(c, -1);
    set_nesting_part_count(c, 2);
    set_nesting_stock_count(c, 1);
    set_rectangle_part(c, 0, 3, 2, k.step);
    EXPECT_GE(c.engine.parts.records[0].num_rotations, 0);
    EXPECT_LE(c.engine.parts.records[0].num_rotations, 3600);
    // Far wider than any sheet: it can never be placed, and must not wrap the
    // integer columns of the grids into a place that looks free.
    set_rectangle_part(c, 1, 5000, 1, 90);
    set_nesting_stock_shape(c, 0, 0, 4, 0, 0, 0, 0, 0, 0, 9);
    const double xs[4] = {0, 20, 20, 0}, ys[4] = {0, 0, 10, 10};
    for (int32_t v = 0; v < 4; ++v)
      set_nesting_stock_vertex(c, 0, v, v, xs[v], ys[v]);
    EXPECT_GE(c.engine.parameters.num_threads, 1);
    EXPECT_EQ(c.engine.parameters.cutter_diameter, 0);
    run_nesting(c, nullptr, nullptr);
    EXPECT_FALSE(nesting_component_busy(c));
    EXPECT_EQ(seen.result_sheets, 1);
    EXPECT_EQ(seen.placed, 1);
    EXPECT_EQ(get_nesting_result_sheet_count(c), 0);
    EXPECT_EQ(c.engine.parts.count(), 0);
  }
  destroy_nesting_component(c);
}

}  // namespace
