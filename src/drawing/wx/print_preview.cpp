#include "drawing/wx/print_preview.h"

#include <utility>

#include <wx/log.h>

const char* const printing_problem_text =
    "There was a problem printing. Perhaps your current printer is not set correctly?";

namespace {

// The toolkit's preview prints by itself and logs its failures; this one
// prints through print_with_printer so the caller decides how a failure is
// told.
class t_program_print_preview : public wxPrintPreview {
public:
  t_program_print_preview(wxPrintout* shown, wxPrintout* printed, wxPrintDialogData* data,
                          std::function<void()> on_print_failure)
      : wxPrintPreview(shown, printed, data), on_print_failure_(std::move(on_print_failure))
  {}

  bool Print(bool) override
  {
    wxPrintout* printout = GetPrintoutForPrinting();
    if (printout == nullptr)
      return false;
    const t_print_outcome outcome = print_with_printer(GetFrame(), *printout);
    if (outcome == t_print_outcome::failed && on_print_failure_)
      on_print_failure_();
    return outcome == t_print_outcome::printed;
  }

private:
  std::function<void()> on_print_failure_;
};

}  // namespace

t_printer_call& printer_stand_in()
{
  static t_printer_call stand_in;
  return stand_in;
}

void set_printer_stand_in(t_printer_call stand_in)
{
  printer_stand_in() = std::move(stand_in);
}

t_print_outcome print_with_printer(wxWindow* parent, wxPrintout& printout)
{
  if (printer_stand_in())
    return printer_stand_in()(parent, printout);
  wxPrintDialogData data;
  wxPrinter printer(&data);
  bool printed = false;
  {
    // The toolkit would show its own error box; the outcome says it instead.
    wxLogNull quiet;
    printed = printer.Print(parent, &printout, true);
  }
  if (printed)
    return t_print_outcome::printed;
  return wxPrinter::GetLastError() == wxPRINTER_ERROR ? t_print_outcome::failed : t_print_outcome::cancelled;
}

wxPreviewFrame* show_print_preview(wxWindow* parent, std::unique_ptr<wxPrintout> shown,
                                   std::unique_ptr<wxPrintout> printed, const wxString& title,
                                   std::function<void()> on_print_failure)
{
  wxPrintDialogData dialog_data;
  // The preview takes the printouts at once, whatever it then makes of them.
  auto* preview =
      new t_program_print_preview(shown.release(), printed.release(), &dialog_data, std::move(on_print_failure));
  if (!preview->IsOk()) {
    delete preview;
    return nullptr;
  }
  auto* frame = new wxPreviewFrame(preview, parent, title, wxPoint(100, 100), wxSize(600, 650),
                                   wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT, "frame");
  frame->Centre(wxBOTH);
  // Application-modal: the program waits until the preview is closed.
  frame->InitializeWithModality(wxPreviewFrame_AppModal);
  frame->Show(true);
  return frame;
}
