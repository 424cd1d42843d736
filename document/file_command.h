#pragma once
// The core's file layer: one record per file transfer and one dispatcher that runs a File Manager
// operation on it by a small command code. The result of the last command that touched a file
// stands in LastFileError. Open, read, write and the length commands report their errors to the
// user through the core's error report unless the record is quiet; callers that report for
// themselves set quiet.
#include <cstdint>

#include "toolbox/pwml.h"

// Zero-filled by its user before use; the layer never allocates or frees one. Users fill both
// spec and the pair vRefNum/name for the same file: open and create use the first, delete,
// exists, rename and the Finder information the second.
struct FileControlRecord {
  int16_t vRefNum;
  unsigned char name[256];  // length-prefixed
  int16_t refNum;
  OSType creator;
  OSType fileType;
  int32_t length;
  int32_t count;
  int16_t bufferIsHandle;
  void* buffer;             // a Handle when bufferIsHandle
  unsigned char prompt[64];
  int16_t quiet;
  FSSpec spec;
  int16_t flags;            // bit 0: the file is locked
  FInfo finderInfo;
  const unsigned char* newName;
  uint32_t options;         // bit 0: open and close leave the extended-number templates alone
  // The path as the file system takes it (UTF-8, zero-terminated), and whether the file was
  // found when the FSSpec was made.
  char nativePath[256];
  int16_t fileExists;
  int32_t position;  // the running position of a writer, kept by the writer
};

extern int16_t LastFileError;

inline constexpr int16_t kFileAskOpen = 29, kFileAskSave = 30, kFileOpen = 31, kFileClose = 32,
                         kFileCreate = 33, kFileWrite = 34, kFileRead = 35, kFileSetLength = 36,
                         kFileDelete = 48, kFileGetLength = 58, kFileExists = 60, kFileRename = 86,
                         kFileGetFinderInfo = 87, kFileClearError = 88, kFileClearError2 = 92,
                         kFileNoOp = 93;

// The error report's contexts.
inline constexpr int16_t kFileContextOpen = 2, kFileContextRead = 3, kFileContextWrite = 4,
                         kFileContextLength = 5;

inline constexpr uint32_t kFileKeepExtendedTemplates = 1;
inline constexpr int16_t kFileLockedFlag = 1;

// Runs command on record; the second argument is ignored. 1 (-1 for 29 and 30) on success, 0 on
// failure; the detail stands in LastFileError. An unknown command answers 0 and changes nothing.
int16_t FileCommand(int16_t command, int32_t ignored, FileControlRecord* record);

// The attribute byte of the file name on vRefNum into attributes; the first failing call's
// status, else 0. Without working directories the query fails and attributes stays.
int16_t GetFileAttributes(const FileControlRecord* record, uint8_t* attributes);

// The File Manager calls of the core's own code. The read takes a Toolbox mode: with bit 0x80
// set it stops after the byte in the mode's high byte (newline mode). count gets the bytes
// transferred; the status is the File Manager's, -39 when the end came first.
OSErr FileLayerRead(int16_t refNum, int32_t* count, void* buffer, int16_t mode);
OSErr FileLayerWrite(int16_t refNum, int32_t count, const void* buffer, int16_t mode);
OSErr FileLayerSetPosition(int16_t refNum, int16_t mode, int32_t offset);
// The position of refNum into position.
OSErr FileCallStub(int16_t refNum, int32_t* position);
// The two calls that have nothing to do here.
int16_t FileLayerNoOp();

inline constexpr int16_t kTextLineMode = 0x0D80;

// Reads one line ending with a carriage return from refNum into buffer, which holds count
// bytes; the line is zero-terminated without its carriage return. The read status, with the end
// of the file after data answered as 0; count gets the bytes read.
int16_t ReadTextLine(char* buffer, int16_t refNum, int32_t* count);

// The data length and the modification date (seconds since 1904) of the file name names.
OSErr GetNamedFileLength(const unsigned char* name, int16_t vRefNum, int32_t* length);
OSErr GetNamedFileModDate(const unsigned char* name, int16_t vRefNum, uint32_t* date);

// Moves the closed file of source over the file of target in one step (an existing target is
// replaced and keeps its permissions; a missing one is made). 1 on success; the status stands in
// LastFileError.
int16_t FileReplace(const FileControlRecord* source, const FileControlRecord* target);

// Writes count bytes of buffer (a handle when bufferIsHandle) into a new file made in the folder
// of target's spec (named with prefix), then moves it over target's file: create, open, write,
// set the end, close, replace, each through FileCommand and FileReplace, quietly. Any failure
// removes the new file and leaves target's file as it was. target's position gets the bytes
// written. 0 on success, else the first failing status (ioErr when no new file can be made
// there), which then stands in LastFileError.
int16_t FileWriteReplacing(FileControlRecord* target, void* buffer, bool bufferIsHandle, int32_t count,
                           const char* prefix);

// Tests: the next run of command meets error as the File Manager's answer, before it touches the
// file; what follows an error (the report) runs as for a real one. Command 0 clears it.
void SetFileCommandFault(int16_t command, OSErr error);
// Tests: the next open's attempt for reading and writing answers error (a user who may write
// every file, as root may, meets no read-only file otherwise). noErr clears it.
void SetReadWriteOpenFault(OSErr error);
