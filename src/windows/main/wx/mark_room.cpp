#include "windows/main/wx/mark_room.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/sizer.h>

#include <algorithm>

t_mark_overhang mark_overhang(const wxFont& font, const wxString& text)
{
  if (text.empty())
    return {};
  wxMemoryDC dc;
  dc.SetFont(font);
  const wxSize line = dc.GetMultiLineTextExtent(text);
  // Drawn in black on white with a line's height of margin all round, so
  // whatever reaches outside the line is inked on the bitmap too.
  const int margin = std::max(line.GetHeight(), 1);
  wxBitmap bitmap(line.GetWidth() + 2 * margin, line.GetHeight() + 2 * margin, 24);
  dc.SelectObject(bitmap);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  dc.SetTextForeground(*wxBLACK);
  dc.DrawText(text, margin, margin);
  dc.SelectObject(wxNullBitmap);
  const wxImage image = bitmap.ConvertToImage();

  int top = image.GetHeight();
  int bottom = -1;
  int left = image.GetWidth();
  int right = -1;
  // A pixel counts once it is about a quarter inked: the faint edge that
  // smoothing adds beside a letter is not missed where it is cut off, and
  // counting it would widen plain Latin labels by a pixel.
  constexpr unsigned char inked = 192;
  const unsigned char* pixel = image.GetData();
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x, pixel += 3) {
      if (std::min({pixel[0], pixel[1], pixel[2]}) >= inked)
        continue;
      top = std::min(top, y);
      bottom = std::max(bottom, y);
      left = std::min(left, x);
      right = std::max(right, x);
    }
  if (bottom < 0)
    return {};
  return {std::max(0, margin - top), std::max(0, bottom + 1 - (margin + line.GetHeight())), std::max(0, margin - left),
          std::max(0, right + 1 - (margin + line.GetWidth()))};
}

void make_room_for_marks(wxControl& control, int extra_width)
{
  const t_mark_overhang overhang = mark_overhang(control.GetFont(), control.GetLabelText());
  const int across = 2 * std::max(overhang.left, overhang.right);
  const int down = 2 * std::max(overhang.above, overhang.below);
  // Without overhang the control keeps its own size in that direction.
  control.SetMinSize(wxDefaultSize);
  const wxSize best = control.GetBestSize();
  control.SetMinSize(wxSize(across + extra_width > 0 ? best.GetWidth() + across + extra_width : wxDefaultCoord,
                            down > 0 ? best.GetHeight() + down : wxDefaultCoord));
}

void make_room_for_title_marks(wxStaticText& title)
{
  const t_mark_overhang o = mark_overhang(title.GetFont(), title.GetLabelText());
  wxSizer* const sizer = title.GetContainingSizer();
  wxSizerItem* const item = sizer != nullptr ? sizer->GetItem(&title) : nullptr;
  if (item != nullptr)
    item->SetBorder(std::max({o.above, o.below, o.left, o.right}));
}
