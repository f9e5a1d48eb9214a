#pragma once
// The texts of a result sheet: a header line (quantity, utilization, label,
// piece count), the sheet's size, and inside each piece and waste its size,
// label and customer, each set where it fits. Texts are placed in drawing
// units, but their sizes come from the device at the current scale (a text
// that is wide on screen needs more room on the sheet), so the texts are made
// again whenever the scale changes: every entry point first removes the
// drawing's texts.
//
// Metrics, in drawing units: |t| is a text's width in pixels (at the text
// scale) divided by the scale; h and s are the height and the width of "W",
// the line height and the spacing unit.

#include <optional>
#include <string>

#include "drawing/canvas.h"
#include "drawing/layered_drawing.h"
#include "foundation/geometry/point.h"
#include "settings/interface_options.h"

struct t_sheet_result;
struct t_shaped_sheet_result;
struct t_shaped_piece;
struct t_bar_result;

// The header line is cut to this many characters (only an absurdly long
// sheet label reaches it).
inline constexpr std::size_t max_header_length = 999;

// Annotates a rectangular sheet drawn by build_drawing: the board's length
// above it, its width left of it, the header line below it (or right of it,
// reading upward, when the board is narrower than high), then per piece the
// first placement of its size, label and customer that fits, and with the
// waste option each waste's size. These texts go into layer 0, after the
// geometry; a layer "text" is added once and kept empty.
void add_sheet_result_texts(t_text_metrics& metrics, const t_sheet_result& sheet, t_layered_drawing& drawing,
                            const t_display_options_2d& options, const t_font_description& font, double scale,
                            double text_scale);

// Annotates a true-shape sheet drawn by build_drawing: the header line below
// the sheet (or right of it when it is higher than wide), and each piece's
// label where it fits inside the piece (white on dark pieces in colour
// mode). Every text goes into the layer "text", added once after the
// drawer's layers, so that it is drawn above every fill.
void add_shaped_sheet_result_texts(t_text_metrics& metrics, const t_shaped_sheet_result& sheet,
                                   t_layered_drawing& drawing, const t_display_options_2d& options,
                                   const t_font_description& font, double scale, double text_scale);

// Annotates a bar layout drawn by build_drawing: the header line and the
// bar's size under the first strip, and over each strip, left-aligned where
// the piece's texts begin (after an angled left end), each piece's size,
// label and customer as the options ask, one line each, a text that is
// longer than its piece left out; with the waste option the remainder's
// length over it. Every text goes into the layer "text".
void add_bar_result_texts(t_text_metrics& metrics, const t_bar_result& bar, t_layered_drawing& drawing,
                          const t_display_options_2d& options, const t_font_description& font, double scale,
                          double text_scale);

// Where a label `label_width` pixels wide and h drawing units high fits
// inside a polygon piece, outside its holes: the lower left corner of the
// label's box. None when the piece is not a polygon or nothing fits.
std::optional<t_point> find_label_spot_in_shaped_piece(const t_shaped_piece& piece, double label_width, double h,
                                                       double scale);

// A text with its width in drawing units (measured, or reckoned for joined
// texts).
struct t_measured_text {
  std::wstring text;
  double width = 0;
};

// A rectangle to write into, in drawing units: x, y its corner with the
// smaller coordinates, bottom_y the larger y.
struct t_text_box {
  double x = 0, y = 0, bottom_y = 0;
  double length = 0;  // extent along x
  double height = 0;  // extent along y
  double center_x() const { return x + length / 2; }
  double center_y() const { return y + height / 2; }
};

// Adds texts of one font and colour to one layer in the two placement forms.
class t_text_placer {
public:
  t_text_placer(t_layered_drawing& drawing, int layer, const t_font_description& font, int colour, double line_height,
                double spacing)
      : h(line_height), s(spacing), drawing_(drawing), layer_(layer), font_(font), colour_(colour)
  {}
  // Horizontal, centred on x, its box from y to y + h.
  void horizontal(const t_measured_text& t, double x, double y);
  // Reading upward, its box from x to x + h, centred on y.
  void vertical(const t_measured_text& t, double x, double y);
  // Horizontal with its box's corner at (x, y).
  void at(const t_measured_text& t, double x, double y);
  void set_colour(int colour) { colour_ = colour; }

  const double h;  // line height
  const double s;  // spacing unit

private:
  t_layered_drawing& drawing_;
  int layer_;
  const t_font_description& font_;
  int colour_;
};

// The placement tables: each tries its rows in order and places the first
// that fits; false when none fits (nothing placed). a and b are the box's
// length and width as texts, t a label or a customer.
bool place_size_texts(t_text_placer& p, const t_text_box& box, const t_measured_text& a, const t_measured_text& b);
bool place_waste_size_texts(t_text_placer& p, const t_text_box& box, const t_measured_text& a,
                            const t_measured_text& b);
bool place_single_text(t_text_placer& p, const t_text_box& box, const t_measured_text& t);
bool place_label_and_customer(t_text_placer& p, const t_text_box& box, const t_measured_text& label,
                              const t_measured_text& customer);
bool place_size_and_text(t_text_placer& p, const t_text_box& box, const t_measured_text& a, const t_measured_text& b,
                         const t_measured_text& t);
bool place_size_label_and_customer(t_text_placer& p, const t_text_box& box, const t_measured_text& a,
                                   const t_measured_text& b, const t_measured_text& label,
                                   const t_measured_text& customer);
