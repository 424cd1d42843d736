/*
 * Rebuilds port colour tables through the window palette code and holds the suppress flag.
 */
#include "output/port_color_table.h"

#include "draw/window_palette.h"

namespace pwoutput {

int16_t gSuppressColorTableBuild = 0;

void BuildPortColorTable(GrafPtr port) { RunPortColorTableBuilder(port, nullptr); }

}  // namespace pwoutput
