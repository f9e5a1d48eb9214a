#pragma once
// Printing a printout, directly or from the toolkit's print preview frame.
// Every printed table, sheet and label page goes through here. Each job
// starts from fresh print data: what the user chose in one print dialog is
// not carried to the next command. Nothing here logs through the toolkit; a
// printer error is handed back to the caller, which tells the user.
//
// GUI thread only.

#include <functional>
#include <memory>

#include <wx/print.h>

enum class t_print_outcome { printed, cancelled, failed };

// The fixed text a printer error is told with.
extern const char* const printing_problem_text;

// Prints `printout` through the toolkit's print dialog over `parent`.
t_print_outcome print_with_printer(wxWindow* parent, wxPrintout& printout);

// What stands in for the toolkit's print dialog and printer in tests (a
// modal print dialog cannot be answered there); empty: the real ones.
using t_printer_call = std::function<t_print_outcome(wxWindow* parent, wxPrintout& printout)>;
void set_printer_stand_in(t_printer_call stand_in);

// Opens a preview frame over `parent` titled `title` and shows it; the frame
// owns both printouts from then on, and its Print button prints `printed`
// through print_with_printer, calling `on_print_failure` when the printer
// reports an error (a cancelled print dialog is silent). Returns the frame,
// or null when the toolkit cannot make a preview (no usable printer set-up,
// a printout with no page): then both printouts are gone and nothing was
// shown, and the caller tells the user.
wxPreviewFrame* show_print_preview(wxWindow* parent, std::unique_ptr<wxPrintout> shown,
                                   std::unique_ptr<wxPrintout> printed, const wxString& title,
                                   std::function<void()> on_print_failure = {});
