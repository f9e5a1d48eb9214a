// The project selector and the project sections dialog (their pictures are
// made in the main window tests, with the window's own pictures).
#include <gtest/gtest.h>

#include <wx/frame.h>

#include "dialogs/wx/project_dialogs.h"
#include "texts/languages.h"
#include "texts/message_table.h"
#include "wx/window_test.h"

namespace {

// Exercises the project selector, whose buttons and keys end it with a return code, and the
// sections dialog, whose boxes depend on what is offered and on one another. Handlers are run
// directly by sent events, and the selector is never shown modally, so its return code is read
// straight after each event. For the sections dialog the order is offer, comment, changes to the
// boxes, then get_choices.
void click(wxWindow& control)
{
  // A check box answers to a different event type than a button. With the wrong type no handler
  // would run and the click would do nothing.
  wxCommandEvent event(control.IsKindOf(wxCLASSINFO(wxCheckBox)) ? wxEVT_CHECKBOX : wxEVT_BUTTON, control.GetId());
  event.SetEventObject(&control);
  control.ProcessWindowEvent(event);
}

TEST(ProjectSelector, ButtonsAndKeysEndWithTheirCodes)
{
  load_texts_english();
  auto* dialog = new t_project_selector_window(nullptr, "x", wxDefaultPosition, wxDefaultSize, wxIcon());
  struct t_button_case {
    wxButton* button;
    int code;
  };
  // The negative codes are what tells the caller which button was pressed, and they stay clear of
  // the 0 that the keys give.
  for (const t_button_case& c : {t_button_case{dialog->load_button, -4},
                                 {dialog->save_button, -5},
                                 {dialog->save_everything_button, -6},
                                 {dialog->about_button, -7}}) {
    // The 1 is a marker that no button or key gives, so a code left over from the pass before
    // cannot be taken for a new one.
    dialog->SetReturnCode(1);
    click(*c.button);
    EXPECT_EQ(dialog->GetReturnCode(), c.code);
  }
  struct t_key_case {
    const char* name;
    int key;
    bool control;
    bool ends;  // with 0
  };
  // Both halves of the shortcut are tried alone: W without Control and Control with another letter
  // must leave the marker 1 in place.
  const t_key_case keys[] = {
      {"Escape", WXK_ESCAPE, false, true},
      {"Control+W", 'W', true, true},
      {"W alone is passed on", 'W', false, false},
      {"Control+Q is passed on", 'Q', true, false},
  };
  for (const t_key_case& c : keys) {
    SCOPED_TRACE(c.name);
    dialog->SetReturnCode(1);
    wxKeyEvent event(wxEVT_CHAR_HOOK);
    event.m_keyCode = c.key;
    event.SetControlDown(c.control);
    event.SetEventObject(dialog);
    dialog->ProcessWindowEvent(event);
    EXPECT_EQ(dialog->GetReturnCode(), c.ends ? 0 : 1);
  }
  dialog->set_labels();
  EXPECT_EQ(dialog->GetTitle(), "Project");
  EXPECT_EQ(dialog->load_button->GetLabel(), "Open");
  EXPECT_EQ(dialog->save_everything_button->GetLabel(), "Save everything");
  dialog->Destroy();
  pump_events();
}

// Its texts set as it is shown make it wider or narrower: it is centred on
// its window at its new size, not left where its old size was centred.
TEST(ProjectSelector, ShownCentredOnItsWindow)
{
  // German texts differ in length from the English ones, so the dialog gets a new size when they
  // are set.
  load_language_texts("German");
  auto* frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(100, 80), wxSize(900, 700));
  frame->Show();
  auto* dialog = new t_project_selector_window(frame, "x", wxDefaultPosition, wxDefaultSize, wxIcon());
  // Moved into the corner first, so that only set_labels can bring it to the middle.
  dialog->Move(0, 0);
  dialog->set_labels();
  // The frame's actual rectangle is read, since a window manager need not grant the requested one.
  // At the requested place the centre would be 100 + 900 / 2 = 550 across and 80 + 700 / 2 = 430
  // down. The 2 pixels allow for halving odd sizes.
  const wxRect outer = frame->GetRect(), inner = dialog->GetRect();
  EXPECT_NEAR(inner.GetLeft() + inner.GetWidth() / 2, outer.GetLeft() + outer.GetWidth() / 2, 2);
  EXPECT_NEAR(inner.GetTop() + inner.GetHeight() / 2, outer.GetTop() + outer.GetHeight() / 2, 2);
  dialog->Destroy();
  frame->Destroy();
  pump_events();
  load_texts_english();
}

TEST(ProjectSectionsDialog, TheBoxesFollowTheOfferAndTheResultsBox)
{
  load_texts_english();
  auto* dialog = new t_project_save_load_options_window(nullptr, "x", wxDefaultPosition, wxDefaultSize, wxIcon());
  t_project_sections offered;
  // All sections are cleared before two are offered, so stock is known to be unavailable: its box
  // must be unticked and disabled.
  clear_project_sections(offered);
  offered.parts_available = 1;
  offered.results_available = 1;
  dialog->set_available_sections(offered);
  dialog->set_comment("from the file \xc3\xa4");
  EXPECT_TRUE(dialog->parts_box->GetValue());
  // Results need the parts they were made from, so while Results is ticked the Parts box stays
  // ticked and cannot be changed.
  EXPECT_FALSE(dialog->parts_box->IsEnabled()) << "locked by Results";
  EXPECT_FALSE(dialog->stock_box->GetValue());
  EXPECT_FALSE(dialog->stock_box->IsEnabled());
  EXPECT_FALSE(dialog->comment_text->IsEditable());

  // Unticking Results frees Parts with its tick; Parts unticked, Results
  // ticked again ticks it again.
  dialog->results_box->SetValue(false);
  // SetValue changes the tick without sending an event, so the click is sent separately to run the
  // handler that updates Parts.
  click(*dialog->results_box);
  EXPECT_TRUE(dialog->parts_box->IsEnabled());
  EXPECT_TRUE(dialog->parts_box->GetValue());
  dialog->parts_box->SetValue(false);
  dialog->results_box->SetValue(true);
  click(*dialog->results_box);
  EXPECT_TRUE(dialog->parts_box->GetValue());

  // Starts as a copy of the offer, and get_choices fills in the chosen flags. The comment must
  // come back with its non-ASCII bytes unchanged.
  t_project_sections chosen = offered;
  std::string comment;
  dialog->get_choices(chosen, comment);
  EXPECT_EQ(chosen.parts_chosen, 1);
  EXPECT_EQ(chosen.stock_chosen, 0);
  EXPECT_EQ(chosen.results_chosen, 1);
  EXPECT_EQ(comment, "from the file \xc3\xa4");

  dialog->set_labels();
  EXPECT_EQ(dialog->GetTitle(), "Options");
  EXPECT_EQ(dialog->parts_box->GetLabel(), "PIECES");
  EXPECT_EQ(dialog->parameters_box->GetLabel(), "Settings (Technical)");
  EXPECT_EQ(dialog->comment_label->GetLabel(), "Comment");
  dialog->Destroy();
  pump_events();
}

}  // namespace
