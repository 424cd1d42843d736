#pragma once
// Library items keep each of their handles in the layout of the library file's version code
// (36, 50, 60 and 70: '$', '2', '<' and 'F'). These convert one handle at a time between the
// in-memory layout of version 7 and the layout of a code, in both directions. They never throw:
// a failure gives nullptr and leaves the caller's handle as it was.
#include <cstdint>

#include "toolbox/mactypes.h"

namespace PWIO {

class PWHandleStream;

inline constexpr int32_t kLibraryCodeV3 = 36;
inline constexpr int32_t kLibraryCodeV5 = 50;
inline constexpr int32_t kLibraryCodeV6 = 60;
inline constexpr int32_t kLibraryCodeV7 = 70;
inline constexpr int32_t kLibrarySizeMismatch = -31117;
inline constexpr int32_t kLibraryHeaderSize = 16;
// A library file's common header ends with its format identifier: the structure's closing
// filler of a document header is no part of it.
inline constexpr int32_t kLibraryCommonHeaderSize = 42;

// Two new streams the caller releases; the destination is over a new empty handle.
void MakeToFileVersionStreams(PWHandleStream** source, PWHandleStream** destination,
                              Handle record, int32_t code);
void MakeFromFileVersionStreams(PWHandleStream** source, PWHandleStream** destination,
                                Handle stored, int32_t code, bool platformFlag);

Handle LibraryRecordToFileVersion(Handle handle, int32_t code);
Handle LibraryRecordFromFileVersion(Handle handle, int32_t code, bool platformFlag);
Handle LibraryElementsToFileVersion(Handle handle, int32_t code);
Handle LibraryElementsFromFileVersion(Handle handle, int32_t code, bool platformFlag);
Handle LibraryChartsToFileVersion(Handle handle, int32_t code);
Handle LibraryChartsFromFileVersion(Handle handle, int32_t code, bool platformFlag);
Handle LibraryCellListToFileVersion(Handle handle, int32_t code);
Handle LibraryCellListFromFileVersion(Handle handle, int32_t code, bool platformFlag);
Handle LibraryGatherToFileVersion(Handle handle, int32_t code);
Handle LibraryGatherFromFileVersion(Handle handle, int32_t code, bool platformFlag);
Handle LibraryFontListToFileVersion(Handle handle, int32_t code);
Handle LibraryFontListFromFileVersion(Handle handle, int32_t code, bool platformFlag);
Handle LibraryHeaderToCommonHeader(Handle handle, int32_t code);
Handle CommonHeaderToLibraryHeader(Handle handle, int32_t code);

}  // namespace PWIO
