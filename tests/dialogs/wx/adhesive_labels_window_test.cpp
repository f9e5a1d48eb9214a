// The adhesive labels window driven through its members: preset and read
// back, the checks of the percent fields, the codes it ends with, the font
// choice and its picture.
#include <gtest/gtest.h>

#include <wx/fontdlg.h>

#include "dialogs/wx/adhesive_labels_window.h"
#include "texts/languages.h"
#include "texts/message_table.h"
#include "wx/window_test.h"

namespace {

// The handler has finished when this returns, which lets press read the return code straight away.
void click(wxButton& button)
{
  wxCommandEvent event(wxEVT_BUTTON, button.GetId());
  event.SetEventObject(&button);
  button.ProcessWindowEvent(event);
}

// Gives each test its own window and message recorder. The window is never run modally: the
// buttons are clicked from code and the outcome is read from the return code and the recorded
// messages, so a refused press cannot leave a test hanging.
class AdhesiveLabelsWindow : public ::testing::Test {
protected:
  void SetUp() override
  {
    // Loaded before the window is made; the message checks below compare with the English wording.
    load_texts_english();
    window = new t_adhesive_labels_window(nullptr, "Adhesive labels", wxPoint(50, 50), wxSize(450, 340), wxIcon());
  }
  void TearDown() override
  {
    window->Destroy();
    pump_events();
  }
  // The five percent fields, in the order label margin, bottom, top, left,
  // right.
  void type_margins(const char* label, const char* bottom, const char* top, const char* left, const char* right)
  {
    // ChangeValue, unlike SetValue, sends no text event, so nothing reacts to a half-filled set of
    // fields. The five arguments share one type, and a swapped pair would compile unnoticed.
    window->label_margin_text->ChangeValue(label);
    window->bottom_text->ChangeValue(bottom);
    window->top_text->ChangeValue(top);
    window->left_text->ChangeValue(left);
    window->right_text->ChangeValue(right);
  }
  // The code a button leaves, 0 when the window stays open.
  int press(wxButton* button)
  {
    // Clears the code of an earlier press, which would otherwise make a refused press look
    // accepted. It works as long as no button ends with 0.
    window->SetReturnCode(0);
    click(*button);
    return window->GetReturnCode();
  }

  // A member, so it exists before SetUp makes the window and lasts until after TearDown.
  t_recording_reporter reporter;
  t_adhesive_labels_window* window = nullptr;
};

// The margins all differ and the show flags alternate between 0 and 1, so a field mixed up with
// its neighbour on the way in or out breaks the comparison.
t_label_layout sample_layout()
{
  t_label_layout layout;
  layout.num_rows = 7;
  layout.num_cols = 4;
  layout.paper_top_margin_percent = 2.5;
  layout.paper_left_margin_percent = 3;
  layout.paper_bottom_margin_percent = 4.25;
  layout.paper_right_margin_percent = 0;
  layout.label_margin_percent = 0.1;
  layout.show_label = 0;
  layout.show_customer = 1;
  layout.show_date = 0;
  layout.show_size = 1;
  layout.show_material = 0;
  layout.show_custom_text1 = 1;
  layout.text1 = "Werkstatt \u00e4";
  layout.font = {"DejaVu Sans", 11, 0, 1};
  return layout;
}

TEST_F(AdhesiveLabelsWindow, PresetAndReadBack)
{
  t_label_layout layout = sample_layout();
  window->set_layout(layout);
  EXPECT_EQ(window->rows_spin->GetValue(), 7);
  // Numbers appear in their shortest form: 2.5 stays "2.5", while a whole 3 becomes "3" with no
  // decimals.
  EXPECT_EQ(window->top_text->GetValue(), "2.5");
  EXPECT_EQ(window->left_text->GetValue(), "3");
  EXPECT_EQ(window->label_margin_text->GetValue(), "0.1");
  EXPECT_EQ(window->custom_text->GetValue(), wxString::FromUTF8("Werkstatt \u00e4"));
  // The button's label ends in a comma, a blank and the size, so the part after the last comma is
  // " 11".
  EXPECT_EQ(window->font_button->GetLabel().AfterLast(','), " 11");

  // What the window does not show stays; print_all_parts is set.
  t_label_layout read = t_label_layout{};
  // These values differ from what a full overwrite would leave: the 0 and the 9 must survive
  // get_layout, while the 0 in print_all_parts must turn into 1.
  read.show_company = 0;
  read.paper_top_margin = 9;
  read.print_all_parts = 0;
  window->get_layout(read);
  t_label_layout expected = layout;
  expected.show_company = 0;
  expected.paper_top_margin = 9;
  expected.print_all_parts = 1;
  EXPECT_TRUE(read == expected);

  // Rows and columns stay within 1 to 100 whatever the layout says.
  layout.num_rows = 0;
  layout.num_cols = 500;
  window->set_layout(layout);
  // 0 rows are raised to 1 and 500 columns are lowered to 100.
  EXPECT_EQ(window->rows_spin->GetValue(), 1);
  EXPECT_EQ(window->columns_spin->GetValue(), 100);
  EXPECT_EQ(format_int_wxstring(-12), "-12");
  EXPECT_EQ(format_int_wxstring(0), "0");
}

TEST_F(AdhesiveLabelsWindow, ButtonsEndWithTheirCodes)
{
  // The default layout has margins that pass the check, so Print and Preview can reach their
  // codes.
  window->set_layout(t_label_layout{});
  EXPECT_EQ(press(window->print_button), t_adhesive_labels_window::print_code);
  EXPECT_EQ(press(window->preview_button), t_adhesive_labels_window::preview_code);
  EXPECT_EQ(press(window->cancel_button), 5101);
  // Reset first, so the 5101 read below comes from Close and not from the Cancel press before it.
  window->SetReturnCode(0);
  window->Close();
  EXPECT_EQ(window->GetReturnCode(), 5101);
  // Cancel ends without checking: a bad field is no obstacle.
  window->top_text->ChangeValue("x");
  EXPECT_EQ(press(window->cancel_button), 5101);
  EXPECT_TRUE(reporter.messages.empty());
}

TEST_F(AdhesiveLabelsWindow, PrintAndPreviewCheckTheFieldsFirst)
{
  // The texts stand in the order type_margins takes them. Leading blanks and exponents are
  // accepted ("150e-1" is 15), but "1 " is refused for its trailing blank. Opposite margins must
  // add up to less than 100: 60 + 40 is exactly 100 and already refused, as is 30 + 70.5.
  const struct {
    const char* name;
    const char* label;
    const char* bottom;
    const char* top;
    const char* left;
    const char* right;
    bool accepted;
    wxTextCtrl* t_adhesive_labels_window::*refused;
  } cases[] = {
      {"all empty", "", "", "", "", "", true, nullptr},
      {"blanks", " ", "  ", "2", " 3", "150e-1", true, nullptr},
      {"a trailing blank", "0", "1", "1 ", "1", "1", false, &t_adhesive_labels_window::top_text},
      {"negative", "0", "1", "1", "-2", "1", false, &t_adhesive_labels_window::left_text},
      {"no room down the page", "0", "60", "40", "1", "1", false, &t_adhesive_labels_window::bottom_text},
      {"no room across", "0", "1", "1", "30", "70.5", false, &t_adhesive_labels_window::right_text},
      {"a bad label margin stops the check", "x", "", "", "", "", false, &t_adhesive_labels_window::label_margin_text},
  };
  // Both buttons go through the same table, as both must check the fields. The window is reused,
  // which works because type_margins rewrites all five fields for each case.
  for (wxButton* t_adhesive_labels_window::*button :
       {&t_adhesive_labels_window::print_button, &t_adhesive_labels_window::preview_button})
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      // Messages pile up in the reporter; without this the count of one below would include
      // earlier cases.
      reporter.messages.clear();
      type_margins(c.label, c.bottom, c.top, c.left, c.right);
      const int code = press(window->*button);
      if (c.accepted) {
        EXPECT_EQ(code, button == &t_adhesive_labels_window::print_button ? t_adhesive_labels_window::print_code
                                                                          : t_adhesive_labels_window::preview_code);
        EXPECT_TRUE(reporter.messages.empty());
      } else {
        EXPECT_EQ(code, 0) << "the window stays open";
        // Exactly one message, as the check stops at the first bad field. An ASSERT, because the
        // next lines read element 0.
        ASSERT_EQ(reporter.messages.size(), 1u);
        EXPECT_EQ(reporter.messages[0].text, "Invalid number");
        EXPECT_EQ(reporter.messages[0].caption, "Error");
      }
    }
  // All empty, then Print: the defaults are shown and read back.
  type_margins("", "", "\t", "", "");
  ASSERT_EQ(press(window->print_button), t_adhesive_labels_window::print_code);
  // The defaults are written into the fields themselves: 0 for an empty label margin, 1 for the
  // top margin, where the typed tab counted as empty.
  EXPECT_EQ(window->label_margin_text->GetValue(), "0");
  EXPECT_EQ(window->top_text->GetValue(), "1");
  t_label_layout layout;
  window->get_layout(layout);
  EXPECT_EQ(layout.label_margin_percent, 0);
  EXPECT_EQ(layout.paper_top_margin_percent, 1);
  // A refused label margin leaves the empty bottom field as typed.
  type_margins("-1", "", "", "", "");
  press(window->print_button);
  // The label margin is checked first, so its refusal comes before the bottom field could be given
  // its default.
  EXPECT_EQ(window->bottom_text->GetValue(), "");
}

TEST_F(AdhesiveLabelsWindow, TheRefusedFieldGetsTheFocus)
{
  window->set_layout(t_label_layout{});
  // A hidden window cannot take the focus, so this test has to show it.
  window->Show();
  pump_events();
  type_margins("0", "1", "1", "1", "abc");
  EXPECT_EQ(press(window->print_button), 0);
  pump_events();
  // The refused field lies on the page with index 1, which must be brought to the front before the
  // field can be focused.
  EXPECT_EQ(window->notebook->GetSelection(), 1);
  EXPECT_EQ(focus_after_settling(window->right_text), window->right_text);
}

TEST_F(AdhesiveLabelsWindow, AChosenFontIsShownAndReadBack)
{
  window->set_layout(sample_layout());
  wxFont chosen(wxFontInfo(14).FaceName("DejaVu Serif").Bold().Italic());
  t_dialog_answers dialogs;
  // Queued before the click, since the font dialog runs modally inside it. The cast to a reference
  // throws if some other dialog turns up.
  dialogs.then([chosen](wxDialog& d) {
    dynamic_cast<wxFontDialog&>(d).GetFontData().SetChosenFont(chosen);
    return wxID_OK;
  });
  click(*window->font_button);
  ASSERT_EQ(dialogs.unanswered(), 0u);
  EXPECT_TRUE(window->font_button->GetLabel().EndsWith(", 14")) << window->font_button->GetLabel();
  t_label_layout layout;
  window->get_layout(layout);
  EXPECT_EQ(layout.font.size, 14);
  EXPECT_EQ(layout.font.bold, 1);
  EXPECT_EQ(layout.font.italic, 1);
  // Compared with the face the font reports, not with "DejaVu Serif", because the system may
  // substitute another face.
  EXPECT_EQ(layout.font.face, chosen.GetFaceName().utf8_string());
  // A cancelled choice keeps the font.
  dialogs.then([](wxDialog&) { return wxID_CANCEL; });
  click(*window->font_button);
  t_label_layout again;
  window->get_layout(again);
  // Compared with the font read after the first choice, so the cancelled dialog must change
  // neither face, size nor style.
  EXPECT_TRUE(again.font == layout.font);
}

TEST_F(AdhesiveLabelsWindow, Picture)
{
  // Replaces the English loaded by SetUp; the SetUp of a following test loads English again.
  load_screenshot_language();
  window->set_layout(sample_layout());
  window->count_text->SetLabel(format_int_wxstring(26));
  window->Fit();
  window->Show();
  const wxImage picture = capture_window(*window);
  save_screenshot(picture, "adhesive_labels_window");
  // The texts are set when the window shows: the buttons of a language with
  // longer words must still lie whole inside it.
  for (wxButton* button : {window->print_button, window->preview_button, window->cancel_button})
    EXPECT_LE(button->GetRect().GetRight(), window->GetClientSize().GetWidth()) << button->GetLabel();
  EXPECT_GE(picture.GetWidth(), 200);
  EXPECT_GE(distinct_colours(picture), 4);
  // The constructor was given a fixed English title, so this also shows that showing the window
  // sets the title from the loaded texts.
  EXPECT_EQ(window->GetTitle(), wxString::FromUTF8(message_texts[msg_adhesive_labels]));
}

}  // namespace
