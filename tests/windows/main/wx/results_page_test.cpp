// The results page on its own, in a bare frame, with a fake host and a view
// record of the test's own: the list of result toggles, the shown layout,
// the display options, the Accept button, dropping the results and the
// wheel over the strip.
#include "windows/main/wx/results_page.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <algorithm>
#include <string>

#include "drawing/drawing_fixtures.h"
#include "drawing/recording_canvas.h"
#include "drawing/results_view.h"
#include "project/project_document.h"
#include "settings/interface_settings.h"
#include "support/true_shape_shapes.h"
#include "texts/languages.h"
#include "texts/message_table.h"
#include "windows/main/results_list.h"
#include "wx/window_test.h"

namespace {

std::string label(const wxWindow* control)
{
  return control->GetLabel().utf8_string();
}

class t_fake_results_host : public t_results_page_host {
public:
  t_project_document& results_project() override { return project; }
  bool results_run_in_progress() const override { return running; }

  t_project_document project;
  bool running = false;
};

void add_shaped_sheet(t_project_document& project, int quantity)
{
  auto sheet = std::make_unique<t_shaped_sheet_result>();
  sheet->sheet_shape.main_shape = true_shape_shapes::rectangle(0, 0, 1200, 800);
  sheet->quantity = quantity;
  project.shaped_sheet_results.append(std::move(sheet));
}

void add_rectangular_sheet(t_project_document& project, int quantity)
{
  auto sheet = std::make_unique<t_sheet_result>(board_of(1000, 600));
  add_piece(*sheet, placed_piece(0, 0, 400, 300, L"Door", L"Smith", 0x3080c0));
  sheet->wastes.push_back(waste_of(404, 0, 596, 300));
  sheet->quantity = quantity;
  project.sheet_results.append(std::move(sheet));
}

class ResultsPage : public ::testing::Test {
protected:
  void SetUp() override
  {
    load_texts_english();
    the_settings = &settings;
    frame = new wxFrame(nullptr, wxID_ANY, "results", wxDefaultPosition, wxSize(900, 700));
    page = new t_results_page(frame, host, view);
    frame->Show();
    pump_events();
  }
  void TearDown() override
  {
    frame->Destroy();
    pump_events();
    the_settings = nullptr;
  }

  // Two true-shape layouts cut once and three times, then one rectangular
  // layout cut twice.
  void fill_mixed_results()
  {
    add_shaped_sheet(host.project, 1);
    add_shaped_sheet(host.project, 3);
    add_rectangular_sheet(host.project, 2);
  }

  // A click as the user makes it: the toolkit flips the toggle, then tells.
  void click(std::size_t i)
  {
    wxToggleButton* toggle = page->result_toggles[i];
    toggle->SetValue(!toggle->GetValue());
    wxCommandEvent event(wxEVT_TOGGLEBUTTON, toggle->GetId());
    event.SetEventObject(toggle);
    toggle->ProcessWindowEvent(event);
  }

  int pressed_count() const
  {
    return static_cast<int>(std::count_if(page->result_toggles.begin(), page->result_toggles.end(),
                                          [](wxToggleButton* t) { return t->GetValue(); }));
  }

  // The pressed toggle, the index the page holds and the sheet the view
  // names all tell the same layout.
  void expect_in_step(int combined)
  {
    EXPECT_EQ(page->pressed_index(), combined);
    EXPECT_EQ(page->shown_combined_index, combined);
    EXPECT_EQ(pressed_count(), combined >= 0 ? 1 : 0);
    const int shaped = host.project.shaped_sheet_results.size();
    if (combined < 0) {
      EXPECT_EQ(view.shown_layout.sheet(), nullptr);
      EXPECT_EQ(view.shown_layout.shaped_sheet(), nullptr);
    } else if (combined < shaped) {
      EXPECT_EQ(view.shown_layout.shaped_sheet(), &host.project.shaped_sheet_results[combined]);
    } else {
      EXPECT_EQ(view.shown_layout.sheet(), &host.project.sheet_results[combined - shaped]);
    }
  }

  void check(wxCheckBox* box)
  {
    box->SetValue(!box->GetValue());
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetEventObject(box);
    event.SetInt(box->GetValue() ? 1 : 0);
    box->ProcessWindowEvent(event);
  }

  t_recording_canvas paint() const
  {
    t_recording_canvas canvas;
    const wxSize size = page->results_drawing_panel->GetClientSize();
    page->results_drawing_panel->paint(canvas, size.x, size.y);
    return canvas;
  }

  t_recording_reporter reporter;
  t_interface_settings settings;
  t_fake_results_host host;
  t_results_view view;
  wxFrame* frame = nullptr;
  t_results_page* page = nullptr;
};

TEST_F(ResultsPage, OneToggleForEachLayoutTrueShapeFirstTheFirstPressedAndShown)
{
  fill_mixed_results();
  page->build_results_list();
  ASSERT_EQ(page->result_toggles.size(), 3u);
  const char* labels[] = {"# 1 (1x)", "# 2 (3x)", "# 3 (2x)"};
  const int quantities[] = {1, 3, 2};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    wxToggleButton* toggle = page->result_toggles[static_cast<std::size_t>(k)];
    EXPECT_EQ(label(toggle), labels[k]);
    EXPECT_EQ(toggle->GetId(), k);
    EXPECT_EQ(toggle->GetToolTipText().utf8_string(), result_toggle_tooltip(quantities[k]));
  }
  EXPECT_EQ(page->result_toggles[1]->GetToolTipText(), "Quantity:3");
  expect_in_step(0);
  EXPECT_EQ(view.shown_layout.position(), 0);
  EXPECT_GT(view.view_fit_zoom, 0);
  // Nested sheets carry no sizes, wastes or customers.
  EXPECT_FALSE(page->show_sizes_check->IsShown());
  EXPECT_FALSE(page->show_waste_check->IsShown());
  EXPECT_FALSE(page->show_customer_check->IsShown());
  EXPECT_TRUE(page->show_label_check->IsShown());

  click(2);
  expect_in_step(2);
  EXPECT_EQ(view.shown_layout.position(), 0) << "the index within the rectangular list";
  EXPECT_TRUE(page->show_sizes_check->IsShown());
  EXPECT_TRUE(page->show_customer_check->IsShown());
  EXPECT_FALSE(paint().of(t_canvas_call::rectangle).empty());
  // The page works on the view it was handed, never on the program's.
  EXPECT_EQ(view_drawing.shown_layout.sheet(), nullptr);
  EXPECT_EQ(view_drawing.drawing.layer_count(), 0);
}

TEST_F(ResultsPage, BarLayoutsFollowEverySheetInTheCombinedOrderAndAreDrawnAsStrips)
{
  fill_mixed_results();
  host.project.bar_results.append(std::make_unique<t_bar_result>(angled_bar()));
  t_bar_result single = angled_bar();
  single.quantity = 1;
  host.project.bar_results.append(std::make_unique<t_bar_result>(single));
  page->build_results_list();
  ASSERT_EQ(page->result_toggles.size(), 5u);
  const char* labels[] = {"# 1 (1x)", "# 2 (3x)", "# 3 (2x)", "# 4 (2x)", "# 5 (1x)"};
  for (std::size_t k = 0; k < 5; ++k)
    EXPECT_EQ(label(page->result_toggles[k]), labels[k]);
  expect_in_step(0);
  EXPECT_EQ(view.shown_layout.bar(), nullptr);

  click(3);
  EXPECT_EQ(page->pressed_index(), 3);
  EXPECT_EQ(pressed_count(), 1);
  EXPECT_EQ(view.shown_layout.bar(), &host.project.bar_results[0]);
  EXPECT_EQ(view.shown_layout.sheet(), nullptr);
  EXPECT_EQ(view.shown_layout.shaped_sheet(), nullptr);
  EXPECT_EQ(view.shown_layout.position(), 0);
  // Sizes, wastes and customers are written on bars.
  EXPECT_TRUE(page->show_sizes_check->IsShown());
  EXPECT_TRUE(page->show_waste_check->IsShown());
  EXPECT_TRUE(page->show_customer_check->IsShown());
  EXPECT_FALSE(page->manual_arrange_check->IsEnabled());
  settings.interface_options.move_pieces = 1;
  EXPECT_FALSE(page->editing->editing_allowed());
  settings.interface_options.move_pieces = 0;
  // Both bars of the layout drawn, each with its angled piece.
  const t_recording_canvas canvas = paint();
  EXPECT_EQ(canvas.of(t_canvas_call::polygon).size(), 2u);
  EXPECT_GT(view.view_fit_zoom, 0);

  click(4);
  EXPECT_EQ(view.shown_layout.bar(), &host.project.bar_results[1]);
  EXPECT_EQ(paint().of(t_canvas_call::polygon).size(), 1u);
  // A sheet again: the bar is no longer named.
  click(2);
  EXPECT_EQ(view.shown_layout.bar(), nullptr);
  EXPECT_TRUE(page->manual_arrange_check->IsEnabled());
  page->invalidate_results();
  EXPECT_EQ(view.shown_layout.bar(), nullptr);
}

TEST_F(ResultsPage, BarResultsAloneEnableTheResultsCommands)
{
  host.project.bar_results.append(std::make_unique<t_bar_result>(angled_bar()));
  page->update_results_buttons();
  EXPECT_TRUE(page->statistics_button->IsEnabled());
  EXPECT_TRUE(page->print_results_button->IsEnabled());
  page->build_results_list();
  ASSERT_EQ(page->result_toggles.size(), 1u);
  EXPECT_EQ(view.shown_layout.bar(), &host.project.bar_results[0]);
  // A bar has a table to write.
  EXPECT_TRUE(page->save_tabular_button->IsEnabled());
}

TEST_F(ResultsPage, NoSheetResultsOrARunGoingOnMakeNoToggleAndLeaveTheViewAlone)
{
  page->build_results_list();
  EXPECT_TRUE(page->result_toggles.empty());
  EXPECT_EQ(page->pressed_result_toggle, nullptr);

  // While a run goes on the worker writes the lists: the page reads none.
  fill_mixed_results();
  host.running = true;
  page->build_results_list();
  EXPECT_TRUE(page->result_toggles.empty());
  page->show_result_layout(0);
  EXPECT_EQ(view.shown_layout.shaped_sheet(), nullptr);
  page->update_results_buttons();
  EXPECT_FALSE(page->statistics_button->IsEnabled());
  host.running = false;
  page->build_results_list();
  EXPECT_EQ(page->result_toggles.size(), 3u);
}

TEST_F(ResultsPage, ExactlyOneTogglePressedAndItIsAlwaysTheShownLayout)
{
  fill_mixed_results();
  page->build_results_list();
  click(1);
  expect_in_step(1);
  click(1);  // the pressed one stays pressed
  expect_in_step(1);
  click(0);
  expect_in_step(0);

  // Whoever shows a layout moves the pressed toggle with it.
  page->show_result_layout(2);
  expect_in_step(2);
  // Shown again at the panel's new size, the pressed layout stays.
  page->results_drawing_panel->SetSize(300, 200);
  page->show_pressed_result();
  expect_in_step(2);
  EXPECT_EQ(view.view_zoom, view.view_fit_zoom);

  // Nothing shown, nothing pressed; a click brings both back.
  page->show_result_layout(3);
  expect_in_step(-1);
  EXPECT_EQ(view.shown_layout.position(), -1);
  EXPECT_EQ(view.drawing.layer_count(), 0);
  click(1);
  expect_in_step(1);
}

TEST_F(ResultsPage, EachDisplayOptionSetsItsOptionAndRedrawsAtTheZoomShown)
{
  add_rectangular_sheet(host.project, 1);
  page->build_results_list();
  using t_option = unsigned char t_display_options_2d::*;
  struct t_case {
    wxCheckBox* box;
    t_option option;
  };
  const t_case cases[] = {
      {page->show_sizes_check, &t_display_options_2d::show_part_size_2d},
      {page->show_waste_check, &t_display_options_2d::show_waste_size_2d},
      {page->show_label_check, &t_display_options_2d::show_part_label_2d},
      {page->show_customer_check, &t_display_options_2d::show_customer_name_2d},
      {page->show_color_check, &t_display_options_2d::show_color_pieces_2d},
  };
  t_display_options_2d& shown = settings.interface_options.show_info_2d;
  view.view_zoom *= 2;  // a zoom of the user's, kept by every redraw
  const double zoom = view.view_zoom;
  for (const t_case& c : cases) {
    SCOPED_TRACE(label(c.box));
    const unsigned char before = shown.*c.option;
    page->restore_display_options();
    EXPECT_EQ(c.box->GetValue(), before != 0);
    check(c.box);
    EXPECT_EQ(shown.*c.option, before ? 0 : 1);
    EXPECT_EQ(view.view_zoom, zoom);
    check(c.box);
    EXPECT_EQ(shown.*c.option, before);
  }
  // Centering gives the fitting zoom back.
  wxCommandEvent centre(wxEVT_BUTTON, page->centering_button->GetId());
  centre.SetEventObject(page->centering_button);
  page->centering_button->ProcessWindowEvent(centre);
  EXPECT_EQ(view.view_zoom, view.view_fit_zoom);

  // Hand arrangement of edge-to-edge layouts: the box sets the option.
  check(page->manual_arrange_check);
  EXPECT_TRUE(page->manual_arrange_check->GetValue());
  EXPECT_EQ(settings.interface_options.move_pieces, 1);
  check(page->manual_arrange_check);
  EXPECT_EQ(settings.interface_options.move_pieces, 0);
  EXPECT_TRUE(reporter.messages.empty());
}

TEST_F(ResultsPage, XyFlipsMirrorAndItsPicture)
{
  for (unsigned char expected : {0, 1}) {
    wxCommandEvent event(wxEVT_BUTTON, page->xy_button->GetId());
    event.SetEventObject(page->xy_button);
    page->xy_button->ProcessWindowEvent(event);
    EXPECT_EQ(settings.interface_options.mirror, expected);
    const wxBitmap& picture = expected ? page->xy_picture_y_up : page->xy_picture_y_down;
    EXPECT_TRUE(page->xy_button->GetBitmap().IsSameAs(picture));
  }
}

TEST_F(ResultsPage, AcceptButtonFollowsTheResultsStateAndOutlivesARelabelling)
{
  struct t_case {
    int state;
    bool enabled;
    int message;
    const wxBitmap* picture;
  };
  const t_case cases[] = {
      {no_results_shown, false, msg_accept, &page->accept_picture},
      {run_results_shown, true, msg_accept, &page->accept_picture},
      {results_accepted, true, msg_undo_accept, &page->undo_accept_picture},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.state);
    view.results_state = c.state;
    page->update_accept_button();
    EXPECT_EQ(page->accept_button->IsEnabled(), c.enabled);
    EXPECT_EQ(label(page->accept_button), message_texts[c.message]);
    EXPECT_TRUE(page->accept_button->GetBitmap().IsSameAs(*c.picture));
  }
  // The relabelling says "Accept"; the state puts "Undo Accept" back.
  page->set_results_toolbar_texts();
  page->set_results_view_texts();
  EXPECT_EQ(label(page->accept_button), message_texts[msg_accept]);
  page->update_accept_button();
  EXPECT_EQ(label(page->accept_button), message_texts[msg_undo_accept]);
  // A state outside the three leaves the button as it is.
  view.results_state = 7;
  page->update_accept_button();
  EXPECT_EQ(label(page->accept_button), message_texts[msg_undo_accept]);
}

TEST_F(ResultsPage, ResultsCommandsAreEnabledExactlyWhileSheetResultsExist)
{
  std::vector<wxWindow*> followers = {page->save_image_button, page->save_dxf_button,     page->print_results_button,
                                      page->statistics_button, page->show_sizes_check,    page->show_waste_check,
                                      page->show_label_check,  page->show_customer_check, page->show_color_check,
                                      page->centering_button,  page->manual_arrange_check};
  for (bool with_results : {false, true}) {
    SCOPED_TRACE(with_results);
    if (with_results)
      add_rectangular_sheet(host.project, 1);
    page->update_results_buttons();
    for (wxWindow* control : followers)
      EXPECT_EQ(control->IsEnabled(), with_results) << label(control);
    EXPECT_TRUE(page->xy_button->IsEnabled());
  }
  // Save (table) follows the shown layout: nothing shown yet, nothing to
  // write; the sheet shown, its table.
  EXPECT_FALSE(page->save_tabular_button->IsEnabled());
  page->build_results_list();
  EXPECT_TRUE(page->save_tabular_button->IsEnabled());
  // The engines that follow contours or cut in stages allow no hand
  // arrangement.
  settings.interface_options.move_pieces = 1;
  page->manual_arrange_check->SetValue(true);
  host.project.technical_parameters.rectangular.which_optimization_engine = 2;
  page->update_display_option_controls();
  EXPECT_EQ(settings.interface_options.move_pieces, 0);
  EXPECT_FALSE(page->manual_arrange_check->GetValue());
}

TEST_F(ResultsPage, InvalidateDropsTheTogglesAndTheViewButNotTheProjectsResults)
{
  fill_mixed_results();
  page->build_results_list();
  click(2);
  page->invalidate_results();
  EXPECT_TRUE(page->result_toggles.empty());
  EXPECT_TRUE(page->result_quantities.empty());
  EXPECT_EQ(page->results_list_sizer->GetItemCount(), 0u);
  expect_in_step(-1);
  EXPECT_EQ(view.shown_layout.position(), -1);
  EXPECT_EQ(view.drawing.layer_count(), 0);
  EXPECT_EQ(paint().calls.size(), 1u) << "a white area";
  EXPECT_EQ(host.project.sheet_results.size(), 1) << "the project's results are the window's to drop";
  // A new list starts from the first layout again.
  page->build_results_list();
  expect_in_step(0);
}

TEST_F(ResultsPage, TheWheelScrollsTheStripSideways)
{
  load_screenshot_language();
  page->set_results_toolbar_texts();
  page->set_results_view_texts();
  for (int k = 0; k < 40; ++k)
    add_rectangular_sheet(host.project, 1);
  page->build_results_list();
  pump_events();
  int width = 0;
  page->results_strip->GetVirtualSize(&width, nullptr);
  ASSERT_GT(width, page->results_strip->GetClientSize().GetWidth()) << "more toggles than the strip shows";
  auto turn = [&](wxWindow& target, int rotation, wxMouseWheelAxis axis) {
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.SetEventObject(&target);
    wheel.m_wheelRotation = rotation;
    wheel.m_wheelDelta = 120;
    wheel.m_wheelAxis = axis;
    target.ProcessWindowEvent(wheel);
    int x = 0;
    page->results_strip->GetViewStart(&x, nullptr);
    return x;
  };
  // Down (towards the user) goes on to later sheets, over a gap or over a
  // toggle alike; up comes back.
  const int after_one = turn(*page->results_strip, -120, wxMOUSE_WHEEL_VERTICAL);
  EXPECT_GT(after_one, 0);
  EXPECT_GT(turn(*page->result_toggles[0], -240, wxMOUSE_WHEEL_VERTICAL), after_one);
  EXPECT_EQ(turn(*page->results_strip, 360, wxMOUSE_WHEEL_VERTICAL), 0);
  // The horizontal wheel moves the way it points.
  EXPECT_GT(turn(*page->results_strip, 120, wxMOUSE_WHEEL_HORIZONTAL), 0);
  // The strip's scroll bar shows that there is more than it shows.
  EXPECT_TRUE(page->results_strip->HasScrollbar(wxHORIZONTAL));
  save_screenshot(capture_window(*frame), "results_page_many_sheets");
}

TEST_F(ResultsPage, RelabellingGivesTheTogglesTheirTooltipsInTheNewLanguage)
{
  fill_mixed_results();
  page->build_results_list();
  load_language_texts("Afrikaans");
  page->set_results_view_texts();
  EXPECT_EQ(page->result_toggles[1]->GetToolTipText().utf8_string(), result_toggle_tooltip(3));
  EXPECT_EQ(label(page->show_sizes_check), message_texts[msg_sizes]);
  EXPECT_EQ(label(page->centering_button), message_texts[msg_centering]);
  EXPECT_EQ(page->editing->change_direction_menu->GetLabel(id_change_direction).utf8_string(),
            message_texts[msg_change_cut_direction]);
  EXPECT_EQ(page->editing->delete_cut_menu->GetLabel(id_delete_cut), "Delete cut");
  load_texts_english();
}

}  // namespace
