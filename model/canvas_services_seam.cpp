#include "model/canvas_services_seam.h"

bool CanvasUsesPatternFills(CPWCanvas*) { return false; }

CTabHandle CanvasPaletteColorTable(Handle) { return nullptr; }
