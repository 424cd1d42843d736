#pragma once
// Small routines the procedural core calls everywhere.
#include "toolbox/pwml.h"

// nil, -1 and the debug fill 0xCCCCCCCC are never handles or pointers.
bool IsValidHandle(Handle h);
bool IsValidPointer(const void* p);
// The core's usual disposal: only what the two tests accept is disposed.
void DisposeHandleChecked(Handle h);
void DisposePtrChecked(Ptr p);
