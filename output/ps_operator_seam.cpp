#include "output/ps_operator_seam.h"

namespace pwoutput {

int16_t gSuppressColorTableBuild = 0;

int16_t PSColourOperator(int16_t, PSElement*) { return 1; }
int16_t PSTextOperator(int16_t, PSElement*) { return 1; }
int16_t PSWriteSpecialFill(PSElement*) { return 1; }
int16_t PSStrokeSpotColor(PSElement*) { return 0; }
void PictoFillPS(PSElement*) {}
void BuildPortColorTable(GrafPtr) {}

}  // namespace pwoutput
