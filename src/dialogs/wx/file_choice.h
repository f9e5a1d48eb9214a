#pragma once
// The path a file dialog returned. The toolkit's file chooser on GTK keeps
// its folder asynchronously and reports it only once it has been shown, so
// a dialog answered without being shown (a test answering modal dialogs
// through the toolkit's hook) names its path here instead.

#include <wx/filedlg.h>

#include <string>

// Records the path the dialog's answer chose; the next chosen_path reads it.
void answer_file_dialog(wxFileDialog& dialog, const std::string& path);

// After the dialog ended with OK: the recorded answer when there is one,
// else the path the user chose (UTF-8).
std::string chosen_path(wxFileDialog& dialog);
