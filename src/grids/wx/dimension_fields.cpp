/*
 * Runs a dimension check on a dialog field's text and reports the text to the user when it does
 * not pass. The two public functions differ only in the check they hand to the shared helper.
 */
#include "grids/wx/dimension_fields.h"

#include "messages/message_reporter.h"
#include "texts/message_table.h"

namespace {

using t_check = t_dimension_check (*)(std::wstring_view, int, t_fraction&, std::wstring&);

// The caller's normal is written only on a valid outcome, so after a failure it keeps its former
// text. The value goes straight to the check, which alone decides what it holds then.
t_dimension_check validate_and_tell(t_check check, const wxString& text, int precision_index, t_fraction& value,
                                    wxString& normal)
{
  const std::wstring typed = text.ToStdWstring();
  std::wstring result;
  const t_dimension_check outcome = check(typed, precision_index, value, result);
  if (outcome == t_dimension_check::valid)
    normal = wxString(result);
  else
    report_message(std::string(message_texts[msg_invalid_number]) + ": " + text.utf8_string(), "Message",
                   t_message_icon::error);
  return outcome;
}

}  // namespace

t_dimension_check validate_positive_dimension_text(const wxString& text, int precision_index, t_fraction& value,
                                                   wxString& normal)
{
  return validate_and_tell(check_positive_dimension_text, text, precision_index, value, normal);
}

t_dimension_check validate_non_negative_dimension_text(const wxString& text, int precision_index, t_fraction& value,
                                                       wxString& normal)
{
  return validate_and_tell(check_non_negative_dimension_text, text, precision_index, value, normal);
}
