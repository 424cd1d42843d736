#pragma once
// Stand-ins for services of the graphic object engine and the document bridge that the chunked
// stream needs after reading, until their subsystems offer them.
#include <cstdint>

#include "toolbox/mactypes.h"

namespace pwstream {

// After a list is read: each object's procedure from its kind and each chart text's owner
// link, recursing into groups and attached lists. Obsolete kinds are not mapped yet.
void RestorePageObjectProcs(Handle list);
// The object-kind check of an object's data record; accepts every record for now.
bool CheckObjectKindData_seam(int16_t objectKind, Handle data);
// The document's frame table back to "none"; nothing to reset until the table exists.
void ResetFrameTable_seam(Handle document);
// The page-setup bytes that the document bridge gives (48 bytes); left zero for now.
void BridgePageSetup_seam(Handle docRecord, uint8_t out[48]);

}  // namespace pwstream
