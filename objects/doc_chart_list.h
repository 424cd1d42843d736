#pragma once
// The document's chart list as the chart engine reaches it: the list of the document of the
// active canvas port, else of the current document. The list handle sits in the document record;
// until the document record exists with its named field, it is read at its stored offset.
#include <cstdint>

#include "toolbox/mactypes.h"

inline constexpr int32_t kDocChartListOffset = 152;  // handle slot in the document record header

// The document record of the active canvas port, else the current one; nil without either.
Handle GetChartDocRecord();
// Nil when the document has no chart list.
Handle GetDocChartList();
Handle GetDocRecordChartList(Handle doc);
void SetDocRecordChartList(Handle doc, Handle list);
