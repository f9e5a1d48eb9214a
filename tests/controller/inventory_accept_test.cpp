#include "controller/run_controller.h"
#include "engines/linear/bar_optimizer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

t_wide_string text(const char* s)
{
  t_wide_string w;
  w.assign_multibyte(s);
  return w;
}

t_fraction value(double v)
{
  t_fraction f;
  f.set_double(v);
  return f;
}

// Inventory quantities by entry, for comparing before and after.
std::vector<double> band_quantities(const t_edge_band_stock_list& list)
{
  std::vector<double> q;
  for (const auto& entry : list.entries)
    q.push_back(entry.quantity.to_double());
  return q;
}

std::vector<double> component_quantities(const t_extra_component_stock_list& list)
{
  std::vector<double> q;
  for (const auto& entry : list.entries)
    q.push_back(entry.quantity.to_double());
  return q;
}

// A project whose results used 2500 of "oak" band (more than the 2000 on
// hand) and 300 of "white", and that is to take 8 hinges (of 10) and
// 3 handles (none in the inventory).
void fill_inventories(t_run_controller& project)
{
  project.edge_band_stock->entries.resize(2);
  project.edge_band_stock->entries[0].name = text("oak");
  project.edge_band_stock->entries[0].quantity = value(2000);
  project.edge_band_stock->entries[1].name = text("white");
  project.edge_band_stock->entries[1].quantity = value(1000);
  project.edge_band_usage.append_band(text("oak"), value(2500));
  project.edge_band_usage.append_band(text("white"), value(300));

  project.extra_component_stock->entries.resize(1);
  project.extra_component_stock->entries[0].name = text("hinge");
  project.extra_component_stock->entries[0].quantity = value(10);
  project.extra_component_usage.entries.resize(2);
  project.extra_component_usage.entries[0].name = text("hinge");
  project.extra_component_usage.entries[0].quantity = value(8);
  project.extra_component_usage.entries[1].name = text("handle");
  project.extra_component_usage.entries[1].quantity = value(3);
}

TEST(AcceptResults, DebitsBothInventoriesAndUndoRestoresThemExactly)
{
  t_run_controller project;
  fill_inventories(project);

  project.accept_results();
  // Bands may go negative; a component not on hand appears with minus the
  // amount taken; the usage list is spent.
  EXPECT_EQ(band_quantities(*project.edge_band_stock), (std::vector<double>{-500, 700}));
  EXPECT_EQ(project.edge_band_stock->entries[0].saved, 0);
  EXPECT_EQ(component_quantities(*project.extra_component_stock), (std::vector<double>{2, -3}));
  EXPECT_EQ(project.extra_component_usage.count(), 0);
  // The band usage is a record of the results and stays.
  EXPECT_EQ(project.edge_band_usage.bands.size(), 2u);

  // A second accept takes nothing more.
  project.accept_results();
  EXPECT_EQ(band_quantities(*project.edge_band_stock), (std::vector<double>{-500, 700}));
  EXPECT_EQ(component_quantities(*project.extra_component_stock), (std::vector<double>{2, -3}));

  project.undo_accept();
  EXPECT_EQ(band_quantities(*project.edge_band_stock), (std::vector<double>{2000, 1000}));
  EXPECT_EQ(project.edge_band_stock->entries[0].saved, 1);
  EXPECT_EQ(project.edge_band_stock->changed, 0);
  EXPECT_EQ(component_quantities(*project.extra_component_stock), (std::vector<double>{10}));
  EXPECT_EQ(project.extra_component_stock->changed, 0);
  ASSERT_EQ(project.extra_component_usage.count(), 2);
  EXPECT_DOUBLE_EQ(project.extra_component_usage.entries[1].quantity.to_double(), 3);

  // Undo without an acceptance in force changes nothing.
  project.undo_accept();
  EXPECT_EQ(band_quantities(*project.edge_band_stock), (std::vector<double>{2000, 1000}));
}

TEST(AcceptResults, ANewRunEndsTheUndoOfTheInventories)
{
  t_run_controller project;
  fill_inventories(project);
  project.accept_results();
  project.prepare_run();
  project.run_optimization([] {});
  project.undo_accept();
  // The debit stays once the next run has started.
  EXPECT_EQ(band_quantities(*project.edge_band_stock), (std::vector<double>{-500, 700}));
  EXPECT_EQ(component_quantities(*project.extra_component_stock), (std::vector<double>{2, -3}));
  EXPECT_FALSE(project.inventory_debit.in_force);
}

TEST(ProjectObject, GivesTheEnginesVersionTexts)
{
  const t_run_controller project;
  EXPECT_STREQ(project.rectangular_optimizer_version(), "4.7.7.0");
  EXPECT_STREQ(project.bar_optimizer_version(), "3.10.0.0");
  EXPECT_STREQ(project.bar_optimizer_version(), bar_optimizer_version_text());
  EXPECT_STREQ(project.nesting_version(), "2022.12.29.0");
}

}  // namespace
