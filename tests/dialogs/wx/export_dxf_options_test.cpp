// The DXF options dialog: preset and read back through its members, the
// enabling of the top boxes, the faults of the text height and its picture.
#include "dialogs/wx/export_dxf_options_window.h"

#include <gtest/gtest.h>

#include "texts/message_table.h"
#include "wx/window_test.h"

namespace {

// Drives the DXF options window through its own controls and events, with no modal loop. A test
// usually loads a record with set_options, tells the window how many diagrams there are with
// enable_all_diagrams_choice, changes some controls and then checks what get_options writes back
// or whether OK was accepted. stored() supplies the record most tests start from, and the reporter
// member collects the messages a refused OK raises, so a test clears it before the press it wants
// to judge.
class ExportDxfOptions : public ::testing::Test {
protected:
  void SetUp() override
  {
    load_texts_english();
    dialog = new t_export_dxf_options_window(nullptr, "DXF Options", wxPoint(50, 50), wxSize(450, 340), wxIcon());
  }
  void TearDown() override
  {
    // Destroy on a top-level window only queues the deletion; the events pumped next let it happen
    // before the following test builds its own dialog.
    dialog->Destroy();
    pump_events();
  }

  void click_export_all()
  {
    // SetValue changes the tick but sends no event in wx, so the checkbox event a real click would
    // cause is built and sent by hand. Without it the handler that enables the one-file box would
    // not run.
    dialog->export_all_check->SetValue(!dialog->export_all_check->GetValue());
    wxCommandEvent event(wxEVT_CHECKBOX, dialog->export_all_check->GetId());
    event.SetEventObject(dialog->export_all_check);
    event.SetInt(dialog->export_all_check->GetValue() ? 1 : 0);
    dialog->export_all_check->ProcessWindowEvent(event);
  }

  // OK as the user presses it: true when the dialog ended with OK.
  bool press_ok()
  {
    // One dialog is pressed several times, so the code of an earlier press is wiped first;
    // otherwise a refused OK could still read as wxID_OK.
    dialog->SetReturnCode(wxID_NONE);
    wxCommandEvent event(wxEVT_BUTTON, wxID_OK);
    event.SetEventObject(dialog->FindWindow(wxID_OK));
    dialog->ProcessWindowEvent(event);
    return dialog->GetReturnCode() == wxID_OK;
  }

  // The values are picked to show losses on the way through the dialog: a height with a fraction,
  // a layer name with two leading blanks, and unit 6, the last entry of the list.
  static t_dxf_export_options stored()
  {
    t_dxf_export_options o;
    o.export_all_diagrams = 1;
    o.export_all_diagrams_in_one_file = 1;
    o.export_sheet = 0;
    o.export_sheet_quantity = 1;
    o.export_sheet_label = 0;
    o.export_parts_label = 1;
    o.export_customer_name = 1;
    o.export_sheet_size = 1;
    o.export_parts_size = 1;
    o.measurement_unit = 6;
    o.font_height = 2.5;
    o.text_layer_name = "Texte";
    o.parts_layer_name = "  Teile";
    o.sheet_layer_name = "Platte";
    return o;
  }

  t_recording_reporter reporter;
  t_export_dxf_options_window* dialog = nullptr;
};

TEST_F(ExportDxfOptions, WhatIsPresetIsReadBackUnchangedFractionalHeightIncluded)
{
  // Before any preset the list already shows a unit, so a later "Meters" can only come from
  // set_options.
  EXPECT_EQ(dialog->unit_list->GetValue(), "Millimeters");
  const t_dxf_export_options o = stored();
  dialog->set_options(o);
  dialog->enable_all_diagrams_choice(3);
  EXPECT_EQ(dialog->height_field->GetValue(), "2.5");
  EXPECT_EQ(dialog->unit_list->GetValue(), "Meters");
  ASSERT_TRUE(press_ok());
  t_dxf_export_options back;
  dialog->get_options(back);
  EXPECT_TRUE(back == o);
}

TEST_F(ExportDxfOptions, TheFieldsAreStoredAsTheRecordWantsThem)
{
  dialog->set_options(stored());
  dialog->unit_list->SetValue("Feet");
  dialog->height_field->SetValue("0.5");
  dialog->text_layer_field->SetValue("   ");
  dialog->parts_layer_field->SetValue(" front ");
  dialog->sheet_layer_field->SetValue("");
  dialog->sizes_check->SetValue(false);
  // Both size flags start at 1 here, so the zeros expected below prove that get_options wrote them
  // both.
  t_dxf_export_options back = stored();
  back.export_parts_size = 1;
  dialog->get_options(back);
  EXPECT_EQ(back.measurement_unit, 2);
  EXPECT_EQ(back.font_height, 0.5);
  // A name of blanks only, like an empty one, becomes "0", the layer every DXF drawing has.
  // Otherwise only trailing blanks are cut: " front " is kept as " front".
  EXPECT_EQ(back.text_layer_name, "0");
  EXPECT_EQ(back.parts_layer_name, " front");
  EXPECT_EQ(back.sheet_layer_name, "0");
  // One box sets both size flags; it opens from the sheet's.
  EXPECT_EQ(back.export_sheet_size, 0);
  EXPECT_EQ(back.export_parts_size, 0);
  // With the sheet flag 0 and the parts flag 1 the box opens unticked, so the sheet's flag decides
  // and the parts' flag is not looked at.
  t_dxf_export_options mixed = stored();
  mixed.export_sheet_size = 0;
  mixed.export_parts_size = 1;
  dialog->set_options(mixed);
  EXPECT_FALSE(dialog->sizes_check->GetValue());
}

TEST_F(ExportDxfOptions, AUnitCodeOutsideTheListShowsTheNearerEnd)
{
  // Pairs of stored code and shown entry. The list runs from 0 to 6, so -1 is shown as 0 and
  // 123456 as 6, while 3 stays. Reading back gives the shown entry, not the stored code.
  const int cases[][2] = {{-1, 0}, {7, 6}, {123456, 6}, {3, 3}};
  for (const auto& [stored_unit, shown] : cases) {
    t_dxf_export_options o;
    o.measurement_unit = stored_unit;
    dialog->set_options(o);
    EXPECT_EQ(dialog->unit_list->GetSelection(), shown) << stored_unit;
    t_dxf_export_options back;
    dialog->get_options(back);
    EXPECT_EQ(back.measurement_unit, shown) << stored_unit;
  }
}

TEST_F(ExportDxfOptions, ExportAllToOneFileIsOfferedOnlyWhenAllDiagramsAre)
{
  t_dxf_export_options o = stored();
  o.export_all_diagrams = 0;
  dialog->set_options(o);
  dialog->enable_all_diagrams_choice(2);
  EXPECT_TRUE(dialog->export_all_check->IsEnabled());
  EXPECT_FALSE(dialog->one_file_check->IsEnabled());
  // The record still has the one-file flag set, but with "all diagrams" off the box is cleared as
  // well as disabled.
  EXPECT_FALSE(dialog->one_file_check->GetValue());
  click_export_all();
  EXPECT_TRUE(dialog->one_file_check->IsEnabled());
  dialog->one_file_check->SetValue(true);
  // Unticking "all diagrams" must also drop the one-file tick made a line earlier; both flags are
  // read back as 0.
  click_export_all();
  EXPECT_FALSE(dialog->one_file_check->IsEnabled());
  t_dxf_export_options back;
  dialog->get_options(back);
  EXPECT_EQ(back.export_all_diagrams, 0);
  EXPECT_EQ(back.export_all_diagrams_in_one_file, 0);

  // One diagram or none: both disabled, the ticks as stored.
  for (const int diagrams : {1, 0}) {
    // The record is loaded again for each count, since the boxes still hold what the earlier steps
    // left. Disabling them here must not clear them, unlike the case above.
    dialog->set_options(stored());
    dialog->enable_all_diagrams_choice(diagrams);
    EXPECT_FALSE(dialog->export_all_check->IsEnabled());
    EXPECT_FALSE(dialog->one_file_check->IsEnabled());
    dialog->get_options(back);
    EXPECT_EQ(back.export_all_diagrams, 1);
    EXPECT_EQ(back.export_all_diagrams_in_one_file, 1);
  }
}

TEST_F(ExportDxfOptions, OkIsRefusedWhileTheHeightIsNotAPositiveNumber)
{
  // A number that is zero or negative gets a different message from text that is no finite number,
  // "inf" included.
  const struct {
    const char* typed;
    const char* message;
  } cases[] = {
      {"0", "The value must be greater than zero"},
      {"-3", "The value must be greater than zero"},
      {"abc", "Invalid number: abc"},
      {"", "Invalid number: "},
      {"20 ", "Invalid number: 20"},
      {"inf", "Invalid number: inf"},
  };
  // The window has to be on screen, because the keyboard focus checked below cannot settle in a
  // hidden one.
  dialog->Show();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // Everything but the height is put back to valid values, so the height alone can cause the
    // refusal.
    dialog->set_options(stored());
    dialog->height_field->SetValue(c.typed);
    reporter.messages.clear();
    EXPECT_FALSE(press_ok());
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].text, c.message);
    EXPECT_EQ(reporter.messages[0].caption, "Message");
    EXPECT_EQ(focus_after_settling(dialog->height_field), dialog->height_field);
  }
  // After six refusals the same dialog still accepts a good height, without a message.
  dialog->height_field->SetValue("7.25");
  reporter.messages.clear();
  EXPECT_TRUE(press_ok());
  EXPECT_TRUE(reporter.messages.empty());
}

TEST_F(ExportDxfOptions, TheLabelsFollowTheLanguageAtEveryShowing)
{
  dialog->Show();
  pump_events();
  EXPECT_EQ(dialog->GetTitle(), "DXF Options");
  EXPECT_EQ(dialog->sheet_label_check->GetLabel(), "Labels (Sheet)");
  EXPECT_EQ(dialog->parts_label_check->GetLabel(), "Labels (Pieces)");
  EXPECT_EQ(dialog->sizes_check->GetLabel(), "Sizes (Rectangular)");
  EXPECT_EQ(dialog->customer_check->GetLabel(), "Customer (Rectangular)");
  EXPECT_EQ(dialog->layer_group->GetStaticBox()->GetLabel(), "Layer's name");
  EXPECT_EQ(dialog->font_label->GetLabel(), "Font");
}

TEST_F(ExportDxfOptions, Picture)
{
  // The language is chosen before the dialog is shown, and English is loaded again at the end
  // because the message table is shared by the whole program.
  load_screenshot_language();
  dialog->set_options(stored());
  dialog->enable_all_diagrams_choice(4);
  dialog->Centre();
  dialog->Show();
  const wxImage picture = capture_window(*dialog);
  save_screenshot(picture, "export_dxf_options_dialog");
  // Every control whole inside the dialog.
  const wxSize client = dialog->GetClientSize();
  // The casts give the braced list one element type, as FindWindow returns a plain wxWindow
  // pointer.
  for (const wxWindow* control : {static_cast<wxWindow*>(dialog->sheet_layer_field),
                                  static_cast<wxWindow*>(dialog->customer_check), dialog->FindWindow(wxID_OK)}) {
    const wxRect r = control->GetScreenRect();
    // Going through screen coordinates makes the check independent of which window is the
    // control's parent.
    const wxPoint inside = dialog->ScreenToClient(r.GetBottomRight());
    EXPECT_LE(inside.x, client.x) << control->GetLabel();
    EXPECT_LE(inside.y, client.y) << control->GetLabel();
  }
  // The limits are loose because real sizes depend on theme and font; the colour count tells a
  // painted dialog from a blank capture.
  EXPECT_GE(picture.GetWidth(), 200);
  EXPECT_GE(picture.GetHeight(), 300);
  EXPECT_GE(distinct_colours(picture), 4);
  load_texts_english();
}

}  // namespace
