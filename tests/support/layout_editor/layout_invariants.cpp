/*
 * Judges a sheet by geometry alone, turning pieces, free areas and cuts into plain boxes.
 * layout_invariant_failures drives the work: it checks the shapes, compares coverage on a grid,
 * splits the bounding box along the cuts, and then checks the stored totals and indices, gathering
 * the failures into one text. The clean-up check works on a second editor filled by
 * copy_layout_editor and compared through layouts_identical, so the editor under test is not
 * changed. load_test_layout and layout_text put a layout in and print it.
 */
#include "support/layout_editor/layout_invariants.h"

#include <algorithm>
#include <sstream>

#include "checks/rectangular_checker.h"

namespace {

using i64 = std::int64_t;

// Corners are 64-bit so that adding a thickness or multiplying sides does not overflow int. The
// upper corner is exclusive: neighbours share a coordinate without overlapping.
struct t_box {
  i64 x1, y1, x2, y2;
};

// The strip a cut removes. The stored line is its low side and the thickness grows towards larger
// coordinates: (0,50)-(100,50) with thickness 3 becomes (0,50)-(100,53). Anything not horizontal
// is taken as vertical and its x2 is ignored, so slanted cuts have to be caught separately.
t_box band(const t_layout_cut& c)
{
  if (c.y1 == c.y2)
    return {c.x1, c.y1, c.x2, i64{c.y1} + c.thickness};
  return {c.x1, c.y1, i64{c.x1} + c.thickness, c.y2};
}

template <class R>
t_box box(const R& r)
{
  return {r.x1, r.y1, r.x2, r.y2};
}

// Shared edges count as inside, so a band of no thickness lying on a split line fits both halves.
bool inside(const t_box& a, const t_box& b)
{
  return b.x1 <= a.x1 && a.x2 <= b.x2 && b.y1 <= a.y1 && a.y2 <= b.y2;
}

std::string text(const t_box& b)
{
  std::ostringstream s;
  s << "(" << b.x1 << "," << b.y1 << ")-(" << b.x2 << "," << b.y2 << ")";
  return s.str();
}

// The cuts as a guillotine tree whose leaves hold one item each, checked by
// splitting the box that holds everything, cut by cut.
bool leaf_tree_holds(const t_box& root, const std::vector<t_box>& cut_bands,
                     const std::vector<const t_layout_cut*>& cuts, const std::vector<t_box>& items, std::string& why)
{
  // A rectangle still to be examined, with the indices of the cuts and items that lie in it. The
  // indices refer to the vectors passed in.
  struct t_node {
    t_box b;
    std::vector<std::size_t> cuts, items;
  };
  std::vector<t_node> stack(1);
  stack[0].b = root;
  for (std::size_t i = 0; i < cuts.size(); ++i)
    stack[0].cuts.push_back(i);
  for (std::size_t i = 0; i < items.size(); ++i)
    stack[0].items.push_back(i);
  while (!stack.empty()) {
    // Taken off the stack by value, because pushing the halves later may move the stack's storage
    // while b is still in use.
    t_node node = std::move(stack.back());
    stack.pop_back();
    const t_box& b = node.b;
    if (node.cuts.empty()) {
      // A cut along the rim of its rectangle leaves a half of no size. That is accepted as long as
      // no item was sorted into it.
      const bool empty = b.x2 <= b.x1 || b.y2 <= b.y1;
      if (empty && !node.items.empty()) {
        why = "an item lies in an empty rectangle " + text(b);
        return false;
      }
      if (!empty) {
        if (node.items.size() != 1) {
          why = "the rectangle " + text(b) + " left by the cuts holds " + std::to_string(node.items.size()) + " items";
          return false;
        }
        const t_box& item = items[node.items[0]];
        // The fit must be exact; a gap of one unit fails.
        if (item.x1 != b.x1 || item.y1 != b.y1 || item.x2 != b.x2 || item.y2 != b.y2) {
          why = "the item " + text(item) + " does not fill its rectangle " + text(b);
          return false;
        }
      }
      continue;
    }
    // The size of the list stands for "none found", and the search ends at the first cut that
    // fits.
    std::size_t pick = node.cuts.size();
    for (std::size_t k = 0; k < node.cuts.size() && pick == node.cuts.size(); ++k) {
      const t_layout_cut& c = *cuts[node.cuts[k]];
      const t_box& d = cut_bands[node.cuts[k]];
      // A guillotine cut must reach from one side to the other exactly, and its whole band must
      // stay within the rectangle. A cut that stops short may still qualify later, once another
      // split has narrowed the rectangle to its length.
      const bool spans = c.y1 == c.y2 ? (c.x1 == b.x1 && c.x2 == b.x2 && d.y1 >= b.y1 && d.y2 <= b.y2)
                                      : (c.y1 == b.y1 && c.y2 == b.y2 && d.x1 >= b.x1 && d.x2 <= b.x2);
      if (spans)
        pick = k;
    }
    if (pick == node.cuts.size()) {
      why = "no cut runs across the rectangle " + text(b);
      return false;
    }
    const t_layout_cut& c = *cuts[node.cuts[pick]];
    const t_box& d = cut_bands[node.cuts[pick]];
    // Both halves start as the full rectangle and are trimmed to the near and far side of the
    // band, so the band belongs to neither. With y from 0 to 100 and a band from 50 to 53, low
    // ends at 50 and high begins at 53.
    t_node low{b, {}, {}}, high{b, {}, {}};
    if (c.y1 == c.y2) {
      low.b.y2 = d.y1;
      high.b.y1 = d.y2;
    } else {
      low.b.x2 = d.x1;
      high.b.x1 = d.x2;
    }
    // Each remaining cut must fall wholly into one half. Low is tried first, which decides where a
    // band that fits both goes.
    for (std::size_t k = 0; k < node.cuts.size(); ++k) {
      if (k == pick)
        continue;
      const t_box& other = cut_bands[node.cuts[k]];
      if (inside(other, low.b))
        low.cuts.push_back(node.cuts[k]);
      else if (inside(other, high.b))
        high.cuts.push_back(node.cuts[k]);
      else {
        why = "a cut band " + text(other) + " crosses the cut band " + text(d);
        return false;
      }
    }
    // Items follow the same rule, so one that reaches into the band is reported here.
    for (std::size_t item : node.items) {
      if (inside(items[item], low.b))
        low.items.push_back(item);
      else if (inside(items[item], high.b))
        high.items.push_back(item);
      else {
        why = "the item " + text(items[item]) + " crosses the cut band " + text(d);
        return false;
      }
    }
    // The chosen cut is in neither half, so every split uses up one cut and the loop must end. The
    // high half is examined first, which affects only which failure is named.
    stack.push_back(std::move(low));
    stack.push_back(std::move(high));
  }
  return true;
}

}  // namespace

namespace {

// Cut bands count as covered area just like pieces and free areas, otherwise every kerf would show
// up as lost.
std::vector<t_box> covered_boxes(const t_layout_sheet& sheet)
{
  std::vector<t_box> boxes;
  for (const auto& p : sheet.pieces)
    boxes.push_back(box(p));
  for (const auto& w : sheet.wastes)
    boxes.push_back(box(w));
  for (const auto& c : sheet.cuts)
    boxes.push_back(band(c));
  return boxes;
}

}  // namespace

t_coverage_difference compare_coverage(const t_layout_sheet& sheet, const t_layout_sheet* reference)
{
  // Negative sizes become 0, because clamp needs its lower limit not to exceed the upper one.
  const i64 L = std::max(sheet.length, 0), W = std::max(sheet.width, 0);
  const std::vector<t_box> now = covered_boxes(sheet);
  std::vector<t_box> then;
  if (reference != nullptr)
    then = covered_boxes(*reference);
  else
    then.push_back({0, 0, L, W});
  std::vector<i64> xs{0, L}, ys{0, W};
  const std::vector<t_box>* lists[] = {&now, &then};
  for (const std::vector<t_box>* list : lists)
    for (const auto& b : *list) {
      // Edges beyond the sheet are pulled onto its border, so area off the sheet is not counted
      // here; rect_ok reports such rectangles.
      xs.push_back(std::clamp<i64>(b.x1, 0, L));
      xs.push_back(std::clamp<i64>(b.x2, 0, L));
      ys.push_back(std::clamp<i64>(b.y1, 0, W));
      ys.push_back(std::clamp<i64>(b.y2, 0, W));
    }
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  // Cells lie between neighbouring grid lines. A sheet of no length has a single line in xs, hence
  // no columns and no differences.
  const std::size_t nx = xs.size() - 1, ny = ys.size() - 1;
  auto paint = [&](const std::vector<t_box>& boxes, std::vector<int>& cells) {
    cells.assign(nx * ny, 0);
    for (const auto& b : boxes) {
      const auto x1 = std::lower_bound(xs.begin(), xs.end(), std::clamp<i64>(b.x1, 0, L)) - xs.begin();
      const auto x2 = std::lower_bound(xs.begin(), xs.end(), std::clamp<i64>(b.x2, 0, L)) - xs.begin();
      const auto y1 = std::lower_bound(ys.begin(), ys.end(), std::clamp<i64>(b.y1, 0, W)) - ys.begin();
      const auto y2 = std::lower_bound(ys.begin(), ys.end(), std::clamp<i64>(b.y2, 0, W)) - ys.begin();
      for (auto y = y1; y < y2; ++y)
        for (auto x = x1; x < x2; ++x)
          ++cells[static_cast<std::size_t>(y) * nx + static_cast<std::size_t>(x)];
    }
  };
  std::vector<int> a, b;
  paint(now, a);
  paint(then, b);
  t_coverage_difference d;
  for (std::size_t y = 0; y < ny; ++y)
    for (std::size_t x = 0; x < nx; ++x) {
      // Cells differ in size, so each is weighted by its real area.
      const i64 area = (xs[x + 1] - xs[x]) * (ys[y + 1] - ys[y]);
      const int n = a[y * nx + x], wanted = b[y * nx + x];
      // Overlap is tested first and whatever the reference holds, so a cell goes into one total at
      // most. Three layers add its area once, just as two do.
      if (n > 1)
        d.twice += area;
      else if (n == 0 && wanted > 0)
        d.lost += area;
      else if (n == 1 && wanted == 0)
        d.appeared += area;
    }
  return d;
}

std::string layout_invariant_failures(const t_layout_editor& editor, const t_invariant_options& options)
{
  const t_layout_sheet* sheet = editor.layout();
  if (sheet == nullptr)
    return "no sheet\n";
  std::ostringstream out;
  const i64 L = sheet->length, W = sheet->width;

  // 1. Rectangles and cuts well formed.
  auto rect_ok = [&](const char* what, int i, const t_box& b) {
    // Written as a negated list of what must hold. Touching the sheet's far edges is allowed.
    if (!(b.x1 < b.x2 && b.y1 < b.y2 && b.x1 >= 0 && b.y1 >= 0 && b.x2 <= L && b.y2 <= W))
      out << what << " " << i << " " << text(b) << " is empty, reversed or off the sheet\n";
  };
  for (int i = 0; i < sheet->piece_count(); ++i)
    rect_ok("piece", i, box(sheet->pieces[static_cast<std::size_t>(i)]));
  for (int i = 0; i < sheet->waste_count(); ++i)
    rect_ok("free area", i, box(sheet->wastes[static_cast<std::size_t>(i)]));
  for (int i = 0; i < sheet->cut_count(); ++i) {
    const t_layout_cut& c = sheet->cuts[static_cast<std::size_t>(i)];
    const t_box d = band(c);
    // The ends must be in rising order, and a vertical cut needs equal x values. A thickness of 0
    // is accepted.
    const bool shaped = c.y1 == c.y2 ? c.x1 < c.x2 : (c.x1 == c.x2 && c.y1 < c.y2);
    if (!shaped || c.thickness < 0 || d.x1 < 0 || d.y1 < 0 || d.x2 > L || d.y2 > W)
      out << "cut " << i << " " << text(d) << " is not an axis-parallel band on the sheet\n";
  }

  // 2, 3. Coverage.
  const t_coverage_difference d = compare_coverage(*sheet, options.reference);
  if (!d.none())
    out << "coverage: " << d.twice << " covered twice, " << d.lost << " lost, " << d.appeared << " appeared\n";

  // 4. Guillotine tree with one item per leaf, and the project's checker.
  std::vector<t_box> items, bands;
  // cuts and bands are filled in step, so one index means the same cut in both. The pointers refer
  // to the sheet's own array, which must stay unchanged while they are in use.
  std::vector<const t_layout_cut*> cuts;
  for (const auto& p : sheet->pieces)
    items.push_back(box(p));
  for (const auto& w : sheet->wastes)
    items.push_back(box(w));
  for (const auto& c : sheet->cuts) {
    cuts.push_back(&c);
    bands.push_back(band(c));
  }
  if (!items.empty() || !bands.empty()) {
    // The tree starts from the box around all items and bands, not from the sheet, so a bare
    // margin does not fail it. Whether that margin may be bare is settled by the coverage check.
    t_box root = !items.empty() ? items[0] : bands[0];
    for (const auto& b : items)
      root = {std::min(root.x1, b.x1), std::min(root.y1, b.y1), std::max(root.x2, b.x2), std::max(root.y2, b.y2)};
    for (const auto& b : bands)
      root = {std::min(root.x1, b.x1), std::min(root.y1, b.y1), std::max(root.x2, b.x2), std::max(root.y2, b.y2)};
    std::string why;
    if (!leaf_tree_holds(root, bands, cuts, items, why))
      out << "guillotine: " << why << "\n";
  }
  if (options.rectangular_checker) {
    t_rect_check_job job;
    for (const auto& p : sheet->pieces) {
      t_rect_part part;
      // Undoes the rotation, since the checker wants the part as ordered: a piece lying 300 by 200
      // and marked rotated becomes a part of 200 by 300.
      part.length = p.rotated != 0 ? p.width : p.length;
      part.width = p.rotated != 0 ? p.length : p.width;
      part.allow_rotation = 1;
      // Taken before the push, so it equals the part's position and also the piece's position on
      // the sheet.
      part.index = static_cast<int>(job.parts.size());
      job.parts.push_back(part);
    }
    t_rect_stock stock = editor.sheet_record();
    // The job has one stock entry, at position 0.
    stock.index = 0;
    job.stock.push_back(stock);
    job.cutter_thickness = editor.get_cut_thickness();
    const auto violations = check_rect_layout(job, {*sheet}, sheet->piece_count());
    if (!violations.empty())
      out << "checker: " << describe_violations(violations);
  }

  // 5. Nothing left for the clean-up pass.
  if (options.no_loose_cuts) {
    // The clean-up changes the layout it runs on, so it is given a copy. The comparison takes in
    // totals and every array, so a changed free area shows as well as a removed cut.
    t_layout_editor copy;
    copy_layout_editor(editor, copy);
    copy.remove_free_cuts();
    if (!layouts_identical(*copy.layout(), *sheet))
      out << "the clean-up pass still finds cuts to remove\n";
  }

  // 6. Totals and indices.
  i64 used = 0, largest = 0;
  for (int i = 0; i < sheet->piece_count(); ++i) {
    const auto& p = sheet->pieces[static_cast<std::size_t>(i)];
    // Widened before multiplying; in int, a piece of 50000 by 50000 would already overflow.
    used += i64{p.length} * p.width;
    // Pieces must be numbered by their place in the array, without gaps or repeats.
    if (p.part_index != i)
      out << "piece " << i << " holds index " << p.part_index << "\n";
    if (p.length != p.x2 - p.x1 || p.width != p.y2 - p.y1)
      out << "piece " << i << " size does not match its corners\n";
  }
  for (const auto& w : sheet->wastes) {
    largest = std::max(largest, i64{w.length} * w.width);
    if (w.length != w.x2 - w.x1 || w.width != w.y2 - w.y1)
      out << "free area " << text(box(w)) << " size does not match its corners\n";
  }
  double reported = 0;
  editor.get_used_area(reported);
  // Compared without a tolerance: the pieces' area is a whole number, and a double holds those
  // exactly up to 2 to the power 53.
  if (reported != static_cast<double>(used))
    out << "used area " << reported << ", pieces cover " << used << "\n";
  // Without free areas the largest stays 0, and the sheet must say 0 too.
  if (sheet->area_max1 != static_cast<double>(largest))
    out << "largest free area " << sheet->area_max1 << ", the largest is " << largest << "\n";
  return out.str();
}

bool layouts_identical(const t_layout_sheet& a, const t_layout_sheet& b)
{
  // The array sizes are compared before the loops, which index b by the length of a. Totals are
  // compared exactly, and order matters: the same pieces in another order are not identical.
  if (a.length != b.length || a.width != b.width || a.covered_area != b.covered_area ||
      a.covered_percent != b.covered_percent || a.area_max1 != b.area_max1 || a.area_max2 != b.area_max2 ||
      a.area_max3 != b.area_max3 || a.stock_index != b.stock_index || a.pieces.size() != b.pieces.size() ||
      a.cuts.size() != b.cuts.size() || a.wastes.size() != b.wastes.size())
    return false;
  for (std::size_t i = 0; i < a.pieces.size(); ++i) {
    const auto &p = a.pieces[i], &q = b.pieces[i];
    if (p.x1 != q.x1 || p.y1 != q.y1 || p.x2 != q.x2 || p.y2 != q.y2 || p.length != q.length || p.width != q.width ||
        p.rotated != q.rotated || p.part_index != q.part_index || p.id != q.id)
      return false;
  }
  for (std::size_t i = 0; i < a.cuts.size(); ++i) {
    const auto &p = a.cuts[i], &q = b.cuts[i];
    if (p.x1 != q.x1 || p.y1 != q.y1 || p.x2 != q.x2 || p.y2 != q.y2 || p.thickness != q.thickness ||
        p.level != q.level || p.spare != q.spare || p.attribute != q.attribute)
      return false;
  }
  for (std::size_t i = 0; i < a.wastes.size(); ++i) {
    const auto &p = a.wastes[i], &q = b.wastes[i];
    // link is compared element by element over its full length.
    if (p.x1 != q.x1 || p.y1 != q.y1 || p.x2 != q.x2 || p.y2 != q.y2 || p.length != q.length || p.width != q.width ||
        p.level != q.level || p.flag != q.flag || p.last != q.last ||
        !std::equal(std::begin(p.link), std::end(p.link), std::begin(q.link)))
      return false;
  }
  return true;
}

void copy_layout_editor(const t_layout_editor& from, t_layout_editor& to)
{
  int mode = 0, length = 0, width = 0, top = 0, left = 0, bottom = 0, right = 0;
  from.get_edit_mode(mode);
  // The trims are plain ints, so their order must be the same here and in set_sheet; a swap would
  // compile unnoticed.
  from.get_sheet(length, width, top, left, bottom, right);
  to.set_edit_mode(mode);
  to.set_sheet(length, width, top, left, bottom, right);
  to.set_cut_thickness(from.get_cut_thickness());
  to.set_minimal_break_width(from.get_minimal_break_width());
  to.set_minimal_break_length(from.get_minimal_break_length());
  to.set_cut_all_strips_first(from.get_cut_all_strips_first());
  to.set_first_cut_direction(from.get_first_cut_direction());
  to.set_size_tolerance(from.get_size_tolerance());
  to.set_maximal_cut_length(from.get_maximal_cut_length());
  to.set_minimal_useful_size(from.get_minimal_useful_size());
  to.set_number_of_stages(from.get_number_of_stages());
  to.set_same_size_in_strip(from.get_same_size_in_strip());
  to.set_single_piece_strips(from.get_single_piece_strips());
  // An editor without a sheet still passes on its settings; the arrays of the target are then not
  // touched.
  const t_layout_sheet* sheet = from.layout();
  if (sheet == nullptr)
    return;
  // Each count is set before its elements are written by index.
  to.set_piece_count(sheet->piece_count());
  for (int i = 0; i < sheet->piece_count(); ++i) {
    const auto& p = sheet->pieces[static_cast<std::size_t>(i)];
    // Corners, rotation and id are handed over; length, width and part_index are not, so they are
    // left to the receiving editor.
    to.set_piece(i, p.x1, p.y1, p.x2, p.y2, p.rotated, p.id);
  }
  to.set_waste_count(sheet->waste_count());
  for (int i = 0; i < sheet->waste_count(); ++i) {
    const auto& w = sheet->wastes[static_cast<std::size_t>(i)];
    to.set_waste(i, w.x1, w.y1, w.x2, w.y2);
  }
  to.set_cut_count(sheet->cut_count());
  for (int i = 0; i < sheet->cut_count(); ++i) {
    const auto& c = sheet->cuts[static_cast<std::size_t>(i)];
    to.set_cut(i, c.x1, c.y1, c.x2, c.y2, c.thickness);
  }
}

void load_test_layout(t_layout_editor& editor, int length, int width, const std::vector<t_test_rect>& pieces,
                      const std::vector<t_test_rect>& wastes, const std::vector<t_test_cut>& cuts)
{
  // The present trims are read so that set_sheet can be given them again; just the sheet's size is
  // replaced.
  int mode = 0, l = 0, w = 0, top = 0, left = 0, bottom = 0, right = 0;
  editor.get_edit_mode(mode);
  editor.get_sheet(l, w, top, left, bottom, right);
  editor.set_sheet(length, width, top, left, bottom, right);
  editor.set_piece_count(static_cast<int>(pieces.size()));
  // Pieces go in unrotated, with ids counted from 100, so the third piece has index 2 and id 102.
  for (std::size_t i = 0; i < pieces.size(); ++i)
    editor.set_piece(static_cast<int>(i), pieces[i].x1, pieces[i].y1, pieces[i].x2, pieces[i].y2, 0,
                     static_cast<std::int64_t>(100 + i));
  editor.set_waste_count(static_cast<int>(wastes.size()));
  for (std::size_t i = 0; i < wastes.size(); ++i)
    editor.set_waste(static_cast<int>(i), wastes[i].x1, wastes[i].y1, wastes[i].x2, wastes[i].y2);
  editor.set_cut_count(static_cast<int>(cuts.size()));
  for (std::size_t i = 0; i < cuts.size(); ++i)
    editor.set_cut(static_cast<int>(i), cuts[i].x1, cuts[i].y1, cuts[i].x2, cuts[i].y2, cuts[i].thickness);
}

std::string layout_text(const t_layout_sheet& sheet)
{
  std::ostringstream s;
  s << "sheet " << sheet.length << "x" << sheet.width << "\n";
  // The flag is widened to int so that it prints as a number even if it is stored in a
  // character-sized type.
  for (const auto& p : sheet.pieces)
    s << "  piece " << text(box(p)) << " rotated " << int{p.rotated} << " id " << p.id << "\n";
  for (const auto& w : sheet.wastes)
    s << "  free " << text(box(w)) << "\n";
  // Cuts are printed by their stored line, not as a band, so the thickness is given beside it.
  for (const auto& c : sheet.cuts)
    s << "  cut (" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ") thickness " << c.thickness << "\n";
  return s.str();
}
