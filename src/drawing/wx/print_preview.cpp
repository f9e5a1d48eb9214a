#include "drawing/wx/print_preview.h"

wxPrintData& program_print_data()
{
  static wxPrintData data;
  return data;
}

wxPreviewFrame* show_print_preview(wxWindow* parent, std::unique_ptr<wxPrintout> shown,
                                   std::unique_ptr<wxPrintout> printed, const wxString& title)
{
  wxPrintDialogData dialog_data(program_print_data());
  // The preview takes the printouts at once, whatever it then makes of them.
  auto* preview = new wxPrintPreview(shown.release(), printed.release(), &dialog_data);
  if (!preview->IsOk()) {
    delete preview;
    return nullptr;
  }
  auto* frame = new wxPreviewFrame(preview, parent, title, wxDefaultPosition, wxSize(900, 700));
  frame->Centre(wxBOTH);
  frame->Initialize();
  frame->Show(true);
  return frame;
}
