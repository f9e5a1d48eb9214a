/*
 * Checks that combining two run statuses gives the more severe one. The cases rank not_all_placed
 * above ok but below number_too_big and stopped, and mixed_notation above number_too_big; one pair
 * is tried in both orders.
 */
#include "project/run_status.h"

#include <gtest/gtest.h>

namespace {

TEST(RunStatus, TheMostSevereStatusWinsWhateverTheOrder)
{
  using enum t_run_status;
  struct t_case {
    t_run_status a, b, expected;
  };
  const t_case cases[] = {
      {ok, not_all_placed, not_all_placed},
      // A group that could not be scaled is not hidden by unplaced pieces.
      {not_all_placed, number_too_big, number_too_big},
      {number_too_big, not_all_placed, number_too_big},
      {not_all_placed, stopped, stopped},
      {stopped, ok, stopped},
      {number_too_big, mixed_notation, mixed_notation},
      {ok, ok, ok},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.a) << " with " << static_cast<int>(c.b));
    EXPECT_EQ(more_severe_status(c.a, c.b), c.expected);
  }
}

}  // namespace
