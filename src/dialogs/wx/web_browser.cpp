/*
 * Sends an address to the installed launcher, or to the default browser when none is set.
 */
#include "dialogs/wx/web_browser.h"

#include <wx/utils.h>

#include <utility>

namespace {

t_browser_launcher& launcher()
{
  // Made at the first call, so it is ready whenever needed.
  static t_browser_launcher current;
  return current;
}

}  // namespace

void open_in_browser(const wxString& address)
{
  if (launcher()) {
    launcher()(address);
    return;
  }
  wxBusyCursor busy;
  wxLaunchDefaultBrowser(address);
}

t_browser_launcher set_browser_launcher(t_browser_launcher replacement)
{
  return std::exchange(launcher(), std::move(replacement));
}
