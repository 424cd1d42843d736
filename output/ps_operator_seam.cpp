#include "output/ps_operator_seam.h"

namespace pwoutput {

int16_t gSuppressColorTableBuild = 0;

int16_t PSTextOperator(int16_t, PSElement*) { return 1; }
void PictoFillPS(PSElement*) {}
void BuildPortColorTable(GrafPtr) {}

}  // namespace pwoutput
