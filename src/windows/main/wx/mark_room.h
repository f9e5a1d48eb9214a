#pragma once
// Room for the marks a script stacks above and below its letters. The
// toolkit sizes a one-line label by its font's line (ascent plus descent),
// but the accents over Vietnamese capitals ("MẢNH CẮT") and some marks of
// other scripts are drawn beyond that line; at the top of a panel or in a
// button without padding they are cut off, and the upper vowel marks that
// end a Hindi word reach past the word's width into a button's edge. These
// measure what the text really inks and make its control that much bigger.

#include <wx/control.h>
#include <wx/font.h>
#include <wx/stattext.h>
#include <wx/string.h>

// How far `text` drawn in `font` inks outside the box the font measures
// for it (its width by the line's ascent plus descent), in pixels on each
// side (0 where it stays inside).
struct t_mark_overhang {
  int above = 0;
  int below = 0;
  int left = 0;
  int right = 0;
};
t_mark_overhang mark_overhang(const wxFont& font, const wxString& text);

// Gives a control showing one line of text (a title, a button) the least
// size its label needs: its own best size plus, across and down, the larger
// overhang on both sides, since the toolkit centres the label in the room
// it gets. A label that stays inside its box leaves the control at its own
// size. `extra_width` is added across on top (padding the caller wants).
// Call it again whenever the label or the font changes.
void make_room_for_marks(wxControl& control, int extra_width = 0);

// A title (static text) draws its line at the top left of its control
// however much room it gets, so its room goes round it instead: the border
// of its item in its sizer becomes the text's largest overhang (0 for a
// text that stays inside its box). Its item must have every side flagged
// (wxALL). Call it again whenever the label or the font changes.
void make_room_for_title_marks(wxStaticText& title);
