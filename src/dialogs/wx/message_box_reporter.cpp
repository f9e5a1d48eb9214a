#include "dialogs/wx/message_box_reporter.h"

#include <wx/msgdlg.h>

t_message_answer t_message_box_reporter::show(const std::string& text, const std::string& caption,
                                              t_message_buttons buttons, t_message_icon icon)
{
  long style = wxCENTRE;
  switch (buttons) {
  case t_message_buttons::ok: style |= wxOK; break;
  case t_message_buttons::yes_no: style |= wxYES_NO; break;
  case t_message_buttons::yes_no_cancel: style |= wxYES_NO | wxCANCEL; break;
  }
  switch (icon) {
  case t_message_icon::information: style |= wxICON_INFORMATION; break;
  case t_message_icon::error: style |= wxICON_ERROR; break;
  case t_message_icon::question: style |= wxICON_QUESTION; break;
  case t_message_icon::warning: style |= wxICON_WARNING; break;
  }
  switch (wxMessageBox(wxString::FromUTF8(text), wxString::FromUTF8(caption), style, nullptr)) {
  case wxYES: return t_message_answer::yes;
  case wxNO: return t_message_answer::no;
  case wxOK: return t_message_answer::ok;
  default: return t_message_answer::cancel;
  }
}
