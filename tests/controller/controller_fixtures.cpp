/*
 * Builds parts and stock entries from plain numbers and text, and runs a project in the required
 * order, prepare_run before run_optimization.
 */
#include "controller_fixtures.h"

t_part make_part(double length, double width, int quantity, const char* material, const char* label)
{
  t_part part;
  part.length.set_double(length);
  part.width.set_double(width);
  part.quantity = quantity;
  part.material.assign_multibyte(material);
  part.label.assign_multibyte(label);
  return part;
}

t_stock make_stock(double length, double width, int quantity, const char* material, const char* label)
{
  t_stock entry;
  entry.length.set_double(length);
  entry.width.set_double(width);
  entry.quantity = quantity;
  entry.material.assign_multibyte(material);
  entry.label.assign_multibyte(label);
  // Only a width of exactly 0 makes a bar: make_stock(2000, 0, 2, "pipe") gets kind 1, while other
  // widths leave the default kind.
  if (width == 0)
    entry.kind = 1;
  return entry;
}

t_solution_totals run_project(t_run_controller& project, const t_run_progress& progress)
{
  project.prepare_run();
  return project.run_optimization(progress);
}

std::string narrow(const t_wide_string& text)
{
  return text.to_multibyte();
}
