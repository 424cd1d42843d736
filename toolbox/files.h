#pragma once
// The File Manager on buffered streams. An FSSpec carries the file's whole native path (UTF-8
// bytes) in its name field; a reference number names an open stream. Resource forks, Finder
// information and volumes are not emulated.
#include "toolbox/mactypes.h"

// File Manager statuses.
inline constexpr OSErr ioErr = -36;     // cannot be created or opened
inline constexpr OSErr bdNamErr = -37;  // a delete or rename failed for another reason
inline constexpr OSErr eofErr = -39;    // the end came before the count, or a short write
inline constexpr OSErr posErr = -40;
inline constexpr OSErr fLckdErr = -45;  // locked, or access denied

// Position modes of pwml_SetFPos.
inline constexpr int16_t fsAtMark = 0;
inline constexpr int16_t fsFromStart = 1;
inline constexpr int16_t fsFromLEOF = 2;
inline constexpr int16_t fsFromMark = 3;

#pragma pack(push, 1)
// The name holds a whole path, so callers give it 256 bytes rather than the Toolbox's 64.
struct FSSpec {
  int16_t vRefNum;
  int32_t parID;
  unsigned char name[256];
};
struct FInfo {
  OSType fdType;
  OSType fdCreator;
  uint16_t fdFlags;
  Point fdLocation;
  int16_t fdFldr;
};
#pragma pack(pop)
static_assert(sizeof(FSSpec) == 262 && offsetof(FSSpec, parID) == 2 && offsetof(FSSpec, name) == 6);
static_assert(sizeof(FInfo) == 16);

PWML_API OSErr pwml_FSMakeFSSpec(int16_t vRefNum, int32_t dirID, ConstStr255Param name,
                                 FSSpec* spec);
PWML_API OSErr pwml_FSpCreate(const FSSpec* spec, OSType creator, OSType fileType,
                              ScriptCode scriptTag);
PWML_API void pwml_FSpCreateResFile(const FSSpec* spec, OSType creator, OSType fileType,
                                    ScriptCode scriptTag);
PWML_API OSErr pwml_FSpOpenDF(const FSSpec* spec, SInt8 permission, int16_t* refNum);
PWML_API int16_t pwml_FSpOpenResFile(const FSSpec* spec, SInt8 permission);
PWML_API OSErr pwml_FSRead(int16_t refNum, int32_t* count, void* buffer);
PWML_API OSErr pwml_FSWrite(int16_t refNum, int32_t* count, const void* buffer);
PWML_API OSErr pwml_FSClose(int16_t refNum);
PWML_API OSErr pwml_GetEOF(int16_t refNum, int32_t* logEOF);
PWML_API OSErr pwml_SetEOF(int16_t refNum, int32_t logEOF);
PWML_API OSErr pwml_SetFPos(int16_t refNum, int16_t posMode, int32_t posOff);
PWML_API OSErr pwml_GetFPos(int16_t refNum, int32_t* filePos);
PWML_API OSErr pwml_FSDelete(ConstStr255Param fileName, int16_t vRefNum);
PWML_API OSErr pwml_Rename(ConstStr255Param oldName, int16_t vRefNum, ConstStr255Param newName);
PWML_API OSErr pwml_GetFInfo(ConstStr255Param fileName, int16_t vRefNum, FInfo* fndrInfo);
PWML_API OSErr pwml_PBGetFInfoSync(void* paramBlock);
PWML_API OSErr pwml_NativePathNameToFSSpec(char* path, FSSpec* spec, int32_t flags);
