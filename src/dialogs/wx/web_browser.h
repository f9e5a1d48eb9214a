#pragma once
// Opening a web page in the user's browser. Every window goes through
// open_in_browser, so a test can put a recorder in the browser's place and
// never starts one.

#include <wx/string.h>

#include <functional>

using t_browser_launcher = std::function<void(const wxString& address)>;

// Opens the address, with a busy cursor while the browser starts. A failure
// to start it is not reported: the windows that offer a page also show its
// address.
void open_in_browser(const wxString& address);
// Puts a launcher in the browser's place; an empty one restores the
// toolkit's launch of the default browser. Returns the one it replaced.
t_browser_launcher set_browser_launcher(t_browser_launcher launcher);
