#pragma once
// The media layer's File Manager, in the order their names are bound,
// one X(name, result, (parameter types)) each. Preprocessor lines only: the tests' stand-in media
// layers expand the list in C.
#define PWML_FILES_CALLS(X) \
  X(FSClose, OSErr, (int16_t)) \
  X(FSDelete, OSErr, (ConstStr255Param, int16_t)) \
  X(FSMakeFSSpec, OSErr, (int16_t, int32_t, ConstStr255Param, FSSpec*)) \
  X(FSpCreate, OSErr, (const FSSpec*, OSType, OSType, ScriptCode)) \
  X(FSpCreateResFile, void, (const FSSpec*, OSType, OSType, ScriptCode)) \
  X(FSpOpenDF, OSErr, (const FSSpec*, SInt8, int16_t*)) \
  X(FSpOpenResFile, int16_t, (const FSSpec*, SInt8)) \
  X(FSRead, OSErr, (int16_t, int32_t*, void*)) \
  X(FSWrite, OSErr, (int16_t, int32_t*, const void*)) \
  X(GetEOF, OSErr, (int16_t, int32_t*)) \
  X(GetFInfo, OSErr, (ConstStr255Param, int16_t, FInfo*)) \
  X(NativePathNameToFSSpec, OSErr, (char*, FSSpec*, int32_t)) \
  X(PBGetFInfoSync, OSErr, (void*)) \
  X(Rename, OSErr, (ConstStr255Param, int16_t, ConstStr255Param)) \
  X(SetEOF, OSErr, (int16_t, int32_t)) \
  X(SetFPos, OSErr, (int16_t, int16_t, int32_t)) \
  X(GetFPos, OSErr, (int16_t, int32_t*))
