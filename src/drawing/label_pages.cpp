/*
 * Works out which labels a parts list needs and where they go on the pages. Parts become label
 * parts, their quantities are summed to a label count, and that count with the layout gives the
 * pages and the range of labels on each. locate_label turns a number in the sequence into a part
 * and piece, and step_to_next_label moves on from there. label_cells and label_origin place the
 * text in device pixels.
 */
#include "drawing/label_pages.h"

#include <algorithm>
#include <cmath>

#include "foundation/number_text.h"
#include "project/part.h"

std::vector<t_label_part> label_parts(const t_parts_list& parts)
{
  std::vector<t_label_part> out;
  for (const t_part& p : parts.parts) {
    if (p.quantity <= 0)
      continue;
    t_label_part& l = out.emplace_back();
    l.quantity = p.quantity;
    l.size = fraction_to_narrow_text(p.length) + " x " + fraction_to_narrow_text(p.width);
    l.label = p.label.to_multibyte();
    l.customer = p.customer.to_multibyte();
    l.material = p.material.to_multibyte();
  }
  return out;
}

std::int64_t count_labels(const std::vector<t_label_part>& parts)
{
  std::int64_t n = 0;
  // Negative quantities count as 0, as in locate_label, so that the total and the sequence agree.
  for (const t_label_part& p : parts)
    n += std::max<std::int64_t>(p.quantity, 0);
  return n;
}

namespace {

bool usable_margin(double m)
{
  // Rejects NaN and infinity as well as negative margins.
  return std::isfinite(m) && m >= 0;
}

}  // namespace

t_label_margin_fault label_margin_fault(double top, double bottom, double left, double right, double label_margin)
{
  // Faults are tested in a fixed order and only the first is reported. Margins of 60 and 40
  // already fail, as they leave no room for a cell.
  if (!usable_margin(top) || !usable_margin(bottom) || top + bottom >= 100)
    return t_label_margin_fault::top_and_bottom;
  if (!usable_margin(left) || !usable_margin(right) || left + right >= 100)
    return t_label_margin_fault::left_and_right;
  if (!usable_margin(label_margin) || label_margin >= 100)
    return t_label_margin_fault::label_margin;
  return t_label_margin_fault::none;
}

bool label_layout_usable(const t_label_layout& layout)
{
  return layout.num_rows >= 1 && layout.num_cols >= 1 &&
         label_margin_fault(layout.paper_top_margin_percent, layout.paper_bottom_margin_percent,
                            layout.paper_left_margin_percent, layout.paper_right_margin_percent,
                            layout.label_margin_percent) == t_label_margin_fault::none;
}

std::int64_t labels_per_page(const t_label_layout& layout)
{
  // The first factor is widened before multiplying, so the product is formed in 64 bits.
  return std::int64_t{std::max(layout.num_rows, 1)} * std::max(layout.num_cols, 1);
}

std::int64_t count_label_pages(std::int64_t labels, const t_label_layout& layout)
{
  if (labels <= 0 || !label_layout_usable(layout))
    return 0;
  const std::int64_t per_page = labels_per_page(layout);
  // Rounds up without first adding to the count, which could overflow: 25 labels at 12 per page
  // give 2 full pages and 1 more.
  return labels / per_page + (labels % per_page != 0 ? 1 : 0);
}

t_page_labels labels_on_page(std::int64_t labels, const t_label_layout& layout, std::int64_t page)
{
  if (page < 1 || page > count_label_pages(labels, layout))
    return {};
  const std::int64_t per_page = labels_per_page(layout);
  const std::int64_t first = (page - 1) * per_page;
  // The last page takes what is left. Of 25 labels at 12 per page, page 3 starts at label 24 and
  // holds 1.
  return {first, std::min(per_page, labels - first)};
}

t_label_position locate_label(const std::vector<t_label_part>& parts, std::int64_t index)
{
  t_label_position position;
  // Walks the parts, taking each quantity off the index. With quantities 3 and 2, index 4 becomes
  // 1 in the second part, so the result is part 1, piece 1. A negative index gives the first piece
  // of the first part.
  for (; position.part < parts.size(); ++position.part) {
    const std::int64_t q = std::max<std::int64_t>(parts[position.part].quantity, 0);
    if (index < q) {
      position.piece = std::max<std::int64_t>(index, 0);
      return position;
    }
    index -= q;
  }
  return position;
}

// Reaches the same place as locate_label for the next index, without walking from the start. Past
// the end it changes nothing.
void step_to_next_label(const std::vector<t_label_part>& parts, t_label_position& position)
{
  if (position.part >= parts.size())
    return;
  if (++position.piece < parts[position.part].quantity)
    return;
  position.piece = 0;
  ++position.part;
  // Parts without pieces are passed over, otherwise the position would rest on a label that does
  // not exist.
  while (position.part < parts.size() && parts[position.part].quantity <= 0)
    ++position.part;
}

t_label_cells label_cells(const t_label_layout& layout, int page_width, int page_height)
{
  const double w = std::max(page_width, 0);
  const double h = std::max(page_height, 0);
  // Each margin is a share of a page side below 100 percent for a usable
  // layout; the clamp keeps an unusable one within the page, so nothing
  // below overflows or divides by zero.
  const auto share = [](double percent, double side) {
    const double p = std::isfinite(percent) ? std::clamp(percent, 0.0, 100.0) : 0.0;
    return static_cast<int>(p * side / 100);
  };
  t_label_cells cells;
  cells.top = share(layout.paper_top_margin_percent, h);
  const int bottom = share(layout.paper_bottom_margin_percent, h);
  cells.left = share(layout.paper_left_margin_percent, w);
  const int right = share(layout.paper_right_margin_percent, w);
  cells.inset = share(layout.label_margin_percent, w);
  cells.columns = std::max(layout.num_cols, 1);
  // The division drops leftover pixels, so the columns never run past the right margin. A page
  // 2000 wide with margins of 100 on both sides and 3 columns has cells 600 wide.
  cells.cell_width = std::max(static_cast<int>(w) - cells.left - right, 0) / cells.columns;
  cells.cell_height = std::max(static_cast<int>(h) - cells.top - bottom, 0) / std::max(layout.num_rows, 1);
  return cells;
}

t_label_origin label_origin(const t_label_cells& cells, std::int64_t i)
{
  // Here i counts from 0 within the page, not within the job. With 3 columns, i = 4 is column 1 of
  // row 1; with left 100, cells 600 wide and an inset of 20, its x is 720.
  const std::int64_t column = i % cells.columns;
  const std::int64_t row = i / cells.columns;
  return {static_cast<int>(cells.left + column * cells.cell_width + cells.inset),
          static_cast<int>(cells.top + row * cells.cell_height + cells.inset)};
}

std::vector<std::string> label_lines(const t_label_part& part, const t_label_layout& layout, const std::string& date)
{
  // The size line is added even when empty; the other lines are dropped when empty, leaving no
  // blank line between them.
  std::vector<std::string> lines{part.size};
  const auto add = [&lines](bool shown, const std::string& text) {
    if (shown && !text.empty())
      lines.push_back(text);
  };
  add(layout.show_label != 0, part.label);
  add(layout.show_customer != 0, part.customer);
  add(layout.show_date != 0, date);
  add(layout.show_material != 0, part.material);
  add(layout.show_custom_text1 != 0, layout.text1);
  return lines;
}
