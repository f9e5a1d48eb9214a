// The technical settings dialog and its multi-stage options: filling and
// reading back, the checks made on OK, the copy the multi-stage dialog
// edits, and their pictures.
#include <gtest/gtest.h>

#include "dialogs/wx/technical_settings_window.h"
#include "foundation/number_text.h"
#include "texts/languages.h"
#include "texts/message_table.h"
#include "wx/window_test.h"

namespace {

// Covers the technical settings dialog and the multi-stage dialog opened from it. A record goes
// in, the controls are changed as a user would change them, OK checks and normalises the typed
// numbers, and the getters read the result. Rounding follows the fraction choice on screen:
// indexes 1 to 4 round typed fractions to quarters, eighths, sixteenths and thirty-seconds.
// Refusals go to a recording reporter instead of a message box. The fixture builds the main
// dialog, while the multi-stage and picture tests build their own.
t_fraction fraction(const char* text)
{
  t_fraction value;
  EXPECT_TRUE(parse_fraction_text(value, text)) << text;
  return value;
}

// A record whose every field differs from the initial values, so that a
// field lost or mixed up on the way shows.
t_rectangular_parameters stored_record()
{
  t_rectangular_parameters p;
  p.cutter_thickness = fraction("3 1/8");
  p.use_the_same_cutter_thickness_for_all_materials = 0;
  p.minimal_break_width = fraction("12");
  // Differs from the break width on purpose: the dialog has one field for both, and the test of an
  // unchanged OK expects the width to replace this 14.
  p.minimal_break_length_2d = fraction("14");
  // Lies within the slider's range of 1 to 200, so it can be shown as it is.
  p.optimization_level = 150;
  p.cut_all_strips_first = 1;
  p.first_direction_multi_stages = 1;
  p.size_tolerance = fraction("0 1/4");
  p.maximal_cut_length = fraction("2400");
  p.minimal_useful_size = fraction("50.5");
  p.number_of_stages = 4;
  p.only_pieces_of_the_same_size_in_a_strip = 1;
  p.single_piece_strips = 1;
  p.waste_type = 1;
  p.precision = 1e-4;
  p.num_threads = 6;
  // Engine 2 is the multiple stages choice, which also enables the button for the additional
  // options.
  p.which_optimization_engine = 2;
  p.max_digits_after_comma = 5;
  p.force_waste_to_fractional = 0;
  p.subtract_band_thickness_from_part_size = 1;
  p.add_grinding_thickness_to_part_size = 1;
  p.edge_band_tollerance = fraction("0 1/2");
  p.trim_everything_from_beginning = 1;
  p.random_seed = 77;
  return p;
}

// Compares field by field, so a failure names the field that was lost. Fractions go through
// fraction_equals and the rest through plain equality. A field added to the record needs a line
// here as well as a value in stored_record, or its loss would go unnoticed.
void expect_same(const t_rectangular_parameters& a, const t_rectangular_parameters& b)
{
  EXPECT_TRUE(fraction_equals(a.cutter_thickness, b.cutter_thickness));
  EXPECT_EQ(a.use_the_same_cutter_thickness_for_all_materials, b.use_the_same_cutter_thickness_for_all_materials);
  EXPECT_TRUE(fraction_equals(a.minimal_break_width, b.minimal_break_width));
  EXPECT_TRUE(fraction_equals(a.minimal_break_length_2d, b.minimal_break_length_2d));
  EXPECT_EQ(a.optimization_level, b.optimization_level);
  EXPECT_EQ(a.cut_all_strips_first, b.cut_all_strips_first);
  EXPECT_EQ(a.first_direction_multi_stages, b.first_direction_multi_stages);
  EXPECT_TRUE(fraction_equals(a.size_tolerance, b.size_tolerance));
  EXPECT_TRUE(fraction_equals(a.maximal_cut_length, b.maximal_cut_length));
  EXPECT_TRUE(fraction_equals(a.minimal_useful_size, b.minimal_useful_size));
  EXPECT_EQ(a.number_of_stages, b.number_of_stages);
  EXPECT_EQ(a.only_pieces_of_the_same_size_in_a_strip, b.only_pieces_of_the_same_size_in_a_strip);
  EXPECT_EQ(a.single_piece_strips, b.single_piece_strips);
  EXPECT_EQ(a.waste_type, b.waste_type);
  // Exact equality of doubles is right here, because the value is only carried through and not
  // calculated anew.
  EXPECT_EQ(a.precision, b.precision);
  EXPECT_EQ(a.num_threads, b.num_threads);
  EXPECT_EQ(a.which_optimization_engine, b.which_optimization_engine);
  EXPECT_EQ(a.max_digits_after_comma, b.max_digits_after_comma);
  EXPECT_EQ(a.force_waste_to_fractional, b.force_waste_to_fractional);
  EXPECT_EQ(a.subtract_band_thickness_from_part_size, b.subtract_band_thickness_from_part_size);
  EXPECT_EQ(a.add_grinding_thickness_to_part_size, b.add_grinding_thickness_to_part_size);
  EXPECT_TRUE(fraction_equals(a.edge_band_tollerance, b.edge_band_tollerance));
  EXPECT_EQ(a.trim_everything_from_beginning, b.trim_everything_from_beginning);
  EXPECT_EQ(a.random_seed, b.random_seed);
}

// The event type is a parameter because radio buttons listen for a different one than push
// buttons.
void click(wxWindow& control, wxEventType type = wxEVT_BUTTON)
{
  wxCommandEvent event(type, control.GetId());
  event.SetEventObject(&control);
  control.ProcessWindowEvent(event);
}

void choose(wxRadioButton& button)
{
  // Setting a radio button from code sends no event, so the event follows by hand. Without it the
  // dialog would not learn of the choice and the additional button would keep its old state.
  button.SetValue(true);
  click(button, wxEVT_RADIOBUTTON);
}

// OK as the user presses it; true when the dialog would close with OK.
bool press_ok(wxDialog& dialog)
{
  // Cleared first, so that a refused OK leaves 0 and an earlier wxID_OK is not mistaken for a new
  // one.
  dialog.SetReturnCode(0);
  wxWindow* ok = dialog.FindWindow(wxID_OK);
  click(*ok);
  return dialog.GetReturnCode() == wxID_OK;
}

class TechnicalSettingsDialog : public ::testing::Test {
protected:
  void SetUp() override
  {
    // The texts are loaded before the dialog is built, as the expected labels and messages are the
    // English ones.
    load_texts_english();
    dialog = new t_technical_settings_ktro_window(nullptr, "Technical Settings", wxPoint(50, 50), wxSize(750, 340),
                                                  wxIcon());
  }
  void TearDown() override
  {
    dialog->Destroy();
    pump_events();
  }
  // Fills the dialog with the record and then the fraction choice. The default index 3 stands for
  // sixteenths, so the 1/8, 1/4 and 1/2 in stored_record pass OK without being rounded.
  void fill(const t_rectangular_parameters& record, int fraction_index = 3)
  {
    t_technical_parameters technical;
    technical.round_to_fractional_index = fraction_index;
    dialog->set_rectangular_parameters(record);
    dialog->set_fraction_choice(technical);
  }

  t_technical_settings_ktro_window* dialog = nullptr;
  // Collects the messages that a refused OK would otherwise show in a box, where the test would
  // have to wait for an answer. It is a member, so each test starts with an empty list.
  t_recording_reporter reporter;
};

TEST_F(TechnicalSettingsDialog, OkWithoutChangesGivesBackTheWholeRecord)
{
  const t_rectangular_parameters stored = stored_record();
  fill(stored);
  EXPECT_EQ(dialog->cutter_thickness_text->GetValue(), "3 1/8");
  EXPECT_EQ(dialog->minimal_break_size_text->GetValue(), "12");
  EXPECT_EQ(dialog->optimization_level_slider->GetValue(), 150);
  EXPECT_TRUE(dialog->multiple_stages_button->GetValue());
  EXPECT_TRUE(dialog->additional_button->IsEnabled());
  ASSERT_TRUE(press_ok(*dialog));
  EXPECT_TRUE(reporter.messages.empty());
  // Read into a fresh record and not into a copy of the stored one, so a field that the dialog
  // failed to write would keep its initial value and be noticed.
  t_rectangular_parameters read;
  dialog->get_rectangular_parameters(read);
  t_rectangular_parameters expected = stored;
  // The one field shows the break width and writes both.
  expected.minimal_break_length_2d = stored.minimal_break_width;
  expect_same(read, expected);
  t_technical_parameters technical;
  dialog->get_fraction_choice(technical);
  EXPECT_EQ(technical.round_to_fractional_index, 3);
}

TEST_F(TechnicalSettingsDialog, StoredValuesOutsideTheControlsAreShownHeld)
{
  struct t_case {
    const char* name;
    // The first row of numbers is what the record holds, the next what the controls show, the last
    // what is read back. The fraction has no stored column because the shown index is the one
    // stored.
    int level, engine, waste, fraction;
    int shown_level, shown_waste, shown_fraction;
    int stored_level, stored_engine, stored_waste;
  };
  // An untouched slider keeps a level above its range (the file allows up
  // to 1000); the choices store what they show.
  const t_case cases[] = {
      {"InRange", 150, 1, 0, 2, 150, 0, 2, 150, 1, 0},
      {"LevelAboveSlider", 1000, 7, 5, 9, 200, 0, 4, 1000, 0, 0},
      {"NegativeChoices", 0, -1, -3, -2, 1, 0, 0, 0, 0, 0},
  };
  // In the second case level 1000 shows as 200 but is stored as 1000, engine 7 and waste type 5
  // fall back to 0, and fraction index 9 is held at the last one, 4. In the third, level 0 shows
  // as 1 yet stays 0, and the negative choices become 0.
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    t_rectangular_parameters record = stored_record();
    record.optimization_level = c.level;
    record.which_optimization_engine = c.engine;
    // The record keeps the waste type in eight bits, and the values in the table fit into that.
    record.waste_type = static_cast<std::int8_t>(c.waste);
    fill(record, c.fraction);
    EXPECT_EQ(dialog->optimization_level_slider->GetValue(), c.shown_level);
    EXPECT_EQ(dialog->waste_type_box->GetSelection(), c.shown_waste);
    EXPECT_EQ(dialog->fraction_choice->GetSelection(), c.shown_fraction);
    ASSERT_TRUE(press_ok(*dialog));
    t_rectangular_parameters read;
    dialog->get_rectangular_parameters(read);
    EXPECT_EQ(read.optimization_level, c.stored_level);
    EXPECT_EQ(read.which_optimization_engine, c.stored_engine);
    EXPECT_EQ(read.waste_type, c.stored_waste);
    t_technical_parameters technical;
    dialog->get_fraction_choice(technical);
    EXPECT_EQ(technical.round_to_fractional_index, c.shown_fraction);
  }
  // A moved slider stores its value.
  t_rectangular_parameters record = stored_record();
  record.optimization_level = 1000;
  fill(record);
  // After filling with 1000 the slider stands at its end, 200. At 120 it no longer stands where
  // the filling put it, so its own value replaces the kept 1000.
  dialog->optimization_level_slider->SetValue(120);
  t_rectangular_parameters read;
  dialog->get_rectangular_parameters(read);
  EXPECT_EQ(read.optimization_level, 120);
}

TEST_F(TechnicalSettingsDialog, TheFirstRefusedFieldIsToldAndKeepsTheFocus)
{
  // Shown because only a visible window can take the keyboard focus, which is checked below.
  dialog->Show();
  fill(stored_record());
  // Two fields are wrong at once, and the cutter thickness comes first in the order of checking.
  // The value -0.5 reads as a number but is refused for being negative.
  dialog->cutter_thickness_text->SetValue("-0.5");
  dialog->maximal_cut_length_text->SetValue("abc");
  EXPECT_FALSE(press_ok(*dialog));
  // Exactly one message: the check stops at the first refused field and does not go through the
  // rest.
  ASSERT_EQ(reporter.messages.size(), 1u);
  EXPECT_EQ(reporter.messages[0].text, "Invalid number: Rectangular| Cut thickness: -0.5");
  EXPECT_EQ(reporter.messages[0].caption, "Message");
  pump_events();
  // The focus may arrive only after some events have been handled, hence the helper that waits for
  // it to settle.
  EXPECT_EQ(focus_after_settling(dialog->cutter_thickness_text), dialog->cutter_thickness_text);

  // Mended, the next refused field speaks; the fields before it are
  // already in their normal form.
  reporter.messages.clear();
  dialog->cutter_thickness_text->SetValue("  ");
  // Rounded up to the next sixteenth with index 3: 1 1/64 becomes 1 1/16. The abc typed earlier is
  // still in the maximal cut length and stops this OK.
  dialog->minimal_break_size_text->SetValue("1 1/64");
  EXPECT_FALSE(press_ok(*dialog));
  ASSERT_EQ(reporter.messages.size(), 1u);
  EXPECT_EQ(reporter.messages[0].text, "Invalid number: Rectangular| Maximal cut length: abc");
  pump_events();
  EXPECT_EQ(focus_after_settling(dialog->maximal_cut_length_text), dialog->maximal_cut_length_text);
  // Though OK was refused, the fields checked before the bad one have been rewritten: blank became
  // 0 and the break size was rounded.
  EXPECT_EQ(dialog->cutter_thickness_text->GetValue(), "0");
  EXPECT_EQ(dialog->minimal_break_size_text->GetValue(), "1 1/16");

  // The rounding on screen applies, not the stored one.
  reporter.messages.clear();
  dialog->maximal_cut_length_text->SetValue("3 1/64");
  // A decimal number is not rounded to a fraction and keeps the form in which it was typed.
  dialog->minimal_useful_size_text->SetValue("3.2");
  // Index 1 means quarters, while the dialog was filled with index 3. So 3 1/64 goes up to 3 1/4
  // and not to 3 1/16.
  dialog->fraction_choice->SetSelection(1);
  ASSERT_TRUE(press_ok(*dialog));
  EXPECT_TRUE(reporter.messages.empty());
  EXPECT_EQ(dialog->maximal_cut_length_text->GetValue(), "3 1/4");
  EXPECT_EQ(dialog->minimal_useful_size_text->GetValue(), "3.2");
  t_rectangular_parameters read;
  dialog->get_rectangular_parameters(read);
  EXPECT_EQ(read.cutter_thickness.to_double(), 0.0);
  EXPECT_TRUE(fraction_equals(read.maximal_cut_length, fraction("3 1/4")));
  // The break size was already 1 1/16 on screen. This OK rounds it again, now up to 1 1/4, and the
  // length is read from that same field.
  EXPECT_TRUE(fraction_equals(read.minimal_break_length_2d, fraction("1 1/4")));
  t_technical_parameters technical;
  dialog->get_fraction_choice(technical);
  EXPECT_EQ(technical.round_to_fractional_index, 1);
}

TEST_F(TechnicalSettingsDialog, TheOthersPageHoldsTheBarAndNestingCuts)
{
  t_technical_parameters technical;
  // The bar thickness is a fraction and the nesting diameter a double, so both ways of showing a
  // number are covered.
  technical.linear.cutter_thickness = fraction("3 1/8");
  technical.true_shape.cutter_diameter = 2.5;
  fill(stored_record());
  // This page is filled by a call of its own, separate from the record of the Rectangular page.
  dialog->set_bar_and_nesting_cutters(technical);
  dialog->Show();
  EXPECT_EQ(dialog->linear_cutter_thickness_text->GetValue(), "3 1/8");
  EXPECT_EQ(dialog->cutter_diameter_text->GetValue(), "2.5");
  EXPECT_EQ(dialog->linear_box->GetStaticBox()->GetLabel(), "Bars");
  EXPECT_EQ(dialog->true_shape_box->GetStaticBox()->GetLabel(), "True shape");
  EXPECT_EQ(dialog->cutter_diameter_label->GetLabel(), "Cut thickness");

  // Each is checked as a dimension after the Rectangular page's fields,
  // and a refused one is named and brought into view.
  struct t_case {
    const char* name;
    const char* thickness;
    const char* diameter;
    const char* message;  // empty when OK passes
    // A pointer to member lets the table name the expected control without depending on a
    // particular dialog object.
    wxTextCtrl* t_technical_settings_ktro_window::*refused;
  };
  // The first case has both fields wrong and must name only the thickness, which is checked first.
  // The last is a proper positive number that is refused for its size.
  const t_case cases[] = {
      {"NegativeThickness", "-3", "x", "Invalid number: Bars| Cut thickness: -3",
       &t_technical_settings_ktro_window::linear_cutter_thickness_text},
      {"DiameterNotANumber", "3", "x", "Invalid number: True shape| Cut thickness: x",
       &t_technical_settings_ktro_window::cutter_diameter_text},
      {"DiameterBeyondTheScale", "3", "300000000", "Invalid number: True shape| Cut thickness: 300000000",
       &t_technical_settings_ktro_window::cutter_diameter_text},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    reporter.messages.clear();
    // Back to the first page before each OK, so that landing on page 1 is the dialog's own doing
    // and not left over from the previous case.
    dialog->notebook->SetSelection(0);
    dialog->linear_cutter_thickness_text->SetValue(c.thickness);
    dialog->cutter_diameter_text->SetValue(c.diameter);
    EXPECT_FALSE(press_ok(*dialog));
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].text, c.message);
    EXPECT_EQ(dialog->notebook->GetSelection(), 1);
    pump_events();
    EXPECT_EQ(focus_after_settling(dialog->*c.refused), dialog->*c.refused);
  }

  // Blank is 0; both are rounded with the choice on screen.
  reporter.messages.clear();
  dialog->linear_cutter_thickness_text->SetValue(" ");
  dialog->cutter_diameter_text->SetValue("1 1/64");
  // Index 2 means eighths, so 1 1/64 goes up to 1 1/8, which is stored in the double as 1.125.
  dialog->fraction_choice->SetSelection(2);
  ASSERT_TRUE(press_ok(*dialog));
  EXPECT_TRUE(reporter.messages.empty());
  EXPECT_EQ(dialog->linear_cutter_thickness_text->GetValue(), "0");
  EXPECT_EQ(dialog->cutter_diameter_text->GetValue(), "1 1/8");
  t_technical_parameters read = technical;
  // Changed after the dialog was filled. If the getter wrote back a whole record kept from the
  // filling, this 7 would be lost.
  read.linear.minimal_useful_size = fraction("7");
  dialog->get_bar_and_nesting_cutters(read);
  EXPECT_EQ(read.linear.cutter_thickness.to_double(), 0.0);
  EXPECT_EQ(read.true_shape.cutter_diameter, 1.125);
  EXPECT_EQ(read.linear.minimal_useful_size.to_double(), 7.0) << "nothing else of the record is touched";
}

TEST_F(TechnicalSettingsDialog, TheAdditionalButtonFollowsTheOptimizationType)
{
  t_rectangular_parameters record = stored_record();
  // The stored record has engine 2, which would enable the button from the start. With 0 it begins
  // disabled and the change can be seen.
  record.which_optimization_engine = 0;
  fill(record);
  EXPECT_FALSE(dialog->additional_button->IsEnabled());
  choose(*dialog->multiple_stages_button);
  EXPECT_TRUE(dialog->additional_button->IsEnabled());
  choose(*dialog->follow_contour_button);
  EXPECT_FALSE(dialog->additional_button->IsEnabled());
  t_rectangular_parameters read;
  dialog->get_rectangular_parameters(read);
  // Choosing the contour type stores engine 1, so the last radio button chosen decides.
  EXPECT_EQ(read.which_optimization_engine, 1);
}

TEST_F(TechnicalSettingsDialog, TheMultiStageDialogEditsOnlyTheCopy)
{
  const t_rectangular_parameters stored = stored_record();
  fill(stored, 3);
  dialog->fraction_choice->SetSelection(2);  // eighths, chosen after opening
  // Answers are used in the order they are added: the first click on the additional button meets
  // the cancelling one, the second the confirming one.
  t_dialog_answers dialogs;
  // Cancelled after changes: the copy stays as it was.
  dialogs.then([](wxDialog& d) {
    // A cast to a reference throws if some other dialog came up, so the test fails there and does
    // not go on with the wrong window.
    auto& multi = dynamic_cast<t_technical_settings_multi_stage_window&>(d);
    multi.number_of_stages_spin->SetValue(9);
    multi.single_piece_strips_check->SetValue(false);
    return wxID_CANCEL;
  });
  // Confirmed: the tolerance is checked with the rounding on screen.
  dialogs.then([](wxDialog& d) {
    auto& multi = dynamic_cast<t_technical_settings_multi_stage_window&>(d);
    // The index on screen, 2, was handed over, and not the 3 the main dialog was filled with.
    EXPECT_EQ(multi.fraction_index, 2);
    EXPECT_EQ(multi.number_of_stages_spin->GetValue(), 4) << "nothing of the cancelled showing survives";
    EXPECT_TRUE(multi.single_piece_strips_check->GetValue());
    EXPECT_EQ(multi.first_direction_box->GetSelection(), 1);
    EXPECT_EQ(multi.height_tolerance_text->GetValue(), "0 1/4");
    // The fields the multi-stage dialog edits are changed from what stored_record holds, so one
    // that was not copied back shows below.
    multi.first_direction_box->SetSelection(0);
    multi.number_of_stages_spin->SetValue(9);
    multi.same_height_check->SetValue(false);
    multi.single_piece_strips_check->SetValue(false);
    multi.height_tolerance_text->SetValue("1 1/64");
    // The event goes to the dialog itself under the OK identifier, which runs its checks just as
    // the button would.
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    multi.ProcessWindowEvent(ok);
    EXPECT_EQ(multi.height_tolerance_text->GetValue(), "1 1/8");
    // Passes on the code that the dialog's own OK set. A refused tolerance would then not count as
    // confirmed.
    return multi.GetReturnCode();
  });
  click(*dialog->additional_button);
  // Read between the two showings, so the effect of cancelling is seen before the confirmed values
  // replace it.
  t_rectangular_parameters read;
  dialog->get_rectangular_parameters(read);
  EXPECT_EQ(read.number_of_stages, 4);
  EXPECT_EQ(read.single_piece_strips, 1);

  click(*dialog->additional_button);
  EXPECT_EQ(dialogs.unanswered(), 0u);
  dialog->get_rectangular_parameters(read);
  EXPECT_EQ(read.first_direction_multi_stages, 0);
  EXPECT_EQ(read.number_of_stages, 9);
  EXPECT_EQ(read.only_pieces_of_the_same_size_in_a_strip, 0);
  EXPECT_EQ(read.single_piece_strips, 0);
  // Typed as 1 1/64 and rounded up to eighths. Sixteenths, the index of the filling, would have
  // given 1 1/16.
  EXPECT_TRUE(fraction_equals(read.size_tolerance, fraction("1 1/8")));
  EXPECT_EQ(read.random_seed, stored.random_seed) << "the other fields pass through";

  // The next filling discards what was confirmed there.
  fill(stored);
  // The 9 stages confirmed above are gone, because filling replaces the copy with the record's own
  // 4.
  dialog->get_rectangular_parameters(read);
  EXPECT_EQ(read.number_of_stages, 4);
}

TEST(MultiStageDialog, ShowsHeldValuesAndRefusesANegativeTolerance)
{
  load_texts_english();
  t_recording_reporter reporter;
  auto* dialog = new t_technical_settings_multi_stage_window(nullptr, "Multiple stages", wxDefaultPosition,
                                                             wxDefaultSize, wxIcon());
  dialog->Show();
  t_rectangular_parameters record;  // number_of_stages 0 after init
  record.first_direction_multi_stages = 2;
  // None of the three values fits its control. The stage count 0 is raised to the lowest, 2,
  // direction 2 falls back to the first item, and fraction index 7 is held at 4.
  dialog->set_multi_stage_parameters(record, 7);
  EXPECT_EQ(dialog->number_of_stages_spin->GetValue(), 2);
  EXPECT_EQ(dialog->first_direction_box->GetSelection(), 0);
  EXPECT_EQ(dialog->fraction_index, 4);

  struct t_case {
    const char* typed;
    bool accepted;
    const char* shown;
  };
  // A refused text stays as typed so that it can be corrected. Blank counts as 0, a decimal is
  // kept, and 1/64 goes up to 0 1/32, the finest step, with the whole number written out.
  const t_case cases[] = {
      {"-1", false, "-1"}, {"x", false, "x"},    {"", true, "0"},
      {" ", true, "0"},    {"2.5", true, "2.5"}, {"1/64", true, "0 1/32"},
  };
  // One dialog serves all cases. The last one is accepted, so its 1/32 is what the getter finds
  // after the loop.
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.typed);
    reporter.messages.clear();
    dialog->height_tolerance_text->SetValue(c.typed);
    EXPECT_EQ(press_ok(*dialog), c.accepted);
    EXPECT_EQ(reporter.messages.size(), c.accepted ? 0u : 1u);
    EXPECT_EQ(dialog->height_tolerance_text->GetValue(), c.shown);
    if (!c.accepted) {
      EXPECT_EQ(focus_after_settling(dialog->height_tolerance_text), dialog->height_tolerance_text);
    }
  }
  // Reads into the same record that held the unfitting values, so the values the controls were
  // held at replace them: 2 stages and direction 0.
  dialog->get_multi_stage_parameters(record);
  EXPECT_EQ(record.number_of_stages, 2);
  EXPECT_EQ(record.first_direction_multi_stages, 0);
  EXPECT_TRUE(fraction_equals(record.size_tolerance, fraction("0 1/32")));
  dialog->Destroy();
  pump_events();
}

TEST(TechnicalSettingsPictures, BothDialogs)
{
  load_screenshot_language();
  auto* dialog =
      new t_technical_settings_ktro_window(nullptr, "Technical Settings", wxPoint(50, 50), wxSize(750, 340), wxIcon());
  t_technical_parameters technical;
  technical.rectangular = stored_record();
  dialog->set_rectangular_parameters(technical.rectangular);
  dialog->set_fraction_choice(technical);
  dialog->Show();
  // Compared with the message table and not with fixed words, because the language of the pictures
  // is chosen elsewhere.
  EXPECT_EQ(dialog->GetTitle(), wxString::FromUTF8(message_texts[msg_settings]));
  EXPECT_EQ(dialog->additional_button->GetLabel(), wxString::FromUTF8(message_texts[msg_additional]) + "...");
  wxImage picture = capture_window(*dialog);
  save_screenshot(picture, "technical_settings_dialog");
  EXPECT_GE(picture.GetWidth(), 300);
  EXPECT_GE(distinct_colours(picture), 4);
  technical.linear.cutter_thickness.set_double(3);
  technical.true_shape.cutter_diameter = 1.5;
  dialog->set_bar_and_nesting_cutters(technical);
  // The bar and nesting fields are on the second page, which must be in front to appear in the
  // picture.
  dialog->notebook->SetSelection(1);
  EXPECT_EQ(dialog->linear_box->GetStaticBox()->GetLabel(), wxString::FromUTF8(message_texts[msg_bars]));
  picture = capture_window(*dialog);
  save_screenshot(picture, "technical_settings_others_page");
  EXPECT_GE(distinct_colours(picture), 4);

  // Created as a child of the main dialog, so destroying that one at the end takes this one with
  // it.
  auto* multi = new t_technical_settings_multi_stage_window(dialog, "Multiple stages", wxDefaultPosition, wxDefaultSize,
                                                            wxIcon());
  multi->set_multi_stage_parameters(technical.rectangular, 3);
  multi->Show();
  EXPECT_EQ(multi->number_of_stages_label->GetLabel(), wxString::FromUTF8(message_texts[msg_number_of_stages]));
  picture = capture_window(*multi);
  save_screenshot(picture, "multi_stage_settings_dialog");
  EXPECT_GE(distinct_colours(picture), 4);
  dialog->Destroy();
  pump_events();
  // Puts English back into the shared message table, on which the expected texts of other tests
  // rely.
  load_texts_english();
}

}  // namespace
