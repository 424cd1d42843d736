#pragma once
// The media layer's Memory Manager, in the order their names are bound,
// one X(name, result, (parameter types)) each. Preprocessor lines only: the tests' stand-in media
// layers expand the list in C.
#define PWML_MEMORY_CALLS(X) \
  X(NewHandle, Handle, (Size)) \
  X(NewHandleClear, Handle, (Size)) \
  X(NewPtr, Ptr, (Size)) \
  X(NewPtrClear, Ptr, (Size)) \
  X(MaxBlock, Size, ()) \
  X(HLock, void, (Handle)) \
  X(HUnlock, void, (Handle)) \
  X(HLockHi, void, (Handle)) \
  X(CompactMem, Size, (Size)) \
  X(PurgeMem, void, (Size)) \
  X(FreeMem, Size, ()) \
  X(MemError, OSErr, ()) \
  X(MoveHHi, void, (Handle)) \
  X(DisposePtr, void, (Ptr)) \
  X(GetPtrSize, Size, (Ptr)) \
  X(SetPtrSize, void, (Ptr, Size)) \
  X(DisposeHandle, void, (Handle)) \
  X(SetHandleSize, void, (Handle, Size)) \
  X(GetHandleSize, Size, (Handle)) \
  X(ReallocateHandle, void, (Handle, Size)) \
  X(EmptyHandle, void, (Handle)) \
  X(HGetState, SInt8, (Handle)) \
  X(HSetState, void, (Handle, SInt8)) \
  X(BlockMove, void, (const void*, void*, Size)) \
  X(HandToHand, OSErr, (Handle*)) \
  X(PtrToHand, OSErr, (const void*, Handle*, Size)) \
  X(PtrAndHand, OSErr, (const void*, Handle, Size))
