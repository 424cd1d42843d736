#pragma once
// Procedures and internal links of an object list after any reader: nothing a file held in a
// procedure, owner or pool word survives.
#include <cstdint>

#include "toolbox/mactypes.h"

// Owner links (0x400), pool links (0x2000), attached and sub-lists recursively, kinds 30 -> 1 and
// 55 -> 76, each procedure from its kind. 1, or 0 when a kind has no procedure: that record and
// every one not reached yet then hold no procedure at all, so none keeps the word read.
int16_t RestoreObjectProcs(Handle list);
