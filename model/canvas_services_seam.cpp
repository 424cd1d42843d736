/*
 * Answers nil for each canvas record, without reading it.
 */
#include "model/canvas_services_seam.h"

CTabHandle CanvasPaletteColorTable(Handle) { return nullptr; }
