#pragma once
// What dxflib, the DXF reader the program builds on, reads from a file the
// writer made: the declared layers and every polyline, vertex, circle and
// text with the layer it stands on.

#include <string>
#include <vector>

struct t_read_vertex {
  double x, y, bulge;
};

struct t_read_polyline {
  std::string layer;
  int flags = 0;
  unsigned declared_vertices = 0;
  std::vector<t_read_vertex> vertices;
};

struct t_read_circle {
  std::string layer;
  double x, y, radius;
};

struct t_read_text {
  std::string layer;
  std::string text;
  double x, y, height;
};

struct t_read_back {
  bool read = false;
  std::vector<std::string> layers;
  std::vector<t_read_polyline> polylines;
  std::vector<t_read_circle> circles;
  std::vector<t_read_text> texts;
};

t_read_back read_back_dxf(const std::string& path);
