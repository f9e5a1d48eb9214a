#include "dialogs/wx/title_width.h"

#include <wx/dcmemory.h>

#include <algorithm>

int title_bar_width(const wxTopLevelWindow& window, const wxString& title)
{
  wxMemoryDC dc;
  // Title bars use a bold face, often a little larger than the window's.
  wxFont font = window.GetFont().Bold();
  font.SetFractionalPointSize(font.GetFractionalPointSize() * 1.1);
  dc.SetFont(font);
  // The close button and the margins on both sides of the text.
  constexpr int decoration = 100;
  return dc.GetTextExtent(title).GetWidth() + decoration;
}

void fit_width_to_title(wxTopLevelWindow& window)
{
  const int needed = title_bar_width(window, window.GetTitle());
  const wxSize least = window.GetMinSize();
  window.SetMinSize(wxSize(std::max(least.GetWidth(), needed), least.GetHeight()));
  const wxSize size = window.GetSize();
  if (size.GetWidth() < needed)
    window.SetSize(wxSize(needed, size.GetHeight()));
}
