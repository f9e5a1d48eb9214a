// The circle, rectangle, regular-polygon, L and J dialogs in real windows:
// their presets, what OK takes and refuses (message, caption, focus), the
// values read back, the relabelling at every showing, Cancel, and pictures.
#include <gtest/gtest.h>

#include <wx/sizer.h>
#include <wx/utils.h>

#include <memory>
#include <string>
#include <vector>

#include "shape_editor/wx/manual_shape_windows.h"
#include "texts/languages.h"
#include "texts/message_table.h"
#include "wx/window_test.h"

namespace {

using t_texts = std::vector<std::string>;

// The texts come out as UTF-8 in the order of the dialog's labels, so they can be compared
// directly with entries of message_texts, umlauts included.
std::vector<std::string> label_texts(const t_manual_number_window& dialog)
{
  std::vector<std::string> out;
  for (const wxStaticText* label : dialog.labels)
    out.push_back(label->GetLabel().utf8_string());
  return out;
}

// The dialog shown (not modally) and cleaned up afterwards.
template <typename t_window>
struct t_shown {
  explicit t_shown(const char* title) : window(new t_window(nullptr, title, wxPoint(50, 50), wxSize(450, 340))) {}
  ~t_shown()
  {
    // A wxWidgets top-level window is destroyed through Destroy(), which may put the deletion off
    // until events are handled. Pumping them here keeps the window from living on into the next
    // test.
    window->Destroy();
    pump_events();
  }
  // Types the texts, presses OK; the code the dialog ended with (0 when it
  // stays open).
  int ok_with(const t_texts& texts)
  {
    // Only as many fields as there are texts are overwritten, so an empty list presses OK on what
    // the dialog already holds. There must not be more texts than fields.
    for (std::size_t i = 0; i < texts.size(); ++i)
      window->fields[i]->SetValue(wxString::FromUTF8(texts[i]));
    // Clearing the code first keeps a wxID_OK from an earlier press from passing for the result of
    // this one.
    window->SetReturnCode(0);
    wxCommandEvent event(wxEVT_BUTTON, wxID_OK);
    // The event is handled before this call returns, so the return code can be read straight away
    // without a modal loop.
    window->ProcessWindowEvent(event);
    return window->GetReturnCode();
  }
  t_window* window;
};

// The message texts are global and some tests load another language, so English is loaded both
// before and after each test. The reporter gathers what the dialogs report, which lets a test
// check for a refusal or for silence.
class ShapeNumberDialogs : public ::testing::Test {
protected:
  void SetUp() override { load_texts_english(); }
  void TearDown() override { load_texts_english(); }
  t_recording_reporter reporter;
};

TEST_F(ShapeNumberDialogs, PresetsAndOkOnThemGiveTheDefaults)
{
  t_shown<t_manual_circle_window> circle("Manual Circle");
  EXPECT_EQ(circle.window->field_texts(), (t_texts{"0", "0", "10"}));
  EXPECT_EQ(circle.ok_with({}), wxID_OK);
  // Starting at -1 tells a 0 that was read from the dialog apart from a variable that was never
  // written.
  double cx = -1, cy = -1, radius = -1;
  circle.window->get_values(&cx, &cy, &radius);
  EXPECT_EQ(cx, 0);
  EXPECT_EQ(cy, 0);
  EXPECT_EQ(radius, 10);

  t_shown<t_manual_rectangle_window> rectangle("Manual Rectangle");
  EXPECT_EQ(rectangle.window->field_texts(), (t_texts{"0", "0", "10", "20"}));
  EXPECT_EQ(rectangle.ok_with({}), wxID_OK);

  t_shown<t_manual_regular_polygon_window> regular("Manual Regular Polygon");
  EXPECT_EQ(regular.window->field_texts(), (t_texts{"3", "10", "0"}));
  EXPECT_EQ(regular.ok_with({}), wxID_OK);
  std::int64_t count = 0;
  double angle = -1;
  regular.window->get_values(&count, &radius, &angle);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(radius, 10);
  EXPECT_EQ(angle, 0);

  t_shown<t_manual_L_window> l_shape("Manual L");
  t_shown<t_manual_J_window> j_shape("Manual J");
  // The casts give the list one element type; the L and the J dialog share a base class and are
  // expected to show the same six presets.
  for (t_manual_l_shape_window* dialog :
       {static_cast<t_manual_l_shape_window*>(l_shape.window), static_cast<t_manual_l_shape_window*>(j_shape.window)}) {
    EXPECT_EQ(dialog->field_texts(), (t_texts{"0", "0", "60", "100", "40", "80"}));
  }
  EXPECT_EQ(l_shape.ok_with({}), wxID_OK);
  EXPECT_EQ(j_shape.ok_with({}), wxID_OK);
  EXPECT_TRUE(reporter.messages.empty());
}

TEST_F(ShapeNumberDialogs, TypedValuesComeBackAndResetForgetsThem)
{
  t_shown<t_manual_rectangle_window> rectangle("Manual Rectangle");
  // Blanks on either side, a negative length and an exponent are all accepted: "1e2" reads back as
  // 100.
  ASSERT_EQ(rectangle.ok_with({" 5", "2 ", "-10", "1e2"}), wxID_OK);
  double x = 0, y = 0, length = 0, width = 0;
  rectangle.window->get_values(&x, &y, &length, &width);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 2);
  EXPECT_EQ(length, -10);
  EXPECT_EQ(width, 100);
  // Reset goes back to the presets, not to the values last accepted.
  rectangle.window->reset_values();
  EXPECT_EQ(rectangle.window->field_texts(), (t_texts{"0", "0", "10", "20"}));

  // A position holding only blanks passes as 0 and reads back as 0.
  t_shown<t_manual_L_window> j_like("Manual L");
  // The interior length of 59.9 is only just below the outer 60 and still passes; the check is on
  // strictly smaller, with no margin.
  ASSERT_EQ(j_like.ok_with({"  ", "10", "60", "100", "59.9", "80"}), wxID_OK);
  double v[6] = {-1, -1, -1, -1, -1, -1};
  j_like.window->get_values(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
  EXPECT_EQ(v[0], 0);
  EXPECT_EQ(v[1], 10);
  EXPECT_EQ(v[4], 59.9);

  t_shown<t_manual_regular_polygon_window> regular("Manual Regular Polygon");
  // A leading plus sign is allowed in the whole-number field too.
  ASSERT_EQ(regular.ok_with({"+4", "10", "45"}), wxID_OK);
  std::int64_t count = 0;
  double radius = 0, angle = 0;
  regular.window->get_values(&count, &radius, &angle);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(angle, 45);
}

TEST_F(ShapeNumberDialogs, SetValuesShowsSixSignificantDigits)
{
  t_shown<t_manual_circle_window> circle("Manual Circle");
  circle.window->set_values(123.4567, 0.1, 1234567);
  // The values live on as text, so rounding for display is final: 1234567 is shown as 1.23457e+06,
  // and OK then reads 1234570, not the number that was set.
  EXPECT_EQ(circle.window->field_texts(), (t_texts{"123.457", "0.1", "1.23457e+06"}));
  ASSERT_EQ(circle.ok_with({}), wxID_OK);
  double cx = 0, cy = 0, radius = 0;
  circle.window->get_values(&cx, &cy, &radius);
  EXPECT_EQ(cx, 123.457);
  EXPECT_EQ(radius, 1234570);

  t_shown<t_manual_regular_polygon_window> regular("Manual Regular Polygon");
  regular.window->set_values(6, 2.5, 90);
  EXPECT_EQ(regular.window->field_texts(), (t_texts{"6", "2.5", "90"}));
}

TEST_F(ShapeNumberDialogs, OkRefusesWithTheMessageAndFocusesTheField)
{
  t_shown<t_manual_circle_window> circle("Manual Circle");
  t_shown<t_manual_regular_polygon_window> regular("Manual Regular Polygon");
  t_shown<t_manual_J_window> j_shape("Manual J");
  struct t_case {
    const char* name;
    t_manual_number_window* dialog;
    t_texts texts;
    // Index of the field that must have the focus after the refusal.
    int field;
    const char* message;
  };
  // Where two fields are bad, the case fixes which is reported: with "abc" as centre and an empty
  // radius, the radius comes first. 3000000000 does not fit in 32 bits and must still meet the
  // upper limit instead of wrapping round. An interior width of 100 equals the outer one and is
  // refused, as equality is not enough. "1,5" shows that a comma is no decimal point.
  const t_case cases[] = {
      {"CircleRadiusZero", circle.window, {"0", "0", "0"}, 2, "The value must be greater than zero: 0"},
      {"CircleEmptyRadiusFirst", circle.window, {"abc", "0", ""}, 2, "Invalid number: "},
      {"CircleInfinity", circle.window, {"inf", "0", "1"}, 0, "Invalid number: inf"},
      {"RegularTwo", regular.window, {"2", "10", "0"}, 0, ">=3"},
      {"RegularHuge", regular.window, {"3000000000", "10", "0"}, 0, "<=10000"},
      {"RegularAngle", regular.window, {"5", "10", "1,5"}, 2, "Invalid number: 1,5"},
      {"JInteriorWidth", j_shape.window, {"0", "0", "60", "100", "40", "100"}, 5, "Width > Width (Interior)"},
      {"JLength", j_shape.window, {"0", "0", "12abc", "100", "40", "80"}, 2, "Invalid number: 12abc"},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    // The dialog has to be on screen, because the focus checks below need a window that can hold
    // the focus.
    c.dialog->Show();
    pump_events();
    reporter.messages.clear();
    for (std::size_t i = 0; i < c.texts.size(); ++i)
      c.dialog->fields[i]->SetValue(wxString::FromUTF8(c.texts[i]));
    // The focus is first put on another field, field 1 when field 0 is the one expected and field
    // 0 otherwise. Without this, a field that already had the focus would pass unnoticed.
    wxWindow* elsewhere = c.dialog->fields[c.field == 0 ? 1 : 0];
    elsewhere->SetFocus();
    ASSERT_EQ(focus_after_settling(elsewhere), elsewhere);
    c.dialog->SetReturnCode(0);
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    c.dialog->ProcessWindowEvent(ok);
    pump_events();
    // A code still at 0 and a dialog still shown together mean that OK did not close it.
    EXPECT_EQ(c.dialog->GetReturnCode(), 0);
    EXPECT_TRUE(c.dialog->IsShown());
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].text, c.message);
    EXPECT_EQ(reporter.messages[0].caption, "Message");
    EXPECT_EQ(focus_after_settling(c.dialog->fields[static_cast<std::size_t>(c.field)]),
              c.dialog->fields[static_cast<std::size_t>(c.field)]);
    EXPECT_EQ(c.dialog->field_texts(), c.texts) << "a refused OK keeps every text";
    // Hidden again so that the next case starts with only its own dialog on screen.
    c.dialog->Hide();
  }
}

TEST_F(ShapeNumberDialogs, CancelAndTheCloseBoxTakeAnything)
{
  t_shown<t_manual_circle_window> circle("Manual Circle");
  circle.window->Show();
  // This text would make OK refuse; Cancel has to close the dialog without looking at it.
  circle.window->fields[2]->SetValue("nonsense");
  circle.window->SetReturnCode(0);
  wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
  circle.window->ProcessWindowEvent(cancel);
  EXPECT_EQ(circle.window->GetReturnCode(), wxID_CANCEL);
  EXPECT_FALSE(circle.window->IsShown());

  circle.window->Show();
  // The code still holds wxID_CANCEL from the first half, so it is cleared to make the close box
  // prove itself.
  circle.window->SetReturnCode(0);
  circle.window->Close();
  EXPECT_EQ(circle.window->GetReturnCode(), wxID_CANCEL);
  EXPECT_FALSE(circle.window->IsShown());
  EXPECT_TRUE(reporter.messages.empty());
}

TEST_F(ShapeNumberDialogs, ModalShowingEndsWithOkOnlyWhenTheChecksPass)
{
  t_shown<t_manual_L_window> l_shape("Manual L");
  // The interior length now equals the outer preset of 60, which is enough for a refusal.
  l_shape.window->fields[4]->SetValue("60");
  // The first press is refused, the second after a correction is taken.
  l_shape.window->CallAfter([&] {
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    l_shape.window->ProcessWindowEvent(ok);
    l_shape.window->fields[4]->SetValue("20");
    l_shape.window->ProcessWindowEvent(ok);
  });
  EXPECT_EQ(l_shape.window->ShowModal(), wxID_OK);
  ASSERT_EQ(reporter.messages.size(), 1u);
  EXPECT_EQ(reporter.messages[0].text, "Length > Length (Interior)");
}

TEST_F(ShapeNumberDialogs, LabelsFollowTheLanguageAtEveryShowingTitlesStay)
{
  t_shown<t_manual_circle_window> circle("Manual Circle");
  t_shown<t_manual_rectangle_window> rectangle("Manual Rectangle");
  t_shown<t_manual_regular_polygon_window> regular("Manual Regular Polygon");
  t_shown<t_manual_L_window> l_shape("Manual L");
  // Read before any showing, so these are the labels the dialog has from its construction.
  EXPECT_EQ(label_texts(*regular.window), (t_texts{"Num vertices", "Radius", "Start angle"}));

  for (const char* language : {"English", "German"}) {
    SCOPED_TRACE(language);
    load_language_texts(language);
    // The expected words are read after the language is loaded, so each round compares with that
    // language's own table.
    const std::string center = message_texts[msg_center];
    const std::string length = message_texts[msg_length_482];
    const std::string width = message_texts[msg_width];
    const std::string interior = std::string(" (") + message_texts[msg_interior] + ")";
    for (t_manual_number_window* dialog : std::initializer_list<t_manual_number_window*>{
             circle.window, rectangle.window, regular.window, l_shape.window}) {
      // Showing is what renews the labels. Hiding the dialog again makes the next language meet a
      // fresh showing.
      dialog->Show();
      pump_events();
      dialog->Hide();
    }
    EXPECT_EQ(label_texts(*circle.window), (t_texts{center + " X", center + " Y", message_texts[msg_radius]}));
    EXPECT_EQ(label_texts(*rectangle.window), (t_texts{"X", "Y", length, width}));
    EXPECT_EQ(label_texts(*regular.window), (t_texts{message_texts[msg_number_of_vertices], message_texts[msg_radius],
                                                     message_texts[msg_starting_angle]}));
    EXPECT_EQ(label_texts(*l_shape.window), (t_texts{"X", "Y", length, width, length + interior, width + interior}));
    // The titles stay as they were given to the constructor, whatever language is loaded.
    EXPECT_EQ(circle.window->GetTitle(), "Manual Circle");
    EXPECT_EQ(l_shape.window->GetTitle(), "Manual L");
  }
  // German is the last language of the loop, so the table still holds it. A fixed word proves that
  // the switch took place; the comparisons above would also agree if both sides had stayed
  // English.
  EXPECT_EQ(std::string(message_texts[msg_number_of_vertices]), "Anzahl der Ecken");
}

TEST_F(ShapeNumberDialogs, Pictures)
{
  // The language loaded for the pictures is undone by the fixture's TearDown.
  load_screenshot_language();
  t_shown<t_manual_circle_window> circle("Manual Circle");
  t_shown<t_manual_rectangle_window> rectangle("Manual Rectangle");
  t_shown<t_manual_regular_polygon_window> regular("Manual Regular Polygon");
  t_shown<t_manual_L_window> l_shape("Manual L");
  t_shown<t_manual_J_window> j_shape("Manual J");
  circle.window->set_values(50, 40, 12.5);
  rectangle.window->set_values(5, 2, 600, 300);
  regular.window->set_values(6, 100, 30);
  const struct {
    wxDialog* dialog;
    const char* name;
  } pictures[] = {
      {circle.window, "shape_circle_dialog"},
      {rectangle.window, "shape_rectangle_dialog"},
      {regular.window, "shape_regular_polygon_dialog"},
      {l_shape.window, "shape_l_dialog"},
      {j_shape.window, "shape_j_dialog"},
  };
  for (const auto& p : pictures) {
    SCOPED_TRACE(p.name);
    p.dialog->Show();
    const wxImage image = capture_window(*p.dialog);
    // A window that was captured blank would have only a colour or two, so this floor, with the
    // minimum sizes, catches an empty picture without tying the test to exact pixels.
    EXPECT_GE(distinct_colours(image), 4);
    EXPECT_GE(image.GetWidth(), 150);
    EXPECT_GE(image.GetHeight(), 150);
    save_screenshot(image, p.name);
    p.dialog->Hide();
  }
}

}  // namespace
