#pragma once
// The rules of the CSV export options dialogs that need no window: which
// character each separator item stands for, and the comma rule.
//
// Items of the List separator box: 0 Semicolon, 1 Comma, 2 Space, 3 Tab.
// Items of the Decimal separator box: 0 Dot, 1 Comma.

inline constexpr int list_separator_items = 4;
inline constexpr int decimal_separator_items = 2;
inline constexpr int comma_item = 1;  // in both boxes

// The character of a List separator item: ';', ',', ' ' or tab; ';' when no
// item (or one outside the box) is chosen.
char list_separator_of_item(int item);
// ',' for the Comma item, '.' for anything else.
char decimal_separator_of_item(int item);

// The comma cannot separate the fields and the decimals at once: when the
// user has just put one box on Comma while the other is on Comma too, the
// other box moves to its first item. The selections after the change:
struct t_separator_items {
  int list = 0;
  int decimal = 0;
};
// After the user chose `list` in the List separator box.
t_separator_items after_list_separator_chosen(int list, int decimal);
// After the user chose `decimal` in the Decimal separator box.
t_separator_items after_decimal_separator_chosen(int list, int decimal);
