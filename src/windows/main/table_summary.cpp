/*
 * Renders the parts and stock lists as text, a header followed by one line per entry in list
 * order. Both lists share one line template, and the caller tells it whether the entry is a bar.
 * An empty list gives the header alone.
 */
#include "windows/main/table_summary.h"

#include "foundation/number_text.h"
#include "foundation/wide_string.h"
#include "project/part.h"
#include "project/stock.h"
#include "texts/message_table.h"

namespace {

std::string utf8(const t_wide_string& text)
{
  std::string out;
  wide_to_utf8(text.c_str(), out);
  return out;
}

std::string header_line()
{
  return std::string("# | ") + message_texts[msg_length_482] + " x " + message_texts[msg_width] + " | " +
         message_texts[msg_quantity] + " | " + message_texts[msg_material] + " | " + message_texts[msg_label] + "\n";
}

template <class Entry>
std::string entry_line(std::size_t row, const Entry& e, bool bar)
{
  std::string size = fraction_to_narrow_text(e.length);
  // A sheet of 600 by 400 reads "600 x 400", a bar of the same length just "600".
  if (!bar)
    size += " x " + fraction_to_narrow_text(e.width);
  return std::to_string(row + 1) + " | " + size + " | " + std::to_string(e.quantity) + " | " + utf8(e.material) +
         " | " + utf8(e.label) + "\n";
}

}  // namespace

std::string parts_summary_text(const t_parts_list& parts)
{
  std::string text = header_line();
  for (std::size_t i = 0; i < parts.parts.size(); ++i)
    text += entry_line(i, parts.parts[i], parts.parts[i].is_linear());
  return text;
}

std::string stock_summary_text(const t_stock_list& stock)
{
  std::string text = header_line();
  // Stock entries mark a bar by kind 1, where parts answer through is_linear().
  for (std::size_t i = 0; i < stock.stock.size(); ++i)
    text += entry_line(i, stock.stock[i], stock.stock[i].kind == 1);
  return text;
}
