#pragma once
// Stands in for the layout and drawing of styled text until they are built: one line over the
// whole text plus the closing entry, laid out without drawing, and the text height as the sum of
// the line heights.
#include <cstdint>

#include "model/page_coords.h"
#include "toolbox/pwml.h"

struct StyledTextContext;

// Lays out the text of the record held in the context into its lines handle.
void LayoutStyledText(StyledTextContext* context);
// Lays the record out again; nothing is drawn.
void UpdateStyledText(Handle record, const LRect* rect);
// Rich text: the height of boxRect; otherwise the sum of the heights of the laid-out lines.
int32_t GetStyledTextHeight(Handle record);
