#pragma once
// The styled texts of version-4 object lists: the packed text of a text object read into a
// record, its paragraph-level table brought to the current layout, and the record flattened in
// the current version.
#include <cstdint>

#include "toolbox/pwml.h"

// The object list's converter (see SetOldTextDataConverter): *converted the current flattened
// text, or nil to keep the stored bytes (a text with extra data and no level table, whose
// extra table's old entries are not known here); false for a text that cannot be read or whose
// level table does not fit its block.
bool ConvertOldTextData(GrafPtr port, Handle list, int16_t index, Handle oldData, Handle* converted);
void InstallOldTextDataConverter();
