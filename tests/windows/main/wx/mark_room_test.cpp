// Titles and toolbar buttons show the whole of what their script inks:
// the accents stacked over Vietnamese capitals, the Hindi marks that reach
// past a word's end. What a text inks is measured, whatever the fonts
// installed: a title's text is drawn with room all round by the drawing
// code the program measures with, a button is compared with a twin button
// that the toolkit draws with room to spare.
#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <string>

#include "texts/languages.h"
#include "texts/message_table.h"
#include "windows/main/wx/main_window.h"
#include "windows/main/wx/parts_page.h"
#include "windows/main/wx/stock_page.h"
#include "wx/window_test.h"
#include "windows/main/wx/main_window_fixture.h"

namespace {

// Text ink: darker than any face, frame or background of the panels and
// buttons around it.
bool dark(const wxImage& image, int x, int y)
{
  return image.GetRed(x, y) * 3 + image.GetGreen(x, y) * 6 + image.GetBlue(x, y) < 180 * 10;
}

int dark_pixels(const wxImage& image, wxRect region)
{
  region.Intersect(wxRect(0, 0, image.GetWidth(), image.GetHeight()));
  int count = 0;
  for (int y = region.GetTop(); y <= region.GetBottom(); ++y)
    for (int x = region.GetLeft(); x <= region.GetRight(); ++x)
      count += dark(image, x, y) ? 1 : 0;
  return count;
}

// The smallest rectangle holding the picture's ink.
wxRect ink_box(const wxImage& image)
{
  wxRect box;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      if (dark(image, x, y))
        box = box.IsEmpty() ? wxRect(x, y, 1, 1) : box.Union(wxRect(x, y, 1, 1));
  return box;
}

// The ink of a control as its window shows it (the whole window is drawn,
// with every size settled and the backgrounds its panels lack).
int dark_pixels_of(wxWindow& control)
{
  wxWindow& top = *wxGetTopLevelParent(&control);
  const wxImage picture = capture_window(top);
  return dark_pixels(picture, wxRect(control.GetScreenPosition() - top.GetScreenPosition(), control.GetSize()));
}

// The text's line as the control's font measures it.
wxSize line_of(const wxControl& control)
{
  wxMemoryDC dc;
  dc.SetFont(control.GetFont());
  return dc.GetTextExtent(control.GetLabelText());
}

class MarkRoom : public t_main_window_test<> {
protected:
  void TearDown() override
  {
    load_texts_english();
    t_main_window_test<>::TearDown();
  }

  void show_language(const char* language)
  {
    load_texts_english();
    load_language_texts(language);
    window->set_texts();
    window->Layout();
    pump_events();
  }

  // The title's ink, as the same drawing code measures it (the text drawn
  // on a bitmap with a line's height of room on every side), lies inside
  // the title's page, and the room the title gets holds the text's full
  // height: its line and what its marks ink above and below it.
  void expect_whole_title(wxStaticText& title)
  {
    const wxSize line = line_of(title);
    ASSERT_GT(line.GetHeight(), 0);
    const int margin = line.GetHeight();
    wxBitmap bitmap(line.GetWidth() + 2 * margin, line.GetHeight() + 2 * margin, 24);
    {
      wxMemoryDC dc(bitmap);
      dc.SetBackground(*wxWHITE_BRUSH);
      dc.Clear();
      dc.SetFont(title.GetFont());
      dc.SetTextForeground(*wxBLACK);
      dc.DrawText(title.GetLabelText(), margin, margin);
    }
    const wxRect ink = ink_box(bitmap.ConvertToImage());
    ASSERT_FALSE(ink.IsEmpty());
    const int above = margin - ink.GetTop();
    const int before = margin - ink.GetLeft();
    const int full = std::max(ink.GetBottom() + 1, margin + line.GetHeight()) - std::min(ink.GetTop(), margin);

    const std::string text = title.GetLabel().utf8_string();
    EXPECT_GE(title.GetPosition().y, above) << text << ": its marks reach above its page";
    EXPECT_GE(title.GetPosition().x, before) << text << ": its marks reach left of its page";
    const wxSizerItem* item = title.GetContainingSizer()->GetItem(&title);
    EXPECT_GE(title.GetSize().GetHeight() + 2 * item->GetBorder(), full) << text;
  }

  // The ink of the button as its toolbar shows it, against a twin button
  // with its picture and label and a line's height of room across and down.
  void expect_whole_button(wxButton& button)
  {
    const wxSize line = line_of(button);
    const int shown = dark_pixels_of(button);

    auto* frame = new wxFrame(nullptr, wxID_ANY, "twin");
    auto* panel = new wxPanel(frame);
    auto* twin = new wxButton(panel, wxID_ANY, button.GetLabel(), wxDefaultPosition, wxDefaultSize,
                              button.GetWindowStyleFlag() & wxBU_EXACTFIT);
    twin->SetFont(button.GetFont());
    // Unfocused, as the toolbar's buttons are: a focus ring would add ink.
    twin->SetCanFocus(false);
    twin->SetBitmap(button.GetBitmap(), wxLEFT);
    const wxSize room = twin->GetBestSize() + wxSize(2 * line.GetHeight(), 2 * line.GetHeight());
    twin->SetSize(room);
    frame->SetClientSize(room);
    panel->SetSize(room);
    frame->Show();
    const int whole = dark_pixels_of(*twin);
    frame->Destroy();
    pump_events();

    EXPECT_GT(whole, 0);
    // A mark cut off by the button's edge, or drawn over its frame,
    // changes what is inked.
    EXPECT_EQ(shown, whole) << button.GetLabel().utf8_string() << ": the button shows its label otherwise than whole";
  }
};

TEST_F(MarkRoom, TitlesAndToolbarButtonsShowEveryMarkOfTheirScript)
{
  start();
  struct t_case {
    const char* language;
    wxStaticText* title;
    wxButton* button;
  };
  const t_case cases[] = {
      // Hook and breve with acute over the capitals of "MẢNH CẮT", the
      // grave over the circumflex of "TỒN KHO".
      {"Vietnamese", window->parts_page->parts_title, nullptr},
      {"Vietnamese", window->stock_page->stock_title, nullptr},
      // The marks that end "खोलें" and "छापें" reach past the words' width.
      {"Hindi", window->parts_page->parts_title, window->parts_page->open_parts_button},
      {"Hindi", nullptr, window->parts_page->print_parts_button},
      // Thai vowels and tone marks stacked over their consonants.
      {"Thai", window->parts_page->parts_title, window->parts_page->print_parts_button},
      // Plain Latin needs no more than the toolkit gives.
      {"English", window->parts_page->parts_title, window->parts_page->clear_parts_button},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.language);
    show_language(c.language);
    if (c.title != nullptr)
      expect_whole_title(*c.title);
    if (c.button != nullptr)
      expect_whole_button(*c.button);
  }
}

TEST_F(MarkRoom, ALatinLabelKeepsTheSizeTheToolkitGivesIt)
{
  start();
  show_language("English");
  for (wxControl* control : std::initializer_list<wxControl*>{
           window->parts_page->parts_title, window->stock_page->stock_title, window->parts_page->open_parts_button,
           window->parts_page->sort_parts_button, window->stock_page->print_stock_button}) {
    SCOPED_TRACE(control->GetLabel().utf8_string());
    const wxSize best = control->GetBestSize();
    const wxSize used = control->GetSize();
    EXPECT_LE(used.GetWidth() - best.GetWidth(), 2);
    EXPECT_EQ(used.GetHeight() - best.GetHeight(), 0);
  }
}

}  // namespace
