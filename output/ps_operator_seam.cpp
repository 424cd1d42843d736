/*
 * Holds the rebuild flag and a colour table step that does nothing.
 */
#include "output/ps_operator_seam.h"

namespace pwoutput {

int16_t gSuppressColorTableBuild = 0;

void BuildPortColorTable(GrafPtr) {}

}  // namespace pwoutput
