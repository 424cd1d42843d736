#pragma once
// The core's file layer in its least form, until the whole layer lands: one record per file
// transfer and the commands that create, open, write, read, measure, delete and close a file
// through the Toolbox File Manager. The result of the last command that touched a file stands in
// LastFileError. Errors are not reported to the user here: the callers read LastFileError.
#include <cstdint>

#include "toolbox/pwml.h"

// Zero-filled by its user before use; the layer never allocates or frees one.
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
  int16_t flags;
  FInfo finderInfo;
  const unsigned char* newName;
  uint32_t options;
  // The path as the file system takes it (UTF-8, zero-terminated), and whether the file was
  // found when the FSSpec was made.
  char nativePath[256];
  int16_t fileExists;
  int32_t position;  // the running position of a writer, kept by the writer
};

extern int16_t LastFileError;

inline constexpr int16_t kFileOpen = 31, kFileClose = 32, kFileCreate = 33, kFileWrite = 34, kFileRead = 35,
                         kFileSetLength = 36, kFileDelete = 48, kFileGetLength = 58;

// 31 opens the data fork of spec (read and write, else read only) and reads its length; 32
// closes refNum; 33 creates the file of spec with creator and fileType, emptying an existing one;
// 34 writes count bytes from buffer (a handle is locked for the write; a nil one gives -109);
// 35 reads count bytes into buffer (a handle is first sized to count; a nil one gives -109); 36
// sets the end of file of refNum to length; 48 deletes the file of spec; 58 reads the end of file
// into length. 1 on success, 0 on failure; any other command answers 0 and changes nothing.
int16_t FileCommand(int16_t command, int32_t ignored, FileControlRecord* record);

// Moves the closed file of source over the file of target in one step (an existing target is
// replaced and keeps its permissions; a missing one is made). 1 on success; the status stands in
// LastFileError.
int16_t FileReplace(const FileControlRecord* source, const FileControlRecord* target);

// Writes count bytes of buffer (a handle when bufferIsHandle) into a new file made in the folder
// of target's spec (named with prefix), then moves it over target's file: create, open, write,
// set the end, close, replace, each through FileCommand and FileReplace. Any failure removes the
// new file and leaves target's file as it was. target's position gets the bytes written. 0 on
// success, else the first failing status (ioErr when no new file can be made there), which then
// stands in LastFileError.
int16_t FileWriteReplacing(FileControlRecord* target, void* buffer, bool bufferIsHandle, int32_t count,
                           const char* prefix);

// Tests: the next run of command fails with error (a File Manager status) before it touches the
// file. Command 0 clears it.
void SetFileCommandFault(int16_t command, OSErr error);
