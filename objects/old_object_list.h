#pragma once
// Object lists of version-4 documents: one flattened handle of length-prefixed blocks in the
// version-4 layout (20-byte header, 98-byte records) read back into a version-4 list with all
// that hangs off it, converted to a current ObjectList, and the intermediate list disposed.
// Handle words stored in the blocks only tell that a block follows; every one is made afresh.
#include <cstdint>

#include "toolbox/pwml.h"

// Stored version of the version-4 layouts, as the byte-order service takes it.
inline constexpr int16_t kOldListStreamVersion = 40;
// CopyOldObjectRecord's answer for a chart object left out of the converted list.
inline constexpr int16_t kOldChartDropped = -2;

// A new current list, or nil (the flattened handle is used up either way).
Handle UnflattenObjectList(Handle flattened, GrafPtr port);
// One version-4 list with its blocks, recursively; nil for a damaged, short or foreign stream
// that cannot be converted (nothing made is kept). Every object comes back unselected.
Handle ReadFlattenedOldList(Handle flattened, GrafPtr port);
// Resets the dropped-chart counter; selected-only off, copy flags 6.
Handle ConvertOldObjectList(GrafPtr port, Handle oldList);
int16_t CopyOldObjectList(GrafPtr port, Handle oldList, Handle* out, bool selectedOnly, int16_t copyFlags);
// The new index; kOldChartDropped for a chart without content, other negatives for failure.
int16_t CopyOldObjectRecord(GrafPtr port, Handle oldList, int16_t index, Handle dest, int16_t copyFlags);
// Kinds 30 -> 1 and 55 -> 75, procedures from the kinds (nil stored as it comes); 1.
int16_t RestoreOldObjectProcs(Handle oldList);
// Frees the list with both header handles and everything its records hold; 1.
int16_t DisposeOldList(GrafPtr port, Handle oldList);
// Charts left out by the last conversion.
int32_t GetOldDroppedChartCount();

// Turns a version-4 text object's stored text (kinds 34, 49, 100-125) into the current form,
// given the new list and index of its record: *converted a new handle, or nil to keep the bytes;
// false for a damaged text, which fails the object's copy. The text layer installs it; without
// it the text is copied as stored. The previous one.
using OldTextDataConverter = bool (*)(GrafPtr port, Handle list, int16_t index, Handle oldData, Handle* converted);
OldTextDataConverter SetOldTextDataConverter(OldTextDataConverter converter);

// Turns an image's (kind 13) old picture data into the current form in place: false fails the
// object's copy. The storage layer installs it; without it the data is copied as stored. The
// previous one.
using OldPictureDataConverter = bool (*)(Handle picture);
OldPictureDataConverter SetOldPictureDataConverter(OldPictureDataConverter converter);
