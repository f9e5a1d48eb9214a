#include "drawing/wx/label_printout.h"

#include <wx/datetime.h>
#include <wx/dc.h>

#include <algorithm>
#include <limits>

#include "project/part.h"
#include "settings/wx/font_conversions.h"

t_printout_adhesive_labels_window::t_printout_adhesive_labels_window(const t_parts_list& parts, const wxString& title,
                                                                     const t_label_layout& layout)
    : wxPrintout(title), parts_(label_parts(parts)), layout_(layout), label_count_(count_labels(parts_))
{
  // A job beyond the toolkit's page numbers could not be printed whole.
  page_count_ = static_cast<int>(
      std::min<std::int64_t>(count_label_pages(label_count_, layout_), std::numeric_limits<int>::max()));
}

bool t_printout_adhesive_labels_window::OnBeginDocument(int start_page, int end_page)
{
  return wxPrintout::OnBeginDocument(start_page, end_page);
}

bool t_printout_adhesive_labels_window::HasPage(int page)
{
  return page >= 1 && page <= page_count_;
}

void t_printout_adhesive_labels_window::GetPageInfo(int* min_page, int* max_page, int* page_from, int* page_to)
{
  *min_page = 1;
  *max_page = page_count_;
  *page_from = 1;
  *page_to = page_count_;
}

bool t_printout_adhesive_labels_window::OnPrintPage(int page)
{
  wxDC* dc = GetDC();
  if (dc == nullptr)
    return false;
  // A page that holds no label is not printed: an empty job or a layout
  // changed since the count must not come out as blank paper.
  if (!HasPage(page) || !label_layout_usable(layout_))
    return false;
  const t_page_labels labels = labels_on_page(label_count_, layout_, page);
  if (labels.count <= 0)
    return false;

  // The page is drawn in its own pixels; the preview hands a smaller device,
  // which is scaled to show the whole page.
  int device_width = 0, device_height = 0;
  dc->GetSize(&device_width, &device_height);
  int page_width = 0, page_height = 0;
  GetPageSizePixels(&page_width, &page_height);
  if (page_width <= 0 || page_height <= 0) {
    page_width = device_width;
    page_height = device_height;
  }
  if (page_width <= 0 || page_height <= 0)
    return false;
  const double fit =
      std::min(static_cast<double>(device_width) / page_width, static_cast<double>(device_height) / page_height);
  dc->SetUserScale(fit, fit);
  dc->SetDeviceOrigin(0, 0);

  // Points are measured at the screen's resolution; the page has the
  // printer's.
  int printer_x = 0, printer_y = 0, screen_x = 0, screen_y = 0;
  GetPPIPrinter(&printer_x, &printer_y);
  GetPPIScreen(&screen_x, &screen_y);
  const double font_scale =
      printer_x > 0 && screen_x > 0 ? static_cast<double>(printer_x) / static_cast<double>(screen_x) : 1.0;
  wxFont font = *wxNORMAL_FONT;
  apply_scaled_font_description(font, layout_.font, font_scale);
  dc->SetFont(font);
  dc->SetTextForeground(*wxBLACK);
  dc->SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);

  const std::string date = wxDateTime::Now().Format("%x").utf8_string();
  const t_label_cells cells = label_cells(layout_, page_width, page_height);
  t_label_position position = locate_label(parts_, labels.first);
  for (std::int64_t i = 0; i < labels.count && position.part < parts_.size(); ++i) {
    const t_label_origin origin = label_origin(cells, i);
    int y = origin.y;
    for (const std::string& line : label_lines(parts_[position.part], layout_, date)) {
      const wxString text = wxString::FromUTF8(line);
      dc->DrawText(text, origin.x, y);
      wxCoord width = 0, height = 0;
      dc->GetTextExtent(text, &width, &height);
      y += height;
    }
    step_to_next_label(parts_, position);
  }
  return true;
}
