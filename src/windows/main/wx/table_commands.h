#pragma once
// What the parts and stock toolbars' commands share: the cursor put back
// into an emptied table, and for Export the options dialog, the file to
// write and the message when it could not be written.
//
// GUI thread only.

#include <wx/filedlg.h>
#include <wx/grid.h>

#include <memory>
#include <string>

#include "settings/interface_options.h"
#include "texts/message_ids.h"

// The options dialog of a table export, made on first use as a child of
// `parent` and kept; Header ticked from the defaults in `options`. The
// options the user chose, or false when the dialog ended with anything but
// OK. Made for t_export_parts_csv_options_window and
// t_export_stock_csv_options_window.
template <class t_dialog>
bool ask_table_csv_options(wxWindow* parent, t_dialog*& dialog, t_csv_export_options& options);

// The file to export into, asked under the message `title` with the name
// `prefix` + "_" + time stamp preset; ".csv" is added to a name without an extension. Empty when the
// user cancelled, or when the path is not absolute (then the user was told).
std::string ask_csv_file(wxWindow* parent, std::unique_ptr<wxFileDialog>& dialog, t_message_id title,
                         const char* prefix);

// A file that cannot be written is reported with its path and, when the
// writer gave one, the reason (the system's error text): the user must not
// believe the file went out when it did not.
void report_not_written(const std::string& path, const std::string& reason = std::string());

// Row 0 of the first column the user has not hidden becomes the cursor; with
// every column hidden the cursor stays where it is.
void put_cursor_into_first_shown_column(wxGrid& grid);
