#pragma once
// The Memory Manager: relocatable blocks reached through master pointers (Handle), kept in one
// 80 MiB arena below 4 GiB that is compacted after every few disposals and when room runs out.
#include "toolbox/mactypes.h"

PWML_API Handle pwml_NewHandle(Size size);
PWML_API Handle pwml_NewHandleClear(Size size);
PWML_API Ptr pwml_NewPtr(Size size);
PWML_API Ptr pwml_NewPtrClear(Size size);
PWML_API void pwml_DisposeHandle(Handle h);
PWML_API void pwml_DisposePtr(Ptr p);
PWML_API Size pwml_GetHandleSize(Handle h);
PWML_API Size pwml_GetPtrSize(Ptr p);
PWML_API void pwml_SetHandleSize(Handle h, Size size);
PWML_API void pwml_SetPtrSize(Ptr p, Size size);
PWML_API void pwml_ReallocateHandle(Handle h, Size size);
PWML_API void pwml_EmptyHandle(Handle h);
PWML_API void pwml_HLock(Handle h);
PWML_API void pwml_HUnlock(Handle h);
PWML_API void pwml_HLockHi(Handle h);
PWML_API void pwml_MoveHHi(Handle h);
PWML_API SInt8 pwml_HGetState(Handle h);
PWML_API void pwml_HSetState(Handle h, SInt8 state);
PWML_API OSErr pwml_HandToHand(Handle* h);
PWML_API OSErr pwml_PtrToHand(const void* src, Handle* dst, Size size);
PWML_API OSErr pwml_PtrAndHand(const void* src, Handle h, Size size);
PWML_API void pwml_BlockMove(const void* src, void* dst, Size size);
PWML_API OSErr pwml_MemError();
PWML_API Size pwml_MaxBlock();
PWML_API Size pwml_FreeMem();
PWML_API Size pwml_CompactMem(Size size);
PWML_API void pwml_PurgeMem(Size size);
PWML_API Boolean pwml_IsHeapValid();
PWML_API Boolean pwml_IsHandleValid(Handle h);
PWML_API Boolean pwml_IsPointerValid(Ptr p);
PWML_API int32_t pwml_AllocatedHandleCount();
PWML_API int32_t pwml_AllocatedHandleMemory();
PWML_API int32_t pwml_CurrentHeapSize();
PWML_API int32_t pwml_GetMemReclaimScheme();
PWML_API int32_t pwml_SetMemReclaimScheme(int32_t n);
PWML_API Boolean pwml_UsingQuickTime();
// Counts the starts of the Memory Manager in this process: a handle kept from an earlier start
// belongs to a heap that is gone, however valid its address looks in the new one.
PWML_API int32_t pwml_HeapGeneration();

// For tests only: every allocation, resize and disposal then moves every unlocked block and
// poisons what it leaves (see PWMLMemMgr::SetScramble). Off at start; kept across restarts.
PWML_API void PWML_SetHeapScramble(Boolean on);
PWML_API Boolean PWML_HeapScrambleOn();
