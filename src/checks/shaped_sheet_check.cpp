#include "checks/shaped_sheet_check.h"

#include <cstddef>
#include <optional>
#include <string>

#include "project/shaped_result.h"

namespace {

// The box of a contour as it lies now (the stored box may predate a move).
std::optional<t_bounds> current_box(const t_shape& shape)
{
  t_shape copy = shape;
  copy.update_bounds();
  const t_bounds* box = copy.bounds();
  if (box == nullptr || box->min_x > box->max_x || box->min_y > box->max_y)
    return std::nullopt;
  return *box;
}

bool boxes_meet(const t_bounds& a, const t_bounds& b, double margin)
{
  return a.min_x <= b.max_x + margin && b.min_x <= a.max_x + margin && a.min_y <= b.max_y + margin &&
         b.min_y <= a.max_y + margin;
}

t_checked_region region_of(const t_shaped_piece& piece)
{
  t_checked_region region;
  region.outer = piece.main_shape;
  for (const t_hole& hole : piece.holes)
    region.holes.push_back(hole.shape);
  return region;
}

// The checker's texts begin "piece N" or "pieces N and M", numbered in the
// list it was given: number them as the sheet does.
std::string renumbered(const std::string& text, const std::vector<int>& original)
{
  std::string out;
  std::size_t at = 0;
  for (const char* word : {"pieces ", "piece "}) {
    const std::string w = word;
    if (text.compare(0, w.size(), w) == 0) {
      out = w;
      at = w.size();
      break;
    }
  }
  if (at == 0)
    return text;
  auto number_at = [&](std::size_t& pos) {
    std::size_t end = pos;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
      ++end;
    if (end == pos)
      return false;
    const std::size_t local = std::stoul(text.substr(pos, end - pos));
    out += local < original.size() ? std::to_string(original[local]) : text.substr(pos, end - pos);
    pos = end;
    return true;
  };
  if (!number_at(at))
    return text;
  const std::string joint = " and ";
  if (text.compare(at, joint.size(), joint) == 0) {
    out += joint;
    at += joint.size();
    if (!number_at(at))
      return text;
  }
  return out + text.substr(at);
}

}  // namespace

std::vector<t_true_shape_violation> check_shaped_piece_on_sheet(const t_shaped_sheet_result& sheet, int index,
                                                                double tolerance)
{
  std::vector<t_true_shape_violation> found;
  if (index < 0 || index >= sheet.num_pieces())
    return found;
  t_checked_region region;
  region.outer = sheet.sheet_shape.main_shape;
  for (const t_hole& hole : sheet.sheet_shape.holes)
    region.holes.push_back(hole.shape);

  // Only the pieces whose boxes meet the piece's can touch it: the check
  // stays cheap on a sheet of many pieces. They keep their order, so the
  // checker numbers them as the sheet does once `original` maps them back.
  const std::optional<t_bounds> box = current_box(sheet.pieces[static_cast<std::size_t>(index)].main_shape);
  std::vector<t_checked_region> pieces;
  std::vector<int> original;
  int checked = -1;
  for (int i = 0; i < sheet.num_pieces(); ++i) {
    const t_shaped_piece& piece = sheet.pieces[static_cast<std::size_t>(i)];
    if (i != index) {
      const std::optional<t_bounds> other = current_box(piece.main_shape);
      if (box && other && !boxes_meet(*box, *other, tolerance))
        continue;
    } else {
      checked = static_cast<int>(pieces.size());
    }
    pieces.push_back(region_of(piece));
    original.push_back(i);
  }

  t_true_shape_check_options options;
  options.tolerance = tolerance;
  for (t_true_shape_violation& v : check_true_shape_sheet(region, pieces, options)) {
    if (v.piece != checked && v.other != checked)
      continue;
    if (v.piece >= 0)
      v.piece = original[static_cast<std::size_t>(v.piece)];
    if (v.other >= 0)
      v.other = original[static_cast<std::size_t>(v.other)];
    v.text = renumbered(v.text, original);
    found.push_back(std::move(v));
  }
  return found;
}
