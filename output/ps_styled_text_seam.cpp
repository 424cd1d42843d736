/*
 * Both writers ignore their arguments, write nothing and return 0.
 */
#include "output/ps_styled_text_seam.h"

namespace pwoutput {

int16_t RichTextWritePS(GrafPtr, ElementData*) { return 0; }
int16_t RichTextWritePDF(GrafPtr, ElementData*) { return 0; }

}  // namespace pwoutput
