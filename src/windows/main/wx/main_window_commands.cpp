// The layout switch of the main window: the data and results panes side by
// side in the splitter, or as the two pages of the notebook.
#include "windows/main/wx/main_window.h"

#include "texts/message_table.h"

namespace {

wxString text(int message)
{
  return wxString::FromUTF8(message_texts[message]);
}

}  // namespace

// ---- Two panels --------------------------------------------------------------------

void t_main_ktro_window::set_two_panels_layout(bool two_panels)
{
  if (two_panels) {
    if (main_notebook->GetPageCount() != 0)
      return;
    // The splitter gives up its panes first, so that it can split them
    // again when the split layout comes back.
    if (main_splitter->IsSplit())
      main_splitter->Unsplit(results_panel);
    data_panel->Reparent(main_notebook);
    results_panel->Reparent(main_notebook);
    main_splitter->Hide();
    main_notebook->Show();
    data_panel->Show();
    results_panel->Show();
    main_notebook->AddPage(data_panel, text(msg_data), true, 0);
    main_notebook->AddPage(results_panel, text(msg_results), false, 1);
    results_panel->Layout();
    Layout();
    // The pressed toggle's layout, fitted to the page: it stays pressed.
    results_panel->show_pressed_result();
    return;
  }
  if (main_notebook->GetPageCount() == 0)
    return;
  main_notebook->RemovePage(0);
  main_notebook->RemovePage(0);
  data_panel->Reparent(main_splitter);
  results_panel->Reparent(main_splitter);
  main_notebook->Hide();
  main_splitter->Show();
  data_panel->Show();
  results_panel->Show();
  if (main_splitter->IsSplit())
    main_splitter->Unsplit();
  main_splitter->SplitVertically(data_panel, results_panel, 0);
  Layout();
}
