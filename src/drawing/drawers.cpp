/*
 * Fills a layered drawing with the geometry of a result sheet, a bar layout, a shape with holes or
 * an editor document. Each builder creates its layers first, since an add to a layer that does not
 * exist is dropped, then adds the shapes and ends with update_bounds, whose width it returns. The
 * three result builders clear the drawing before they start. The builders for shapes and documents
 * do not, yet they draw into layer 0, so on a drawing that already has layers their shapes land in
 * its first one.
 */
#include "drawing/drawers.h"

#include <algorithm>
#include <map>
#include <string>

#include "project/bar_result.h"
#include "project/shaped_result.h"
#include "project/sheet_result.h"

// The polygon must arrive with its own bounds up to date, because the drawing's update_bounds
// reads those and not the vertices.
void add_shape(t_layered_drawing& drawing, int layer, const t_shape& shape, int outline_colour, int fill_colour,
               int fill_style)
{
  // A shape holding both prefers its polygon, as every shape operation does.
  if (shape.polygon)
    drawing.add_polygon(layer, *shape.polygon, outline_colour, fill_colour, fill_style);
  else if (shape.circle)
    drawing.add_circle(layer, outline_colour, fill_colour, fill_style, shape.circle->center.x, shape.circle->center.y,
                       shape.circle->radius);
}

namespace {

// Turns two opposite corners into an origin and a size: corners (100, 50) and (700, 450) give x
// 100, y 50, width 600 and height 400.
void add_corner_rectangle(t_layered_drawing& drawing, const t_fraction_point& top, const t_fraction_point& bottom,
                          int fill_colour, int fill_style)
{
  const double x = top.x.to_double(), y = top.y.to_double();
  drawing.add_rectangle(0, colour_black, fill_colour, fill_style, x, y, bottom.x.to_double() - x,
                        bottom.y.to_double() - y);
}

}

double build_drawing(const t_sheet_result& sheet, t_layered_drawing& drawing, const t_display_options_2d& options)
{
  const bool colour_mode = options.show_color_pieces_2d != 0;
  drawing.clear();
  drawing.add_layer("draw");
  drawing.add_rectangle(0, colour_black, colour_white, fill_none, 0, 0, sheet.board.length.to_double(),
                        sheet.board.width.to_double());
  // Only the pieces, wastes and board count towards the returned width; update_bounds does not
  // look at lines.
  for (const t_cut& c : sheet.cuts)
    drawing.add_line(0, colour_green, c.top_x.to_double(), c.top_y.to_double(), c.bottom_x.to_double(),
                     c.bottom_y.to_double());
  for (const t_placed_piece& p : sheet.pieces)
    add_corner_rectangle(drawing, p.top_corner, p.bottom_corner, colour_mode ? p.color : colour_white, fill_solid);
  for (const t_waste& w : sheet.wastes) {
    if (colour_mode)
      add_corner_rectangle(drawing, w.top_corner, w.bottom_corner, colour_light_grey, fill_solid);
    else
      add_corner_rectangle(drawing, w.top_corner, w.bottom_corner, colour_black, fill_hatch);
  }
  return drawing.update_bounds();
}

double build_drawing(const t_shaped_sheet_result& sheet, t_layered_drawing& drawing,
                     const t_display_options_2d& options)
{
  const bool colour_mode = options.show_color_pieces_2d != 0;
  drawing.clear();
  // Must be the first layer added: the outline below and everything drawn without colour mode
  // address it as 0.
  drawing.add_layer("sheet");
  // Part index -> its piece layer (its hole layer follows it). Only the
  // indices present get layers: a large index must not make thousands of
  // empty ones.
  std::map<int, int> piece_layer;
  // Stays 0 without colour mode, which sends the sheet's holes into the only layer there is.
  int sheet_holes_layer = 0;
  if (colour_mode) {
    // A repeated index leaves the map unchanged, so all pieces of one part share a pair of layers.
    // The 0 is a placeholder until the loop below assigns the real layer.
    for (const t_shaped_piece& p : sheet.pieces)
      piece_layer.emplace(p.index, 0);
    // The map iterates in ascending index order. With parts 2 and 5 on the sheet, "p#2" is layer
    // 1, "h#2" layer 2, "p#5" layer 3, "h#5" layer 4 and "sheet_holes" layer 5.
    for (auto& [index, layer] : piece_layer) {
      layer = drawing.layer_count();
      drawing.add_layer(("p#" + std::to_string(index)).c_str());
      drawing.add_layer(("h#" + std::to_string(index)).c_str());
    }
    sheet_holes_layer = drawing.layer_count();
    drawing.add_layer("sheet_holes");
  }
  add_shape(drawing, 0, sheet.sheet_shape.main_shape, colour_black, colour_white, fill_none);
  for (const t_shaped_piece& p : sheet.pieces) {
    if (colour_mode) {
      // The index is always found here, as the map was filled from the same pieces. The hole layer
      // is reached as layer + 1, which relies on the two being added back to back above.
      const int layer = piece_layer[p.index];
      add_shape(drawing, layer, p.main_shape, colour_black, p.color, fill_solid);
      for (const t_hole& h : p.holes)
        add_shape(drawing, layer + 1, h.shape, colour_blue, colour_white, fill_solid);
    } else {
      add_shape(drawing, 0, p.main_shape, colour_black, colour_white, fill_none);
      for (const t_hole& h : p.holes)
        add_shape(drawing, 0, h.shape, colour_blue, colour_white, fill_none);
    }
  }
  // These are filled white in both modes, unlike the holes of pieces, which are filled only in
  // colour mode.
  for (const t_hole& h : sheet.sheet_shape.holes)
    add_shape(drawing, sheet_holes_layer, h.shape, colour_red, colour_white, fill_solid);
  return drawing.update_bounds();
}

t_bar_strips bar_strips(const t_bar_result& bar)
{
  t_bar_strips strips;
  const double length = std::max(bar.length.to_double(), 0.0);
  const double width = bar.width.to_double();
  // A quantity of 0 or less still draws one strip, and 25 bars draw 10.
  strips.count = std::clamp(bar.quantity, 1, max_drawn_bars);
  // A bar 6000 long without a width gets strips 150 high, a gap of 500 and so a step of 650. With
  // neither length nor width the height is 1, so a strip never has zero height.
  strips.strip_height = width > 1e-6 ? width : (length > 0 ? length / 40 : 1);
  // About three text lines at the zoom that fits the bar's length.
  strips.gap = std::max(strips.strip_height, length / 12);
  return strips;
}

double build_drawing(const t_bar_result& bar, t_layered_drawing& drawing, const t_display_options_2d& options)
{
  const bool colour_mode = options.show_color_pieces_2d != 0;
  drawing.clear();
  drawing.add_layer("draw");
  const t_bar_strips strips = bar_strips(bar);
  // The frame exists for the bounds, which count every rectangle whether or not it is visible. For
  // one strip 150 high with a gap of 500 it runs from y -250 to 650: half a gap before the strip
  // and a whole one after it.
  const double length = bar.length.to_double(), b = strips.strip_height;
  // Room for the header under the first strip and the texts over the last.
  drawing.add_rectangle(0, colour_white, colour_white, fill_none, 0, -strips.gap / 2, length,
                        strips.count * strips.step() + strips.gap / 2);
  // Takes the furthest end of all pieces, so the result does not depend on their order in the
  // list.
  double last_end = 0;
  for (const t_bar_piece& piece : bar.pieces)
    last_end = std::max(last_end, piece.start_x.to_double() + piece.length.to_double());
  // The tolerance keeps rounding in the conversion to double from showing up as a sliver of
  // remainder.
  const bool remainder = length - last_end > 1e-6;
  // The remainder is an offcut only when waste is set and garbage_waste is not; in every other
  // case it is drawn as scrap.
  const bool offcut = bar.waste.is_greater_than_double(1e-6) && !bar.garbage_waste.is_greater_than_double(1e-6);
  for (int k = 0; k < strips.count; ++k) {
    const double y0 = k * strips.step();
    drawing.add_rectangle(0, colour_black, colour_white, fill_none, 0, y0, length, b);
    for (const t_bar_piece& piece : bar.pieces) {
      const int fill = colour_mode ? piece.color : colour_white;
      // The outline's y values are relative to the strip, so y0 is added to each vertex below; x
      // is already measured along the bar.
      const t_bar_piece_outline outline = bar_piece_outline(piece, b);
      if (outline.square) {
        drawing.add_rectangle(0, colour_black, fill, fill_solid, piece.start_x.to_double(), y0,
                              piece.length.to_double(), b);
        continue;
      }
      t_polygon polygon;
      polygon.allocate(4);
      for (int v = 0; v < 4; ++v) {
        polygon.vertices[v].x = outline.x[v];
        polygon.vertices[v].y = outline.y[v] + y0;
      }
      // Needed before the polygon is added: the drawing stores a copy, and its bounds are later
      // taken from the box computed here.
      polygon.update_bounds();
      drawing.add_polygon(0, polygon, colour_black, fill, fill_solid);
    }
    if (!remainder)
      continue;
    if (offcut)
      drawing.add_rectangle(0, colour_blue, colour_mode ? colour_light_blue : colour_blue,
                            colour_mode ? fill_solid : fill_hatch, last_end, y0, length - last_end, b);
    else
      drawing.add_rectangle(0, colour_black, colour_mode ? colour_light_grey : colour_black,
                            colour_mode ? fill_solid : fill_hatch, last_end, y0, length - last_end, b);
  }
  return drawing.update_bounds();
}

double build_drawing(const t_shape_with_holes& shape, t_layered_drawing& drawing, double fallback_width)
{
  if (!shape.main_shape)
    return fallback_width;
  drawing.add_layer("first layer");
  add_shape(drawing, 0, *shape.main_shape, colour_black, colour_white, fill_none);
  // The list holds untyped pointers, and the cast relies on every item being a t_shape. Nodes
  // without an item are skipped.
  if (shape.holes)
    for (const t_pointer_node* n = shape.holes->head; n; n = n->next)
      if (n->item)
        add_shape(drawing, 0, *static_cast<const t_shape*>(n->item), colour_black, colour_white, fill_none);
  return drawing.update_bounds();
}

double build_document_drawing(std::span<const t_document_entry> entries, t_layered_drawing& drawing,
                              double fallback_width)
{
  if (entries.empty())
    return fallback_width;
  drawing.add_layer("first layer");
  for (const t_document_entry& e : entries) {
    // Entries without a shape are skipped. If none has one, the layer has still been added and the
    // width comes from update_bounds, not from the fallback.
    if (!e.shape)
      continue;
    const int outline = e.current ? colour_red : e.selected ? colour_green : colour_black;
    add_shape(drawing, 0, *e.shape, outline, colour_white, fill_none);
  }
  return drawing.update_bounds();
}
