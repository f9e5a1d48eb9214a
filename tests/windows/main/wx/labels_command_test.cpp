// The parts toolbar's Label command as the user runs it: the table checked
// first, the labels window with the number of labels, then a preview or a
// print job over the layout chosen there, which is there again after the
// program is started anew.
#include <gtest/gtest.h>

#include <wx/print.h>
#include <wx/printdlg.h>

#include "controller/run_controller.h"
#include "dialogs/wx/adhesive_labels_window.h"
#include "drawing/label_pages.h"
#include "drawing/wx/label_printout.h"
#include "settings/interface_settings.h"
#include "windows/main/wx/main_window_fixture.h"

namespace {

// Presses the parts page's Label button in a running window and checks what follows: a message
// when the table is empty or a cell is bad, otherwise the labels window, left through its cancel,
// preview or print button. Dialogs are met by functions queued in t_dialog_answers before the
// click, and unanswered() being 0 afterwards shows that the expected dialogs came. Messages are
// read from the fixture's reporter, the chosen layout from the_settings->demand_labels, and the
// result of a preview from the open preview frames.
class LabelsCommand : public t_main_window_test<> {
protected:
  // ProcessWindowEvent runs the handler before it returns, modal dialogs included, so answers must
  // be queued before this is called and results can be checked right after it.
  void click_label()
  {
    wxCommandEvent event(wxEVT_BUTTON, window->parts_page->labels_button->GetId());
    event.SetEventObject(window->parts_page->labels_button);
    window->parts_page->labels_button->ProcessWindowEvent(event);
  }
  static int press(wxButton* button)
  {
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
    return dynamic_cast<wxDialog*>(wxGetTopLevelParent(button))->GetReturnCode();
  }
  // The preview frames open now.
  static std::vector<wxPreviewFrame*> preview_frames()
  {
    std::vector<wxPreviewFrame*> frames;
    // A closed top-level window stays in this list until its delayed deletion has run, so frames
    // already on their way out are skipped and do not count as open.
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* frame = dynamic_cast<wxPreviewFrame*>(w); frame != nullptr && !frame->IsBeingDeleted())
        frames.push_back(frame);
    return frames;
  }
};

// The labels window with rows 4, columns 2, a top margin of 5 and a free
// text; then the button.
t_dialog_answers::t_answer choose_layout(wxButton* t_adhesive_labels_window::*button, wxString* count = nullptr)
{
  // The function runs later, when the dialog comes up, so `button` and `count` are captured by
  // value. The string that `count` points to must still exist then.
  return [button, count](wxDialog& dialog) {
    auto& labels = dynamic_cast<t_adhesive_labels_window&>(dialog);
    if (count != nullptr)
      *count = labels.count_text->GetLabel();
    labels.rows_spin->SetValue(4);
    labels.columns_spin->SetValue(2);
    // ChangeValue, unlike SetValue, sends no text event: the window has to read the fields when
    // the button is pressed.
    labels.top_text->ChangeValue("5");
    labels.custom_text->ChangeValue("Shop");
    // Cleared first, so that the code returned below is one set by the button's handler and not
    // one left from before.
    labels.SetReturnCode(0);
    wxCommandEvent event(wxEVT_BUTTON, (labels.*button)->GetId());
    event.SetEventObject(labels.*button);
    (labels.*button)->ProcessWindowEvent(event);
    return labels.GetReturnCode();
  };
}

TEST_F(LabelsCommand, AnEmptyTableHasNoLabels)
{
  start({});
  t_dialog_answers dialogs;
  click_label();
  EXPECT_TRUE(dialogs.titles().empty());
  ASSERT_EQ(reporter.messages.size(), 1u);
  EXPECT_EQ(reporter.messages[0].text, "The data are empty!");
  EXPECT_EQ(reporter.messages[0].caption, "Info");
}

TEST_F(LabelsCommand, ABadCellIsPointedAtAndNothingIsPrinted)
{
  start();
  const int quantity = the_settings->parts_columns.Quantity;
  window->parts_page->parts_grid->SetCellValue(1, quantity, "-3");
  t_dialog_answers dialogs;
  click_label();
  EXPECT_TRUE(dialogs.titles().empty());
  ASSERT_EQ(reporter.messages.size(), 1u);
  EXPECT_EQ(reporter.messages[0].text, "Invalid number: PIECES| Quantity: -3");
  EXPECT_TRUE(window->parts_page->parts_grid->IsInSelection(1, quantity));
  EXPECT_TRUE(preview_frames().empty());
}

TEST_F(LabelsCommand, CancelKeepsTheLayout)
{
  start();
  // A copy, not a reference: a reference would follow a changed layout and make the comparison
  // below pass regardless.
  const t_label_layout before = the_settings->demand_labels;
  wxString count;
  t_dialog_answers dialogs;
  dialogs.then(choose_layout(&t_adhesive_labels_window::cancel_button, &count));
  click_label();
  ASSERT_EQ(dialogs.unanswered(), 0u);
  EXPECT_EQ(count, wxString::Format("%lld", static_cast<long long>(count_labels(label_parts(the_project->parts)))));
  // Guards the line above, which would also hold if both counts were 0.
  EXPECT_NE(count, "0");
  EXPECT_TRUE(the_settings->demand_labels == before);
  EXPECT_TRUE(preview_frames().empty());
  EXPECT_TRUE(reporter.messages.empty());

  // Shown again: preset from the stored layout, not from what was typed.
  dialogs.then([before](wxDialog& dialog) {
    auto& labels = dynamic_cast<t_adhesive_labels_window&>(dialog);
    EXPECT_EQ(labels.rows_spin->GetValue(), before.num_rows);
    EXPECT_EQ(labels.custom_text->GetValue(), wxString::FromUTF8(before.text1));
    return wxID_CANCEL;
  });
  click_label();
  EXPECT_EQ(dialogs.unanswered(), 0u);
}

TEST_F(LabelsCommand, PreviewShowsTheLabelsAndTheLayoutSurvivesARestart)
{
  // With the parts coming from their own file and unchanged, close() further down raises no
  // question about saving, so no answer is queued for it.
  start_with_parts_from_their_file();
  t_dialog_answers dialogs;
  dialogs.then(choose_layout(&t_adhesive_labels_window::preview_button));
  click_label();
  ASSERT_EQ(dialogs.unanswered(), 0u);
  EXPECT_TRUE(reporter.messages.empty());
  const auto expect_chosen = [] {
    const t_label_layout& l = the_settings->demand_labels;
    EXPECT_EQ(l.num_rows, 4);
    EXPECT_EQ(l.num_cols, 2);
    EXPECT_EQ(l.paper_top_margin_percent, 5);
    EXPECT_EQ(l.text1, "Shop");
    EXPECT_EQ(l.print_all_parts, 1);
  };
  expect_chosen();

  const std::vector<wxPreviewFrame*> frames = preview_frames();
  ASSERT_EQ(frames.size(), 1u);
  ASSERT_NE(frames[0]->GetControlBar(), nullptr);
  wxPrintPreviewBase* preview = frames[0]->GetControlBar()->GetPrintPreview();
  ASSERT_NE(preview, nullptr);
  const std::int64_t label_count = count_labels(label_parts(the_project->parts));
  // A print preview holds two printouts, one drawn on screen and one used when printing from the
  // preview; both must carry the same labels.
  for (wxPrintout* printout : {preview->GetPrintout(), preview->GetPrintoutForPrinting()}) {
    auto* labels_printout = dynamic_cast<t_printout_adhesive_labels_window*>(printout);
    ASSERT_NE(labels_printout, nullptr);
    EXPECT_EQ(labels_printout->label_count(), label_count);
    // Rounds up to whole pages of 4 x 2 = 8 labels: 8 labels give 15 / 8 = 1 page, 9 give 16 / 8 =
    // 2.
    EXPECT_EQ(labels_printout->page_count(), (label_count + 7) / 8);
  }
  frames[0]->Close(true);
  // Close only schedules the frame's deletion; the event loop has to run for it to go.
  pump_events();
  EXPECT_TRUE(preview_frames().empty());

  ASSERT_TRUE(close());
  finish_window_program();
  start();
  expect_chosen();
  dialogs.then([](wxDialog& dialog) {
    auto& labels = dynamic_cast<t_adhesive_labels_window&>(dialog);
    EXPECT_EQ(labels.rows_spin->GetValue(), 4);
    EXPECT_EQ(labels.columns_spin->GetValue(), 2);
    EXPECT_EQ(labels.top_text->GetValue(), "5");
    EXPECT_EQ(labels.custom_text->GetValue(), "Shop");
    return wxID_CANCEL;
  });
  click_label();
  EXPECT_EQ(dialogs.unanswered(), 0u);
}

// Print: the toolkit's print dialog comes next; cancelling it prints
// nothing and tells nothing, and the chosen layout is kept.
TEST_F(LabelsCommand, PrintGoesThroughThePrintDialog)
{
  start();
  t_dialog_answers dialogs;
  dialogs.then(choose_layout(&t_adhesive_labels_window::print_button));
  // Answers are used in the order they were queued, so this one meets the print dialog that
  // follows the labels window.
  dialogs.then([](wxDialog&) { return wxID_CANCEL; });
  click_label();
  EXPECT_EQ(dialogs.unanswered(), 0u);
  EXPECT_EQ(dialogs.titles().size(), 2u);
  EXPECT_TRUE(reporter.messages.empty());
  EXPECT_EQ(the_settings->demand_labels.num_rows, 4);
}

}  // namespace
