// The one reporter of messages to the user.
#include "messages/message_reporter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Counts calls and answers yes, which differs from the cancel given when nothing is installed, so
// the two paths cannot be confused.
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
  // The reporter is a local registered by address, so it is uninstalled before the test ends and
  // its storage goes away.
  set_message_reporter(nullptr);
  // One question and one message make 2, so both functions end in show().
  EXPECT_EQ(reporter.calls, 2);
}

}  // namespace
