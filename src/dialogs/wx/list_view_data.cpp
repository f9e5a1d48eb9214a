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
{}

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
