// Parts table benchmark: ten thousand parts written into the parts grid and
// read back into a list (with and without the check that a run and a save
// make first), and ten thousand tab-separated rows pasted from the
// clipboard (the paste checks the table too), each on a fresh grid of 50
// rows in a window that is shown, as the user has it. The same transfers on
// the headless table show what the grid itself adds.
// Needs a display: xvfb-run ketrano_bench_grids [rows].
// Prints per case the median wall and processor time of the repetitions,
// then the peak memory of the process.
#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/sizer.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "grids/record_rows.h"
#include "grids/wx/table_grids.h"
#include "project/import_fields.h"
#include "project/project_document.h"
#include "settings/interface_settings.h"
#include "texts/message_table.h"

namespace {

constexpr int repetitions = 5;

double cpu_ms()
{
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double median(std::vector<double> v)
{
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct t_quiet_host : t_grid_host {
  t_project_document project;
  t_project_document& grid_project() override { return project; }
  void grid_dropped_results() override {}
  void grid_parts_modified() override {}
  void grid_context_menu(wxGrid&, int) override {}
  void grid_pieces_recoloured() override {}
};

t_parts_list many_parts(int count)
{
  t_parts_list list;
  list.parts.resize(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) {
    t_part& p = list.parts[static_cast<std::size_t>(k)];
    p.length.set_double(100 + k % 2400);
    p.width.numerator = 3;
    p.width.denominator = 16;
    p.width.whole = 50 + k % 1200;
    p.quantity = 1 + k % 9;
    p.grain = static_cast<std::uint8_t>(k % 3);
    p.label.assign_wide((L"Part " + std::to_wstring(k)).c_str());
    p.material.assign_wide(L"Birch plywood 18");
    p.customer.assign_wide(L"Workshop Müller");
    p.color = k % 5 == 0 ? 0x3366cc : 0xffffff;
    p.edge_band.top_name.assign_wide(L"ABS 2");
    p.id = k;
  }
  return list;
}

std::wstring pasted_rows(int count)
{
  std::wstring text;
  for (int k = 0; k < count; ++k)
    text += std::to_wstring(100 + k % 2400) + L"\t" + std::to_wstring(50 + k % 1200) + L" 3/16\t" +
            std::to_wstring(1 + k % 9) + L"\tBirch plywood 18\t=\tPart " + std::to_wstring(k) +
            L"\tWorkshop Müller\r\n";
  return text;
}

// Runs `prepare` (not timed) then `work` (timed) `repetitions` times.
void bench(const char* name, const std::function<void()>& prepare, const std::function<void()>& work)
{
  std::vector<double> wall, cpu;
  for (int r = 0; r < repetitions; ++r) {
    prepare();
    const auto w0 = std::chrono::steady_clock::now();
    const double c0 = cpu_ms();
    work();
    cpu.push_back(cpu_ms() - c0);
    wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - w0).count());
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%-52s wall %8.1f ms   cpu %8.1f ms   peak so far %6.1f MiB\n", name, median(wall), median(cpu),
              static_cast<double>(usage.ru_maxrss) / 1024.0);
}

}  // namespace

int main(int argc, char** argv)
{
  const int rows = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
  wxApp::SetInstance(new wxApp);
  if (!wxEntryStart(argc, argv)) {
    std::fprintf(stderr, "the toolkit did not start: is there a display (xvfb-run)?\n");
    return 1;
  }
  load_texts_english();
  t_interface_settings settings;
  init_grid_column_maps(settings);
  define_import_columns(settings);
  the_settings = &settings;
  {
    t_quiet_host host;
    const t_parts_list list = many_parts(rows);
    const std::wstring text = pasted_rows(rows);
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    std::printf("%d rows; toolkit started and rows built: peak %.1f MiB\n", rows,
                static_cast<double>(before.ru_maxrss) / 1024.0);

    auto* frame = new wxFrame(nullptr, wxID_ANY, "grids", wxDefaultPosition, wxSize(900, 700));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    frame->SetSizer(sizer);
    frame->Show();
    t_parts_grid* grid = nullptr;
    auto fresh_grid = [&] {
      if (grid != nullptr)
        grid->Destroy();
      grid = new t_parts_grid(frame, host);
      grid->setup_grid();
      sizer->Add(grid, 1, wxEXPAND);
      frame->Layout();
    };
    auto filled_grid = [&] {
      fresh_grid();
      grid->parts_list_to_grid(list);
    };
    t_parts_list back;
    bench("list -> grid", fresh_grid, [&] { grid->parts_list_to_grid(list); });
    bench("grid -> list", filled_grid, [&] { grid->grid_to_parts_list(back); });
    bench("grid -> list after the check (run, save)", filled_grid, [&] { grid->checked_grid_to_parts_list(back); });
    if (back.size() != rows)
      std::fprintf(stderr, "read back %d parts of %d\n", back.size(), rows);
    bench(
        "paste from the clipboard, then the check",
        [&] {
          fresh_grid();
          wxClipboardLocker locker;
          wxTheClipboard->SetData(new wxTextDataObject(wxString(text)));
        },
        [&] { grid->paste_from_clipboard(); });
    t_parts_list pasted;
    grid->grid_to_parts_list(pasted);
    if (pasted.size() != rows)
      std::fprintf(stderr, "pasted %d parts of %d\n", pasted.size(), rows);

    const t_parts_column_map& columns = settings.parts_columns;
    t_memory_cell_table table(50, 9);
    auto fresh_table = [&] { table = t_memory_cell_table(50, 9); };
    bench("headless: list -> table", fresh_table, [&] { parts_list_to_grid(table, columns, list); });
    bench(
        "headless: table -> list", [] {}, [&] { grid_to_parts_list(table, columns, back); });
    frame->Destroy();
  }
  the_settings = nullptr;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak memory %.1f MiB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
  wxEntryCleanup();
  return 0;
}
