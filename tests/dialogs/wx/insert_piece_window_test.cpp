// The insert-piece dialog, driven through its members: what OK takes and
// refuses, the part it gives, its reset, the close box, the colour chooser
// and its picture.
#include <gtk/gtk.h>

#include <gtest/gtest.h>

#include <wx/colordlg.h>

#include <memory>
#include <string>

#include "dialogs/wx/insert_piece_window.h"
#include "project/part.h"
#include "project/project_document.h"
#include "texts/languages.h"
#include "texts/message_table.h"
#include "wx/window_test.h"

namespace {

// Checks the dialog that takes a rectangular piece: tests fill its fields, run its OK handler or
// click its colour swatch, then look at the return code, the recorded messages and the part it
// fills. The project document is shared with the dialog and supplies the fraction that sizes are
// rounded to, so a test sets its index before OK. The colour chooser is modal, so its answers are
// queued before the click that opens it, and each answer sets the colour on the GTK widget beneath
// the wx dialog. Colours come back as one number with red in the lowest byte.
void set_chooser_colour(GtkWidget* dialog, const GdkRGBA& colour)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  GtkWidget* selection = gtk_color_selection_dialog_get_color_selection(GTK_COLOR_SELECTION_DIALOG(dialog));
  gtk_color_selection_set_current_rgba(GTK_COLOR_SELECTION(selection), &colour);
#pragma GCC diagnostic pop
}

class InsertPieceDialog : public ::testing::Test {
protected:
  void SetUp() override
  {
    load_texts_english();
    dialog = new t_insert_piece_rectangular_window(nullptr, project, "Insert piece", wxPoint(50, 50), wxSize(450, 340),
                                                   wxIcon());
  }
  void TearDown() override
  {
    // The dialog was given the fixture's project, so its deletion is queued and pumped here, while
    // that member still exists.
    dialog->Destroy();
    pump_events();
  }

  // OK pressed with these texts; the code the dialog ended with (0: it
  // stays open).
  int ok_with(const char* length, const char* width)
  {
    // The reset also empties the label and customer fields and turns the swatch white, so a test
    // that wants those set must do it after this call.
    dialog->reset();
    dialog->length_text->SetValue(wxString::FromUTF8(length));
    dialog->width_text->SetValue(wxString::FromUTF8(width));
    // 0 is neither wxID_OK nor wxID_CANCEL, so it remains only when the handler refused to end the
    // dialog.
    dialog->SetReturnCode(0);
    wxCommandEvent event(wxEVT_BUTTON, wxID_OK);
    dialog->on_ok(event);
    return dialog->GetReturnCode();
  }

  void click_swatch()
  {
    // The swatch reacts to the release of the left button, so no press event is needed.
    wxMouseEvent event(wxEVT_LEFT_UP);
    event.SetEventObject(dialog->colour_panel);
    dialog->colour_panel->ProcessWindowEvent(event);
  }

  t_project_document project;
  t_insert_piece_rectangular_window* dialog = nullptr;
  t_recording_reporter reporter;
};

TEST_F(InsertPieceDialog, OkTakesPositiveSizesARunCanHoldAndRefusesTheRest)
{
  struct t_case {
    const char* name;
    const char* length;
    const char* width;
    int fraction_index;
    int code;                  // 0: the dialog stays open
    int messages;              // "Invalid number: ..." shown
    const char* normal_width;  // the Width field afterwards, when taken
  };
  // 1 1/3 is 21.33 sixteenths and is expected back as 1 3/8, that is 22 sixteenths, so it goes up
  // although 21 is nearer; in halves, 2.67 becomes 3, or 1 1/2. A decimal such as 7.25 stays a
  // decimal. The largest size is inclusive: 214748364 passes and one more is refused. With both
  // fields empty there are two messages, so the check does not stop at the first bad field.
  const t_case cases[] = {
      {"sixteenths", "600", "1 1/3", 3, wxID_OK, 0, "1 3/8"},
      {"halves", "600", "1 1/3", 0, wxID_OK, 0, "1 1/2"},
      {"decimal", "12.5", "7.25", 3, wxID_OK, 0, "7.25"},
      {"trailing blank", "600 ", "300\t", 3, wxID_OK, 0, "300"},
      {"largest a run holds", "214748364", "1", 3, wxID_OK, 0, "1"},
      {"empty length", "", "300", 3, 0, 1, nullptr},
      {"empty width", "600", "", 3, 0, 1, nullptr},
      {"both empty", "", "", 3, 0, 2, nullptr},
      {"no number", "abc", "300", 3, 0, 1, nullptr},
      {"trailing letters", "600", "12abc", 3, 0, 1, nullptr},
      {"zero", "0", "300", 3, 0, 1, nullptr},
      {"negative", "600", "-4", 3, 0, 1, nullptr},
      {"infinite", "inf", "300", 3, 0, 1, nullptr},
      {"not a number", "600", "nan", 3, 0, 1, nullptr},
      {"beyond a double", "1e999", "300", 3, 0, 1, nullptr},
      {"beyond a run", "214748365", "300", 3, 0, 1, nullptr},
      {"far beyond a run", "600", "1e20", 3, 0, 1, nullptr},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set on the project after the dialog was made, so the dialog has to use the current value
    // when OK is pressed.
    project.technical_parameters.round_to_fractional_index = c.fraction_index;
    reporter.messages.clear();
    EXPECT_EQ(ok_with(c.length, c.width), c.code);
    ASSERT_EQ(static_cast<int>(reporter.messages.size()), c.messages);
    for (const t_recorded_message& m : reporter.messages)
      EXPECT_EQ(m.text.rfind("Invalid number: ", 0), 0u) << m.text;
    // Only accepted rows name a width. OK rewrites the field in its normal form, so "300" with a
    // trailing tab reads "300" afterwards.
    if (c.normal_width != nullptr) {
      EXPECT_EQ(dialog->width_text->GetValue().utf8_string(), c.normal_width);
    }
  }
  // The message quotes the text as typed.
  reporter.messages.clear();
  ok_with("600", "12abc");
  ASSERT_EQ(reporter.messages.size(), 1u);
  EXPECT_EQ(reporter.messages[0].text, "Invalid number: 12abc");
}

TEST_F(InsertPieceDialog, GetPartReadsTheFieldsAndTheSwatch)
{
  project.technical_parameters.round_to_fractional_index = 3;
  ASSERT_EQ(ok_with("600", "1 1/3"), wxID_OK);
  // Filled after ok_with, whose reset would have emptied them. It also shows that get_part reads
  // the controls as they are now, not as they were at OK.
  dialog->label_text->SetValue(wxString::FromUTF8("Tür \u00c5"));
  dialog->customer_text->SetValue(wxString::FromUTF8("Żak"));
  dialog->colour_panel->SetBackgroundColour(wxColour(0, 0, 255));
  t_part part;
  // Values other than the expected ones, so the checks below prove that get_part overwrites them:
  // grain 2 becomes 0 and allow_rotation 1 becomes 255.
  part.grain = 2;
  part.allow_rotation = 1;
  dialog->get_part(part);
  EXPECT_DOUBLE_EQ(part.length.to_double(), 600.0);
  EXPECT_DOUBLE_EQ(part.width.to_double(), 1.375);
  EXPECT_EQ(part.label.str(), L"T\u00fcr \u00c5");
  // This letter lies outside Latin-1, so a conversion limited to single-byte characters would fail
  // here.
  EXPECT_EQ(part.customer.str(), L"\u017bak");
  // Blue is the third byte: 255 * 65536 = 16711680.
  EXPECT_EQ(part.color, 16711680);
  EXPECT_EQ(part.rotation_step, 90.0);
  EXPECT_EQ(part.grain, 0);
  EXPECT_EQ(part.allow_rotation, 255);

  // Without a Length or a Width the part stays as it was.
  t_part untouched;
  untouched.label.assign_multibyte("kept");
  // The width is still filled and the swatch still blue; one missing size is enough for get_part
  // to leave the whole part alone, label and colour included.
  dialog->length_text->SetValue("");
  dialog->get_part(untouched);
  EXPECT_TRUE(untouched.label.equals_multibyte("kept"));
  EXPECT_EQ(untouched.color, 0xffffff);
}

TEST_F(InsertPieceDialog, ResetGivesAWhiteSwatchAndEmptyFieldsAndTheCloseBoxCancels)
{
  dialog->length_text->SetValue("600");
  dialog->width_text->SetValue("300");
  dialog->label_text->SetValue("door");
  dialog->customer_text->SetValue("Smith");
  dialog->colour_panel->SetBackgroundColour(wxColour(255, 0, 0));
  dialog->reset();
  EXPECT_EQ(dialog->colour_value(), 0xffffff);
  for (wxTextCtrl* field : {dialog->length_text, dialog->width_text, dialog->label_text, dialog->customer_text})
    EXPECT_TRUE(field->GetValue().empty());

  dialog->Show();
  // Cleared so that the cancel code below can only come from closing. The dialog is hidden, not
  // destroyed, which TearDown relies on when it calls Destroy.
  dialog->SetReturnCode(0);
  dialog->Close();
  EXPECT_EQ(dialog->GetReturnCode(), wxID_CANCEL);
  EXPECT_FALSE(dialog->IsShown());
}

TEST_F(InsertPieceDialog, TheColourChooserSetsTheSwatchUnlessCancelled)
{
  t_dialog_answers answers;
  // Answers are used in the order they were queued: this one for the first click, the next for the
  // second. The check inside is an EXPECT because ASSERT returns nothing and could not be used in
  // a lambda that returns a code.
  answers.then([](wxDialog& chooser) {
    auto* colours = dynamic_cast<wxColourDialog*>(&chooser);
    EXPECT_NE(colours, nullptr);
    const GdkRGBA red = {1.0, 0.0, 0.0, 1.0};
    if (colours != nullptr)
      set_chooser_colour(colours->GetHandle(), red);
    return static_cast<int>(wxID_OK);
  });
  // Blue is set and then cancelled, so a dialog that ignored the return code would end up with
  // 16711680 instead of 255.
  answers.then([](wxDialog& chooser) {
    auto* colours = dynamic_cast<wxColourDialog*>(&chooser);
    const GdkRGBA blue = {0.0, 0.0, 1.0, 1.0};
    if (colours != nullptr)
      set_chooser_colour(colours->GetHandle(), blue);
    return static_cast<int>(wxID_CANCEL);
  });
  click_swatch();
  EXPECT_EQ(dialog->colour_value(), 255);
  click_swatch();
  EXPECT_EQ(dialog->colour_value(), 255) << "a cancelled choice changes nothing";
  // Proves that both clicks really opened a chooser; otherwise the unchanged colour after the
  // second would mean nothing.
  EXPECT_EQ(answers.unanswered(), 0u);

  t_part part;
  ok_with("10", "10");
  // Has to follow ok_with, which resets the swatch to white.
  dialog->colour_panel->SetBackgroundColour(wxColour(255, 0, 0));
  dialog->get_part(part);
  EXPECT_EQ(part.color, 255);
}

TEST_F(InsertPieceDialog, Picture)
{
  load_screenshot_language();
  dialog->reset();
  dialog->length_text->SetValue("600");
  dialog->width_text->SetValue("1 3/8");
  dialog->label_text->SetValue("Shelf");
  dialog->customer_text->SetValue("Smith");
  dialog->colour_panel->SetBackgroundColour(wxColour(60, 140, 220));
  dialog->Show();
  // Compared with the loaded table rather than with fixed words, so the test holds for whatever
  // language the screenshots use.
  EXPECT_EQ(dialog->GetTitle().utf8_string(), message_texts[msg_insert_piece]);
  EXPECT_EQ(dialog->length_label->GetLabel().utf8_string(), message_texts[msg_length_482]);
  EXPECT_EQ(dialog->colour_label->GetLabel().utf8_string(), message_texts[msg_color]);
  const wxImage image = capture_window(*dialog);
  EXPECT_GE(distinct_colours(image), 4);
  EXPECT_GE(image.GetWidth(), 150);
  EXPECT_GE(image.GetHeight(), 250);
  save_screenshot(image, "insert_piece_dialog");
  dialog->Hide();
  // The message table outlives the test, so English is put back for whatever runs next.
  load_texts_english();
}

}  // namespace
