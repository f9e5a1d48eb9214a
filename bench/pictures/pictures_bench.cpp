// Picture benchmark: the pictures of every sheet of a large mixed result
// (40 rectangular sheets of 120 labelled pieces, 12 true-shape sheets of
// 96 arc-edged pieces with holes), saved as the results toolbar's Save
// (Image) of all layouts does, at the default height and at the largest.
// Needs a display: xvfb-run ketrano_bench_pictures [folder].
// Prints per case the files written, the time in all and per picture (wall
// and processor), the bytes written, and the peak resident memory of the
// case beside the resident memory before it.
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#include "../bench_memory.h"
#include "../bench_shapes.h"
#include "drawing/wx/sheet_pictures.h"
#include "project/shaped_result.h"
#include "project/sheet_result.h"
#include "settings/interface_options.h"
#include "texts/message_table.h"

namespace {

t_fraction decimal(double x)
{
  t_fraction f;
  f.set_double(x);
  return f;
}

// 12 columns by 10 rows of 228 x 203 pieces with 4 wide cuts between them
// on a 2800 x 2070 board.
t_sheet_result rectangular_sheet(int number)
{
  t_sheet_result s;
  s.quantity = 1;
  s.board.length = decimal(2800);
  s.board.width = decimal(2070);
  s.board.bottom_corner = {s.board.length, s.board.width};
  s.board.label.assign_wide((L"Oak " + std::to_wstring(number)).c_str());
  for (int column = 0; column < 12; ++column) {
    // The step of 232 is a piece of 228 plus a cut of 4. Column 11 starts at 2552 and ends at
    // 2780, inside the board length of 2800.
    const double x = column * 232.0;
    t_cut cut;
    cut.top_x = cut.bottom_x = decimal(x + 228);
    cut.bottom_y = s.board.width;
    cut.thickness = decimal(4);
    s.cuts.push_back(cut);
    for (int row = 0; row < 10; ++row) {
      // Rows step by 203 + 4, so row 9 runs from 1863 to 2066 on a width of 2070.
      const double y = row * 207.0;
      t_placed_piece p;
      p.length = decimal(228);
      p.width = decimal(203);
      p.top_corner = {decimal(x), decimal(y)};
      p.bottom_corner = {decimal(x + 228), decimal(y + 203)};
      // Labels do not repeat between sheets: sheet 1, column 2, row 3 gives "part 143".
      p.label.assign_wide((L"part " + std::to_wstring(number * 120 + column * 10 + row)).c_str());
      p.customer.assign_wide(L"customer");
      // The colour depends on the row alone, so a sheet has ten colours, each repeated across the
      // columns.
      p.color = 0x40a0e0 + row * 0x000305;
      s.pieces.push_back(p);
    }
  }
  // An absolute area, 5,554,080 of the board's 5,796,000, not a share.
  s.area_covered = decimal(120 * 228.0 * 203.0);
  return s;
}

// 12 by 8 rounded squares with a round hole on a 2300 x 1530 sheet.
t_shaped_sheet_result shaped_sheet(int number)
{
  t_shaped_sheet_result s;
  s.quantity = 1;
  s.area_covered = 0.7;
  t_polygon outline;
  outline.allocate(4);
  // This gives 2300 by 1530: the pieces step by 190 from an offset of 10 and 5, and the same
  // margin remains after the last step.
  const double width = 12 * 190.0 + 20, height = 8 * 190.0 + 10;
  outline.vertices[0].set(0, 0, 0);
  outline.vertices[1].set(0, width, 0);
  outline.vertices[2].set(0, width, height);
  outline.vertices[3].set(0, 0, height);
  outline.update_bounds();
  s.sheet_shape.main_shape.polygon = std::make_unique<t_polygon>(std::move(outline));
  for (int column = 0; column < 12; ++column)
    for (int row = 0; row < 8; ++row) {
      t_shaped_piece piece = rounded_piece(column * 190.0 + 10, row * 190.0 + 5);
      // Sheet 1, column 2, row 3 gives 115: the label is "P115", while the remainder by 7 sets
      // index 3 and colour 0x50e0ff. Indexes and colours therefore repeat, labels do not.
      const int index = number * 96 + column * 8 + row;
      piece.index = index % 7;
      piece.color = 0x2080ff + (index % 7) * 0x102000;
      piece.label.assign_wide((L"P" + std::to_wstring(index)).c_str());
      s.pieces.push_back(std::move(piece));
    }
  return s;
}

double process_seconds()
{
  // This clock adds up the time of all threads of the process, so the result can exceed the wall
  // time when work runs in parallel.
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct t_case {
  const char* name;
  int height;
  const char* extension;
  bool colour;
};

// Saves all sheets once with the settings of one case and prints what it cost. Only the save lies
// between the clock readings; preparing the folder and adding up the file sizes stay outside.
void bench_case(const t_case& c, const std::string& folder, const t_shaped_sheet_result_list& shaped,
                const t_sheet_result_list& rectangular)
{
  t_interface_options options;
  options.image_size_to_file = c.height;
  options.image_margin_2d = 25;
  options.show_info_2d.show_part_size_2d = 1;
  options.show_info_2d.show_part_label_2d = 1;
  options.show_info_2d.show_customer_name_2d = 1;
  options.show_info_2d.show_color_pieces_2d = c.colour ? 1 : 0;
  // Both PNG cases at 720 share the folder 720_png. Emptying it before and after each case keeps
  // the files of one out of the byte count of the other.
  const std::string case_folder = folder + "/" + std::to_string(c.height) + "_" + c.extension;
  std::filesystem::remove_all(case_folder);
  std::filesystem::create_directories(case_folder);
  const long resident_before = status_kib("VmRSS");
  // The peak is reset just before the save, so that a larger earlier case does not hide the peak
  // of this one.
  reset_peak();
  const auto t0 = std::chrono::steady_clock::now();
  const double c0 = process_seconds();
  const t_sheet_pictures_outcome outcome =
      save_all_sheet_images(case_folder + "/plan." + c.extension, shaped, rectangular, options);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const double cpu = process_seconds() - c0;
  const long peak = status_kib("VmHWM");
  std::uintmax_t bytes = 0;
  for (const auto& entry : std::filesystem::directory_iterator(case_folder))
    bytes += entry.file_size();
  // With no file written the divisor is 1, which avoids a division by zero and shows the whole
  // time as the time per picture.
  const int n = outcome.files_written > 0 ? outcome.files_written : 1;
  std::printf(
      "%-34s %3d files%s  %6.2f s (%6.2f cpu)  %5.0f ms/picture  %7.1f MiB written  memory %6.1f -> %6.1f MiB\n",
      c.name, outcome.files_written, outcome.ok ? "" : " FAILED", wall, cpu, 1000 * wall / n,
      static_cast<double>(bytes) / (1024.0 * 1024.0), resident_before / 1024.0, peak / 1024.0);
  std::filesystem::remove_all(case_folder);
}

}  // namespace

int main(int argc, char** argv)
{
  // The process id in the default name keeps two simultaneous runs out of each other's folder.
  const std::string folder =
      argc > 1
          ? argv[1]
          : (std::filesystem::temp_directory_path() / ("ketrano_bench_pictures_" + std::to_string(getpid()))).string();
  // The application object must be set before wxEntryStart, which then uses it. The toolkit owns
  // it from here, so nothing deletes it in this function.
  wxApp::SetInstance(new wxApp);
  if (!wxEntryStart(argc, argv)) {
    std::fprintf(stderr, "the toolkit did not start: is there a display (xvfb-run)?\n");
    return 1;
  }
  // Without this call wxImage has only its BMP handler, and the PNG and JPEG cases could not be
  // written.
  wxInitAllImageHandlers();
  load_texts_english();
  {
    // The inner block destroys both lists before wxEntryCleanup shuts the toolkit down.
    t_shaped_sheet_result_list shaped;
    for (int k = 0; k < 12; ++k)
      shaped.append(std::make_unique<t_shaped_sheet_result>(shaped_sheet(k)));
    t_sheet_result_list rectangular;
    for (int k = 0; k < 40; ++k)
      rectangular.append(std::make_unique<t_sheet_result>(rectangular_sheet(k)));
    std::printf("52 sheets: 12 true-shape (96 pieces each), 40 rectangular (120 pieces each)\n");
    // Every later case differs from the first in one setting only: colour, file format or height.
    // Its figures can thus be compared directly with the first line.
    const t_case cases[] = {
        {"PNG at 720 px (the default)", 720, "png", false},
        {"PNG at 720 px, colour", 720, "png", true},
        {"JPEG at 720 px", 720, "jpg", false},
        {"BMP at 720 px", 720, "bmp", false},
        {"PNG at 4096 px (the largest)", 4096, "png", false},
    };
    // All cases draw the same lists, built once, so the memory printed before each save already
    // includes them.
    for (const t_case& c : cases)
      bench_case(c, folder, shaped, rectangular);
  }
  std::filesystem::remove_all(folder);
  wxEntryCleanup();
  return 0;
}
