// The parts import dialog and its preview list, driven through their
// members as the user drives them: the preview of the file, ticking rows,
// mapping columns through the header menu, the separators, and OK refused
// while a required field has no column or a ticked cell is bad.
#include "dialogs/wx/import_data_window.h"

#include <gtest/gtest.h>

#include <wx/listctrl.h>
#include <wx/settings.h>

#include <gtk/gtk.h>

#include <memory>

#include "project/import_fields.h"
#include "settings/interface_settings.h"
#include "texts/message_table.h"
#include "wx/window_test.h"

namespace {

class ImportDataWindow : public ::testing::Test {
protected:
  void SetUp() override
  {
    load_texts_english();
    t_interface_settings settings;
    define_import_columns(settings);
    dialog = new t_import_data_window(nullptr, "Import", wxPoint(50, 50), wxSize(550, 340), wxIcon());
    dialog->pop_up_menu = [this](wxMenu&) { ++menus_shown; };
    dialog->decimal_separator_box->SetSelection(0);
  }
  void TearDown() override
  {
    dialog->Destroy();
    pump_events();
  }

  // The dialog set up as the Import command does, over a file of this text,
  // and read as a showing reads it.
  void open(const std::string& text, const std::vector<const char*>& mapping)
  {
    const std::string path = test_home() + "/import.csv";
    write_text_file(path, text);
    t_column_titles titles;
    titles.resize(static_cast<int>(mapping.size()));
    for (std::size_t i = 0; i < mapping.size(); ++i)
      titles.set_title(static_cast<int>(i), mapping[i]);
    dialog->set_file_path(path);
    dialog->set_columns(&parts_import_fields, &titles);
    dialog->reload_file();
  }
  std::vector<std::string> headers() const
  {
    std::vector<std::string> shown;
    for (int c = 0; c < dialog->preview_list->GetColumnCount(); ++c) {
      wxListItem item;
      item.SetMask(wxLIST_MASK_TEXT);
      dialog->preview_list->GetColumn(c, item);
      shown.push_back(item.GetText().utf8_string());
    }
    return shown;
  }
  std::string shown(long row, long column) const
  {
    return dialog->preview_list->OnGetItemText(row, column).utf8_string();
  }
  // The user picks item `item` of a separator box.
  void choose(wxRadioBox* box, int item)
  {
    box->SetSelection(item);
    wxCommandEvent event(wxEVT_RADIOBOX, box->GetId());
    event.SetEventObject(box);
    event.SetInt(item);
    box->ProcessWindowEvent(event);
  }
  // The user picks menu entry `id` for header column `column`.
  void map(int column, int id)
  {
    dialog->open_column_menu(column);
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(dialog);
    dialog->ProcessWindowEvent(event);
  }
  int ticked_menu_entry() const
  {
    for (wxMenuItem* item : dialog->mapping_menu->GetMenuItems())
      if (item->IsChecked())
        return item->GetId();
    return -1;
  }
  bool press_ok()
  {
    dialog->SetReturnCode(wxID_NONE);
    wxCommandEvent event(wxEVT_BUTTON, wxID_OK);
    event.SetEventObject(dialog->FindWindow(wxID_OK));
    dialog->ProcessWindowEvent(event);
    return dialog->GetReturnCode() == wxID_OK;
  }
  std::vector<char> checks() const
  {
    const char* flags = dialog->get_row_checks();
    return flags == nullptr ? std::vector<char>() : std::vector<char>(flags, flags + dialog->table.row_count());
  }

  t_recording_reporter reporter;
  t_import_data_window* dialog = nullptr;
  int menus_shown = 0;
};

const std::vector<const char*> length_width = {"LENGTH", "WIDTH"};
constexpr int id_length = id_import_first_field + 0;

TEST_F(ImportDataWindow, ThePreviewShowsTheTableWithRowNumbersAndTheMappedFields)
{
  // A short row, an empty row (dropped), a column of a field the parts do
  // not have, and one without a title.
  open("600;400;x;1;2\n\n300;200\n7;8;9;10;11\n", {"LENGTH", "PRICE", "", "QUANTITY"});
  ASSERT_EQ(dialog->preview_list->GetItemCount(), 3);
  EXPECT_EQ(headers(), (std::vector<std::string>{"#", "Length", " ", " ", "Quantity", " "}));
  EXPECT_EQ(shown(0, 0), "1");
  EXPECT_EQ(shown(2, 0), "3");
  EXPECT_EQ(shown(0, 3), "x");
  EXPECT_EQ(shown(1, 2), "200");
  EXPECT_EQ(shown(1, 3), "") << "an absent cell";
  EXPECT_EQ(dialog->row_line(1), 3u) << "the line of the file, counted before empty rows went";
  EXPECT_EQ(checks(), (std::vector<char>{1, 1, 1}));

  // Nothing to show: no columns, no rows, and OK ends the dialog at once.
  open("\n \n", length_width);
  EXPECT_EQ(dialog->preview_list->GetColumnCount(), 0);
  EXPECT_EQ(dialog->preview_list->GetItemCount(), 0);
  EXPECT_TRUE(press_ok());
  EXPECT_TRUE(reporter.messages.empty());
}

TEST_F(ImportDataWindow, ATickedRowReadsInTheTextColourAndAClickTogglesIt)
{
  open("1;1\n2;2\n", length_width);
  t_list_view_data_with_checkboxes& list = *dialog->preview_list;
  EXPECT_TRUE(list.IsItemChecked(1));
  EXPECT_EQ(list.OnGetItemAttr(1)->GetTextColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
  // As a click on the check box does: the control reports the change.
  list.CheckItem(1, false);
  EXPECT_FALSE(list.IsItemChecked(1));
  EXPECT_EQ(checks(), (std::vector<char>{1, 0}));
  EXPECT_EQ(list.OnGetItemAttr(1)->GetTextColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
  list.CheckItem(1, true);
  EXPECT_EQ(checks(), (std::vector<char>{1, 1}));
}

TEST_F(ImportDataWindow, TheHeaderMenuMapsAFieldOntoOneColumnAndTicksEveryRowAgain)
{
  open("a;600;400;n\nb;300;200;m\n", {"LENGTH", "", "WIDTH"});
  dialog->preview_list->CheckItem(0, false);

  // Column 2 shows no field: its menu opens with the empty entry ticked.
  dialog->open_column_menu(2);
  EXPECT_EQ(menus_shown, 1);
  EXPECT_EQ(ticked_menu_entry(), id_import_no_field);
  dialog->open_column_menu(1);
  EXPECT_EQ(ticked_menu_entry(), id_length);

  // Length onto column 2 leaves column 1 without a field.
  map(2, id_length);
  EXPECT_EQ(headers(), (std::vector<std::string>{"#", " ", "Length", "Width", " "}));
  EXPECT_STREQ(dialog->titles.title(0), "");
  EXPECT_STREQ(dialog->titles.title(1), "LENGTH");
  EXPECT_EQ(checks(), (std::vector<char>{1, 1})) << "a new mapping ticks every row again";
  dialog->open_column_menu(1);
  EXPECT_EQ(ticked_menu_entry(), id_import_no_field);

  map(3, id_import_no_field);
  EXPECT_EQ(headers()[3], " ");
  map(4, id_import_first_field + 5);  // LABEL
  EXPECT_EQ(headers()[4], "Label");

  // The "#" header opens nothing.
  const int before = menus_shown;
  dialog->open_column_menu(0);
  EXPECT_EQ(menus_shown, before);
}

TEST_F(ImportDataWindow, CommaCannotSeparateBothListAndDecimals)
{
  open("12,5;3\n", length_width);
  ASSERT_EQ(dialog->table.column_count(), 2u);
  choose(dialog->decimal_separator_box, 1);
  EXPECT_TRUE(reporter.messages.empty());
  dialog->preview_list->CheckItem(0, false);

  choose(dialog->list_separator_box, 1);
  ASSERT_EQ(reporter.messages.size(), 1u);
  EXPECT_EQ(reporter.messages[0].text, "Comma cannot be separator for both options!");
  EXPECT_EQ(reporter.messages[0].caption, "Error");
  EXPECT_EQ(dialog->list_separator_box->GetSelection(), 1);
  EXPECT_EQ(dialog->decimal_separator_box->GetSelection(), 0);
  char list = 0, decimal = 0;
  dialog->get_separators(list, decimal);
  EXPECT_EQ(list, ',');
  EXPECT_EQ(decimal, '.');
  // Read again with ',': "12", "5;3"; every row ticked again.
  EXPECT_EQ(dialog->table.column_count(), 2u);
  EXPECT_EQ(shown(0, 2), "5;3");
  EXPECT_EQ(checks(), (std::vector<char>{1}));

  choose(dialog->list_separator_box, 3);
  dialog->get_separators(list, decimal);
  EXPECT_EQ(list, '\t');
}

TEST_F(ImportDataWindow, OkIsRefusedWithoutLengthAndAtTheFirstBadTickedCell)
{
  open("600;400\nabc;200\n12,5;3\n", {"", "WIDTH"});
  EXPECT_FALSE(press_ok());
  ASSERT_EQ(reporter.messages.size(), 1u);
  EXPECT_EQ(reporter.messages[0].text, "[Column=Length] cannot be empty!");
  EXPECT_EQ(reporter.messages[0].caption, "Message");

  map(1, id_length);
  reporter.messages.clear();
  EXPECT_FALSE(press_ok());
  ASSERT_EQ(reporter.messages.size(), 1u);
  EXPECT_EQ(reporter.messages[0].text, "Incorrect value[Row=2][Column=Length]:abc");
  EXPECT_EQ(dialog->preview_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 1)
      << "the bad row is selected";
  EXPECT_EQ(dialog->preview_list->GetSelectedItemCount(), 1);

  // Unticked, it is not looked at; the decimal comma of row 3 passes only
  // with Comma chosen.
  dialog->preview_list->CheckItem(1, false);
  reporter.messages.clear();
  EXPECT_FALSE(press_ok());
  ASSERT_EQ(reporter.messages.size(), 1u);
  EXPECT_EQ(reporter.messages[0].text, "Incorrect value[Row=3][Column=Length]:12,5");
  // The decimal separator changes how the cells read, not the table: the
  // row the user unticked stays unticked.
  choose(dialog->decimal_separator_box, 1);
  EXPECT_EQ(checks(), (std::vector<char>{1, 0, 1}));
  reporter.messages.clear();
  EXPECT_TRUE(press_ok());
  EXPECT_TRUE(reporter.messages.empty());
  // OK read the ticked rows into the parts the caller takes.
  ASSERT_TRUE(dialog->parts_ready);
  ASSERT_EQ(dialog->parts.parts.size(), 2u);
  EXPECT_DOUBLE_EQ(dialog->parts.parts[1].length.to_double(), 12.5);
  EXPECT_DOUBLE_EQ(dialog->parts.parts[1].width.to_double(), 3);
  // Another list separator is another table: read again, every row ticked.
  dialog->preview_list->CheckItem(0, false);
  choose(dialog->list_separator_box, 3);
  EXPECT_FALSE(dialog->parts_ready);
  EXPECT_EQ(checks(), (std::vector<char>{1, 1, 1}));
}

TEST_F(ImportDataWindow, EveryShowingReadsTheFileAndTheTextsOfTheLanguage)
{
  const std::string path = test_home() + "/shown.csv";
  write_text_file(path, "\xEF\xBB\xBF"
                        "600;400\n300;200\n");
  dialog->set_file_path(path);
  dialog->set_columns(&parts_import_fields, nullptr);
  dialog->Show();
  pump_events();
  EXPECT_EQ(dialog->preview_list->GetItemCount(), 2);
  EXPECT_EQ(dialog->GetTitle(), "Import");
  EXPECT_EQ(dialog->list_separator_box->GetString(0), "Semicolon (;)");
  EXPECT_EQ(dialog->decimal_separator_box->GetString(1), "Comma (,)");
  EXPECT_EQ(dialog->preview_label->GetLabel(), "Preview");
  dialog->Hide();

  // A file that breaks the reading rules is reported with its line; nothing
  // of it is offered.
  write_text_file(path, "600;400\n300;\"200\n");
  dialog->Show();
  pump_events();
  EXPECT_EQ(dialog->preview_list->GetItemCount(), 0);
  ASSERT_EQ(reporter.messages.size(), 1u);
  EXPECT_EQ(reporter.messages[0].text, "Error loading file.\n" + path + ":2\nA quoted cell is not closed.");
  dialog->Hide();
}

// A file of many columns needs a wider preview than the dialog opens
// with: the user widens the dialog and the preview follows; however small
// the user makes it, the separators, a few rows and OK stay in view.
TEST_F(ImportDataWindow, TheUserCanWidenTheDialogDownToAUsefulLeast)
{
  open("Label;Length;Width\nDoor;720;396\n", {"LABEL", "LENGTH", "WIDTH"});
  dialog->Show();
  pump_events();
  EXPECT_TRUE(gtk_window_get_resizable(GTK_WINDOW(dialog->GetHandle())));
  const wxSize opened = dialog->GetSize();
  const int list_width = dialog->preview_list->GetSize().GetWidth();

  dialog->SetSize(wxSize(opened.GetWidth() + 300, opened.GetHeight() + 100));
  pump_events();
  EXPECT_EQ(dialog->GetSize().GetWidth(), opened.GetWidth() + 300);
  EXPECT_EQ(dialog->preview_list->GetSize().GetWidth(), list_width + 300);

  dialog->SetSize(wxSize(50, 50));
  pump_events();
  const wxSize least = dialog->GetSize();
  EXPECT_GE(least.GetWidth(), dialog->list_separator_box->GetBestSize().GetWidth());
  EXPECT_GE(dialog->preview_list->GetSize().GetHeight(), 4 * dialog->preview_list->GetCharHeight());
  wxWindow* ok = dialog->FindWindow(wxID_OK);
  ASSERT_NE(ok, nullptr);
  EXPECT_LE(ok->GetPosition().y + ok->GetSize().GetHeight(), dialog->GetClientSize().GetHeight());
  EXPECT_LE(ok->GetPosition().x + ok->GetSize().GetWidth(), dialog->GetClientSize().GetWidth());
}

TEST_F(ImportDataWindow, Picture)
{
  load_screenshot_language();
  open("Label;Length;Width;Qty;Material;Customer\n"
       "\"Door\nleft\";720.5;396;2;\"18\"\" MDF\";M\xC3\xBCller\n"
       "Side;560;300.25;4;Birch;\n"
       "Shelf;1200;250;3;Oak;K\xC3\xBC"
       "che 3\n"
       "Back;1180;560;1;HDF;\n"
       "Top;900;560;1;Oak;\n",
       {"LABEL", "LENGTH", "WIDTH", "QUANTITY", "MATERIAL", "CUSTOMER"});
  dialog->Show();
  dialog->set_texts();
  dialog->reload_file();
  dialog->preview_list->CheckItem(0, false);
  dialog->preview_list->CheckItem(1, false);
  dialog->preview_list->CheckItem(1, true);
  dialog->preview_list->SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  const wxImage image = capture_window(*dialog);
  save_screenshot(image, "import_data_dialog");
  EXPECT_GE(image.GetWidth(), 500);
  EXPECT_GT(distinct_colours(image), 8);
}

// The column titles are drawn apart from the rows, at the rows' sideways
// offset when they paint. After a sideways scroll, whatever road moves the
// rows (the scroll bar, a table read again with another separator, which
// starts at the left, a scroll made by the program) the titles are drawn
// again at the rows' new offset, so each stays over its column.
TEST_F(ImportDataWindow, TheColumnTitlesStayOverTheirColumnsAfterASidewaysScroll)
{
  std::string text;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 30; ++c) {
      if (c != 0)
        text += ';';
      text += std::to_string(1000 + 100 * r + c);
    }
    text += "\n";
  }
  open(text, length_width);
  dialog->Show();
  dialog->reload_file();
  pump_events();
  t_list_view_data_with_checkboxes& list = *dialog->preview_list;
  wxWindow* titles = list.column_titles_window();
  ASSERT_NE(titles, nullptr);
  ASSERT_NE(list.rows_window(), static_cast<wxWindow*>(&list));
  const auto rows_offset = [&list] {
    int x = 0;
    list.GetViewStart(&x, nullptr);
    return x;
  };
  int titles_offset = -1;
  // The handler outlives this body (the dialog is destroyed, and may still
  // paint, after it): it looks at the locals only while they stand.
  const auto watching = std::make_shared<bool>(true);
  struct t_stop_watching {
    std::shared_ptr<bool> flag;
    ~t_stop_watching() { *flag = false; }
  } stop_watching{watching};
  titles->Bind(wxEVT_PAINT, [&, watching](wxPaintEvent& event) {
    if (*watching)
      titles_offset = rows_offset();
    event.Skip();
  });
  // The offset the titles were last drawn at once the toolkit has drawn
  // what it had to (a safety limit of five seconds guards the wait).
  const auto settled_titles_offset = [&] {
    for (int i = 0; i < 250 && titles_offset != rows_offset(); ++i) {
      pump_events();
      wxMilliSleep(20);
    }
    return titles_offset;
  };
  const auto drag_scroll_bar = [&list](int position) {
    wxScrollWinEvent drag(wxEVT_SCROLLWIN_THUMBTRACK, position, wxHORIZONTAL);
    drag.SetEventObject(&list);
    list.ProcessWindowEvent(drag);
  };

  drag_scroll_bar(40);
  ASSERT_EQ(rows_offset(), 40) << "the table is wider than the preview";
  EXPECT_EQ(settled_titles_offset(), 40);

  choose(dialog->list_separator_box, 1);
  choose(dialog->list_separator_box, 0);
  ASSERT_EQ(list.column_titles_window(), titles);
  EXPECT_EQ(settled_titles_offset(), rows_offset()) << "after the table was read again";

  drag_scroll_bar(20);
  list.Scroll(60, -1);
  ASSERT_EQ(rows_offset(), 60);
  EXPECT_EQ(settled_titles_offset(), 60) << "after a scroll the program made";
}

}  // namespace
