// Column maps of the tables: for every value a table can show, the 0-based
// position of its column (for the summary map, its row), or -1 when the table
// does not show it. Code that fills, reads, sorts or relabels a table asks its
// map where a value stands.
#pragma once

struct t_parts_column_map {
  int Index = -1, use_it = -1, Shape = -1, ShapeButton = -1, Length = -1, Width = -1, Quantity = -1, Material = -1,
      Label = -1, BandTop = -1, BandLeft = -1, BandBottom = -1, BandRight = -1, GrindingTop = -1, GrindingLeft = -1,
      GrindingBottom = -1, GrindingRight = -1, A1 = -1, A2 = -1, Customer = -1, Rotation = -1, Mirror = -1, Grain = -1,
      Color = -1;
  bool operator==(const t_parts_column_map&) const = default;
};

struct t_stock_column_map {
  int Index = -1, use_it = -1, Shape = -1, ShapeButton = -1, Length = -1, Width = -1, Quantity = -1, Material = -1,
      Label = -1, TrimTop = -1, TrimLeft = -1, TrimBottom = -1, TrimRight = -1, Priority = -1, Price = -1, Grain = -1;
  bool operator==(const t_stock_column_map&) const = default;
};

struct t_waste_column_map {
  int entry_0 = -1, entry_1 = -1, Length = -1, Width = -1, Quantity = -1, Material = -1, entry_6 = -1, entry_7 = -1,
      Grain = -1;
  bool operator==(const t_waste_column_map&) const = default;
};

struct t_edge_band_column_map {
  int index = -1, name = -1, thickness = -1, price = -1, label = -1, quantity = -1, color = -1, button_color = -1;
  bool operator==(const t_edge_band_column_map&) const = default;
};

struct t_extra_component_column_map {
  int index = -1, name = -1, unit = -1, price = -1, quantity = -1, label = -1, color = -1, button_color = -1;
  bool operator==(const t_extra_component_column_map&) const = default;
};

struct t_edge_band_type_column_map {
  int index = -1, name = -1, thickness = -1, label = -1, color = -1, button_color = -1;
  bool operator==(const t_edge_band_type_column_map&) const = default;
};

struct t_cuts_column_map {
  int Index = -1, Length = -1, Width = -1, Quantity = -1, Material = -1, Label = -1, Cuts = -1, Waste = -1,
      Waste_Percent = -1, relative_cuts = -1;
  bool operator==(const t_cuts_column_map&) const = default;
};

struct t_material_statistics_column_map {
  int Index = -1, Material = -1, UtilizedSize = -1, entry_3 = -1, ReusedWaste = -1, GarbageWaste = -1, entry_6 = -1,
      entry_7 = -1, SizeOfStock = -1, LengthOfCuts = -1, Price = -1, CountParts = -1;
  bool operator==(const t_material_statistics_column_map&) const = default;
};

// Positions here are rows of the table of other statistics.
struct t_summary_column_map {
  int Index = -1, UtilizedSize = -1, ReusedWaste = -1, GarbageWaste = -1, entry_4 = -1, entry_5 = -1, entry_6 = -1,
      SizeOfStock = -1, LengthOfCuts = -1, Price = -1, CountParts = -1, RunningTime = -1;
  bool operator==(const t_summary_column_map&) const = default;
};

struct t_pattern_column_map {
  int index = -1, length = -1, width = -1, quantity = -1, material = -1, pieces = -1, wastes = -1;
  bool operator==(const t_pattern_column_map&) const = default;
};

// The vertex table of the shape editor; its start-up positions are 0 to 5.
struct t_polygon_column_map {
  int vertex_x = 0, vertex_y = 1, is_arc = 2, arc_direction = 3, arc_center_x = 4, arc_center_y = 5;
  bool operator==(const t_polygon_column_map&) const = default;
};
