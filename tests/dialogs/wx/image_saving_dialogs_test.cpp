// The two dialogs a picture save asks first, driven through their members:
// the current-or-all choice, the height check of the size dialog with its
// messages, the labels of the language loaded when they are shown, and
// their pictures.
#include "dialogs/wx/image_saving_dialogs.h"

#include <gtest/gtest.h>

#include <wx/button.h>

#include "texts/message_table.h"
#include "wx/window_test.h"

namespace {

// OK as the user presses it: true when the dialog ended with OK.
bool press_ok(wxDialog& dialog)
{
  // A dialog may be pressed more than once in a test, so the result of the previous press is
  // cleared before the event goes out.
  dialog.SetReturnCode(wxID_NONE);
  wxCommandEvent event(wxEVT_BUTTON, wxID_OK);
  // The event goes straight to the dialog, so its OK handler runs without ShowModal and without
  // blocking the test.
  event.SetEventObject(dialog.FindWindow(wxID_OK));
  dialog.ProcessWindowEvent(event);
  return dialog.GetReturnCode() == wxID_OK;
}

// Holds no dialog: each test makes its own with new, as the constructor arguments differ, and ends
// it with Destroy. The fixture only sets the language and records messages.
class ImageSavingDialogs : public ::testing::Test {
protected:
  void SetUp() override { load_texts_english(); }
  void TearDown() override
  {
    // Some tests load other texts, so English comes back even when one stops early at an ASSERT.
    // The events pumped next let the deletions queued by Destroy take place.
    load_texts_english();
    pump_events();
  }
  t_recording_reporter reporter;
};

TEST_F(ImageSavingDialogs, TheChoiceStartsWithTheCurrentImageAndKeepsWhatWasChosen)
{
  auto* dialog = new t_choose_save_current_or_all_images_window(nullptr, "Save all images", wxDefaultPosition,
                                                                wxDefaultSize, wxIcon());
  EXPECT_TRUE(dialog->current_image_button->GetValue());
  EXPECT_FALSE(dialog->is_all_images_chosen());
  EXPECT_TRUE(press_ok(*dialog));
  // Setting one radio button releases the other of its group, which is why the current-image
  // button is expected to be off without being touched.
  dialog->all_images_button->SetValue(true);
  EXPECT_FALSE(dialog->current_image_button->GetValue());
  EXPECT_TRUE(press_ok(*dialog));
  EXPECT_TRUE(dialog->is_all_images_chosen());
  EXPECT_TRUE(reporter.messages.empty());
  dialog->Destroy();
}

TEST_F(ImageSavingDialogs, TheSizeFieldStartsWithTheStoredHeight)
{
  // The odd height 1234 shows that the constructor's argument reaches the field rather than some
  // fixed default.
  auto* dialog = new t_image_size_window(nullptr, "Image size", wxDefaultPosition, wxDefaultSize, wxIcon(), 1234);
  EXPECT_EQ(dialog->height_field->GetValue(), "1234");
  ASSERT_TRUE(press_ok(*dialog));
  EXPECT_EQ(dialog->get_height(), 1234);
  dialog->Destroy();
}

TEST_F(ImageSavingDialogs, OkAcceptsOnlyAHeightFromOneTo4096AndNamesTheTextItRefuses)
{
  auto* dialog = new t_image_size_window(nullptr, "Image size", wxDefaultPosition, wxDefaultSize, wxIcon(), 720);
  // A null message marks a row that must be accepted; the height of a refused row is not compared.
  // A leading blank passes, but exponents, fractions and units do not. The number of thirty digits
  // must be reported as too big, not as invalid, so overflow is told apart from bad text.
  const struct {
    const char* typed;
    int height;           // when accepted
    const char* message;  // when refused
  } cases[] = {
      {"1", 1, nullptr},
      {"4096", 4096, nullptr},
      {" 300", 300, nullptr},
      {"0", 0, "The value must be greater than zero: 0"},
      {"-5", 0, "The value must be greater than zero: -5"},
      {"4097", 0, "The number is too big!: 4097"},
      {"123456789012345678901234567890", 0, "The number is too big!: 123456789012345678901234567890"},
      {"", 0, "Invalid number: "},
      {"  ", 0, "Invalid number:   "},
      {"1e3", 0, "Invalid number: 1e3"},
      {"12px", 0, "Invalid number: 12px"},
      {"1.5", 0, "Invalid number: 1.5"},
  };
  // All rows run on one dialog, so an accepted row after a refused one, or the reverse, must not
  // be affected by what came before.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    reporter.messages.clear();
    dialog->height_field->SetValue(c.typed);
    const bool accepted = press_ok(*dialog);
    if (c.message == nullptr) {
      EXPECT_TRUE(accepted);
      EXPECT_TRUE(reporter.messages.empty());
      EXPECT_EQ(dialog->get_height(), c.height);
    } else {
      EXPECT_FALSE(accepted);
      // ASSERT rather than EXPECT, because the next lines index the first message and would read
      // past an empty list.
      ASSERT_EQ(reporter.messages.size(), 1u);
      EXPECT_EQ(reporter.messages[0].text, c.message);
      EXPECT_EQ(reporter.messages[0].caption, "Message");
      // The dialog stays, with the text as typed.
      EXPECT_EQ(dialog->height_field->GetValue(), c.typed);
    }
  }
  dialog->Destroy();
}

TEST_F(ImageSavingDialogs, ShowingRelabelsBothFromTheTextsLoadedNow)
{
  // Both dialogs are made with the title "placeholder" while English is loaded, so the texts
  // expected below cannot come from construction.
  auto* choice = new t_choose_save_current_or_all_images_window(nullptr, "placeholder", wxDefaultPosition,
                                                                wxDefaultSize, wxIcon());
  auto* size = new t_image_size_window(nullptr, "placeholder", wxDefaultPosition, wxDefaultSize, wxIcon(), 720);
  // Another language since the dialogs were made; the two copies of "Save
  // the current image" worded differently, as a translation may.
  const t_message_entry entries[] = {
      {msg_image_size, "Bildgroesse"},
      {msg_save_the_current_image_366, "Nur das gezeigte Bild"},
      {msg_save_the_current_image_372, "not this one"},
      {msg_save_all_images, "Alle Bilder"},
      {msg_save, "Speichern"},
      {msg_height, "Hoehe"},
  };
  // Loaded between making and showing the dialogs; that order is the point of the test.
  load_texts(t_language_texts{entries});
  choice->Show();
  size->Show();
  pump_events();
  // The choice dialog's title comes from msg_save, although its callers here pass other words to
  // the constructor.
  EXPECT_EQ(choice->GetTitle(), "Speichern");
  // Two messages share the same English wording, so English could not reveal a mix-up. With the
  // wrong one the button would read "not this one".
  EXPECT_EQ(choice->current_image_button->GetLabel(), "Nur das gezeigte Bild");
  EXPECT_EQ(choice->all_images_button->GetLabel(), "Alle Bilder");
  EXPECT_EQ(size->GetTitle(), "Bildgroesse");
  // Only the word for height is translated; the unit and the range are added to it, and the range
  // matches the limits OK enforces.
  EXPECT_EQ(size->height_label->GetLabel(), "Hoehe (pixels) [1..4096]");
  // Relabelling must leave the user's field alone.
  EXPECT_EQ(size->height_field->GetValue(), "720");
  choice->Destroy();
  size->Destroy();
}

TEST_F(ImageSavingDialogs, Pictures)
{
  // Loaded before the dialogs are made, so construction and showing both see the same language.
  load_screenshot_language();
  auto* choice = new t_choose_save_current_or_all_images_window(nullptr, "Save all images", wxDefaultPosition,
                                                                wxDefaultSize, wxIcon());
  auto* size = new t_image_size_window(nullptr, "Image size", wxDefaultPosition, wxDefaultSize, wxIcon(), 720);
  for (wxDialog* dialog : {static_cast<wxDialog*>(choice), static_cast<wxDialog*>(size)}) {
    dialog->Centre();
    dialog->Show();
  }
  const wxImage choice_picture = capture_window(*choice);
  save_screenshot(choice_picture, "save_images_choice_dialog");
  const wxImage size_picture = capture_window(*size);
  save_screenshot(size_picture, "image_size_dialog");
  for (const wxImage* picture : {&choice_picture, &size_picture}) {
    // Low limits that hold across themes and fonts, yet fail on an empty or unpainted capture.
    EXPECT_GE(picture->GetWidth(), 150);
    EXPECT_GE(distinct_colours(*picture), 4);
  }
  // Every label whole: the dialogs are at least as wide as their widest
  // control wants.
  EXPECT_GE(choice->GetClientSize().GetWidth(), choice->current_image_button->GetBestSize().GetWidth());
  EXPECT_GE(size->GetClientSize().GetWidth(), size->height_label->GetBestSize().GetWidth());
  choice->Destroy();
  size->Destroy();
}

}  // namespace
