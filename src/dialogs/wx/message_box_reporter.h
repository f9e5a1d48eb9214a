#pragma once
// The program's reporter: a toolkit message box without parent window,
// centred, with the icon and buttons asked for.

#include "messages/message_reporter.h"

class t_message_box_reporter : public t_message_reporter {
public:
  t_message_answer show(const std::string& text, const std::string& caption, t_message_buttons buttons,
                        t_message_icon icon) override;
};
