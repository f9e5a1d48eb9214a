// The tables of the start page, the parts and stock toolbars and the data
// side's menus, row by row against the built window: every row's control
// exists in its place with its created text, shows its table text after the
// relabelling in English and in Czech, and runs its command.
#include <gtest/gtest.h>

#include <wx/tooltip.h>

#include <set>

#include "grids/column_layout.h"
#include "settings/interface_settings.h"
#include "texts/languages.h"
#include "texts/message_table.h"
#include "windows/main/wx/application.h"
#include "windows/main/wx/main_window.h"
#include "windows/main/wx/main_window_tables.h"
#include "wx/window_test.h"
#include "windows/main/wx/main_window_fixture.h"

namespace {

// UTF-8 does not depend on the system's locale, so accented Czech letters compare correctly with
// the message table.
std::string utf8(const wxString& text)
{
  return text.utf8_string();
}

// GetToolTipText gives an empty text for a control without a tooltip, so "" in a test's table
// means that there is none.
std::string tooltip_of(wxWindow* control)
{
  return utf8(control->GetToolTipText());
}

// A toolbar or the start page: the object that owns it, its table and the
// sizers of its rows.
template <class t_owner>
struct t_area {
  const char* name;
  // The owner serves twice: the rows' member pointers are applied to it to reach the controls, and
  // it is the object on which the commands are bound.
  t_owner* owner;
  // A view of the table, not a copy; the table has to outlive the area.
  std::span<const t_button_row<t_owner>> rows;
  // Indexed by the row number that each table row carries, so the order of the sizers matters: the
  // parts toolbar has two, the others one.
  std::vector<wxSizer*> sizers;
};

// Calls `check` on each button area of the window.
template <class t_check>
void for_each_button_area(t_main_ktro_window& window, t_check check)
{
  // Every call passes a different t_area type, so `check` must be a generic lambda. A toolbar
  // added here is covered at once by each test that goes through this function.
  check(
      t_area<t_start_page>{"start page", window.start_page, start_page_buttons(), {window.start_page->start_page_row}});
  check(t_area<t_parts_page>{"parts toolbar",
                             window.parts_page,
                             parts_toolbar_buttons(),
                             {window.parts_page->parts_toolbar_row1, window.parts_page->parts_toolbar_row2}});
  check(t_area<t_stock_page>{
      "stock toolbar", window.stock_page, stock_toolbar_buttons(), {window.stock_page->stock_toolbar_row}});
}

template <class t_owner>
struct t_menu_area {
  const char* name;
  t_owner* owner;
  // Borrowed: the page keeps the menu in a smart pointer and the area only looks at it.
  wxMenu* menu;
  std::span<const t_menu_row<t_owner>> rows;
};

template <class t_check>
void for_each_menu_area(t_main_ktro_window& window, t_check check)
{
  // The first two areas have the same owner, the parts page; they differ in menu and rows.
  check(t_menu_area<t_parts_page>{"additional", window.parts_page, window.parts_page->additional_menu.get(),
                                  additional_menu_rows()});
  check(t_menu_area<t_parts_page>{"parts context", window.parts_page, window.parts_page->parts_context_menu.get(),
                                  parts_context_menu_rows()});
  check(t_menu_area<t_stock_page>{"stock context", window.stock_page, window.stock_page->stock_context_menu.get(),
                                  stock_context_menu_rows()});
}

// The items carry no command of their own, as one handler of the page serves them all. The grid is
// here so that a test can compare an item with the column it switches.
template <class t_owner>
struct t_columns_area {
  const char* name;
  t_owner* owner;
  wxMenu* menu;
  std::span<const t_columns_item> items;
  wxGrid* grid;
};

template <class t_check>
void for_each_columns_area(t_main_ktro_window& window, t_check check)
{
  check(t_columns_area<t_parts_page>{"parts columns", window.parts_page, window.parts_page->parts_columns_menu.get(),
                                     parts_columns_items(), window.parts_page->parts_grid});
  check(t_columns_area<t_stock_page>{"stock columns", window.stock_page, window.stock_page->stock_columns_menu.get(),
                                     stock_columns_items(), window.stock_page->stock_grid});
}

// True when exactly this command is bound for this event on the handler
// (checked by taking the binding away and putting it back).
template <class Event, class t_owner>
bool bound(wxEvtHandler& source, const wxEventTypeTag<Event>& type, t_window_command<t_owner> command, t_owner& owner,
           int id = wxID_ANY)
{
  // Unbind succeeds only when event type, method, object and id all match a binding, which is what
  // makes it usable as a question. On failure nothing was removed, so there is nothing to put
  // back.
  if (!source.Unbind(type, command, &owner, id))
    return false;
  // Without this the check would leave the control dead for the rest of the test.
  source.Bind(type, command, &owner, id);
  return true;
}

class ToolbarTables : public t_main_window_test<> {
protected:
  void SetUp() override
  {
    // The base class prepares the program first; start() needs that and then opens the window with
    // its example tables.
    t_main_window_test::SetUp();
    start();
  }
  void TearDown() override
  {
    // The message table is shared by the whole test program. A test that ends in Czech would
    // otherwise hand its texts to the next one, which expects English.
    load_texts_english();
    t_main_window_test::TearDown();
  }
};

// A window as built, before its first show: each row's control in its row
// sizer in table order, with the created text, its picture, no tooltip and
// its command bound; menu items of the right kind with their help texts.
TEST_F(ToolbarTables, EveryRowIsBuiltInItsPlaceWithItsCreatedTextAndCommand)
{
  // The fixture's window has already been through start(), so the created texts are looked for in
  // a second window that is constructed but never shown.
  auto* built = new t_main_ktro_window("Ketrano", wxPoint(50, 50), wxSize(450, 340));
  for_each_button_area(*built, [](const auto& area) {
    SCOPED_TRACE(area.name);
    // One counter per sizer, since the rows of a table may go to different sizers. Rows numbered
    // 0, 0, 1 are expected at positions 0 and 1 of the first sizer and position 0 of the second.
    std::vector<std::size_t> next(area.sizers.size(), 0);
    for (const auto& row : area.rows) {
      wxButton* button = area.owner->*row.member;
      // A fatal failure returns from this lambda only; the remaining areas are still checked.
      ASSERT_NE(button, nullptr) << utf8(row.created.make());
      SCOPED_TRACE(utf8(button->GetLabel()));
      EXPECT_EQ(button->GetLabel(), row.created.make());
      EXPECT_TRUE(button->GetBitmap().IsOk());
      EXPECT_EQ(button->GetToolTip(), nullptr);
      wxSizer* sizer = area.sizers[static_cast<std::size_t>(row.row)];
      // Checked first so that the GetItem below is not asked for a position past the end.
      ASSERT_LT(next[static_cast<std::size_t>(row.row)], sizer->GetItemCount());
      EXPECT_EQ(sizer->GetItem(next[static_cast<std::size_t>(row.row)]++)->GetWindow(), button) << "in table order";
      // For a button the binding sits on the button itself, with the page as the object called, so
      // no id is needed.
      EXPECT_TRUE(bound(*button, wxEVT_BUTTON, row.command, *area.owner));
    }
  });
  for (const t_check_row<t_start_page>& row : start_page_checks()) {
    wxCheckBox* check = built->start_page->*row.member;
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->GetLabel(), row.created.make());
    // For the check boxes only the sizer is compared, not the position in it.
    EXPECT_EQ(check->GetContainingSizer(), built->start_page->start_page_row);
    EXPECT_TRUE(bound(*check, wxEVT_CHECKBOX, row.command, *built->start_page));
  }
  for_each_menu_area(*built, [](const auto& area) {
    SCOPED_TRACE(area.name);
    // Equal counts rule out extra items and make every position asked for below a valid one.
    ASSERT_EQ(area.menu->GetMenuItemCount(), area.rows.size());
    for (std::size_t k = 0; k < area.rows.size(); ++k) {
      const auto& row = area.rows[k];
      const wxMenuItem* item = area.menu->FindItemByPosition(k);
      EXPECT_EQ(item->GetId(), row.id);
      EXPECT_EQ(item->GetKind(), wxITEM_NORMAL);
      EXPECT_EQ(item->GetItemLabel(), row.created.make());
      EXPECT_EQ(item->GetHelp(), row.help.make());
      // Menu commands are bound on the page, which is both source and target here. Many items
      // share that one handler object, so the id is what tells their bindings apart.
      EXPECT_TRUE(bound(*area.owner, wxEVT_MENU, row.command, *area.owner, row.id)) << row.id;
    }
  });
  for_each_columns_area(*built, [](const auto& area) {
    using t_owner = std::remove_pointer_t<decltype(area.owner)>;
    SCOPED_TRACE(area.name);
    ASSERT_EQ(area.menu->GetMenuItemCount(), area.items.size());
    for (std::size_t k = 0; k < area.items.size(); ++k) {
      const wxMenuItem* item = area.menu->FindItemByPosition(k);
      EXPECT_EQ(item->GetId(), area.items[k].id);
      EXPECT_EQ(item->GetKind(), wxITEM_CHECK);
      EXPECT_EQ(utf8(item->GetItemLabel()), area.items[k].created);
      // All Columns items lead to on_columns_menu, bound once per id. The method is taken from the
      // owner's type, so the same line works for the parts and the stock page.
      EXPECT_TRUE(bound(*area.owner, wxEVT_MENU, t_window_command<t_owner>(&t_owner::on_columns_menu), *area.owner,
                        area.items[k].id));
    }
  });
  // Until the first relabelling two stock items read "Quantity".
  EXPECT_EQ(built->stock_page->stock_columns_menu->GetLabel(id_stock_quantity), "Quantity");
  EXPECT_EQ(built->stock_page->stock_columns_menu->GetLabel(id_stock_grain), "Quantity");
  // A top-level window is not deleted with delete: Destroy() only schedules it, and the events
  // pumped afterwards let the deletion happen before the test ends.
  built->Destroy();
  pump_events();
}

// After the relabelling every row carries its table's shown text (or keeps
// its created one) and exactly its table's tooltip, in English and in a
// language whose texts differ.
TEST_F(ToolbarTables, EveryRowShowsItsTableTextsAfterRelabellingInEnglishAndCzech)
{
  for (const char* language : {"English", "Czech"}) {
    SCOPED_TRACE(language);
    // English goes in before each language, so both rounds start from the same texts and nothing
    // is carried over from the round before.
    load_texts_english();
    load_language_texts(language);
    if (std::string(language) == "Czech") {
      // If the Czech texts failed to load, the table would still be in English and the second
      // round would pass without testing anything. The std::string makes this a comparison of
      // characters, not of pointers.
      ASSERT_NE(std::string(message_texts[msg_columns]), "Columns") << "the test needs translated texts";
    }
    window->set_texts();
    for_each_button_area(*window, [](const auto& area) {
      SCOPED_TRACE(area.name);
      for (const auto& row : area.rows) {
        wxButton* button = area.owner->*row.member;
        SCOPED_TRACE(utf8(row.created.make()));
        // An empty shown text in a row means that the created text stays.
        EXPECT_EQ(button->GetLabel(), (row.shown.empty() ? row.created : row.shown).make());
        EXPECT_EQ(button->GetToolTipText(), row.tooltip.make());
        // A fitted button must take its width from the new label. One that kept its old width
        // would cut off a longer translation or leave a gap after a shorter one.
        if (row.fitted) {
          EXPECT_EQ(button->GetSize().GetWidth(), button->GetBestSize().GetWidth());
        }
      }
    });
    for (const t_check_row<t_start_page>& row : start_page_checks())
      EXPECT_EQ((window->start_page->*row.member)->GetLabel(), row.shown.make());
    for_each_menu_area(*window, [](const auto& area) {
      SCOPED_TRACE(area.name);
      for (const auto& row : area.rows)
        EXPECT_EQ(area.menu->GetLabel(row.id), (row.shown.empty() ? row.created : row.shown).make()) << row.id;
    });
    for_each_columns_area(*window, [](const auto& area) {
      SCOPED_TRACE(area.name);
      // The title is an index into the message table, so the expected text follows the language
      // just loaded.
      for (const t_columns_item& item : area.items)
        EXPECT_EQ(utf8(area.menu->GetLabel(item.id)), message_texts[item.title]) << item.id;
    });
  }
}

// The English texts, the tooltips and the Columns items' ids, written out
// here rather than read from the tables.
TEST_F(ToolbarTables, EnglishTextsTooltipsAndColumnsIds)
{
  struct t_case {
    wxWindow* control;
    std::string label;
    std::string tooltip;
  };
  // The table-driven tests take their expected texts from the same rows that build the window, so
  // a wrong entry there would agree with itself. Only literal texts like these can expose it.
  const t_case cases[] = {
      {window->parts_page->open_parts_button, "Open", "xml"},
      {window->parts_page->import_parts_button, "Import", "csv"},
      {window->parts_page->save_parts_button, "Save", "xml"},
      {window->parts_page->clear_parts_button, "Clear", ""},
      {window->parts_page->print_parts_button, "Print", ""},
      {window->parts_page->export_parts_button, "Export", "csv"},
      {window->parts_page->labels_button, "Label", ""},
      {window->parts_page->sort_parts_button, "Sort", ""},
      {window->parts_page->parts_columns_button, "Columns", ""},
      {window->stock_page->clear_stock_button, "Clear", ""},
      {window->stock_page->print_stock_button, "Print", ""},
      {window->stock_page->export_stock_button, "Export", "csv"},
      {window->stock_page->stock_columns_button, "Columns", ""},
      {window->start_page->project_button, "Project", ""},
      {window->start_page->settings_button, "Settings", ""},
      {window->start_page->interface_button, "Interface", ""},
      {window->start_page->about_button, "About", ""},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(utf8(c.control->GetLabel()), c.label);
    EXPECT_EQ(tooltip_of(c.control), c.tooltip);
  }
  EXPECT_EQ(window->parts_page->additional_menu->GetLabel(id_save_parts_as), "Save as");
  EXPECT_EQ(window->parts_page->additional_menu->GetLabel(id_append_more_rows), "Append more rows");
  // The help text of a menu item plays the part that the tooltip has on a button.
  EXPECT_EQ(window->parts_page->additional_menu->GetHelpString(id_append_parts), "xml");
  EXPECT_EQ(window->parts_page->parts_context_menu->GetLabel(id_delete_parts_row), "Delete row");
  EXPECT_EQ(window->stock_page->stock_context_menu->GetLabel(id_paste_stock), "Paste");
  // The menus' ids are the window's fixed command ids, in menu order.
  const std::pair<wxMenu*, std::vector<std::pair<int, std::string>>> columns[] = {
      {window->parts_page->parts_columns_menu.get(),
       {{1161, "Length"},
        {1162, "Width"},
        {1163, "Quantity"},
        {1164, "Material"},
        {1165, "Texture"},
        {1168, "Label"},
        {1169, "Customer"},
        {1170, "Color"},
        {1171, "Use it"}}},
      {window->stock_page->stock_columns_menu.get(),
       {{1181, "Length"},
        {1182, "Width"},
        {1183, "Quantity"},
        {1184, "Material"},
        {1185, "Texture"},
        {1186, "Label"},
        {1187, "Price"},
        {1188, "Priority"},
        {1189, "Use it"}}},
  };
  // The parts ids are not consecutive: they go from 1165 to 1168. Each id is therefore written out
  // rather than counted up from the first.
  for (const auto& [menu, items] : columns) {
    ASSERT_EQ(menu->GetMenuItemCount(), items.size());
    for (std::size_t k = 0; k < items.size(); ++k) {
      EXPECT_EQ(menu->FindItemByPosition(k)->GetId(), items[k].first);
      EXPECT_EQ(utf8(menu->FindItemByPosition(k)->GetItemLabel()), items[k].second);
    }
  }
}

// Each Columns item hides and shows again exactly the grid column whose
// title it shows, flipping that column's flag; the ticks follow the flags
// when the layout is restored.
TEST_F(ToolbarTables, EachColumnsItemTogglesTheColumnItShowsAndIsTickedByItsFlag)
{
  // A reference to the live layout, not a copy, so a flag flipped by a menu command is seen here
  // immediately.
  t_interface_layout& layout = *the_settings->interface_layout;
  for_each_columns_area(*window, [&layout](const auto& area) {
    SCOPED_TRACE(area.name);
    // Collects the column each item switched. Two items working on the same column would each pass
    // alone, but the set would then be smaller than the number of items.
    std::set<int> toggled_columns;
    for (const t_columns_item& item : area.items) {
      SCOPED_TRACE(utf8(area.menu->GetLabel(item.id)));
      // Visibility of all columns before the command, so that a change anywhere in the grid is
      // noticed and not only in the expected column.
      std::vector<bool> before;
      for (int c = 0; c < area.grid->GetNumberCols(); ++c)
        before.push_back(area.grid->IsColShown(c));
      const unsigned char flag = layout.*item.flag;
      // The id alone says which item was chosen. The same event is sent twice, first to switch the
      // column and then to switch it back.
      wxCommandEvent toggle(wxEVT_MENU, item.id);
      area.owner->ProcessWindowEvent(toggle);
      int changed = -1;
      for (int c = 0; c < area.grid->GetNumberCols(); ++c)
        if (area.grid->IsColShown(c) != before[static_cast<std::size_t>(c)]) {
          // changed is still -1 at the first difference found; a second difference meets the
          // column number already stored and fails.
          EXPECT_EQ(changed, -1) << "one column only";
          changed = c;
        }
      // Still -1 means that the command changed no column, and the checks below would use an
      // invalid index.
      ASSERT_GE(changed, 0);
      toggled_columns.insert(changed);
      EXPECT_EQ(area.grid->GetColLabelValue(changed), area.menu->GetLabel(item.id));
      EXPECT_NE(layout.*item.flag, flag);
      EXPECT_EQ(area.grid->IsColShown(changed), layout.*item.flag != 0);
      // The second command must undo the first in both grid and flag, which also gives the next
      // item the same starting point.
      area.owner->ProcessWindowEvent(toggle);
      EXPECT_EQ(area.grid->IsColShown(changed), before[static_cast<std::size_t>(changed)]);
      EXPECT_EQ(layout.*item.flag, flag);
    }
    EXPECT_EQ(toggled_columns.size(), area.items.size()) << "every item its own column";
  });

  // Every other flag cleared: the ticks and the columns follow.
  bool shown = false;
  // shown flips before each use, so the flags run 1, 0, 1 and so on, without restarting between
  // the tables. The nine parts items end on 1 and the stock items begin with 0. Neighbours always
  // differ, so two flags mixed up with each other would show.
  for_each_columns_area(*window, [&](const auto& area) {
    for (const t_columns_item& item : area.items)
      layout.*item.flag = (shown = !shown) ? 1 : 0;
  });
  // The flags were written directly, past the menu commands, so neither ticks nor columns know of
  // them until the layout is restored.
  window->restore_table_layout();
  for_each_columns_area(*window, [&](const auto& area) {
    for (const t_columns_item& item : area.items)
      EXPECT_EQ(area.menu->IsChecked(item.id), layout.*item.flag != 0) << item.id;
  });
  // Goes by the flag tables instead of the menu items: each entry pairs a column number from the
  // settings with its flag in the layout.
  for (const auto& f : parts_column_flags())
    EXPECT_EQ(window->parts_page->parts_grid->IsColShown(the_settings->parts_columns.*f.column), layout.*f.flag != 0);
  for (const auto& f : stock_column_flags())
    EXPECT_EQ(window->stock_page->stock_grid->IsColShown(the_settings->stock_columns.*f.column), layout.*f.flag != 0);
}

// Delete row deletes the row that was right-clicked in its own table.
TEST_F(ToolbarTables, DeleteRowActsOnItsOwnTable)
{
  // Length tells the rows apart in both tables of the example.
  t_table_grid* const grids[] = {window->parts_page->parts_grid, window->stock_page->stock_grid};
  // These arrays run in parallel, with the parts at 0 and the stock at 1. In the loop t is the
  // table worked on and 1 - t the one that must not change.
  const int length_columns[] = {the_settings->parts_columns.Length, the_settings->stock_columns.Length};
  const int delete_ids[] = {id_delete_parts_row, id_delete_stock_row};
  wxPanel* const pages[] = {window->parts_page, window->stock_page};
  // Pointers to the pages' own fields: the test sets the row that a right click would have noted,
  // without opening the context menu.
  int* const context_rows[] = {&window->parts_page->context_menu_row, &window->stock_page->context_menu_row};
  for (int t = 0; t < 2; ++t) {
    SCOPED_TRACE(t == 0 ? "parts" : "stock");
    t_table_grid& grid = *grids[t];
    t_table_grid& other = *grids[1 - t];
    // When row 0 is deleted, row 1 moves up, so its length must afterwards stand in row 0.
    const wxString second = grid.GetCellValue(1, length_columns[t]);
    // With equal lengths in both rows the check below would pass even if nothing had been deleted.
    ASSERT_NE(second, grid.GetCellValue(0, length_columns[t]));
    // Read anew in each pass, because by the second one the parts table has already lost its first
    // row.
    const wxString other_first = other.GetCellValue(0, length_columns[1 - t]);
    *context_rows[t] = 0;
    wxCommandEvent delete_row(wxEVT_MENU, delete_ids[t]);
    pages[t]->ProcessWindowEvent(delete_row);
    EXPECT_EQ(grid.GetCellValue(0, length_columns[t]), second);
    EXPECT_EQ(other.GetCellValue(0, length_columns[1 - t]), other_first) << "the other table is left alone";
  }
  // Deleting a row brings up neither a question nor an error in either table.
  EXPECT_TRUE(reporter.messages.empty());
}

}  // namespace
