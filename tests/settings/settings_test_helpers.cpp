/*
 * Fills a settings holder and a window layout with recognisable test values, so that a
 * store-and-load pass can show a lost, mixed-up or altered member. Most numbers and texts carry a
 * running number of their own, while the flags all take the value passed in. The interface options
 * and label layouts come first, then the fonts, the layout's flags and column widths, and last the
 * import titles and orders. The column lists must have their counts beforehand, because only
 * columns in use receive a width.
 */
#include "settings_test_helpers.h"
#include <gtest/gtest.h>
#include <cstring>

// The flag has to be 0 or 1, since some numbers are computed from it as well. A member added to
// the settings needs a line here too, or a reader that skips it can go unnoticed.
void make_every_field_non_default(t_interface_settings& s, t_interface_layout& layout, unsigned char flag)
{
  t_interface_options& o = s.interface_options;
  // The language field has a fixed capacity, so the call can refuse a text. The fatal assertion
  // then leaves this function at once with the remaining members unset, but it does not stop the
  // calling test, which has to check for that itself.
  ASSERT_TRUE(o.set_language("Vietnamese (test) ñ"));
  // One run cannot expose each skipped flag. A missing show_edge_band reads as 0, which looks
  // right when the flag is 0 and is noticed only with 1; a missing show_part_size_2d reads as 1
  // and is noticed only with 0.
  o.show_info_2d.show_part_size_2d = flag;
  o.show_info_2d.show_part_label_2d = flag;
  o.show_info_2d.show_customer_name_2d = flag;
  o.show_info_2d.show_edge_band = flag;
  o.show_info_2d.show_color_pieces_2d = flag;
  o.show_info_2d.show_custom_text_for_parts = flag;
  o.show_info_2d.horizontal_labels_always = flag;
  // The number at the end differs from text to text, so two swapped members show even where the
  // wording is the same, as with the e-mail text ending in 126. The umlauts take more than one
  // byte each in UTF-8.
  o.show_info_2d.custom_text_for_parts = "Zürich Straße 5 108";
  o.show_info_2d.show_edge_band_color = flag;
  o.show_info_2d.show_piece_index = flag;
  o.show_info_2d.show_waste_size_2d = flag;
  o.show_info_2d.show_waste_label_2d = flag;
  o.show_info_2d.show_cut_index = flag;
  o.show_info_2d.show_cut_length = flag;
  o.show_info_1d.show_part_size_1d = flag;
  o.show_info_1d.show_part_label_1d = flag;
  o.show_info_1d.show_customer_name_1d = flag;
  o.show_info_1d.group_identical_parts_1d = flag;
  o.show_info_1d.show_waste_size_1d = flag;
  o.show_info_1d.as_text = flag;
  // Two leading spaces and a run of three further on, so trimming or merging of white space
  // changes the text.
  o.my_company.name = "  leading and trailing   121";
  o.my_company.address_line1 = "Ωμέγα  122";
  o.my_company.address_line2 = "日本語テキスト 123";
  // Holds the characters with a special meaning in XML, so a missing escape damages the element or
  // changes the text.
  o.my_company.city = "a&b<c>\"d' 124";
  o.my_company.zip = "x 125";
  o.my_company.email = "Zürich Straße 5 126";
  o.my_company.phone = "  leading and trailing   127";
  // Eight different values, so a swap of two sides, or of an absolute margin with its percentage,
  // does not go unseen.
  o.print_options.print_margins.top = 128;
  o.print_options.print_margins.bottom = 129;
  o.print_options.print_margins.left = 130;
  o.print_options.print_margins.right = 131;
  o.print_options.print_margins.top_percent = 132;
  o.print_options.print_margins.bottom_percent = 133;
  o.print_options.print_margins.left_percent = 134;
  o.print_options.print_margins.right_percent = 135;
  o.print_options.sheets_per_page_horizontal = 136;
  o.print_options.sheets_per_page_vertical = 137;
  // The fraction has thirteen decimals, so rounding on the way through the file shows in an exact
  // comparison. Adding 1 to the flag keeps it from vanishing when the flag is 0: the value is
  // 138.1234567891234 then, and 138.2469135782468 when the flag is 1.
  o.print_options.print_magnification = 138.0 + 0.1234567891234 * (flag + 1);
  o.print_options.print_only_usable_parts = flag;
  o.print_options.fill_wastes = flag;
  o.dxf_export_options.export_all_diagrams = flag;
  o.dxf_export_options.export_all_diagrams_in_one_file = flag;
  o.dxf_export_options.export_sheet_size = flag;
  o.dxf_export_options.export_sheet_label = flag;
  o.dxf_export_options.export_sheet = flag;
  o.dxf_export_options.export_sheet_quantity = flag;
  o.dxf_export_options.export_customer_name = flag;
  o.dxf_export_options.export_parts_size = flag;
  o.dxf_export_options.export_parts_label = flag;
  // This gives 5 or 6. A flag of 2 would give 7, which the DXF reader pulls back to 6, so the
  // value would not survive a round trip.
  o.dxf_export_options.measurement_unit = 5 + flag;  // a code the file may hold: 0 to 6, not the default 4
  o.dxf_export_options.font_height = 151.0 + 0.1234567891234 * (flag + 1);
  o.dxf_export_options.text_layer_name = "Ωμέγα  152";
  o.dxf_export_options.parts_layer_name = "日本語テキスト 153";
  o.dxf_export_options.sheet_layer_name = "a&b<c>\"d' 154";
  o.line_thickness_cuts = 155;
  o.line_thickness_edge_bands = 156;
  o.group_similar_layout = flag;
  o.show_edge_band_setting_in_new_window = flag;
  o.show_trim_setting_in_new_window = flag;
  o.group_parts_after_loading_from_file = flag;
  o.show_grinding_setting_in_new_window = flag;
  o.group_identical_parts_in_a_single_row = flag;
  o.same_grinding_for_all_edges = flag;
  o.same_edge_bands_for_all_edges = flag;
  o.same_trim_for_all_edges = flag;
  // The image margins keep their old value when their key is missing, so a skipped key shows only
  // if the loading record starts with other numbers than these.
  o.image_margin_2d = 166;
  o.image_margin_1d = 167;
  o.cell_margin = 168;
  o.design_margin = 169;
  o.mirror = flag;
  o.move_pieces = flag;
  o.display_the_size_for_small_waste = flag;
  o.image_size_to_file = 173;
  o.save_all_images = flag;
  o.save_image_filter_index = 175;
  // The four statistics records carry the same twelve flags, so a new one has to be added to each
  // of the four blocks.
  o.print_statistics_options_1d.title = flag;
  o.print_statistics_options_1d.edge_bands = flag;
  o.print_statistics_options_1d.extra_components = flag;
  o.print_statistics_options_1d.utilized_parts = flag;
  o.print_statistics_options_1d.utilized_stock = flag;
  o.print_statistics_options_1d.garbage_waste = flag;
  o.print_statistics_options_1d.reused_waste = flag;
  o.print_statistics_options_1d.materials = flag;
  o.print_statistics_options_1d.cuts = flag;
  o.print_statistics_options_1d.misc = flag;
  o.print_statistics_options_1d.summary = flag;
  o.print_statistics_options_1d.price = flag;
  o.print_statistics_options_2d.title = flag;
  o.print_statistics_options_2d.edge_bands = flag;
  o.print_statistics_options_2d.extra_components = flag;
  o.print_statistics_options_2d.utilized_parts = flag;
  o.print_statistics_options_2d.utilized_stock = flag;
  o.print_statistics_options_2d.garbage_waste = flag;
  o.print_statistics_options_2d.reused_waste = flag;
  o.print_statistics_options_2d.materials = flag;
  o.print_statistics_options_2d.cuts = flag;
  o.print_statistics_options_2d.misc = flag;
  o.print_statistics_options_2d.summary = flag;
  o.print_statistics_options_2d.price = flag;
  o.print_statistics_options_true_shape.title = flag;
  o.print_statistics_options_true_shape.edge_bands = flag;
  o.print_statistics_options_true_shape.extra_components = flag;
  o.print_statistics_options_true_shape.utilized_parts = flag;
  o.print_statistics_options_true_shape.utilized_stock = flag;
  o.print_statistics_options_true_shape.garbage_waste = flag;
  o.print_statistics_options_true_shape.reused_waste = flag;
  o.print_statistics_options_true_shape.materials = flag;
  o.print_statistics_options_true_shape.cuts = flag;
  o.print_statistics_options_true_shape.misc = flag;
  o.print_statistics_options_true_shape.summary = flag;
  o.print_statistics_options_true_shape.price = flag;
  o.print_statistics_options_extra.title = flag;
  o.print_statistics_options_extra.edge_bands = flag;
  o.print_statistics_options_extra.extra_components = flag;
  o.print_statistics_options_extra.utilized_parts = flag;
  o.print_statistics_options_extra.utilized_stock = flag;
  o.print_statistics_options_extra.garbage_waste = flag;
  o.print_statistics_options_extra.reused_waste = flag;
  o.print_statistics_options_extra.materials = flag;
  o.print_statistics_options_extra.cuts = flag;
  o.print_statistics_options_extra.misc = flag;
  o.print_statistics_options_extra.summary = flag;
  o.print_statistics_options_extra.price = flag;
  s.demand_labels.print_1d = flag;
  s.demand_labels.print_2d = flag;
  s.demand_labels.num_rows = 226;
  s.demand_labels.num_cols = 227;
  // The percentages start at 28 and the absolute margins at 233, so neither group can pass for the
  // other. The inventory labels use 12 and 257 onwards, which also exposes a mix-up between the
  // two label layouts.
  s.demand_labels.paper_top_margin_percent = 28.0 + 0.1234567891234 * (flag + 1);
  s.demand_labels.paper_left_margin_percent = 29.0 + 0.1234567891234 * (flag + 1);
  s.demand_labels.paper_right_margin_percent = 30.0 + 0.1234567891234 * (flag + 1);
  s.demand_labels.paper_bottom_margin_percent = 31.0 + 0.1234567891234 * (flag + 1);
  s.demand_labels.label_margin_percent = 32.0 + 0.1234567891234 * (flag + 1);
  s.demand_labels.paper_top_margin = 233.0 + 0.1234567891234 * (flag + 1);
  s.demand_labels.paper_left_margin = 234.0 + 0.1234567891234 * (flag + 1);
  s.demand_labels.paper_right_margin = 235.0 + 0.1234567891234 * (flag + 1);
  s.demand_labels.paper_bottom_margin = 236.0 + 0.1234567891234 * (flag + 1);
  s.demand_labels.label_margin = 237.0 + 0.1234567891234 * (flag + 1);
  s.demand_labels.show_company = flag;
  s.demand_labels.show_customer = flag;
  s.demand_labels.show_label = flag;
  s.demand_labels.show_size = flag;
  s.demand_labels.show_edge_band = flag;
  s.demand_labels.show_material = flag;
  s.demand_labels.show_date = flag;
  s.demand_labels.show_custom_text1 = flag;
  s.demand_labels.text1 = "Zürich Straße 5 246";
  s.demand_labels.print_all_parts = flag;
  s.inventory_labels.print_1d = flag;
  s.inventory_labels.print_2d = flag;
  s.inventory_labels.num_rows = 250;
  s.inventory_labels.num_cols = 251;
  s.inventory_labels.paper_top_margin_percent = 12.0 + 0.1234567891234 * (flag + 1);
  s.inventory_labels.paper_left_margin_percent = 13.0 + 0.1234567891234 * (flag + 1);
  s.inventory_labels.paper_right_margin_percent = 14.0 + 0.1234567891234 * (flag + 1);
  s.inventory_labels.paper_bottom_margin_percent = 15.0 + 0.1234567891234 * (flag + 1);
  s.inventory_labels.label_margin_percent = 16.0 + 0.1234567891234 * (flag + 1);
  s.inventory_labels.paper_top_margin = 257.0 + 0.1234567891234 * (flag + 1);
  s.inventory_labels.paper_left_margin = 258.0 + 0.1234567891234 * (flag + 1);
  s.inventory_labels.paper_right_margin = 259.0 + 0.1234567891234 * (flag + 1);
  s.inventory_labels.paper_bottom_margin = 260.0 + 0.1234567891234 * (flag + 1);
  s.inventory_labels.label_margin = 261.0 + 0.1234567891234 * (flag + 1);
  s.inventory_labels.show_company = flag;
  s.inventory_labels.show_customer = flag;
  s.inventory_labels.show_label = flag;
  s.inventory_labels.show_size = flag;
  s.inventory_labels.show_edge_band = flag;
  s.inventory_labels.show_material = flag;
  s.inventory_labels.show_date = flag;
  s.inventory_labels.show_custom_text1 = flag;
  s.inventory_labels.text1 = "Zürich Straße 5 270";
  s.inventory_labels.print_all_parts = flag;
  const char* faces[] = {"DejaVu Sans", "Noto Serif CJK 日本", "Liberation Mono", "Face 4", "Face 5"};
  // Pairs with faces by position: the print font, at index 2, gets "Liberation Mono" and size 22.
  // A further font needs an entry in both arrays and a higher loop bound. The sizes 20 to 24 are
  // ones the font reader accepts, so they are not replaced by its fallback of 10.
  t_font_description* fonts[] = {&o.font, &o.font_grid, &o.font_print, &s.demand_labels.font, &s.inventory_labels.font};
  for (int i = 0; i < 5; ++i) {
    fonts[i]->face = faces[i];
    fonts[i]->size = 20 + i;
    fonts[i]->bold = flag;
    fonts[i]->italic = flag;
  }
  // Replaces the 226 and 251 set further up, so the demand labels end with 11 rows and 227
  // columns, and the inventory labels with 250 rows and 13 columns.
  s.demand_labels.num_rows = 11;
  s.inventory_labels.num_cols = 13;
  layout.two_panels = flag;
  layout.PartsPanelHeight = 273;
  layout.BasicDataWidth = 274;
  layout.products_panel_width = 275;
  layout.show_parts_index = flag;
  layout.show_parts_shape = flag;
  layout.show_parts_length = flag;
  layout.show_parts_width = flag;
  layout.show_parts_grain = flag;
  layout.show_parts_edge_bands = flag;
  layout.show_parts_grinding = flag;
  layout.show_parts_customer = flag;
  layout.show_parts_color = flag;
  layout.show_parts_angles = flag;
  layout.show_parts_mirror = flag;
  layout.spare_flag_1 = flag;
  layout.show_parts_use_it = flag;
  layout.show_parts_material = flag;
  layout.show_parts_label = flag;
  layout.show_parts_quantity = flag;
  layout.show_stock_shape = flag;
  layout.spare_flag_2 = flag;
  layout.show_stock_length = flag;
  layout.show_stock_width = flag;
  layout.show_stock_grain = flag;
  layout.show_stock_priority = flag;
  layout.show_stock_price = flag;
  layout.spare_flag_3 = flag;
  layout.show_stock_material = flag;
  layout.show_stock_label = flag;
  layout.show_stock_use_it = flag;
  layout.show_stock_quantity = flag;
  layout.OpenDemandFilterIndex = 304;
  layout.SaveDemandFilterIndex = 305;
  layout.OpenInventoryFilterIndex = 306;
  // Widths within the start-up counts.
  int w = 31;
  // One counter runs through all the lists, so no two columns share a width and a list loaded into
  // the wrong place shows. With the counts from set_startup_counts, the ten parts columns get 31
  // to 40, the ten stock columns 41 to 50 and the two products columns 51 and 52. The loop
  // variable must be a reference, or the widths would be lost.
  for (int& v : layout.PartsColsWidth.in_use())
    v = w++;
  for (int& v : layout.StockColsWidth.in_use())
    v = w++;
  for (int& v : layout.products_cols_width.in_use())
    v = w++;
  for (int& v : layout.products_PartsColsWidth.in_use())
    v = w++;
  // set_startup_counts names none of the 1D lists, so the number of widths set here depends on the
  // counts the layout already has. A list with no column in use is passed over and uses up no
  // numbers.
  for (int& v : layout.DemandUtilizationColsWidth1D.in_use())
    v = w++;
  for (int& v : layout.InventoryUtilizationColsWidth1D.in_use())
    v = w++;
  for (int& v : layout.ReusedWasteColsWidth1D.in_use())
    v = w++;
  for (int& v : layout.GarbageWasteColsWidth1D.in_use())
    v = w++;
  for (int& v : layout.MaterialStatisticsColsWidth1D.in_use())
    v = w++;
  for (int& v : layout.CutsColsWidth1D.in_use())
    v = w++;
  for (int& v : layout.MiscelColsWidth1D.in_use())
    v = w++;
  for (int& v : layout.GraphicColsWidth1D.in_use())
    v = w++;
  for (int& v : layout.DemandUtilizationColsWidth2D.in_use())
    v = w++;
  for (int& v : layout.InventoryUtilizationColsWidth2D.in_use())
    v = w++;
  for (int& v : layout.ReusedWasteColsWidth2D.in_use())
    v = w++;
  for (int& v : layout.GarbageWasteColsWidth2D.in_use())
    v = w++;
  for (int& v : layout.MaterialStatisticsColsWidth2D.in_use())
    v = w++;
  for (int& v : layout.CutsColsWidth2D.in_use())
    v = w++;
  for (int& v : layout.MiscelColsWidth2D.in_use())
    v = w++;
  for (int& v : layout.DiagramColsWidth2D.in_use())
    v = w++;
  for (int& v : layout.edge_bands_stats_cols_width.in_use())
    v = w++;
  for (int& v : layout.extra_components_stats_cols_width.in_use())
    v = w++;
  for (int& v : layout.misc_extra_stats_cols_width.in_use())
    v = w++;
  for (int& v : layout.ImportPartsColsWidth.in_use())
    v = w++;
  for (int& v : layout.ManualPolygonColsWidth.in_use())
    v = w++;
  s.first_start = flag;
  // strcpy checks no length, so the destination needs room for 16 bytes: 15 characters and the
  // closing zero.
  std::strcpy(s.program_version, "2023.4.8.4.beta");
  // Index 1 gets no title, so a gap between titled columns has to survive as well.
  s.parts_import_titles.resize(4);
  s.parts_import_titles.set_title(0, "WIDTH");
  s.parts_import_titles.set_title(2, "LENGTH");
  s.parts_import_titles.set_title(3, "Ünïcode");
  s.stock_import_titles.resize(1);
  s.stock_import_titles.set_title(0, "PRICE");
  // The five orders differ in length and content, with -1 among the values, so neither a swap of
  // two lists nor a lost sign stays hidden.
  s.import_parts_order.values = {3, -1, 0};
  s.import_stock_order.values = {7};
  s.import_edge_bands_order.values = {1, 2};
  // 2147483647 is the largest 32-bit int, so this also covers the upper end of the number
  // conversion.
  s.import_extra_components_order.values = {-5, 2147483647};
  s.import_sheets_bars_order.values = {0};
}
