/*
 * Routes messages and questions to one process-wide reporter, with a fallback that prints to
 * standard error and answers at once. The reporter is looked up on each call, so a newly installed
 * one takes effect from the next message.
 */
#include "messages/message_reporter.h"

#include <cstdio>

namespace {

class t_standard_error_reporter : public t_message_reporter {
public:
  t_message_answer show(const std::string& text, const std::string& caption, t_message_buttons buttons,
                        t_message_icon) override
  {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    // A yes_no question also gets cancel here, so callers must handle that answer too.
    return buttons == t_message_buttons::ok ? t_message_answer::ok : t_message_answer::cancel;
  }
};

t_standard_error_reporter standard_error_reporter;
// Not owned: reset it before the reporter it points to is destroyed.
t_message_reporter* installed = nullptr;

}  // namespace

t_message_reporter& message_reporter()
{
  return installed != nullptr ? *installed : standard_error_reporter;
}

void set_message_reporter(t_message_reporter* reporter)
{
  installed = reporter;
}

void report_message(const std::string& text, const std::string& caption, t_message_icon icon)
{
  message_reporter().show(text, caption, t_message_buttons::ok, icon);
}

t_message_answer ask_question(const std::string& text, const std::string& caption, t_message_buttons buttons)
{
  return message_reporter().show(text, caption, buttons, t_message_icon::question);
}
