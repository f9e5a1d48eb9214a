/*
 * Debits the two inventories for accepted results and can put them back from full copies taken
 * beforehand. A kept copy also records that its inventory took part, so undo restores only what
 * accept touched. Both undo and release end with no copies and `in_force` false, which lets the
 * next accept work.
 */
#include "project/inventory.h"

void t_inventory_debit::accept(t_extra_component_stock_list* components, t_extra_component_usage_list& usage,
                               t_edge_band_stock_list* edge_bands, const t_edge_band_list& edge_band_usage)
{
  if (in_force)
    return;
  if (components != nullptr) {
    // Both copies must be taken before the debit and the clearing, or undo would bring back
    // changed lists.
    kept_usage = std::make_unique<t_extra_component_usage_list>(usage);
    kept_components = std::make_unique<t_extra_component_stock_list>(*components);
    for (const t_extra_component_usage_entry& entry : usage.entries)
      components->subtract_quantity(entry.name, entry.quantity);
    usage.clear();
  }
  if (edge_bands != nullptr) {
    kept_edge_bands = std::make_unique<t_edge_band_stock_list>(*edge_bands);
    for (const t_edge_band& band : edge_band_usage.bands) {
      const t_fraction amount = band.quantity;
      edge_bands->subtract_quantity(band.name, amount);
    }
  }
  in_force = true;
}

bool t_inventory_debit::undo(t_extra_component_stock_list* components, t_extra_component_usage_list& usage,
                             t_edge_band_stock_list* edge_bands)
{
  if (!in_force)
    return false;
  if (kept_components) {
    if (kept_usage)
      usage = *kept_usage;
    if (components != nullptr)
      *components = *kept_components;
  }
  if (kept_edge_bands && edge_bands != nullptr)
    *edge_bands = *kept_edge_bands;
  release();
  return true;
}

void t_inventory_debit::release()
{
  kept_usage.reset();
  kept_components.reset();
  kept_edge_bands.reset();
  in_force = false;
}
