#pragma once
// Two list controls that show a delimited-text table without copying it:
// the control runs in virtual report mode and asks for each text as it
// draws it, so a file of many thousand rows shows at once.
//
// t_list_view_data: a "#" column with the row numbers, then one column per
// data column, headed by the label of the import field mapped onto it, or a
// single space when none is.
// t_list_view_data_with_checkboxes: a check box in front of every row (the
// rows to import); unticked rows read in grey.
//
// The owner keeps the table, the titles and the fields alive as long as the
// control, and calls rebuild after every change of the table or the mapping.

#include <wx/listctrl.h>

#include <vector>

class t_text_table;
class t_column_titles;
class t_import_field_list;

class t_list_view_data : public wxListCtrl {
public:
  t_list_view_data(wxWindow* parent, const t_text_table* table, t_column_titles* titles,
                   const t_import_field_list* fields);

  void set_titles(t_column_titles* titles) { titles_ = titles; }
  void set_fields(const t_import_field_list* fields) { fields_ = fields; }

  // The header and the item count from the table: no table, no items; a
  // table without rows, no columns either. Gives the title table a slot for
  // every data column.
  void update_columns();

  wxString OnGetItemText(long item, long column) const override;

  // The child windows that draw the rows and the column titles (the titles
  // one is null while the list has no titles).
  wxWindow* rows_window() const;
  wxWindow* column_titles_window() const;

protected:
  const t_text_table* table_ = nullptr;
  t_column_titles* titles_ = nullptr;
  const t_import_field_list* fields_ = nullptr;

private:
  int rows_offset_ = 0;  // the rows' sideways offset when last drawn, in scroll steps
};

class t_list_view_data_with_checkboxes : public t_list_view_data {
public:
  t_list_view_data_with_checkboxes(wxWindow* parent, const t_text_table* table, t_column_titles* titles,
                                   const t_import_field_list* fields);

  // update_columns, then every row ticked: one flag per table row.
  void rebuild();
  // One byte per table row, not 0 for a ticked row; null without rows.
  const char* check_flags() const { return flags_.empty() ? nullptr : flags_.data(); }
  bool is_ticked(long item) const;
  // Flips a row's mark, as a click on its check box does.
  void toggle(long item);

  wxItemAttr* OnGetItemAttr(long item) const override;
  bool OnGetItemIsChecked(long item) const override;
  void on_item_checked(wxListEvent& event);

private:
  std::vector<char> flags_;
  // Mutable: the toolkit asks for a non-const attribute from a const member.
  mutable wxItemAttr ticked_attribute_;
  mutable wxItemAttr unticked_attribute_;
};
