// The interface settings dialog: the three fonts on their buttons, the font
// dialog's answer taken into the working copy, the options touched only by
// get_fonts, and its picture.
#include <gtest/gtest.h>

#include <wx/fontdlg.h>

#include "dialogs/wx/interface_settings_window.h"
#include "settings/interface_options.h"
#include "texts/languages.h"
#include "texts/message_table.h"
#include "wx/window_test.h"

namespace {

// Drives the font settings dialog without a user. Options go in through set_fonts, button clicks
// are events sent from code, queued answers end the font dialog, and get_fonts brings the working
// copy out for comparison. The fixture gives its tests a new dialog with English texts. The font
// names reach the buttons when the dialog is shown, so the tests that read them call Show first.
// The picture test stays outside the fixture because it loads a language of its own.
wxString text(int message)
{
  return wxString::FromUTF8(message_texts[message]);
}

void click(wxButton& button)
{
  // ProcessWindowEvent runs the handler before it returns, so the effects of a click can be
  // checked on the next line.
  wxCommandEvent event(wxEVT_BUTTON, button.GetId());
  event.SetEventObject(&button);
  button.ProcessWindowEvent(event);
}

// The three fonts differ in face and size, so one written to the wrong button or option shows. The
// last two numbers are italic, then bold: the first font is bold, the second italic, the third
// neither.
t_interface_options sample_options()
{
  t_interface_options options;
  options.font = {"DejaVu Sans", 11, 0, 1};
  options.font_print = {"DejaVu Serif", 9, 1, 0};
  options.font_grid = {"DejaVu Sans Mono", 14, 0, 0};
  return options;
}

class InterfaceSettingsDialog : public ::testing::Test {
protected:
  void SetUp() override
  {
    load_texts_english();
    dialog = new t_interface_settings_window(nullptr, "Interface Settings", wxPoint(50, 0), wxSize(450, -1), wxIcon());
  }
  void TearDown() override
  {
    // A top-level wxWidgets window is deleted later, from the event loop, so the events are pumped
    // before the next test begins.
    dialog->Destroy();
    pump_events();
  }
  t_interface_settings_window* dialog = nullptr;
};

TEST_F(InterfaceSettingsDialog, ShowingTitlesTheGroupsAndLabelsTheButtons)
{
  dialog->set_fonts(sample_options());
  EXPECT_EQ(dialog->grid_font_button->GetLabel(), "Times New Roman") << "not relabelled before showing";
  dialog->Show();
  EXPECT_EQ(dialog->GetTitle(), text(msg_interface_settings));
  EXPECT_EQ(dialog->drawing_box->GetStaticBox()->GetLabel(), text(msg_drawing));
  EXPECT_EQ(dialog->printing_box->GetStaticBox()->GetLabel(), text(msg_printing));
  EXPECT_EQ(dialog->grid_box->GetStaticBox()->GetLabel(), text(msg_tables));
  // Face and size only: bold and italic do not show.
  EXPECT_EQ(dialog->drawing_font_button->GetLabel(), "DejaVu Sans, 11");
  EXPECT_EQ(dialog->print_font_button->GetLabel(), "DejaVu Serif, 9");
  EXPECT_EQ(dialog->grid_font_button->GetLabel(), "DejaVu Sans Mono, 14");
}

TEST_F(InterfaceSettingsDialog, TheChosenFontIsStoredWithExactBoldAndItalic)
{
  struct t_case {
    const char* name;
    wxFontWeight weight;
    wxFontStyle style;
    unsigned char bold, italic;
  };
  // Only the exact bold weight and the exact italic style count. Semi-bold and extra-bold lie on
  // either side of bold and both give 0, as does a slanted style.
  const t_case cases[] = {
      {"Plain", wxFONTWEIGHT_NORMAL, wxFONTSTYLE_NORMAL, 0, 0},
      {"BoldItalic", wxFONTWEIGHT_BOLD, wxFONTSTYLE_ITALIC, 1, 1},
      {"SemiBold", wxFONTWEIGHT_SEMIBOLD, wxFONTSTYLE_NORMAL, 0, 0},
      {"ExtraBold", wxFONTWEIGHT_EXTRABOLD, wxFONTSTYLE_NORMAL, 0, 0},
      {"Oblique", wxFONTWEIGHT_NORMAL, wxFONTSTYLE_SLANT, 0, 0},
  };
  dialog->Show();
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each pass starts from the sample again. Otherwise the second pass would open the font dialog
    // with the DejaVu Serif left by the first, and the check on the initial face would fail.
    dialog->set_fonts(sample_options());
    t_dialog_answers fonts;
    fonts.then([&c](wxDialog& d) {
      auto& font_dialog = dynamic_cast<wxFontDialog&>(d);
      EXPECT_EQ(font_dialog.GetFontData().GetInitialFont().GetFaceName(), "DejaVu Sans Mono");
      // The font is put into the dialog's own data, where the caller looks for it once the dialog
      // has ended with OK.
      font_dialog.GetFontData().SetChosenFont(
          wxFont(wxFontInfo(17).FaceName("DejaVu Serif").Weight(c.weight).Style(c.style)));
      return wxID_OK;
    });
    click(*dialog->grid_font_button);
    EXPECT_EQ(fonts.unanswered(), 0u);
    EXPECT_EQ(dialog->grid_font_button->GetLabel(), "DejaVu Serif, 17");
    // The record read into starts as the sample, so a get_fonts that wrote more than its three
    // fonts wrongly would show in the comparisons below.
    t_interface_options options = sample_options();
    dialog->get_fonts(options);
    EXPECT_EQ(options.font_grid, (t_font_description{"DejaVu Serif", 17, c.italic, c.bold}));
    EXPECT_EQ(options.font, sample_options().font) << "the other fonts stay";
    EXPECT_EQ(options.font_print, sample_options().font_print);
  }
}

TEST_F(InterfaceSettingsDialog, ACancelledFontDialogChangesNothing)
{
  dialog->set_fonts(sample_options());
  dialog->Show();
  t_dialog_answers fonts;
  fonts.then([](wxDialog& d) {
    // A font is chosen and then cancelled, so the return code alone must decide whether it is
    // taken.
    dynamic_cast<wxFontDialog&>(d).GetFontData().SetChosenFont(wxFont(wxFontInfo(30).FaceName("DejaVu Serif")));
    return wxID_CANCEL;
  });
  click(*dialog->drawing_font_button);
  EXPECT_EQ(dialog->drawing_font_button->GetLabel(), "DejaVu Sans, 11");
  EXPECT_EQ(dialog->drawing_font, sample_options().font);
}

TEST(InterfaceSettingsPicture, Dialog)
{
  load_screenshot_language();
  auto* dialog =
      new t_interface_settings_window(nullptr, "Interface Settings", wxPoint(50, 0), wxSize(450, -1), wxIcon());
  dialog->set_fonts(sample_options());
  dialog->Show();
  const wxImage picture = capture_window(*dialog);
  save_screenshot(picture, "interface_settings_dialog");
  EXPECT_GE(picture.GetWidth(), 200);
  EXPECT_GE(distinct_colours(picture), 4);
  dialog->Destroy();
  pump_events();
  // The message table is shared by the whole program, so English is put back for whatever runs
  // next.
  load_texts_english();
}

}  // namespace
