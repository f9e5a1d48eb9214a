// Memory of a project save: a project of 100,000 parts rows and 1,000 cut
// sheets holding 100,000 placed pieces (with their cuts and wastes) is
// saved twice, each time in a child process whose peak resident memory is
// reset just before the save: once as the project commands and the batch
// save it (written piece by piece), once as a whole XML tree printed at
// the end, for comparison. Prints the file size, the resident memory
// before the save and its peak during the save.
//   ketrano_bench save_memory [parts=N]
#include "bench_memory.h"
#include "bench_rows.h"
#include "registry.h"

#include "controller/batch.h"
#include "controller/run_controller.h"
#include "foundation/atomic_file.h"
#include "project/parts_stock_xml.h"
#include "project/result_xml.h"
#include "project/technical_parameters.h"

#include <pugixml.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

void fill(t_run_controller& project, int parts)
{
  for (int i = 0; i < parts; ++i) {
    project.parts.parts.push_back(bench_part(100 + i % 700, 50 + i % 400, 1, "oak"));
    project.parts.parts.back().label.assign_wide((L"part " + std::to_wstring(i)).c_str());
  }
  project.stock.stock.push_back(bench_stock(2800, 2070, 1000, "oak"));
  const int per_sheet = 100;
  for (int s = 0; s < parts / per_sheet; ++s) {
    auto sheet = std::make_unique<t_sheet_result>();
    sheet->board.length.set_double(2800);
    sheet->board.width.set_double(2070);
    sheet->board.material.assign_wide(L"oak");
    sheet->quantity = 1;
    for (int k = 0; k < per_sheet; ++k) {
      t_placed_piece piece;
      piece.length.set_double(100 + k);
      piece.width.set_double(50 + k);
      piece.top_corner.x.set_double(k * 20.0);
      piece.top_corner.y.set_double(k * 10.0);
      piece.bottom_corner.x.set_double(k * 20.0 + 100 + k);
      piece.bottom_corner.y.set_double(k * 10.0 + 50 + k);
      piece.label.assign_wide((L"part " + std::to_wstring(s * per_sheet + k)).c_str());
      piece.row_index = s * per_sheet + k;
      sheet->pieces.push_back(piece);
      t_cut cut;
      cut.top_x.set_double(k * 20.0);
      cut.bottom_x.set_double(k * 20.0);
      cut.bottom_y.set_double(2070);
      cut.thickness.set_double(4);
      sheet->cuts.push_back(cut);
    }
    for (int w = 0; w < 20; ++w) {
      t_waste waste;
      waste.length.set_double(30 + w);
      waste.width.set_double(20 + w);
      sheet->wastes.push_back(waste);
    }
    project.sheet_results.append(std::move(sheet));
  }
}

// The previous way: the whole file as one tree, printed to a string.
bool save_whole_tree(const t_run_controller& project, const std::string& path)
{
  pugi::xml_document doc;
  pugi::xml_node data = doc.append_child("data");
  write_shaped_parts_list_xml(project.parts, data.append_child("parts"));
  write_shaped_stock_list_xml(project.stock, data.append_child("stock"));
  write_technical_parameters(project.technical_parameters, data.append_child("technical_parameters"), true, true, true);
  pugi::xml_node sheets = data.append_child("results").append_child("rectangular");
  for (const t_sheet_result& sheet : project.sheet_results)
    write_sheet_result_xml(sheet, sheets.append_child("sheet"));
  std::string text;
  {
    std::ostringstream printed;
    doc.save(printed, "\t", pugi::format_default, pugi::encoding_utf8);
    text = printed.str();
  }
  return write_file_atomically(path, text);
}

void measure(const char* way, int parts, const std::string& path, bool streamed)
{
  const pid_t child = fork();
  if (child == 0) {
    t_run_controller project;
    fill(project, parts);
    const long before = status_kib("VmRSS");
    reset_peak();
    const auto start = std::chrono::steady_clock::now();
    const bool saved = streamed ? save_batch_project(path, project) : save_whole_tree(project, path);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long peak = status_kib("VmHWM");
    std::error_code error;
    const auto size = static_cast<long>(std::filesystem::file_size(path, error) / 1024);
    std::printf("%-22s parts %7d  file %8ld KiB  resident before %8ld KiB  peak during the save %8ld KiB  "
                "(+%ld KiB, %.2f x the file)  time %.2f s%s\n",
                way, parts, size, before, peak, peak - before,
                size > 0 ? static_cast<double>(peak - before) / static_cast<double>(size) : 0.0, seconds,
                saved ? "" : "  NOT SAVED");
    std::fflush(stdout);
    std::_Exit(saved ? 0 : 1);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    std::printf("%-22s failed\n", way);
}

int save_memory(const std::vector<std::string>& arguments)
{
  int parts = 100000;
  for (const std::string& argument : arguments)
    if (argument.rfind("parts=", 0) == 0)
      parts = std::max(100, std::atoi(argument.c_str() + 6));
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "ketrano_save_memory_bench";
  std::filesystem::create_directories(folder);
  measure("streamed (the save)", parts, (folder / "streamed.xml").string(), true);
  measure("whole tree (before)", parts, (folder / "whole.xml").string(), false);
  std::filesystem::remove_all(folder);
  return 0;
}

const t_bench_registration registration("save_memory", save_memory);

}  // namespace
