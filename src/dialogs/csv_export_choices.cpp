/*
 * Turns combo box item numbers into separator characters and undoes a double Comma, using only the
 * arguments it is given.
 */
#include "dialogs/csv_export_choices.h"

char list_separator_of_item(int item)
{
  switch (item) {
  case 1: return ',';
  case 2: return ' ';
  case 3: return '\t';
  default: return ';';
  }
}

char decimal_separator_of_item(int item)
{
  return item == comma_item ? ',' : '.';
}

t_separator_items after_list_separator_chosen(int list, int decimal)
{
  // The other box yields: {1, 1} becomes {1, 0}.
  if (list == comma_item && decimal == comma_item)
    decimal = 0;
  return {list, decimal};
}

t_separator_items after_decimal_separator_chosen(int list, int decimal)
{
  if (list == comma_item && decimal == comma_item)
    list = 0;
  return {list, decimal};
}
