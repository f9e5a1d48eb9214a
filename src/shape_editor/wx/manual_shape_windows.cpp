#include "shape_editor/wx/manual_shape_windows.h"
