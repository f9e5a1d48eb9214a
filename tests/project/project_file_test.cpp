/*
 * Checks that a project written to XML and read back keeps its content, and that reads and saves
 * that fail or are stopped leave what was there before. Most tests fill a t_project with fixed
 * values, save it to a temporary path, then load that file into another object or inspect it with
 * pugixml. Others write small XML texts by hand to reach absent sections, bad numbers and foreign
 * roots. The expected counts and values come from fill, so a change there has to be carried into
 * the tests.
 */
#include "project/project_file.h"

#include "project/part.h"
#include "project/parts_stock_xml.h"
#include "project/project_document.h"
#include "project/rectangular_materials.h"
#include "project/result_xml.h"
#include "project/stock.h"
#include "project/technical_parameters.h"
#include "project_shapes.h"
#include "project_test_support.h"
#include "result_fixtures.h"
#include "settings/interface_options.h"
#include "settings/label_layout.h"
#include "settings/project_header.h"
#include "support/project_numeric_locale.h"

#include "texts/message_table.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <clocale>
#include <cstring>
#include <sstream>
#include <string>

namespace {

// Everything a project holds, each field away from its default.
struct t_project {
  t_parts_list parts;
  t_stock_list stock;
  t_technical_parameters parameters;
  t_rectangular_material_list materials;
  t_sheet_result_list sheets;
  t_bar_result_list bars;
  t_shaped_sheet_result_list shaped;
  t_interface_options options;
  t_label_layout demand_labels, inventory_labels;
  t_project_header header;

  // Sets every section flag and passes every optional list, header and layout, so the file gets
  // all sections fill has data for. Tests that need a section left out call save_project_xml
  // directly.
  bool save(const std::string& path, std::string* error = nullptr) const
  {
    return save_project_xml(path, parts, true, stock, true, parameters, true, &materials, &sheets, &bars, &shaped, true,
                            &header, &options, &demand_labels, &inventory_labels, error);
  }

  // Chooses every section and reads into the members as they stand, without clearing them first.
  // What a test put there beforehand therefore shows whether a section was replaced, emptied or
  // kept.
  bool load(const std::string& path, std::string* error = nullptr)
  {
    return load_project_xml(path, parts, true, stock, true, parameters, true, &materials, true, sheets, true, bars,
                            true, shaped, true, options, true, demand_labels, inventory_labels, &header, error);
  }
};

// Gives two parts, two stock rows, one material, two sheet results, one bar result and one shaped
// result. The tests repeat these counts and several values as literals, among them optimization
// level 7, three stages, resolution 2.5 and linking distance 0.125.
void fill(t_project& p)
{
  t_part part;
  part.shape = arched_shape_with_holes();
  part.length = mixed(300);
  part.width = mixed(350);
  part.quantity = 7;
  part.grain = 2;
  part.allow_rotation = 0;
  // Holds a semicolon, quotes, a space and characters of two and three UTF-8 bytes, so both XML
  // escaping and the encoding must work for the label to come back.
  part.label = text(L"A;1 \"x\" ä 中");
  // 2^40 + 5 is 1099511627781, beyond 32 bits. An id cut to its low 32 bits anywhere on the way
  // would come back as 5.
  part.id = (std::int64_t{1} << 40) + 5;
  part.material = text(L"MDF");
  part.customer = text(L"Müller");
  part.edge_band.top_name = text(L"ABS 2");
  part.edge_band.top_thick = mixed(0, 1, 16);
  part.grinding.bottom_thick = mixed(1, 1, 2);
  part.angle_1 = 45;
  part.rotation_step = 22.5;
  part.rotation_table = {0, 22.5};
  part.allow_mirror = 1;
  part.color = 0x123456;
  p.parts.parts.push_back(part);
  // The second part is a bar: kind 1 and no shape set here. It makes the list mixed, so the
  // comparison of is_linear in the round trip sees both sorts of part.
  t_part bar_part;
  bar_part.kind = 1;
  bar_part.length = mixed(1200, 1, 4);
  bar_part.angle_2 = 30.25;
  p.parts.parts.push_back(bar_part);

  t_stock sheet;
  sheet.length = mixed(2800);
  sheet.width = mixed(2070, 1, 8);
  sheet.quantity = 12;
  sheet.grain = 1;
  sheet.material = text(L"MDF");
  // The round trip searches the saved file for this price spelled "41,255". If the number changes
  // here, the searched text must change too, or that check no longer looks at anything written.
  sheet.price = 41.255;
  sheet.trim.left_thick = mixed(5, 1, 4);
  sheet.priority = 4;
  p.stock.stock.push_back(sheet);
  t_stock round;
  round.shape = circle_shape(600);
  round.length = mixed(1200);
  round.width = mixed(1200);
  p.stock.stock.push_back(round);

  p.parameters.price_per_what = 1;
  p.parameters.round_to_fractional_index = 4;
  p.parameters.rectangular.cutter_thickness = mixed(4, 1, 8);
  p.parameters.rectangular.number_of_stages = 3;
  // Small enough to catch a writer with fixed decimals: printed with six of them, 1e-7 would be
  // 0.000000 and come back as zero.
  p.parameters.rectangular.precision = 1e-7;
  p.parameters.linear.cutter_thickness = mixed(3);
  p.parameters.linear.optimization_level = 7;
  p.parameters.linear.precision = 0.0005;
  p.parameters.true_shape.resolution = 2.5;
  p.parameters.true_shape.allow_part_in_part = 1;
  p.parameters.dxf.linking_distance = 0.125;

  t_rectangular_material material;
  material.name = text(L"Birch");
  material.thickness = mixed(3, 1, 2);
  p.materials.materials.push_back(material);

  p.sheets.append(std::make_unique<t_sheet_result>(sample_sheet_result()));
  // The second sheet is a copy with one piece fewer, so the two records differ. If the records
  // were swapped, or one were read twice, the comparison by index would fail.
  t_sheet_result second = sample_sheet_result();
  second.pieces.pop_back();
  second.quantity = 1;
  p.sheets.append(std::make_unique<t_sheet_result>(second));
  p.bars.append(std::make_unique<t_bar_result>(sample_bar_result()));
  p.shaped.append(std::make_unique<t_shaped_sheet_result>(sample_shaped_result()));

  p.options.line_thickness_cuts = 3;
  p.options.my_company.name = "Tischlerei ä";
  p.options.image_margin_2d = 7;
  p.demand_labels.num_rows = 5;
  p.demand_labels.paper_top_margin_percent = 2.5;
  p.inventory_labels.num_cols = 4;
  p.header.comments = "cut on Monday; ä";
  p.header.version = "2023.4.8.4";
}

// The const parameter makes indexing use the const operator[] even for a list the caller may
// change. The index must lie within the list, which is why callers assert its size first.
template <class T>
const T& item(const t_result_list<T>& list, int index)
{
  return list[index];
}

// Saves a filled project, loads it into one that has only defaults, and compares. Starting from
// defaults matters: a field the reader skips then differs from the saved one instead of matching
// by chance.
TEST(ProjectFile, AWholeProjectSurvivesSaveAndLoadFieldByField)
{
  // Declared first so that it outlives every save and load below. Under a decimal comma, number
  // code that follows the C locale would write 41.255 with a comma, or stop reading it at the
  // point.
  t_scoped_decimal_comma_locale comma;
  t_project saved;
  fill(saved);
  t_temporary_path path("project.xml");
  std::string error;
  ASSERT_TRUE(saved.save(path.path(), &error)) << error;
  const std::string file = read_whole_file(path.path());
  EXPECT_EQ(file.find("41,255"), std::string::npos) << "a decimal comma reached the file";
  // With a start position of 0, rfind can match only at the very beginning, so this also fails if
  // a byte order mark or blank precedes the declaration.
  EXPECT_EQ(file.rfind("<?xml", 0), 0u);

  t_project loaded;  // a fresh program: defaults everywhere
  ASSERT_TRUE(loaded.load(path.path(), &error)) << error;
  // The comma locale may not be active on the machine running the test. Without this guard the
  // check would then fail for a reason that has nothing to do with the project code.
  if (comma.active()) {
    EXPECT_EQ(std::strcmp(std::localeconv()->decimal_point, ","), 0) << "the locale was changed";
  }

  // An ASSERT, not an EXPECT: the loop below indexes rows 0 and 1 and must not run on a shorter
  // list.
  ASSERT_EQ(loaded.parts.size(), 2);
  for (int i = 0; i < 2; ++i) {
    const t_part& a = loaded.parts.parts[static_cast<std::size_t>(i)];
    const t_part& b = saved.parts.parts[static_cast<std::size_t>(i)];
    // The single-field checks after this one do not depend on which fields equals looks at, and a
    // failure there names the field instead of giving one yes or no.
    EXPECT_TRUE(a.equals(b)) << "part " << i;
    EXPECT_EQ(a.is_linear(), b.is_linear());
    EXPECT_EQ(a.rotation_table, b.rotation_table);
    EXPECT_EQ(a.allow_mirror, b.allow_mirror);
    EXPECT_EQ(a.color, b.color);
    EXPECT_TRUE(a.grinding.equals(b.grinding));
    EXPECT_TRUE(fraction_equals(a.edge_band.top_thick, b.edge_band.top_thick));
    EXPECT_EQ(a.quantity, b.quantity);
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.grain, b.grain);
    EXPECT_EQ(a.allow_rotation, b.allow_rotation);
    // Angles and steps are compared exactly. The values 45, 30.25 and 22.5 have exact binary
    // forms, so a correct read gives the same double and no tolerance is needed.
    EXPECT_EQ(a.angle_1, b.angle_1);
    EXPECT_EQ(a.angle_2, b.angle_2);
    EXPECT_EQ(a.rotation_step, b.rotation_step);
  }
  ASSERT_EQ(loaded.stock.size(), 2);
  EXPECT_EQ(stock_text(loaded.stock), stock_text(saved.stock));
  EXPECT_TRUE(loaded.stock.stock[0].equals(saved.stock.stock[0]));
  EXPECT_TRUE(loaded.stock.stock[1].equals(saved.stock.stock[1]));
  EXPECT_EQ(loaded.stock.stock[0].quantity, 12);

  EXPECT_EQ(parameters_text(loaded.parameters), parameters_text(saved.parameters));
  EXPECT_EQ(loaded.parameters.linear.optimization_level, 7);
  // Exact equality asks that the text in the file carries enough digits to give back the very
  // double the literal stands for. Rounding to a few digits is not hidden by a tolerance.
  EXPECT_EQ(loaded.parameters.rectangular.precision, 1e-7);

  ASSERT_EQ(loaded.materials.count(), 1);
  EXPECT_EQ(loaded.materials.materials[0].name.str(), L"Birch");
  expect_same_fraction(loaded.materials.materials[0].thickness, mixed(3, 1, 2), "material thickness");

  EXPECT_TRUE(loaded.options == saved.options);
  EXPECT_TRUE(loaded.demand_labels == saved.demand_labels);
  EXPECT_TRUE(loaded.inventory_labels == saved.inventory_labels);
  EXPECT_EQ(loaded.header.comments, saved.header.comments);

  ASSERT_EQ(loaded.sheets.size(), 2);
  expect_same_sheet(item<t_sheet_result>(loaded.sheets, 0), item<t_sheet_result>(saved.sheets, 0));
  expect_same_sheet(item<t_sheet_result>(loaded.sheets, 1), item<t_sheet_result>(saved.sheets, 1));
  ASSERT_EQ(loaded.bars.size(), 1);
  expect_same_bar(item<t_bar_result>(loaded.bars, 0), item<t_bar_result>(saved.bars, 0));
  ASSERT_EQ(loaded.shaped.size(), 1);
  expect_same_shaped(item<t_shaped_sheet_result>(loaded.shaped, 0), item<t_shaped_sheet_result>(saved.shaped, 0));

  // Saving what was loaded and loading it again changes nothing more (only
  // the header's comments are read back: the rest is the running program's).
  loaded.header = saved.header;
  // The two later files are compared with each other, not with the first. Both come from loaded
  // data and get the same header, so a differing byte means that one more load and save altered
  // something.
  t_temporary_path again("again.xml");
  ASSERT_TRUE(loaded.save(again.path()));
  t_project third;
  ASSERT_TRUE(third.load(again.path()));
  third.header = saved.header;
  t_temporary_path last("last.xml");
  ASSERT_TRUE(third.save(last.path()));
  EXPECT_EQ(read_whole_file(last.path()), read_whole_file(again.path()));
}

TEST(ProjectFile, SectionsFollowTheFlags)
{
  t_project p;
  fill(p);
  t_temporary_path path("project.xml");
  // Results flag set, but nothing to write: no "results"; no layouts given.
  const t_sheet_result_list no_sheets;
  // Sheets and shaped results are empty lists while the bar list is a null pointer. Both forms
  // count as nothing to write, so "results" is absent although its flag is set.
  const t_shaped_sheet_result_list no_shaped;
  // The flags follow their lists: parts off, stock and parameters on. Materials and header are
  // null and get no element. The options are given, so "interface_settings" is written, but
  // without "adhesive_labels" because both layouts are null.
  ASSERT_TRUE(save_project_xml(path.path(), p.parts, false, p.stock, true, p.parameters, true, nullptr, &no_sheets,
                               nullptr, &no_shaped, true, nullptr, &p.options, nullptr, nullptr));
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_file(path.path().c_str()));
  // In pugixml a lookup that finds nothing gives an empty node, and a lookup on that is empty
  // again, so the chains below need no checks between steps. The found "stock" shows that the root
  // itself was there.
  const pugi::xml_node data = doc.child("data");
  EXPECT_FALSE(data.child("parts"));
  EXPECT_TRUE(data.child("stock"));
  EXPECT_FALSE(data.child("materials"));
  EXPECT_FALSE(data.child("results"));
  EXPECT_FALSE(data.child("comments"));
  EXPECT_FALSE(data.child("interface_settings").child("adhesive_labels"));
  const pugi::xml_node parameters = data.child("technical_parameters");
  EXPECT_TRUE(parameters.child("rectangular") && parameters.child("true_shape") && parameters.child("dxf"));

  // Loading: parts chosen but absent empties them; every result list is
  // emptied even when no kind is chosen; the header's comments become empty.
  t_project target;
  // The target is filled first so that emptying can be seen: its two parts, and its four result
  // records (2 + 1 + 1), must be gone after the load.
  fill(target);
  ASSERT_TRUE(load_project_xml(path.path(), target.parts, true, target.stock, false, target.parameters, false, nullptr,
                               false, target.sheets, false, target.bars, false, target.shaped, false, target.options,
                               false, target.demand_labels, target.inventory_labels, &target.header));
  EXPECT_EQ(target.parts.size(), 0);
  EXPECT_EQ(target.stock.size(), 2);
  EXPECT_EQ(target.sheets.size() + target.bars.size() + target.shaped.size(), 0);
  EXPECT_EQ(target.header.comments, "");
}

// A stop check is asked before the file is opened, after the parse, before
// every row and result record and before the document changes. Whichever
// look answers true first, the read ends there: it reports the stop, asks
// no more, and leaves the document as it was.
TEST(ProjectFile, AReadEndsAtTheFirstLookThatFindsAStop)
{
  t_project saved;
  fill(saved);
  t_temporary_path path("project.xml");
  ASSERT_TRUE(saved.save(path.path()));
  const t_project_sections everything{1, 1, 1, 1};

  int looks = 0;
  t_project_document whole;
  // The comma expression counts the look and then answers false, so this read runs to its end and
  // leaves the total in looks.
  ASSERT_EQ(load_project_xml_or_stop(path.path(), everything, whole, [&] { return ++looks, false; }),
            t_project_read::read);
  // Open, the pages of the parse, after the parse, the four rows, the four
  // result records, the hand-over.
  EXPECT_GT(looks, 2 + saved.parts.size() + saved.stock.size() + saved.sheets.size() + saved.bars.size() +
                       saved.shaped.size() + 1);
  EXPECT_EQ(whole.parts.size(), saved.parts.size());

  // The upper bound is included: the last round stops at the final look, when the whole file has
  // been read and only the change of the document remains.
  for (int stop_at = 1; stop_at <= looks; ++stop_at) {
    SCOPED_TRACE("stop at look " + std::to_string(stop_at));
    t_project_document document;
    // Marks the document with values that differ from the file: one part against two, 9 stages
    // against 3, one sheet result against two, and no stock against two rows. A partial hand-over
    // would change at least one of them.
    document.parts.parts.resize(1);
    document.technical_parameters.rectangular.number_of_stages = 9;
    document.sheet_results.append(std::make_unique<t_sheet_result>());
    int asked = 0;
    std::string error;
    // The answer stays true from look stop_at onwards while asked keeps counting. A reader that
    // asked again after the stop would push asked past stop_at and fail the next check.
    EXPECT_EQ(load_project_xml_or_stop(
                  path.path(), everything, document, [&] { return ++asked >= stop_at; }, nullptr, &error),
              t_project_read::stopped);
    EXPECT_EQ(asked, stop_at);
    EXPECT_NE(error.find("stopped"), std::string::npos) << error;
    EXPECT_EQ(document.parts.size(), 1);
    EXPECT_EQ(document.stock.size(), 0);
    EXPECT_EQ(document.technical_parameters.rectangular.number_of_stages, 9);
    EXPECT_EQ(document.sheet_results.size(), 1);
  }

  // A stop already set keeps even a missing file from being looked at; a
  // damaged file without a stop is a failure, not a stop.
  t_project_document document;
  EXPECT_EQ(load_project_xml_or_stop(path.path() + ".missing", everything, document, [] { return true; }),
            t_project_read::stopped);
  EXPECT_EQ(load_project_xml_or_stop(path.path() + ".missing", everything, document, [] { return false; }),
            t_project_read::failed);
}

// Runs the overload that takes section flags and a document, once per choice of sections, and then
// the matching save.
TEST(ProjectFile, TheChosenSectionsGoIntoADocument)
{
  t_project saved;
  fill(saved);
  t_temporary_path path("project.xml");
  ASSERT_TRUE(saved.save(path.path()));

  struct t_case {
    const char* name;
    bool parts, stock, parameters, results;
  };
  const t_case cases[] = {
      {"nothing chosen still empties the results", false, false, false, false},
      {"parts only", true, false, false, false},
      {"everything, bar results included", true, true, true, true},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new document for each case, again holding one part, one stock row, 9 stages and one sheet
    // result. None of these equals the file's value, so each size tells whether its section was
    // read or kept.
    t_project_document document;
    document.parts.parts.resize(1);
    document.stock.stock.resize(1);
    document.technical_parameters.rectangular.number_of_stages = 9;
    document.sheet_results.append(std::make_unique<t_sheet_result>());
    t_project_sections sections;
    sections.parts_chosen = c.parts;
    sections.stock_chosen = c.stock;
    sections.parameters_chosen = c.parameters;
    sections.results_chosen = c.results;
    t_project_header header;
    ASSERT_TRUE(load_project_xml(path.path(), sections, document, &header));
    // Sections not chosen keep the document's content: one part stays one, where a chosen section
    // gives the two in the file. Results differ, as they go from one to zero when not chosen and
    // to the file's records when chosen.
    EXPECT_EQ(document.parts.size(), c.parts ? saved.parts.size() : 1);
    EXPECT_EQ(document.stock.size(), c.stock ? saved.stock.size() : 1);
    EXPECT_EQ(document.technical_parameters.rectangular.number_of_stages,
              c.parameters ? saved.parameters.rectangular.number_of_stages : 9);
    EXPECT_EQ(document.sheet_results.size(), c.results ? saved.sheets.size() : 0);
    EXPECT_EQ(document.bar_results.size(), c.results ? saved.bars.size() : 0);
    EXPECT_EQ(document.shaped_sheet_results.size(), c.results ? saved.shaped.size() : 0);
    // The comments are filled in every case, even with no section chosen, because they depend on
    // the header pointer and not on the flags.
    EXPECT_EQ(header.comments, saved.header.comments);
  }

  // Saving by sections writes only the chosen ones, and results only when
  // chosen.
  t_project_document document;
  // Reads the full project into memory first, since the next save goes to the same path. The
  // absent sections checked afterwards also show that the save replaces the old file and does not
  // merge into it.
  ASSERT_TRUE(load_project_xml(path.path(), t_project_sections{1, 1, 1, 1}, document));
  t_project_sections stock_only;
  stock_only.stock_chosen = 1;
  ASSERT_TRUE(save_project_xml(path.path(), stock_only, document));
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_file(path.path().c_str()));
  const pugi::xml_node data = doc.child("data");
  EXPECT_TRUE(data.child("stock"));
  EXPECT_FALSE(data.child("parts") || data.child("technical_parameters") || data.child("results") ||
               data.child("comments") || data.child("interface_settings"));
}

TEST(ProjectFile, MissingSectionsKeepTheCallersValues)
{
  t_temporary_path path("old.xml");
  // The parameters element holds a single key and no "rectangular", "linear", "true_shape" or
  // "dxf" child, and "interface_settings" is empty. Each of these groups must therefore keep what
  // fill put there.
  write_whole_file(path.path(), "<data><technical_parameters><price_per_what>1</price_per_what></technical_parameters>"
                                "<interface_settings/></data>");
  t_project p;
  fill(p);
  const t_label_layout demand = p.demand_labels;
  ASSERT_TRUE(p.load(path.path()));
  // The element's own keys are read (a missing one gives its default); the
  // sections it lacks keep their values.
  EXPECT_EQ(p.parameters.price_per_what, 1);
  EXPECT_EQ(p.parameters.linear.optimization_level, 7);
  EXPECT_EQ(p.parameters.rectangular.number_of_stages, 3);
  EXPECT_EQ(p.parameters.true_shape.resolution, 2.5);
  EXPECT_EQ(p.parameters.dxf.linking_distance, 0.125);
  EXPECT_TRUE(p.demand_labels == demand);  // no "adhesive_labels"
  // Materials were asked for but are absent, and the list stays at one entry. An absent parts
  // section behaves differently: SectionsFollowTheFlags checks that it empties the list.
  EXPECT_EQ(p.materials.count(), 1);       // no "materials"
}

TEST(ProjectFile, DamagedOrForeignFilesFailWithoutTouchingAnything)
{
  // The numbers of the circle are ordinary ones, so in the case that uses it the hole count of -1
  // is the value under test.
  const char* circle = "<circle><center_x>1</center_x><center_y>1</center_y><radius>1</radius></circle>";
  // The first three are no project document: an empty file, one cut off inside an element, and one
  // with another root. The last three are well-formed XML with a bad number: a negative count, a
  // letter as coordinate, and "nan", which the C number functions would accept as a value.
  const std::string cases[] = {
      "",
      "<data><parts>",
      "<project><parts/></project>",
      std::string("<data><results><true_shape><sheet_true_shape><holes><count>-1</count><hole>") + circle +
          "</hole></holes></sheet_true_shape></true_shape></results></data>",
      "<data><results><true_shape><sheet_true_shape><main_shape><polygon><num_vertices>3</num_vertices>"
      "<vertex><x>a</x></vertex></polygon></main_shape></sheet_true_shape></true_shape></results></data>",
      "<data><stock><row><shape><main_shape><circle><radius>nan</radius></circle></main_shape></shape>"
      "</row></stock></data>",
  };
  for (const std::string& content : cases) {
    t_temporary_path path("bad.xml");
    write_whole_file(path.path(), content);
    // Filled anew for each case so that damage from one cannot hide in the next. Five of the six
    // texts have no "parts" element, and a load that went through would empty the list, so two
    // parts afterwards mean nothing was handed over.
    t_project p;
    fill(p);
    std::string error;
    EXPECT_FALSE(p.load(path.path(), &error)) << content;
    EXPECT_FALSE(error.empty()) << content;
    EXPECT_EQ(p.parts.size(), 2) << content;
    EXPECT_EQ(p.stock.size(), 2) << content;
    EXPECT_EQ(p.sheets.size(), 2) << content;
    EXPECT_EQ(p.shaped.size(), 1) << content;
    EXPECT_EQ(p.header.comments, "cut on Monday; ä") << content;
  }
  t_project p;
  // Also covers the call without an error string: the pointer is null by default and the failure
  // shows only in the return value.
  EXPECT_FALSE(p.load("/nonexistent/folder/project.xml"));
  // A folder (or a device) named as the project: the XML reader would take
  // its size as the bytes to read and ask for an absurd amount of memory.
  for (const char* other : {"/tmp", "/dev/zero"}) {
    // Loading and probing are separate entry points, and both have to refuse such a path before
    // reading from it; "/dev/zero" would deliver bytes without end.
    SCOPED_TRACE(other);
    EXPECT_FALSE(p.load(other));
    t_project_probe probe;
    EXPECT_FALSE(probe_project_xml(other, probe));
  }
}

// Counts that disagree with the elements present and texts where numbers
// belong are refused with the record that holds them, not read as defaults.
TEST(ProjectFile, HostileCountsAndTextsAreRefusedWithTheirRecord)
{
  // The refusals are compared as whole English sentences, so the English table must be in place
  // before the first load.
  load_texts_english();
  struct t_case {
    const char* results;
    const char* refusal;
  };
  // Each refusal names the result kind, the record counted from 1, and the field with its text as
  // written. In the first case one piece stands beside a count of 2147483647, the largest signed
  // 32-bit number, which must not be used as a size to reserve.
  const t_case cases[] = {
      {"<rectangular><sheet><board><length>2000</length><width>1000</width></board><num_pieces>2147483647</"
       "num_pieces><pieces><piece><length>5</length><width>5</width></piece></pieces></sheet></rectangular>",
       "results/rectangular| Sheet 1| num_pieces: 2147483647"},
      {"<rectangular><sheet><board><length>2000</length><width>1000</width></board><pieces><piece><length>abc</"
       "length></piece></pieces></sheet></rectangular>",
       "results/rectangular| Sheet 1| pieces/piece[1]/length: abc"},
      {"<linear><bar><length>6000</length><num_pieces>-1</num_pieces><pieces/></bar></linear>",
       "results/linear| Bar 1| num_pieces: -1"},
      {"<true_shape><sheet_true_shape><holes><count>99999</count></holes><pieces><piece/></pieces>"
       "</sheet_true_shape></true_shape>",
       "results/true_shape| Sheet 1| holes/count: 99999"},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.refusal);
    t_temporary_path path("hostile.xml");
    write_whole_file(path.path(), std::string("<data><results>") + c.results + "</results></data>");
    t_project p;
    std::string error;
    EXPECT_FALSE(p.load(path.path(), &error));
    // Compares the full message, so the order of path, reason and record is fixed too. The bar
    // case, for example, ends in "Invalid number: results/linear| Bar 1| num_pieces: -1".
    EXPECT_EQ(error, path.path() + ": Invalid number: " + c.refusal);
  }
}

// The file is written piece by piece so that a large project is never held
// whole in memory; what it holds must be, byte for byte, what the whole
// tree prints, so files written before and after read the same everywhere.
TEST(ProjectFile, AFileWrittenInPiecesIsTheWholeTreePrinted)
{
  t_project p;
  fill(p);
  const t_sheet_result_list no_sheets;
  struct t_case {
    const char* name;
    bool with_lists;  // parts, stock and parameters
    bool with_results;
    bool with_settings;  // materials, interface options, labels, header
  };
  // In the last case every flag is off and every optional pointer null, so the streamed file must
  // equal a tree with nothing but an empty root, including the way pugixml prints an element
  // without children.
  for (const t_case c : {t_case{"everything", true, true, true}, t_case{"lists only", true, false, false},
                         t_case{"results only", false, true, false}, t_case{"nothing", false, false, false}}) {
    SCOPED_TRACE(c.name);
    t_temporary_path streamed("streamed.xml");
    // The three result lists are passed in each case, so leaving the results out rests on the flag
    // alone. Materials, header, options and layouts are left out by a null pointer instead.
    ASSERT_TRUE(save_project_xml(streamed.path(), p.parts, c.with_lists, p.stock, c.with_lists, p.parameters,
                                 c.with_lists, c.with_settings ? &p.materials : nullptr, &p.sheets, &p.bars, &p.shaped,
                                 c.with_results, c.with_settings ? &p.header : nullptr,
                                 c.with_settings ? &p.options : nullptr, c.with_settings ? &p.demand_labels : nullptr,
                                 c.with_settings ? &p.inventory_labels : nullptr));

    // Builds the expected tree with the section writers. The append order is the order in the
    // file: parts, stock, materials, parameters, settings, results, header. Moving a block here
    // breaks the byte comparison even though the same data is present.
    pugi::xml_document whole;
    pugi::xml_node data = whole.append_child("data");
    if (c.with_lists) {
      write_shaped_parts_list_xml(p.parts, data.append_child("parts"));
      write_shaped_stock_list_xml(p.stock, data.append_child("stock"));
    }
    if (c.with_settings)
      write_rectangular_materials_xml(p.materials, data.append_child("materials").append_child("rectangular"));
    // Asks for with_lists a second time because the materials stand between the stock and the
    // parameters in the file.
    if (c.with_lists)
      write_technical_parameters(p.parameters, data.append_child("technical_parameters"), true, true, true);
    if (c.with_settings) {
      pugi::xml_node settings = data.append_child("interface_settings");
      write_interface_options_xml(p.options, settings);
      pugi::xml_node labels = settings.append_child("adhesive_labels");
      write_label_layout_xml(p.demand_labels, labels.append_child("demand_labels"));
      write_label_layout_xml(p.inventory_labels, labels.append_child("inventory_labels"));
    }
    if (c.with_results) {
      // The three group elements are added without asking whether they have records, which fits
      // only because fill gives each kind at least one.
      pugi::xml_node results = data.append_child("results");
      pugi::xml_node sheets = results.append_child("rectangular");
      for (const t_sheet_result& sheet : p.sheets)
        write_sheet_result_xml(sheet, sheets.append_child("sheet"));
      pugi::xml_node bars = results.append_child("linear");
      for (const t_bar_result& bar : p.bars)
        write_bar_result_xml(bar, bars.append_child("bar"));
      pugi::xml_node shaped = results.append_child("true_shape");
      for (const t_shaped_sheet_result& sheet : p.shaped)
        write_shaped_sheet_result_xml(sheet, shaped.append_child("sheet_true_shape"));
    }
    // The header writer gets the root itself, not a child made for it, and comes after the
    // results.
    if (c.with_settings)
      write_project_header_xml(p.header, data);
    std::ostringstream printed;
    // Tab indent, default format and UTF-8 must match the streamed output exactly. The default
    // format also makes pugixml print the XML declaration, which the tree does not hold as a node.
    whole.save(printed, "\t", pugi::format_default, pugi::encoding_utf8);
    EXPECT_EQ(read_whole_file(streamed.path()), printed.str());
  }
}

TEST(ProjectFile, AFailedSaveIsReportedAndLeavesTheOldFile)
{
  t_project p;
  fill(p);
  std::string error;
  EXPECT_FALSE(p.save("/nonexistent/folder/project.xml", &error));
  EXPECT_FALSE(error.empty());

  t_temporary_path path("project.xml");
  write_whole_file(path.path(), "old content");
  // One layout with the other null is refused, while both null is accepted in
  // SectionsFollowTheFlags. The refusal must come before the target is replaced, as the old
  // content is read back afterwards.
  const t_label_layout only_one;
  EXPECT_FALSE(save_project_xml(path.path(), p.parts, true, p.stock, true, p.parameters, true, nullptr, nullptr,
                                nullptr, nullptr, false, nullptr, &p.options, &only_one, nullptr));
  EXPECT_EQ(read_whole_file(path.path()), "old content");
}

// One probe object serves three files in turn, so each call has to overwrite what the call before
// it left.
TEST(ProjectFile, Probe)
{
  t_temporary_path path("probe.xml");
  // The elements are empty on purpose: the probe reports that a section is present, not that it
  // holds rows, so an empty "parts" still gives 1.
  write_whole_file(path.path(), "<data><parts/><materials><rectangular/><edge_bands/></materials>"
                                "<results><rectangular/></results><products/></data>");
  t_project_probe probe;
  // Stale values set beforehand: the file has neither comments nor stock, so a successful probe
  // must reset both instead of only setting what it finds.
  probe.comments = text(L"stale");
  probe.stock = 1;
  ASSERT_TRUE(probe_project_xml(path.path(), probe));
  EXPECT_EQ(probe.parts, 1);
  EXPECT_EQ(probe.stock, 0);
  EXPECT_EQ(probe.technical_parameters, 0);
  EXPECT_EQ(probe.results, 1);
  EXPECT_EQ(probe.rectangular_materials, 1);
  EXPECT_EQ(probe.edge_bands, 1);
  EXPECT_EQ(probe.linear_materials, 0);
  EXPECT_EQ(probe.extra_components, 0);
  EXPECT_EQ(probe.products, 1);
  EXPECT_EQ(probe.comments.length(), 0u);

  write_whole_file(path.path(), "<data><comments>Kommentar ä</comments></data>");
  ASSERT_TRUE(probe_project_xml(path.path(), probe));
  EXPECT_EQ(probe.comments.str(), L"Kommentar ä");
  EXPECT_EQ(probe.parts, 0);

  write_whole_file(path.path(), "<other/>");
  // Set to 1 so that the reset can be seen. When the root is foreign the parts flag is cleared,
  // yet the comments keep the text of the last good probe, so they say nothing about the file that
  // failed.
  probe.parts = 1;
  EXPECT_FALSE(probe_project_xml(path.path(), probe));
  EXPECT_EQ(probe.parts, 0);
  EXPECT_EQ(probe.comments.str(), L"Kommentar ä");
}

}  // namespace
