#pragma once
// Drawers turn one object of the model into the geometry of a layered
// drawing, in drawing units and without texts (the annotations add those):
// a rectangular result sheet, a true-shape result sheet, one shape with its
// holes, and the shape editor's document. Layers are drawn in order, so the
// layer order decides what paints over what.

#include <span>

#include "drawing/layered_drawing.h"
#include "foundation/geometry/shape.h"
#include "settings/interface_options.h"

struct t_sheet_result;
struct t_shaped_sheet_result;
struct t_bar_result;

// Adds a circle or a polygon to the layer; an empty shape adds nothing.
void add_shape(t_layered_drawing& drawing, int layer, const t_shape& shape, int outline_colour, int fill_colour,
               int fill_style);

// Clears the drawing and draws the sheet into one layer "draw": the board's
// outline, the cuts in green, the pieces (white, or their own colour in
// colour mode) and the wastes (grey in colour mode, else black hatching).
// Returns the drawing's width after its bounds are updated.
double build_drawing(const t_sheet_result& sheet, t_layered_drawing& drawing, const t_display_options_2d& options);

// Clears the drawing and draws a true-shape sheet. Layer 0 "sheet" holds the
// sheet's outline. Without colour mode every piece, its holes and then the
// sheet's holes go into layer 0. In colour mode each part index present on
// the sheet gets a piece layer "p#k" and a hole layer "h#k" (in ascending
// index order), followed by "sheet_holes": filled pieces, their white holes
// above them, and the sheet's holes above everything. Returns the width.
double build_drawing(const t_shaped_sheet_result& sheet, t_layered_drawing& drawing,
                     const t_display_options_2d& options);

// Where the drawing of a bar layout puts its strips: up to max_drawn_bars of
// the layout's identical bars, stacked along y from y 0, each strip_height
// high (the bar's width, or a fortieth of its length when it has none: a
// strip of about the same height on screen whatever the bar) and gap
// apart, the gap leaving room for the piece texts between the strips.
inline constexpr int max_drawn_bars = 10;
struct t_bar_strips {
  int count = 0;            // strips drawn
  double strip_height = 0;  // the bar's width, or a stand-in when it has none
  double gap = 0;           // between one strip's top edge and the next strip
  double step() const { return strip_height + gap; }
};
t_bar_strips bar_strips(const t_bar_result& bar);

// Clears the drawing and draws a bar layout into one layer "draw", strip by
// strip: the bar's outline, each piece from its start over its length (a
// rectangle, or with angled ends the outline bar_piece_outline gives, as the
// DXF export cuts it; white, or its own colour in colour mode), and the
// remainder after the last piece: an offcut (a remainder of at least the
// minimal useful size) blue, hatched or light blue in colour mode; scrap as
// sheet wastes are drawn. A frame without outline around the strips keeps
// room for the header under them. Returns the width.
double build_drawing(const t_bar_result& bar, t_layered_drawing& drawing, const t_display_options_2d& options);

// Adds a layer "first layer" and draws the outer shape and its holes, black
// outlines without fill, into layer 0. Returns the width, or the fallback
// (adding nothing) when there is no outer shape.
double build_drawing(const t_shape_with_holes& shape, t_layered_drawing& drawing, double fallback_width);

// One entry of the shape editor's document as its drawer sees it.
struct t_document_entry {
  const t_shape* shape = nullptr;
  bool current = false;   // the entry being edited: red, whatever else holds
  bool selected = false;  // in the selection: green
};

// Adds a layer "first layer" and draws every entry's shape without fill into
// layer 0: red for the current entry, green for a selected one, black for the
// rest. Returns the width, or the fallback (adding nothing) for a document
// without entries.
double build_document_drawing(std::span<const t_document_entry> entries, t_layered_drawing& drawing,
                              double fallback_width);
