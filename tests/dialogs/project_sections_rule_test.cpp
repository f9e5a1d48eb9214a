// The section boxes of the project options dialog and the Results rule.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/project_sections_rule.h"

namespace {

// Offered sections from letters: p parts, s stock, t technical parameters,
// r results, c comment editable.
t_project_sections offered(const std::string& letters)
{
  t_project_sections sections;
  clear_project_sections(sections);
  sections.parts_available = letters.find('p') != std::string::npos;
  sections.stock_available = letters.find('s') != std::string::npos;
  sections.parameters_available = letters.find('t') != std::string::npos;
  sections.results_available = letters.find('r') != std::string::npos;
  sections.comment_editable = letters.find('c') != std::string::npos;
  return sections;
}

// One letter per box (parts, stock, parameters, results): X checked and
// enabled, x checked and locked, O unchecked and enabled, o unchecked and
// disabled.
std::string shown(const t_section_boxes& boxes)
{
  std::string text;
  for (const t_section_box& box : {boxes.parts, boxes.stock, boxes.parameters, boxes.results})
    text += box.checked ? (box.enabled ? 'X' : 'x') : (box.enabled ? 'O' : 'o');
  return text;
}

TEST(ProjectSectionsRule, BoxesFollowTheOfferAndTheResultsBox)
{
  struct t_case {
    const char* name;
    const char* offer;
    const char* clicks;  // r: the user clicks Results, p: Parts (each when enabled)
    const char* expected;
  };
  const t_case cases[] = {
      {"a whole project: Results ticks and locks the rest", "pstr", "", "xxxX"},
      {"unticking Results unlocks the rest with their ticks", "pstr", "r", "XXXO"},
      {"ticking Results again locks them again", "pstr", "rr", "xxxX"},
      {"parts and results only: stock and parameters stay off", "pr", "", "xooX"},
      {"parts and results, Results unticked", "pr", "r", "XooO"},
      {"an unticked Parts is ticked again by Results", "pstr", "rpr", "xxxX"},
      {"without results every offered box is free", "pst", "", "XXXo"},
      {"without results Parts can be unticked", "pst", "p", "OXXo"},
      {"nothing offered (the comment alone)", "c", "", "oooo"},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    const t_project_sections sections = offered(c.offer);
    t_section_boxes boxes = offered_section_boxes(sections);
    for (const char* click = c.clicks; *click != '\0'; ++click) {
      t_section_box& box = *click == 'r' ? boxes.results : boxes.parts;
      ASSERT_TRUE(box.enabled);
      box.checked = !box.checked;
      if (*click == 'r')
        apply_results_rule(boxes, sections);
    }
    EXPECT_EQ(shown(boxes), c.expected);
    EXPECT_EQ(boxes.comment_editable, sections.comment_editable != 0);
    // A second application changes nothing: a locked box stays ticked.
    t_section_boxes again = boxes;
    apply_results_rule(again, sections);
    EXPECT_EQ(shown(again), c.expected);
  }
}

TEST(ProjectSectionsRule, ChoicesAreTheTicksAndTheOtherBytesStay)
{
  t_project_sections sections = offered("pstrc");
  sections.has_edge_bands = 1;
  t_section_boxes boxes = offered_section_boxes(sections);
  boxes.results.checked = false;
  apply_results_rule(boxes, sections);
  boxes.stock.checked = false;
  write_section_choices(boxes, sections);
  EXPECT_EQ(sections.parts_chosen, 1);
  EXPECT_EQ(sections.stock_chosen, 0);
  EXPECT_EQ(sections.parameters_chosen, 1);
  EXPECT_EQ(sections.results_chosen, 0);
  t_project_sections expected = offered("pstrc");
  expected.has_edge_bands = 1;
  expected.parts_chosen = 1;
  expected.parameters_chosen = 1;
  EXPECT_EQ(sections, expected);
}

}  // namespace
