#pragma once

// The inventory side of accepting results: accepting debits the edge-band
// inventory by the edge-band usage of the results and the extra-component
// inventory by the extra-component usage list (which it then empties); until
// the next run starts the acceptance can be undone, which puts both
// inventories and the usage list back exactly as they were. The parts and
// stock bookkeeping around it is the run controller's.

#include "project/edge_bands.h"
#include "project/extra_components.h"

#include <memory>

// What an acceptance in force keeps for its undo. Either inventory may be
// absent (null), and is then skipped.
struct t_inventory_debit {
  std::unique_ptr<t_extra_component_usage_list> kept_usage;
  std::unique_ptr<t_extra_component_stock_list> kept_components;
  std::unique_ptr<t_edge_band_stock_list> kept_edge_bands;
  bool in_force = false;

  // Keeps copies, then debits: every usage entry off the component inventory
  // in order (the usage list is emptied), every band of the usage list off the
  // edge-band inventory in order (the band list stays). Nothing when an
  // acceptance is already in force. Inventories may go negative.
  void accept(t_extra_component_stock_list* components, t_extra_component_usage_list& usage,
              t_edge_band_stock_list* edge_bands, const t_edge_band_list& edge_band_usage);
  // Restores what accept kept and releases the copies; false (nothing
  // changed) when no acceptance is in force.
  bool undo(t_extra_component_stock_list* components, t_extra_component_usage_list& usage,
            t_edge_band_stock_list* edge_bands);
  // At the start of a run: the copies are dropped, the debit stays.
  void release();
};
