#pragma once
// The pictures of the main window's buttons, menu items and notebook pages,
// and the application icon, drawn by the program itself at the size asked
// for (32 x 32 for the start page and the results toolbar, 16 x 16 for the
// rest), on a transparent background.

#include <wx/bitmap.h>
#include <wx/icon.h>

enum class t_picture {
  start,          // green circle with a white play triangle
  project,        // coloured solids: a ball, a cone and a cube
  settings,       // gear wheel
  interface,      // window with check marks and a gear wheel
  language,       // speech bubbles in flag colours
  about,          // blue circle with a white letter i
  updates,        // cloud with a downward arrow
  open_folder,    // open folder
  table,          // table
  floppy,         // floppy disk
  blank_page,     // blank page
  printer,        // printer
  tag,            // tag
  up_down,        // up and down arrows
  columns,        // three vertical bars
  dots,           // three dots
  check_mark,     // green check mark
  undo_arrow,     // orange undo arrow
  landscape,      // landscape picture
  dxf_document,   // document marked DXF
  pie_chart,      // pie chart
  xy_y_up,        // axes: x to the right, y up
  xy_y_down,      // axes: x to the right along the top, y down
  house,          // house
  red_cross,      // red cross
  green_plus,     // green plus
  turning_arrow,  // blue turning arrow
  data_sheet,     // data sheet with a gear wheel
  list,           // list
};

wxBitmap make_picture(t_picture picture, int size);

// The icon of every window of the program: 32 x 32.
wxIcon make_application_icon();
