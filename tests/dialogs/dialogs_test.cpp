// The dialogs' rules that need no window.
#include <gtest/gtest.h>

#include <vector>

#include "dialogs/message_reporter.h"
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

class t_counting_reporter : public t_message_reporter {
public:
  t_message_answer show(const std::string&, const std::string&, t_message_buttons, t_message_icon) override
  {
    ++calls;
    return t_message_answer::yes;
  }
  int calls = 0;
};

TEST(MessageReporter, QuestionsNobodySeesAreCancelledAndAnInstalledReporterAnswers)
{
  // Without a reporter nothing may be discarded on an unseen question.
  testing::internal::CaptureStderr();
  EXPECT_EQ(ask_question("Do you want to save the parts?", "Info"), t_message_answer::cancel);
  report_message("said", "Info");
  const std::string written = testing::internal::GetCapturedStderr();
  EXPECT_NE(written.find("Info: Do you want to save the parts?"), std::string::npos) << written;
  EXPECT_NE(written.find("Info: said"), std::string::npos) << written;

  t_counting_reporter reporter;
  set_message_reporter(&reporter);
  EXPECT_EQ(ask_question("?", "Info"), t_message_answer::yes);
  report_message("!", "Info");
  set_message_reporter(nullptr);
  EXPECT_EQ(reporter.calls, 2);
}

}  // namespace
