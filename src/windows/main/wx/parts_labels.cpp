// The parts toolbar's Label command: the adhesive labels window over the
// label layout of the parts, then the labels printed or previewed.
//
// The labels are made from what the parts table holds, checked first: a bad
// cell is pointed at and nothing is printed. The layout chosen through
// Print or Preview is kept in the settings (saved with them at exit);
// Cancel leaves it as it was.
#include <wx/print.h>

#include <memory>

#include "messages/message_reporter.h"
#include "dialogs/wx/adhesive_labels_window.h"
#include "drawing/label_pages.h"
#include "drawing/wx/label_printout.h"
#include "drawing/wx/print_preview.h"
#include "settings/interface_settings.h"
#include "texts/message_table.h"
#include "project/project_document.h"
#include "windows/main/wx/application.h"
#include "windows/main/wx/parts_page.h"

namespace {

std::unique_ptr<wxPrintout> labels_printout(const t_parts_list& parts)
{
  return std::make_unique<t_printout_adhesive_labels_window>(
      parts, wxString::FromUTF8(message_texts[msg_adhesive_labels]), the_settings->demand_labels);
}

}  // namespace

void t_parts_page::on_adhesive_labels_clicked(wxCommandEvent&)
{
  wxWindow* const top = wxGetTopLevelParent(this);
  t_parts_list& parts = host_.parts_project().parts;
  if (adhesive_labels_dialog == nullptr)
    adhesive_labels_dialog = new t_adhesive_labels_window(top, "Adhesive labels", wxPoint(50, 50), wxSize(450, 340),
                                                          app_icon != nullptr ? *app_icon : wxNullIcon);
  adhesive_labels_dialog->set_layout(the_settings->demand_labels);
  adhesive_labels_dialog->Fit();

  if (!parts_grid->checked_grid_to_parts_list(parts))
    return;
  const std::int64_t labels = count_labels(label_parts(parts));
  if (labels <= 0) {
    report_message(message_texts[msg_the_data_are_empty], message_texts[msg_info]);
    return;
  }
  adhesive_labels_dialog->count_text->SetLabel(wxString::Format("%lld", static_cast<long long>(labels)));
  adhesive_labels_dialog->Centre(wxBOTH);
  const int answer = adhesive_labels_dialog->ShowModal();
  if (answer != t_adhesive_labels_window::print_code && answer != t_adhesive_labels_window::preview_code)
    return;
  adhesive_labels_dialog->get_layout(the_settings->demand_labels);

  if (answer == t_adhesive_labels_window::preview_code) {
    if (show_print_preview(top, labels_printout(parts), labels_printout(parts),
                           wxString::FromUTF8(message_texts[msg_print_preview]), [] {
                             report_message(message_texts[msg_there_was_a_problem_printing], message_texts[msg_error],
                                            t_message_icon::error);
                           }) == nullptr)
      report_message(std::string(message_texts[msg_error]) + "!", message_texts[msg_error], t_message_icon::error);
    return;
  }
  const std::unique_ptr<wxPrintout> printout = labels_printout(parts);
  if (print_with_printer(top, *printout) == t_print_outcome::failed)
    report_message(message_texts[msg_there_was_a_problem_printing], message_texts[msg_error], t_message_icon::error);
}
