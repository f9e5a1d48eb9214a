// Adhesive labels of a large parts list: 5,000 pieces (1,000 parts of 1 to
// 9 pieces each, with label, customer and material) on A4 label sheets of
// 3 x 8, every line shown. Counts the pages, then renders every page into
// one memory bitmap of an A4 page at 300 pixels per inch, as a print job
// does page by page. Prints the page count, the time (wall and processor)
// for all pages and per page, and the peak memory of the process.
// Needs a display: xvfb-run ketrano_bench labels.
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/init.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

#include "bench_memory.h"
#include "drawing/wx/label_printout.h"
#include "project/part.h"
#include "registry.h"

namespace {

constexpr int page_width = 2480, page_height = 3508, printer_ppi = 300;

t_parts_list large_parts_list()
{
  t_parts_list list;
  int pieces = 0;
  for (int i = 0; pieces < 5000; ++i) {
    t_part p;
    p.length.set_double(200 + i % 800);
    p.width.set_double(100 + (i * 7) % 500 + 0.5);
    p.quantity = std::min(1 + i % 9, 5000 - pieces);
    pieces += p.quantity;
    p.label.assign_multibyte(("Part " + std::to_string(i)).c_str());
    p.customer.assign_multibyte(i % 3 == 0 ? "M\xc3\xbcller & Sons" : "Novak");
    p.material.assign_multibyte(i % 2 == 0 ? "Oak 18" : "Birch plywood 12");
    list.parts.push_back(std::move(p));
  }
  return list;
}

double process_seconds()
{
  return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

int bench_labels(const std::vector<std::string>&)
{
  int argc = 1;
  char name[] = "ketrano_bench";
  char* argv[] = {name, nullptr};
  wxApp::SetInstance(new wxApp);
  if (!wxEntryStart(argc, argv)) {
    std::fprintf(stderr, "the toolkit did not start: is there a display (xvfb-run)?\n");
    return 1;
  }
  int status = 0;
  {
    const t_parts_list parts = large_parts_list();
    t_label_layout layout;
    layout.text1 = "Workshop 3";
    layout.font.face = "";
    layout.font.size = 9;
    const long before_kib = status_kib("VmRSS");
    reset_peak();
    t_printout_adhesive_labels_window printout(parts, "Adhesive labels", layout);
    wxBitmap bitmap(page_width, page_height, 24);
    wxMemoryDC dc(bitmap);
    printout.SetDC(&dc);
    printout.SetPageSizePixels(page_width, page_height);
    printout.SetPPIScreen(96, 96);
    printout.SetPPIPrinter(printer_ppi, printer_ppi);
    const auto start = std::chrono::steady_clock::now();
    const double cpu_start = process_seconds();
    int printed = 0;
    for (int page = 1; printout.HasPage(page); ++page) {
      dc.SetBackground(*wxWHITE_BRUSH);
      dc.Clear();
      if (printout.OnPrintPage(page))
        ++printed;
    }
    const double wall_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const double cpu_ms = (process_seconds() - cpu_start) * 1000;
    printout.SetDC(nullptr);
    if (printed != printout.page_count()) {
      std::fprintf(stderr, "only %d of %d pages were printed\n", printed, printout.page_count());
      status = 1;
    }
    std::printf("labels: %lld pieces of %d parts, 3 x 8 a page: %d pages\n",
                static_cast<long long>(printout.label_count()), parts.size(), printout.page_count());
    std::printf("render all pages at %d x %d px (%d ppi): %.1f ms (%.1f ms cpu), %.2f ms a page\n", page_width,
                page_height, printer_ppi, wall_ms, cpu_ms,
                printout.page_count() > 0 ? wall_ms / printout.page_count() : 0.0);
    std::printf("resident before %.1f MiB, peak while printing %.1f MiB\n", before_kib / 1024.0,
                status_kib("VmHWM") / 1024.0);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak memory of the process %.1f MiB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
  wxEntryCleanup();
  return status;
}

const t_bench_registration registration("labels", bench_labels);

}  // namespace
