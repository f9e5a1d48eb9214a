#pragma once
// Puts a layered drawing onto a canvas. The plain renderer serves the screen,
// pictures and printed pages; the turned one draws the drawing rotated by 90
// degrees (drawing x along the page's vertical axis) for printouts whose page
// is better filled that way. Both clip to the area, clear it to white and
// draw layer by layer, each layer's rectangles, circles, lines, polygons and
// texts in that order. Pens, brushes, fonts and the text colour are left as
// last set.

#include "drawing/canvas.h"
#include "drawing/layered_drawing.h"

// Point size of a text drawn at this text scale: trunc(size x scale), never
// below 1 (a zero-size font cannot be made) nor above max_font_size.
int scaled_point_size(int size, double text_scale);

// The turned renderer when turn is set, else the plain one with its origin at
// the canvas's (0, 0). A drawing without layers, or a scale that is not a
// positive number (nothing to fit), leaves the area white and nothing else.
void draw_layered_drawing(const t_layered_drawing& drawing, t_canvas& canvas, int area_width, int area_height,
                          int offset_x, int offset_y, double scale, double text_scale, bool turn, bool mirror,
                          bool axis_marker);

// The plain renderer: every mapped coordinate is shifted by the origin, and
// the clip is (origin, area). The axis marker (an arrow along x and one
// along y) sits at the canvas's own corner: top left, or bottom left when
// mirrored.
void render_layered_drawing(const t_layered_drawing& drawing, t_canvas& canvas, int origin_x, int origin_y,
                            int area_width, int area_height, double scale, double text_scale, int offset_x,
                            int offset_y, bool mirror, bool axis_marker);

// The turned renderer, at origin (0, 0), without axis marker: pixel x comes
// from drawing y and pixel y from drawing x. Its texts are all black.
void render_layered_drawing_rotated(const t_layered_drawing& drawing, t_canvas& canvas, int area_width, int area_height,
                                    double scale, double text_scale, int offset_x, int offset_y, bool mirror);

// The text's size in pixels in its font at the scaled point size; the
// answerer keeps that font set.
int text_height_on_dc(t_text_metrics& metrics, const t_drawing_text& text, double font_scale);
int text_width_on_dc(t_text_metrics& metrics, const t_drawing_text& text, double font_scale);
