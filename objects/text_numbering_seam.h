#pragma once
// The numbering of the text objects of a list after objects were removed belongs to the text
// object services, which come later; until then it does nothing.
#include "toolbox/pwml.h"

void RenumberTextObjects(GrafPtr port, Handle list);
