#pragma once
// Where a file dialog opens, and the path it returned.
//
// A file dialog opens in the folder of the last file chosen in this session,
// else in the folder start-up gives (the user's Documents folder); never in
// the process's working folder, which means nothing to the user.
//
// The toolkit's file chooser on GTK keeps its folder asynchronously and
// reports it only once it has been shown, so a dialog answered without being
// shown (a test answering modal dialogs through the toolkit's hook) names
// its path here instead.

#include <wx/filedlg.h>

#include <string>

// The folder dialogs open in until a file has been chosen (start-up sets the
// Documents folder).
void set_first_file_dialog_folder(const std::string& folder);
// The folder the next file dialog opens in; empty when none is known.
std::string file_dialog_folder();
// Before a showing: the dialog opens in file_dialog_folder().
void open_in_file_dialog_folder(wxFileDialog& dialog);

// Shows the dialog modally and gives back its result. While it is up, no
// other window has a tooltip: a tooltip the pointer raised over the button
// that opened the dialog (or raised while the pointer crossed the window
// behind it) would otherwise stay on screen after the dialog closed, since
// the toolkit hides it only when the pointer moves over its window again.
// The tooltips come back when the dialog ends.
int show_file_dialog(wxFileDialog& dialog);
// The same for any other dialog the user opens with a click.
int show_dialog_without_tooltips(wxDialog& dialog);

// Records the path the dialog's answer chose; the next chosen_path reads it.
void answer_file_dialog(wxFileDialog& dialog, const std::string& path);

// After the dialog ended with OK: the recorded answer when there is one,
// else the path the user chose (UTF-8). Its folder is where the next file
// dialog opens.
std::string chosen_path(wxFileDialog& dialog);
