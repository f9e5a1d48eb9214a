#pragma once
// Every message to the user (an outcome, an error, a question) goes through
// the one installed reporter: a message box in the program, a recorder in
// tests. No core function opens a message box itself.

#include <string>

enum class t_message_buttons { ok, ok_cancel, yes_no, yes_no_cancel };
enum class t_message_icon { information, error, question, warning };
enum class t_message_answer { ok, yes, no, cancel };

class t_message_reporter {
public:
  virtual ~t_message_reporter() = default;
  // Shows the UTF-8 text with the caption and waits for the answer.
  virtual t_message_answer show(const std::string& text, const std::string& caption, t_message_buttons buttons,
                                t_message_icon icon) = 0;
};

// The reporter in use. Until one is installed, messages go to standard error
// and questions are answered Cancel (or OK), so nothing is ever discarded on
// a question nobody saw.
t_message_reporter& message_reporter();
// Installs a reporter (not owned); null goes back to the standard-error one.
void set_message_reporter(t_message_reporter* reporter);

// Shorthands.
void report_message(const std::string& text, const std::string& caption,
                    t_message_icon icon = t_message_icon::information);
t_message_answer ask_question(const std::string& text, const std::string& caption,
                              t_message_buttons buttons = t_message_buttons::yes_no_cancel);
