/*
 * Ignores both arguments, so the records keep their present numbers.
 */
#include "objects/text_numbering_seam.h"

void RenumberTextObjects(GrafPtr, Handle) {}
