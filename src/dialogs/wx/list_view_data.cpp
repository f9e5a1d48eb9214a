#include "dialogs/wx/list_view_data.h"

#include <wx/settings.h>

#include <memory>

#include "project/text_table.h"
#include "project/value_checks.h"
#include "settings/column_titles.h"

namespace {

// The cells are UTF-8 bytes as the file held them; a byte that is not UTF-8
// shows as U+FFFD instead of blanking the whole cell.
wxString cell_text(const char* text)
{
  if (text == nullptr || *text == '\0')
    return wxString();
  const std::unique_ptr<wchar_t[]> wide = multibyte_text_to_new_wide(text);
  return wide ? wxString(wide.get()) : wxString();
}

constexpr int column_width = 65;

}  // namespace

t_list_view_data::t_list_view_data(wxWindow* parent, const t_text_table* table, t_column_titles* titles,
                                   const t_import_field_list* fields)
    : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxSize(300, -1), wxLC_REPORT | wxLC_VIRTUAL, wxDefaultValidator,
                 "listCtrl"),
      table_(table), titles_(titles), fields_(fields)
{
  // The column titles are a window of their own above the rows, drawn at
  // the rows' sideways offset whenever it paints. The list repaints it when
  // its scroll bar moves, but the rows also move by other roads (a scroll
  // the program makes, a table read again scrolled back to its start), and
  // then the titles stayed where they were, off their columns. Whenever the
  // rows are drawn at another offset than last time, the titles are drawn
  // again.
  rows_window()->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
    event.Skip();
    int offset = 0;
    GetViewStart(&offset, nullptr);
    if (offset == rows_offset_)
      return;
    rows_offset_ = offset;
    if (wxWindow* titles_window = column_titles_window())
      titles_window->Refresh();
  });
}

// The toolkit's list is the generic one: its rows and its column titles are
// two child windows it names in public members of types it does not
// publish; they are found among the children by address.
wxWindow* t_list_view_data::rows_window() const
{
  for (wxWindow* child : GetChildren())
    if (static_cast<const void*>(child) == static_cast<const void*>(m_mainWin))
      return child;
  return const_cast<t_list_view_data*>(this);
}

wxWindow* t_list_view_data::column_titles_window() const
{
  for (wxWindow* child : GetChildren())
    if (m_headerWin != nullptr && static_cast<const void*>(child) == static_cast<const void*>(m_headerWin))
      return child;
  return nullptr;
}

void t_list_view_data::update_columns()
{
  if (table_ == nullptr) {
    SetItemCount(0);
    Refresh();
    return;
  }
  DeleteAllItems();
  DeleteAllColumns();
  if (table_->row_count() == 0) {
    SetItemCount(0);
    Refresh();
    return;
  }
  InsertColumn(0, "#", wxLIST_FORMAT_LEFT, column_width);
  const int columns = static_cast<int>(table_->column_count());
  if (titles_ != nullptr)
    titles_->resize(columns);
  for (int i = 0; i < columns; ++i) {
    const char* title = titles_ != nullptr ? titles_->title(i) : "";
    const char* label = *title != '\0' && fields_ != nullptr ? fields_->label_of(title) : nullptr;
    InsertColumn(i + 1, label != nullptr ? wxString::FromUTF8(label) : wxString(" "), wxLIST_FORMAT_LEFT, column_width);
  }
  SetItemCount(static_cast<long>(table_->row_count()));
  Refresh();
}

wxString t_list_view_data::OnGetItemText(long item, long column) const
{
  if (table_ == nullptr || item < 0)
    return wxString();
  if (column == 0)
    return wxString::Format("%ld", item + 1);
  return cell_text(table_->cell(static_cast<std::uint32_t>(item), static_cast<std::uint32_t>(column - 1)));
}

t_list_view_data_with_checkboxes::t_list_view_data_with_checkboxes(wxWindow* parent, const t_text_table* table,
                                                                   t_column_titles* titles,
                                                                   const t_import_field_list* fields)
    : t_list_view_data(parent, table, titles, fields)
{
  Bind(wxEVT_LIST_ITEM_CHECKED, &t_list_view_data_with_checkboxes::on_item_checked, this);
  Bind(wxEVT_LIST_ITEM_UNCHECKED, &t_list_view_data_with_checkboxes::on_item_checked, this);
  EnableCheckBoxes();
  ticked_attribute_.SetTextColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
  unticked_attribute_.SetTextColour(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
}

void t_list_view_data_with_checkboxes::rebuild()
{
  update_columns();
  flags_.assign(table_ != nullptr ? table_->row_count() : 0, 1);
}

bool t_list_view_data_with_checkboxes::is_ticked(long item) const
{
  return item >= 0 && static_cast<std::size_t>(item) < flags_.size() && flags_[static_cast<std::size_t>(item)] != 0;
}

void t_list_view_data_with_checkboxes::toggle(long item)
{
  if (item < 0 || static_cast<std::size_t>(item) >= flags_.size())
    return;
  char& flag = flags_[static_cast<std::size_t>(item)];
  flag = flag != 0 ? 0 : 1;
  RefreshItem(item);
}

wxItemAttr* t_list_view_data_with_checkboxes::OnGetItemAttr(long item) const
{
  return is_ticked(item) ? &ticked_attribute_ : &unticked_attribute_;
}

bool t_list_view_data_with_checkboxes::OnGetItemIsChecked(long item) const
{
  return is_ticked(item);
}

void t_list_view_data_with_checkboxes::on_item_checked(wxListEvent& event)
{
  toggle(event.GetIndex());
}
