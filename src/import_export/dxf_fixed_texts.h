#pragma once
// The fixed parts of the DXF file the writer makes, one group per line as
// "code value" (see dxf_fixed_texts.cpp), in the order they are written,
// with the generated parts between them.

#include <string>
#include <string_view>

// Appends the groups of a compact text to out as the file's lines: the
// code, a line feed, the value, a line feed.
void append_dxf_pairs(std::string& out, std::string_view compact);

std::string_view dxf_header_head();        // SECTION HEADER, $ACADVER .. $INSBASE
std::string_view dxf_header_modes();       // $ORTHOMODE .. $SPLINESEGS
std::string_view dxf_header_middle();      // $SURFTAB1 .. $LWDISPLAY
std::string_view dxf_header_tail();        // $HYPERLINKBASE .. $OLESTARTUP, ENDSEC, SECTION TABLES
std::string_view dxf_line_type_table();    // LTYPE
std::string_view dxf_tables_and_blocks();  // STYLE .. BLOCK_RECORD, ENDSEC, BLOCKS section
std::string_view dxf_objects();            // OBJECTS section (without the final EOF)
