#pragma once
// A dialog at least as wide as its title: the title bar cuts a title that
// is wider than the window ("Export...ptions"), and a language's title is
// often longer than the dialog's controls.

#include <wx/toplevel.h>

// The width a title bar needs for `title`: the text in the bold face of the
// window's font, with room for the close button and the bar's margins.
int title_bar_width(const wxTopLevelWindow& window, const wxString& title);

// Widens `window` (and its least size) to title_bar_width of its title,
// never narrowing it.
void fit_width_to_title(wxTopLevelWindow& window);
