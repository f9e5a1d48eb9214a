#pragma once
// Whether the windows show only texts of the message table. A test loads
// the check language, in which every message reads otherwise than its
// English text, opens windows, and hands every text they show (titles,
// labels, items, column titles, tooltips, menu items, message boxes) to a
// t_shown_text_check. A shown text passes when it is made only of messages
// as the table holds them now, the texts the check was given (texts fixed in
// English, with their reason, and the user's data), numbers, blanks and
// punctuation: an English literal leaves letters over, and fails.

#include <wx/menu.h>
#include <wx/window.h>

#include <string>
#include <string_view>
#include <vector>

// Loads over the table a language whose text of every message is its
// English text with each letter moved thirteen places (ROT13): it keeps the
// byte count, so every text fits its buffer, and no English word survives.
void load_check_language();

// A text a window may show as it is, in every language.
struct t_fixed_text {
  std::string text;
  std::string reason;  // why it is not a message: one line
};

class t_shown_text_check {
public:
  // `allowed`: the fixed texts and the user's data the windows may show.
  explicit t_shown_text_check(std::vector<t_fixed_text> allowed = {});

  // Checks one shown text; `where` names the place for the fault.
  void check(const std::string& where, std::string_view text);

  // Every label, title, item, column title and tooltip of the window and of
  // the windows inside it (the values of text fields are the user's data and
  // are left out; the toolkit's own stock buttons are its texts).
  void check_window(wxWindow& window, const std::string& where);
  // Every item of the menu and of its sub-menus.
  void check_menu(wxMenu& menu, const std::string& where);

  // One line per text that is not made of table messages and allowed texts:
  // where, the text, and what was left over.
  const std::vector<std::string>& faults() const { return faults_; }
  // How many texts were checked.
  int checked() const { return checked_; }

private:
  std::vector<std::string> pieces_;  // longest first
  std::vector<std::string> faults_;
  int checked_ = 0;
};

// What is left of `text` (blanks normalised) once every piece is taken out
// where it stands as whole words (longest pieces first); the text passes when
// what is left holds no letter.
std::string unexplained_rest(std::string_view text, const std::vector<std::string>& pieces_longest_first);
