// The CSV export options dialogs of the parts, the stock and the results:
// read back through their members, the comma rule as the user meets it
// (selection events on the boxes), the relabelling at every showing, and
// their pictures.
#include "dialogs/wx/export_csv_options_windows.h"

#include <gtest/gtest.h>

#include "dialogs/wx/title_width.h"
#include "texts/languages.h"
#include "texts/message_table.h"
#include "wx/window_test.h"

namespace {

// The user picks an item: the box changes and tells its handler.
void choose(wxRadioBox* box, int item)
{
  box->SetSelection(item);
  wxCommandEvent event(wxEVT_RADIOBOX, box->GetId());
  event.SetEventObject(box);
  event.SetInt(item);
  box->ProcessWindowEvent(event);
}

template <class t_dialog>
class ExportCsvOptions : public ::testing::Test {
protected:
  void SetUp() override
  {
    load_texts_english();
    dialog = new t_dialog(nullptr, "Options", wxPoint(50, 50), wxSize(450, 340), wxIcon());
  }
  void TearDown() override
  {
    dialog->Destroy();
    pump_events();
    load_texts_english();
  }
  t_dialog* dialog = nullptr;
};

// The parts and stock dialogs are one design built twice: every test of
// the table dialog runs on both.
using TableDialogs = ::testing::Types<t_export_parts_csv_options_window, t_export_stock_csv_options_window>;
template <class t_dialog>
using ExportTableCsvOptions = ExportCsvOptions<t_dialog>;
TYPED_TEST_SUITE(ExportTableCsvOptions, TableDialogs);

// The title bar cut "Export options" where the dialog fitted its narrower
// controls: the dialog is at least as wide as its title needs.
TYPED_TEST(ExportTableCsvOptions, TheDialogIsAsWideAsItsTitle)
{
  auto* d = this->dialog;
  for (const char* language : {"English", "German", "Vietnamese"}) {
    SCOPED_TRACE(language);
    load_language_texts(language);
    d->SetSize(wxSize(120, 200));
    d->set_texts();
    EXPECT_GE(d->GetSize().GetWidth(), title_bar_width(*d, d->GetTitle()));
  }
}

TYPED_TEST(ExportTableCsvOptions, ANewDialogReadsTheDefaultsOnceHeaderIsPreset)
{
  auto* d = this->dialog;
  EXPECT_EQ(d->list_separator_box->GetSelection(), 0);
  EXPECT_EQ(d->decimal_separator_box->GetSelection(), 0);
  EXPECT_FALSE(d->header_check->GetValue());
  t_csv_export_options options{',', ',', 0};
  init_parts_csv_options(options);
  d->set_header_choice(options);
  t_csv_export_options read{'x', 'x', 7};
  d->get_options(read);
  EXPECT_EQ(read.list_separator, ';');
  EXPECT_EQ(read.decimal_separator, '.');
  EXPECT_EQ(read.header, 1);
}

TYPED_TEST(ExportTableCsvOptions, TheCommaRuleMovesTheOtherBox)
{
  auto* d = this->dialog;
  t_csv_export_options read;
  // Decimal comma first, then comma as list separator: the decimals go
  // back to Dot.
  choose(d->decimal_separator_box, 1);
  EXPECT_EQ(d->list_separator_box->GetSelection(), 0);
  choose(d->list_separator_box, 1);
  EXPECT_EQ(d->decimal_separator_box->GetSelection(), 0);
  d->get_options(read);
  EXPECT_EQ(read.list_separator, ',');
  EXPECT_EQ(read.decimal_separator, '.');
  // Now a decimal comma: the list separator goes back to Semicolon.
  choose(d->decimal_separator_box, 1);
  EXPECT_EQ(d->list_separator_box->GetSelection(), 0);
  d->get_options(read);
  EXPECT_EQ(read.list_separator, ';');
  EXPECT_EQ(read.decimal_separator, ',');
  // Space and Tab keep the decimal comma.
  for (const auto& [item, character] : {std::pair{2, ' '}, std::pair{3, '\t'}}) {
    choose(d->list_separator_box, item);
    d->get_options(read);
    EXPECT_EQ(read.list_separator, character);
    EXPECT_EQ(read.decimal_separator, ',');
  }
}

TYPED_TEST(ExportTableCsvOptions, SeparatorsStayWhileHeaderIsTickedAgainAtEveryOpening)
{
  auto* d = this->dialog;
  t_csv_export_options defaults;
  init_stock_csv_options(defaults);
  d->set_header_choice(defaults);
  choose(d->list_separator_box, 3);
  choose(d->decimal_separator_box, 1);
  d->header_check->SetValue(false);
  // Cancelled; the command opens it again with the defaults.
  d->set_header_choice(defaults);
  t_csv_export_options read;
  d->get_options(read);
  EXPECT_EQ(read.list_separator, '\t');
  EXPECT_EQ(read.decimal_separator, ',');
  EXPECT_EQ(read.header, 1);
}

TYPED_TEST(ExportTableCsvOptions, TheLabelsFollowTheLanguageAtEveryShowing)
{
  auto* d = this->dialog;
  d->Show();
  pump_events();
  EXPECT_EQ(d->GetTitle(), "Export options");
  EXPECT_EQ(d->header_check->GetLabel(), "Header");
  EXPECT_EQ(d->list_separator_box->GetString(0), "Semicolon (;)");
  EXPECT_EQ(d->list_separator_box->GetString(2), "Space ( )");
  EXPECT_EQ(d->decimal_separator_box->GetString(1), "Comma (,)");
  d->Hide();
  load_language_texts("German");
  d->Show();
  pump_events();
  EXPECT_EQ(d->GetTitle().utf8_string(), message_texts[msg_export_options]);
  EXPECT_EQ(d->header_check->GetLabel().utf8_string(), message_texts[msg_header]);
  EXPECT_EQ(d->list_separator_box->GetString(1).utf8_string(), std::string(message_texts[msg_comma]) + " (,)");
  EXPECT_NE(d->list_separator_box->GetString(0), "Semicolon (;)");
  EXPECT_EQ(d->list_separator_box->GetString(3), "Tab");
  // Every control whole inside the dialog with the longer texts.
  const wxSize client = d->GetClientSize();
  for (const wxWindow* control : {static_cast<wxWindow*>(d->decimal_separator_box), d->FindWindow(wxID_OK)}) {
    const wxPoint corner = d->ScreenToClient(control->GetScreenRect().GetBottomRight());
    EXPECT_LE(corner.x, client.x);
    EXPECT_LE(corner.y, client.y);
  }
}

using ExportResultsCsvOptions = ExportCsvOptions<t_export_results_csv_options_window>;

TEST_F(ExportResultsCsvOptions, WhatAndWhichTablesAreReadBack)
{
  EXPECT_EQ(dialog->what_box->GetSelection(), 0);
  EXPECT_FALSE(dialog->pieces_check->GetValue());
  t_results_csv_export_options options;
  options.all_results = 1;
  init_results_csv_options(options);
  dialog->set_content_choices(options);
  t_results_csv_export_options read;
  read.all_results = 1;
  dialog->get_options(read);
  EXPECT_EQ(read.pieces, 1);
  EXPECT_EQ(read.waste, 1);
  EXPECT_EQ(read.cuts, 1);
  EXPECT_EQ(read.list_separator, ';');
  EXPECT_EQ(read.decimal_separator, '.');
  EXPECT_EQ(read.all_results, 0);  // the first item: the shown sheet only

  // All results, no table at all, and the comma rule as in the others.
  choose(dialog->what_box, 1);
  dialog->pieces_check->SetValue(false);
  dialog->waste_check->SetValue(false);
  dialog->cuts_check->SetValue(false);
  choose(dialog->list_separator_box, 1);
  choose(dialog->decimal_separator_box, 1);
  dialog->get_options(read);
  EXPECT_EQ(read.all_results, 1);
  EXPECT_EQ(read.pieces + read.waste + read.cuts, 0);
  EXPECT_EQ(read.list_separator, ';');
  EXPECT_EQ(read.decimal_separator, ',');

  // The next opening ticks the tables again and keeps the rest.
  dialog->set_content_choices(options);
  dialog->get_options(read);
  EXPECT_EQ(read.pieces + read.waste + read.cuts, 3);
  EXPECT_EQ(read.all_results, 1);
  EXPECT_EQ(read.decimal_separator, ',');

  dialog->Show();
  pump_events();
  EXPECT_EQ(dialog->GetTitle(), "Export options");
  EXPECT_EQ(dialog->what_box->GetString(1), "All results.");
  EXPECT_EQ(dialog->what_box->GetLabel(), "What is exported?");
}

// build/screenshots/export_{parts,stock,results}_csv_options_dialog.png
TEST(ExportCsvOptionsPictures, ThreeDialogs)
{
  load_screenshot_language();
  t_csv_export_options table;
  init_parts_csv_options(table);
  t_results_csv_export_options results;
  init_results_csv_options(results);
  auto* parts = new t_export_parts_csv_options_window(nullptr, "Options", wxPoint(50, 50), wxSize(450, 340), wxIcon());
  parts->set_header_choice(table);
  auto* stock = new t_export_stock_csv_options_window(nullptr, "Options", wxPoint(50, 50), wxSize(450, 340), wxIcon());
  stock->set_header_choice(table);
  choose(stock->list_separator_box, 3);
  choose(stock->decimal_separator_box, 1);
  auto* result =
      new t_export_results_csv_options_window(nullptr, "Options", wxPoint(50, 50), wxSize(450, 340), wxIcon());
  result->set_content_choices(results);
  result->waste_check->SetValue(false);
  const std::pair<wxDialog*, const char*> pictures[] = {{parts, "export_parts_csv_options_dialog"},
                                                        {stock, "export_stock_csv_options_dialog"},
                                                        {result, "export_results_csv_options_dialog"}};
  for (const auto& [dialog, name] : pictures) {
    SCOPED_TRACE(name);
    dialog->Centre();
    dialog->Show();
    const wxImage picture = capture_window(*dialog);
    save_screenshot(picture, name);
    EXPECT_GE(picture.GetWidth(), 150);
    EXPECT_GE(picture.GetHeight(), 200);
    EXPECT_GE(distinct_colours(picture), 4);
    const wxPoint corner = dialog->ScreenToClient(dialog->FindWindow(wxID_OK)->GetScreenRect().GetBottomRight());
    EXPECT_LE(corner.y, dialog->GetClientSize().y);
    dialog->Destroy();
  }
  pump_events();
  load_texts_english();
}

}  // namespace
