#include "shape_editor/wx/piece_properties_window.h"
