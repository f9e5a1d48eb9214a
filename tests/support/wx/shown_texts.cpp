/*
 * Checks that the texts shown in windows and menus can be put together from the message table and
 * a list of allowed texts. The checker's constructor copies the table's texts as they are at that
 * moment, so the check language has to be loaded before it. check_window and check_menu walk the
 * widget and menu trees and hand each text to check. That takes the known pieces out with
 * unexplained_rest and records a fault when letters remain.
 */
#include "wx/shown_texts.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/ctrlsub.h>
#include <wx/filedlg.h>
#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/stockitem.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <vector>

#include "texts/message_table.h"

namespace {

// Only ASCII letters count, whatever the locale; the bytes of a multi-byte UTF-8 character are
// treated like punctuation.
bool is_letter(char c)
{
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Blanks of every kind as one blank, none at the ends; '&' (a mnemonic
// mark) dropped.
std::string normalised(std::string_view text)
{
  // A blank is added only after a non-blank, which drops leading blanks and merges runs: " &Save
  // \n as " becomes "Save as".
  std::string out;
  for (char c : text) {
    if (c == '&')
      continue;
    if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
      if (!out.empty() && out.back() != ' ')
        out.push_back(' ');
      continue;
    }
    out.push_back(c);
  }
  while (!out.empty() && out.back() == ' ')
    out.pop_back();
  return out;
}

// Turns "Save" into "Fnir": 'S' is letter 18, and (18 + 13) % 26 = 5 gives 'F'. Digits,
// punctuation and non-ASCII bytes stay as they are.
std::string rot13(std::string_view text)
{
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>('a' + (c - 'a' + 13) % 26);
    else if (c >= 'A' && c <= 'Z')
      c = static_cast<char>('A' + (c - 'A' + 13) % 26);
  return out;
}

std::string utf8(const wxString& text)
{
  return text.utf8_string();
}

}  // namespace

void load_check_language()
{
  // Starting from English keeps a second call harmless, since ROT13 applied twice would bring the
  // English words back.
  load_texts_english();
  std::vector<std::string> texts;
  std::vector<t_message_entry> entries;
  texts.reserve(message_count);
  for (int i = 0; i < message_count; ++i)
    if (!message_is_reserved(i))
      texts.push_back(rot13(message_texts[i]));
  // The entries take pointers into the strings of texts, so they are built only once that vector
  // is complete. k counts the unreserved messages alone, so both loops must skip the same indices.
  std::size_t k = 0;
  for (int i = 0; i < message_count; ++i)
    if (!message_is_reserved(i))
      entries.push_back({i, texts[k++].c_str()});
  load_texts(t_language_texts{entries});
}

// The order of the pieces matters: with "Save" taken out before "Save as", the "as" would be left
// over and reported.
std::string unexplained_rest(std::string_view text, const std::vector<std::string>& pieces_longest_first)
{
  std::string rest = normalised(text);
  for (const std::string& piece : pieces_longest_first) {
    // An empty piece would be found at the same place again after each replacement, and the loop
    // would not end.
    if (piece.empty())
      continue;
    for (std::size_t at = rest.find(piece); at != std::string::npos; at = rest.find(piece, at)) {
      const std::size_t end = at + piece.size();
      // A piece may not cut a word: "Save" is not taken out of "Saved", because a letter follows
      // its last letter. An end of the piece that is not a letter, such as a colon, may touch
      // anything.
      const bool whole = (at == 0 || !is_letter(rest[at - 1]) || !is_letter(piece.front())) &&
                         (end == rest.size() || !is_letter(rest[end]) || !is_letter(piece.back()));
      if (!whole) {
        ++at;
        continue;
      }
      // The blank keeps the texts on both sides from joining into a new word that a later piece
      // could match.
      rest.replace(at, piece.size(), " ");
    }
  }
  // Leftover digits and punctuation count as explained and give an empty result.
  return std::any_of(rest.begin(), rest.end(), is_letter) ? normalised(rest) : std::string();
}

t_shown_text_check::t_shown_text_check(std::vector<t_fixed_text> allowed)
{
  for (int i = 0; i < message_count; ++i)
    if (!message_is_reserved(i))
      pieces_.push_back(normalised(message_texts[i]));
  for (const t_fixed_text& a : allowed)
    pieces_.push_back(normalised(a.text));
  // Sorting follows normalisation because the lengths that matter are those of the normalised
  // pieces.
  std::stable_sort(pieces_.begin(), pieces_.end(),
                   [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
}

void t_shown_text_check::check(const std::string& where, std::string_view text)
{
  ++checked_;
  const std::string rest = unexplained_rest(text, pieces_);
  if (!rest.empty())
    faults_.push_back(where + ": \"" + std::string(text) + "\" (left over: \"" + rest + "\")");
}

void t_shown_text_check::check_menu(wxMenu& menu, const std::string& where)
{
  if (!menu.GetTitle().empty())
    check(where + " title", utf8(menu.GetTitle()));
  for (wxMenuItem* item : menu.GetMenuItems()) {
    if (item->IsSeparator())
      continue;
    // GetItemLabelText leaves out the mnemonic mark and the accelerator, so a shortcut such as
    // Ctrl+S is not reported as leftover letters.
    const std::string label = utf8(item->GetItemLabelText());
    check(where + " item", label);
    if (!item->GetHelp().empty())
      check(where + " item \"" + label + "\" help", utf8(item->GetHelp()));
    if (wxMenu* sub = item->GetSubMenu())
      check_menu(*sub, where + " > " + label);
  }
}

void t_shown_text_check::check_window(wxWindow& window, const std::string& where)
{
  // The name grows with each level, as in "main > wxPanel > wxButton", so a fault shows the way to
  // its control.
  const std::string name = where + " > " + utf8(window.GetClassInfo()->GetClassName());
  if (auto* files = dynamic_cast<wxFileDialog*>(&window)) {
    // Its title is its message, whether or not the toolkit's chooser is up.
    check(name + " title", utf8(files->GetMessage()));
    return;
  }
  if (window.IsTopLevel())
    check(name + " title", utf8(window.GetLabel()));
  if (!window.GetToolTipText().empty())
    check(name + " tooltip", utf8(window.GetToolTipText()));

  if (auto* button = dynamic_cast<wxButton*>(&window)) {
    // A stock button (OK, Cancel) shows the toolkit's own text, in the
    // toolkit's language.
    const bool stock =
        wxIsStockID(button->GetId()) && (button->GetLabel() == wxGetStockLabel(button->GetId()) ||
                                         button->GetLabel() == wxGetStockLabel(button->GetId(), wxSTOCK_NOFLAGS));
    // A stock id alone does not exempt a button: one with a label of its own is checked like the
    // others.
    if (!stock)
      check(name, utf8(button->GetLabel()));
  } else if (dynamic_cast<wxStaticText*>(&window) || dynamic_cast<wxCheckBox*>(&window) ||
             dynamic_cast<wxRadioButton*>(&window) || dynamic_cast<wxToggleButton*>(&window) ||
             dynamic_cast<wxStaticBox*>(&window)) {
    check(name, utf8(window.GetLabel()));
  }
  // Tested before the general item branch, so that the label of the box is checked along with its
  // items.
  if (auto* radio = dynamic_cast<wxRadioBox*>(&window)) {
    check(name, utf8(radio->GetLabel()));
    for (unsigned i = 0; i < radio->GetCount(); ++i)
      check(name + " item", utf8(radio->GetString(i)));
  } else if (auto* items = dynamic_cast<wxItemContainerImmutable*>(&window)) {
    // Choices and lists; the values typed into combo boxes are the user's.
    for (unsigned i = 0; i < items->GetCount(); ++i)
      check(name + " item", utf8(items->GetString(i)));
  }
  if (auto* book = dynamic_cast<wxBookCtrlBase*>(&window))
    for (std::size_t i = 0; i < book->GetPageCount(); ++i)
      check(name + " page", utf8(book->GetPageText(i)));
  // Only the headings and the corner are checked; cell values are not read.
  if (auto* grid = dynamic_cast<wxGrid*>(&window)) {
    for (int c = 0; c < grid->GetNumberCols(); ++c)
      check(name + " column", utf8(grid->GetColLabelValue(c)));
    for (int r = 0; r < grid->GetNumberRows(); ++r)
      check(name + " row", utf8(grid->GetRowLabelValue(r)));
    check(name + " corner", utf8(grid->GetCornerLabelValue()));
  }
  if (auto* list = dynamic_cast<wxListCtrl*>(&window); list != nullptr && list->InReportView())
    for (int c = 0; c < list->GetColumnCount(); ++c) {
      wxListItem column;
      column.SetMask(wxLIST_MASK_TEXT);
      list->GetColumn(c, column);
      check(name + " column", utf8(column.GetText()));
    }
  // A grid's own windows (its cell editors, its label windows) are its.
  if (dynamic_cast<wxGrid*>(&window) != nullptr)
    return;
  // Dialogs and frames owned by this window are also among its children. They are skipped here, so
  // a test has to pass each of them in itself.
  for (wxWindow* child : window.GetChildren())
    if (!child->IsTopLevel())
      check_window(*child, where);
}
