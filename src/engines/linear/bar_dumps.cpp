// Diagnostic text dumps of the bar optimiser: the input replayed as calls,
// a bar, and a cutting pattern.

#include "engines/linear/bar_dumps.h"

#include <cstdio>

namespace {

struct t_file {
  std::FILE* f;
  explicit t_file(const char* path) : f(std::fopen(path, "w")) {}
  ~t_file()
  {
    if (f != nullptr)
      std::fclose(f);
  }
  bool close()
  {
    const bool ok = f != nullptr && std::ferror(f) == 0 && std::fclose(f) == 0;
    f = nullptr;
    return ok;
  }
};

}  // namespace

void print_solution_bar(std::FILE* f, const t_solution_bar& bar)
{
  std::fprintf(f, "num_utilized=%d\n", bar.num_utilized());
  for (const auto& p : bar.placements)
    std::fprintf(f, "%d,", p.piece);
  std::fprintf(f, "\n");
  std::fprintf(f, "stock_index=%d\n", bar.stock_index);
  std::fprintf(f, "length=%d\n", bar.length);
  std::fprintf(f, "utilized_part_length=%lld\n", static_cast<long long>(bar.utilized_part_length));
  std::fprintf(f, "waste=%lf\n", bar.waste);
  std::fprintf(f, "cost=%lf\n", bar.cost);
  std::fprintf(f, "utility=%lf\n", bar.utility);
  std::fprintf(f, "last_blade_thick=%lf\n", bar.last_blade_thick);
  std::fprintf(f, "waste_without_blade=%lf\n", bar.waste_without_blade);
}

void print_cutting_pattern(std::FILE* f, const t_cutting_pattern& p, const char* title)
{
  std::fprintf(f, "%s\n", title);
  std::fprintf(f, "merged stock index = %d\n", p.merged_stock);
  std::fprintf(f, "repetitions = %lf\n", p.repetitions);
  std::fprintf(f, "shadow cost = %lf\n", p.shadow_cost);
  std::fprintf(f, "utilized_part_length = %lf\n", p.utilized_length);
  std::fprintf(f, "parts_quantity = ");
  for (auto q : p.quantities)
    std::fprintf(f, "%d, ", q);
  std::fprintf(f, "\n");
}

bool write_bar_sample_code(const t_bar_optimizer& e, const char* path, bool save_input, bool save_parameters,
                           bool save_results)
{
  t_file file(path);
  if (file.f == nullptr)
    return false;
  std::FILE* f = file.f;
  std::fprintf(f, "//DO NOT EDIT!!!\n");
  std::fprintf(f, "//FormatVersion 2\n");
  std::fprintf(f, "//ComponentVersion %s\n", bar_optimizer_version_text());
  std::fprintf(f, "//SaveInputData %d\n", save_input ? 1 : 0);
  if (save_input) {
    std::fprintf(f, "void Example_(TVarolin * Varolin1)\n{\n//DEMAND PARTS\n");
    std::fprintf(f, "  Varolin1->set_NumberOfDemandPieces (%d);\n", static_cast<int>(e.demand.size()));
    std::fprintf(f, "  int k = 0;\n");
    for (std::size_t i = 0; i < e.demand.size();) {
      std::size_t j = i + 1;
      while (j < e.demand.size() && demand_pieces_equal(e.demand[j], e.demand[i]))
        ++j;
      const t_demand_piece& p = e.demand[i];
      if (j - i >= 2) {
        std::fprintf(f, "  for (int i = 0; i < %d; i++, k++)\n", static_cast<int>(j - i));
        std::fprintf(f, "    Varolin1->SetDemandPiece3(k, %d, %lf, %lf, %lf, %d, k);\n", p.length, p.angle_1, p.angle_2,
                     p.value, p.group_key);
      } else {
        std::fprintf(f, "  Varolin1->SetDemandPiece3(k, %d, %lf, %lf, %lf, %d, k);\n", p.length, p.angle_1, p.angle_2,
                     p.value, p.group_key);
        std::fprintf(f, "  k++;\n");
      }
      i = j;
    }
    std::fprintf(f, "//REPOSITORY PARTS\n");
    std::fprintf(f, "  Varolin1->set_NumberOfRepositoryPieces (%d);\n", static_cast<int>(e.repository.size()));
    std::fprintf(f, "  k = 0;\n");
    for (std::size_t i = 0; i < e.repository.size();) {
      std::size_t j = i + 1;
      while (j < e.repository.size() && repository_bars_equal(e.repository[j], e.repository[i]))
        ++j;
      const t_repository_bar& b = e.repository[i];
      if (j - i >= 2) {
        std::fprintf(f, "  for (int i = 0; i < %d; i++, k++)\n", static_cast<int>(j - i));
        std::fprintf(f, "    Varolin1->SetRepositoryPiece2(k, %d, %lf, %d, k);\n", b.length, b.price, b.priority);
      } else {
        std::fprintf(f, "  Varolin1->SetRepositoryPiece2(k, %d, %lf, %d, k);\n", b.length, b.price, b.priority);
        std::fprintf(f, "  k++;\n");
      }
      i = j;
    }
    std::fprintf(f, "//SaveParameters %d\n", save_parameters ? 1 : 0);
    std::fprintf(f, "//PARAMETERS\n");
    std::fprintf(f, "  Varolin1->set_OptimizationLevel(%d);\n", e.OptimizationLevel);
    std::fprintf(f, "  Varolin1->set_Width(%d);\n", e.Width);
    std::fprintf(f, "  Varolin1->set_BladeWidth(%d);\n", e.BladeWidth);
    std::fprintf(f, "  Varolin1->set_RandomSeed(%d);\n", e.RandomSeed);
    std::fprintf(f, "  Varolin1->set_MaxPiecesPerBar(%d);\n", e.MaxPiecesPerBar);
    std::fprintf(f, "  Varolin1->set_OptimizationType(%d);\n", e.OptimizationType);
    std::fprintf(f, "  Varolin1->set_OxRotationAllowed(%d);\n", e.OxRotationAllowed);
    std::fprintf(f, "  Varolin1->set_OyRotationAllowed(%d);\n", e.OyRotationAllowed);
    std::fprintf(f, "  Varolin1->set_OzRotationAllowed(%d);\n", e.OzRotationAllowed);
    std::fprintf(f, "  Varolin1->set_SpaceBetweenCuts(%lf);\n", e.SpaceBetweenCuts);
    std::fprintf(f, "  Varolin1->set_CutNotMatchedAngles(%d);\n", e.CutNotMatchedAngles);
    std::fprintf(f, "  Varolin1->set_MaxGarbageWaste(%d);\n", e.MaxGarbageWaste);
    std::fprintf(f, "  Varolin1->set_MinReusedWaste(%d);\n", e.MinReusedWaste);
    std::fprintf(f, "}\n");
  } else {
    std::fprintf(f, "//SaveParameters %d\n", save_parameters ? 1 : 0);
  }
  std::fprintf(f, "//SaveResults %d\n", save_results ? 1 : 0);
  if (save_results) {
    const auto& bars = e.solution.bars;
    std::fprintf(f, "//RESULTS\n");
    std::fprintf(f, "//NumberOfBars %d\n", static_cast<int>(bars.size()));
    for (std::size_t b = 0; b < bars.size(); ++b) {
      const int stock = bars[b].stock_index;
      const bool known = stock >= 0 && static_cast<std::size_t>(stock) < e.repository.size();
      std::fprintf(f, "//BarIndex %d %d %ld\n", static_cast<int>(b), stock,
                   known ? static_cast<long>(e.repository[stock].id) : -1L);
      std::fprintf(f, "//NumberOfPieces %d\n", bars[b].num_utilized());
      for (const auto& p : bars[b].placements)
        std::fprintf(f, "//%d %d %d %d\n", p.piece, p.rotated_ox, p.rotated_oy, p.rotated_oz);
    }
  }
  return file.close();
}
