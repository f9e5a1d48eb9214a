#pragma once
// The toolkit's print preview frame for one printout pair: one printout is
// shown, the other prints when the user presses the frame's Print button.
// Every printed table, sheet and label page goes through here, so the paper
// the user chooses in the print dialog is kept for the rest of the run.
//
// GUI thread only.

#include <memory>

#include <wx/print.h>

// The paper, orientation and printer chosen so far in this run.
wxPrintData& program_print_data();

// Opens a preview frame over `parent` titled `title` and shows it; the frame
// owns both printouts from then on. Returns the frame, or null when the
// toolkit cannot make a preview (no usable printer set-up, a printout with no
// page): then both printouts are gone and nothing was shown, and the caller
// tells the user.
wxPreviewFrame* show_print_preview(wxWindow* parent, std::unique_ptr<wxPrintout> shown,
                                   std::unique_ptr<wxPrintout> printed, const wxString& title);
