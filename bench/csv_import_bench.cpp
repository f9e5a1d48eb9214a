// Import of a large parts text file: 100,000 rows of 15 columns (sizes
// with a decimal comma, quoted labels holding the separator), read once
// through the parts text import and once through the table the import
// dialog fills and the table import. Prints the file size, the time and the
// peak resident memory of each road (the peak is reset before each one),
// and of the reader alone filling the table.
//   ketrano_bench csv_import [rows=N]
#include "bench_memory.h"
#include "registry.h"

#include "project/parts_stock_csv.h"
#include "project/text_table.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

void write_file(const std::string& path, int rows)
{
  std::ofstream out(path, std::ios::binary);
  out << "\xEF\xBB\xBF";
  for (int i = 0; i < rows; ++i) {
    // length, width, quantity, material, rotation, label, four edge bands,
    // four grinding thicknesses, customer
    out << 100 + i % 700 << ",5;" << 50 + i % 400 << ";" << 1 + i % 5 << ";MDF 18;1;\"part; " << i
        << "\";ABS;;ABS;;0,5;;0,5;;\"Kunde " << i % 37 << "\"\n";
  }
}

bool run_road(const char* road, const std::function<int()>& import)
{
  reset_peak();
  const long before = status_kib("VmRSS");
  const auto start = std::chrono::steady_clock::now();
  const int parts = import();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const long peak = status_kib("VmHWM");
  if (parts < 0) {
    std::printf("%-14s failed\n", road);
    return false;
  }
  std::printf("%-14s parts %7d  time %7.3f s  resident before %8ld KiB  peak %8ld KiB\n", road, parts, seconds, before,
              peak);
  return true;
}

int csv_import(const std::vector<std::string>& arguments)
{
  int rows = 100000;
  for (const std::string& argument : arguments)
    if (argument.rfind("rows=", 0) == 0)
      rows = std::atoi(argument.c_str() + 5);
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "ketrano_csv_import_bench";
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "parts.csv").string();
  write_file(path, rows);
  std::printf("rows %d  columns 15  file %ld KiB\n", rows, static_cast<long>(std::filesystem::file_size(path) / 1024));

  bool ok = run_road("reader only", [&] {
    t_text_table table;
    return table.load(path.c_str(), ';') ? static_cast<int>(table.row_count()) : -1;
  });
  ok = run_road("file import",
                [&] {
                  t_parts_list parts;
                  return import_parts_csv_file(parts, path, ';') ? parts.size() : -1;
                }) &&
       ok;
  ok = run_road("table import",
                [&] {
                  t_text_table table;
                  if (!table.load(path.c_str(), ';'))
                    return -1;
                  const std::vector<char> flags(table.row_count(), 1);
                  t_parts_table_columns columns;
                  columns.length = 0;
                  columns.width = 1;
                  columns.quantity = 2;
                  columns.material = 3;
                  columns.label = 5;
                  columns.customer = 14;
                  t_parts_list parts;
                  return parts.load_from_table(table, flags.data(), columns, ',') ? parts.size() : -1;
                }) &&
       ok;
  std::filesystem::remove_all(folder);
  return ok ? 0 : 1;
}

const t_bench_registration registration("csv_import", csv_import);

}  // namespace
