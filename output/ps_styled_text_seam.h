#pragma once
// The rich text writers of PostScript and PDF, which come later: nothing written, 0.
#include <cstdint>

#include "objects/object_procs.h"

namespace pwoutput {

int16_t RichTextWritePS(GrafPtr port, ElementData* data);
int16_t RichTextWritePDF(GrafPtr port, ElementData* data);

}  // namespace pwoutput
