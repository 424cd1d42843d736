#pragma once
// Stands in for the update of a styled text until its drawing is built: the record is laid out
// again and nothing is drawn.
#include "model/page_coords.h"
#include "text/styled/styled_layout.h"
#include "toolbox/pwml.h"

// Lays the record out again; nothing is drawn.
void UpdateStyledText(Handle record, const LRect* rect);
