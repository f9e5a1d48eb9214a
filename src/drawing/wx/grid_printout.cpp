#include "drawing/wx/grid_printout.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include <wx/dc.h>

#include "drawing/wx/print_preview.h"

namespace {

// The font at `scale`: its pixel width and height multiplied and rounded.
// A height of 0 is not a font: the smallest is 1 pixel.
wxFont scaled_font(const wxFont& font, float scale)
{
  wxFont scaled = font;
  const wxSize size = font.GetPixelSize();
  const int width = std::max(0, static_cast<int>(std::lround(static_cast<float>(size.GetWidth()) * scale)));
  const int height = std::max(1, static_cast<int>(std::lround(static_cast<float>(size.GetHeight()) * scale)));
  scaled.SetPixelSize(wxSize(width, height));
  return scaled;
}

// Most cells share one font: each distinct font is scaled once per page.
class t_scaled_fonts {
public:
  explicit t_scaled_fonts(float scale) : scale_(scale) {}
  const wxFont& get(const wxFont& font)
  {
    for (const auto& [original, scaled] : fonts_)
      if (original == font)
        return scaled;
    fonts_.emplace_back(font, scaled_font(font, scale_));
    return fonts_.back().second;
  }

private:
  float scale_;
  std::vector<std::pair<wxFont, wxFont>> fonts_;
};

// The attributes the grid draws the cell with, as a copy of its own, with
// every gap filled from the grid's defaults and the font scaled. The grid's
// attributes stay untouched.
wxGridCellAttrPtr printed_attributes(const wxGrid& grid, int row, int col, t_scaled_fonts& fonts)
{
  wxGridTableBase* table = grid.GetTable();
  const wxGridCellAttrPtr own(table != nullptr ? table->GetAttr(row, col, wxGridCellAttr::Any) : nullptr);
  wxGridCellAttrPtr attr(own ? own->Clone() : new wxGridCellAttr);
  if (!attr->HasTextColour())
    attr->SetTextColour(grid.GetDefaultCellTextColour());
  if (!attr->HasBackgroundColour())
    attr->SetBackgroundColour(grid.GetDefaultCellBackgroundColour());
  int horizontal = 0, vertical = 0;
  grid.GetDefaultCellAlignment(&horizontal, &vertical);
  attr->GetNonDefaultAlignment(&horizontal, &vertical);
  attr->SetAlignment(horizontal, vertical);
  // A text that overflows into its empty neighbours makes the toolkit redraw
  // those neighbours at their places on the screen, unscaled, over the page's
  // labels: on paper each text keeps to its own cell.
  attr->SetFitMode(wxGridFitMode::Clip());
  attr->SetFont(fonts.get(attr->HasFont() ? attr->GetFont() : grid.GetDefaultCellFont()));
  return attr;
}

int position(double value)
{
  return static_cast<int>(value);
}

bool is_ticked(const wxGrid& grid, int row, int col)
{
  wxGridTableBase* table = grid.GetTable();
  if (table == nullptr)
    return false;
  if (table->CanGetValueAs(row, col, wxGRID_VALUE_BOOL))
    return table->GetValueAsBool(row, col);
  return wxGridCellBoolEditor::IsTrueValue(table->GetValue(row, col));
}

// A check box as the printer draws it: a square in the text colour, placed
// as the alignment says (`horizontal`, `vertical`: wxALIGN_* values), with a tick of two strokes when ticked.
// The toolkit's own check box asks the native theme, which can only draw on
// a screen or a bitmap: a printer's or a PostScript device context has
// nothing for it (an assertion, and an empty cell).
void draw_printed_check_box(wxDC& dc, const wxGridCellAttr& attr, int horizontal, int vertical, const wxRect& rect,
                            bool ticked, double scale)
{
  // The screen's box is some 14 pixels wide, with a little air around it.
  const int air = std::max(1, position(2 * scale));
  const int side = std::min({position(14 * scale), rect.width - 2 * air, rect.height - 2 * air});
  if (side < 3)
    return;
  int x = rect.x + air;
  if (horizontal == wxALIGN_CENTRE)
    x = rect.x + (rect.width - side) / 2;
  else if (horizontal == wxALIGN_RIGHT)
    x = rect.GetRight() - air - side + 1;
  int y = rect.y + (rect.height - side) / 2;
  if (vertical == wxALIGN_TOP)
    y = rect.y + air;
  else if (vertical == wxALIGN_BOTTOM)
    y = rect.GetBottom() - air - side + 1;

  const wxColour ink = attr.GetTextColour();
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.SetPen(wxPen(ink, std::max(1, position(scale))));
  dc.DrawRectangle(x, y, side, side);
  if (!ticked)
    return;
  dc.SetPen(wxPen(ink, std::max(1, position(2 * scale))));
  const wxPoint tick[] = {{x + side * 2 / 10, y + side * 5 / 10},
                          {x + side * 4 / 10, y + side * 3 / 4},
                          {x + side * 8 / 10, y + side * 2 / 10}};
  dc.DrawLines(3, tick);
}

// One cell on the page. Text cells (shape pictures included) are drawn by
// their renderers, which draw with the device context's own pens, brushes
// and fonts; a check box is drawn here; a cell of any other kind prints
// its text.
void draw_printed_cell(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col, double scale)
{
  const wxGridCellRendererPtr renderer(grid.GetCellRenderer(row, col));
  if (dynamic_cast<wxGridCellBoolRenderer*>(renderer.get()) != nullptr) {
    dc.SetBrush(wxBrush(attr.GetBackgroundColour()));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
    // As on the screen: at the left, centred in the row's height, unless
    // the cell says otherwise.
    int horizontal = wxALIGN_LEFT, vertical = wxALIGN_CENTRE;
    if (wxGridTableBase* table = grid.GetTable(); table != nullptr)
      if (const wxGridCellAttrPtr own = table->GetAttrPtr(row, col, wxGridCellAttr::Any))
        own->GetNonDefaultAlignment(&horizontal, &vertical);
    draw_printed_check_box(dc, attr, horizontal, vertical, rect, is_ticked(grid, row, col), scale);
    return;
  }
  if (auto* text = dynamic_cast<wxGridCellStringRenderer*>(renderer.get()); text != nullptr) {
    text->Draw(grid, attr, dc, rect, row, col, false);
    return;
  }
  wxGridCellStringRenderer plain;
  plain.Draw(grid, attr, dc, rect, row, col, false);
}

}  // namespace

// ---- The printout ------------------------------------------------------------------

t_printout_grid_window::t_printout_grid_window(wxGrid& grid, const wxString& title)
    : wxPrintout(title), grid_(&grid),
      last_printed_row_(
          ::last_printed_row(grid.GetNumberRows(), [&grid](int row) { return is_grid_row_empty(grid, row); }))
{}

std::optional<t_grid_print_page> t_printout_grid_window::prepare_page()
{
  wxDC* dc = GetDC();
  if (dc == nullptr)
    return std::nullopt;
  dc->SetFont(grid_->GetFont());
  int screen_x = 0, screen_y = 0;
  GetPPIScreen(&screen_x, &screen_y);
  t_grid_print_page page;
  const wxSize size = dc->GetSize();
  page.width = size.GetWidth();
  page.height = size.GetHeight();
  // Without a screen resolution there is no scale: the page is unusable.
  page.scale = screen_y > 0 ? static_cast<float>(dc->GetPPI().y) / static_cast<float>(screen_y) : 0.0f;
  return page;
}

std::vector<t_grid_page_rows> t_printout_grid_window::paginate(const t_grid_print_page& page) const
{
  // Rows removed since the printout was made are not there to print.
  const int last = std::min(last_printed_row_, grid_->GetNumberRows() - 1);
  std::vector<int> heights;
  for (int row = 0; row <= last; ++row)
    heights.push_back(grid_->GetRowSize(row));
  return paginate_grid_rows(heights, grid_->GetColLabelSize(), page);
}

bool t_printout_grid_window::HasPage(int page)
{
  return page >= 1 && page <= page_count_;
}

void t_printout_grid_window::GetPageInfo(int* min_page, int* max_page, int* from_page, int* to_page)
{
  const std::optional<t_grid_print_page> page = prepare_page();
  if (!page)
    return;
  page_count_ = static_cast<int>(paginate(*page).size());
  // A page without room has no page to print: the range still names page 1,
  // which HasPage then refuses.
  const int last = std::max(page_count_, 1);
  *min_page = 1;
  *max_page = last;
  *from_page = 1;
  *to_page = last;
}

bool t_printout_grid_window::OnPrintPage(int page_number)
{
  if (!HasPage(page_number))
    return false;
  const std::optional<t_grid_print_page> page = prepare_page();
  if (!page)
    return false;
  const std::vector<t_grid_page_rows> pages = paginate(*page);
  if (page_number > static_cast<int>(pages.size()))
    return false;
  const t_grid_page_rows& rows = pages[static_cast<std::size_t>(page_number - 1)];
  draw_grid_rows(*grid_, *GetDC(), rows.content_height, rows.first_row, rows.last_row, *page);
  return true;
}

// ---- Drawing ----------------------------------------------------------------------------

void draw_grid_rows(wxGrid& grid, wxDC& dc, int content_height, int first_row, int last_row,
                    const t_grid_print_page& page)
{
  if (!page.usable())
    return;
  const int columns = grid.GetNumberCols();
  int table_width = grid.GetRowLabelSize();
  for (int c = 0; c < columns; ++c)
    table_width += grid.GetColSize(c);
  const float scale = fit_grid_page_scale(table_width, content_height, page);
  const double s = scale;
  const double margin = page.margin();
  last_row = std::min(last_row, grid.GetNumberRows() - 1);

  t_scaled_fonts fonts(scale);
  // The labels in the font the table shows them in, for which its columns
  // are wide enough. The renderers leave their own font, colours and a
  // solid text background on the device context: every label sets its own
  // again.
  const wxFont label_font = fonts.get(grid.GetLabelFont().IsOk() ? grid.GetLabelFont() : dc.GetFont());
  const wxColour label_colour = grid.GetLabelTextColour();
  // A label keeps to its own cell, inside a little air on either side, as
  // the table shows it: a long one never runs into its neighbour's.
  const double air = std::max(1.0, 2 * s);
  const auto draw_label = [&](const wxString& text, double left, double top, double width, double height) {
    dc.SetFont(label_font);
    dc.SetTextForeground(label_colour);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const wxRect inside(position(left + air), position(top), position(width - 2 * air), position(height));
    if (inside.width <= 0)
      return;
    wxDCClipper clip(dc, inside);
    dc.DrawText(text, inside.x, inside.y);
  };
  const double row_label_width = grid.GetRowLabelSize() * s;
  const double column_label_height = grid.GetColLabelSize() * s;

  double x = margin + row_label_width;
  for (int c = 0; c < columns; ++c) {
    const int width = grid.GetColSize(c);
    if (width <= 0)
      continue;
    draw_label(grid.GetColLabelValue(c), x, margin, width * s, column_label_height);
    x += width * s;
  }

  double y = position(margin) + column_label_height;
  for (int row = first_row; row <= last_row; ++row) {
    draw_label(grid.GetRowLabelValue(row), margin, y, row_label_width, grid.GetRowSize(row) * s);
    x = position(margin) + grid.GetRowLabelSize() * s;
    for (int c = 0; c < columns; ++c) {
      const int width = grid.GetColSize(c);
      if (width <= 0)
        continue;
      const wxRect cell = grid.CellToRect(row, c);
      const wxRect rect(position(x), position(y), position(cell.GetWidth() * s), position(cell.GetHeight() * s));
      const wxGridCellAttrPtr attr = printed_attributes(grid, row, c, fonts);
      draw_printed_cell(grid, *attr, dc, rect, row, c, s);
      x += width * s;
    }
    y += grid.GetRowSize(row) * s;
  }
}

bool is_grid_row_empty(const wxGrid& grid, int row)
{
  wxGridTableBase* table = grid.GetTable();
  for (int c = 0; c < grid.GetNumberCols(); ++c) {
    const wxGridCellRendererPtr renderer(grid.GetCellRenderer(row, c));
    if (dynamic_cast<const wxGridCellBoolRenderer*>(renderer.get()) != nullptr)
      continue;
    wxString text = table != nullptr ? table->GetValue(row, c) : wxString();
    if (!text.Trim(true).empty())
      return false;
  }
  return true;
}

// ---- The preview ------------------------------------------------------------------------

t_print_outcome print_grid(wxWindow* parent, wxGrid& grid, const wxString& title)
{
  t_printout_grid_window printout(grid, title);
  return print_with_printer(parent, printout);
}
