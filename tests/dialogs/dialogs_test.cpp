// The dialogs' rules that need no window.
#include <gtest/gtest.h>

#include <vector>

#include "dialogs/progress_steps.h"

namespace {

// Runs a script of 's' (the run signals) and 't' (a step tick) and returns
// what each tick showed (-1: the gauge stayed).
std::vector<int> shown_positions(t_progress_steps& steps, const char* script)
{
  std::vector<int> shown;
  for (const char* c = script; *c != '\0'; ++c) {
    if (*c == 's')
      steps.signal();
    else
      shown.push_back(steps.tick());
  }
  return shown;
}

TEST(ProgressSteps, OneStepPerTickWhileTheRunSignals)
{
  struct t_case {
    const char* name;
    const char* script;
    std::vector<int> expected;
  };
  const t_case cases[] = {
      {"no signal, no step", "ttt", {-1, -1, -1}},
      {"the first step shows 0", "stst", {0, 1}},
      {"several signals between two ticks make one step", "ssssts", {0}},
      {"a tick without signal leaves the gauge", "sttst", {0, -1, 1}},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    t_progress_steps steps;
    EXPECT_EQ(shown_positions(steps, c.script), c.expected);
  }
}

TEST(ProgressSteps, FullAfterTheHundredAndFirstStepThenFromZeroAgain)
{
  t_progress_steps steps;
  int last = -1;
  for (int i = 0; i < 101; ++i) {
    steps.signal();
    last = steps.tick();
  }
  EXPECT_EQ(last, t_progress_steps::gauge_range);
  steps.signal();
  EXPECT_EQ(steps.tick(), 0);
  steps.signal();
  steps.restart();
  EXPECT_EQ(steps.tick(), -1) << "a new showing forgets an old signal";
}

}  // namespace
