#include "shape_editor/dialog_checks.h"
