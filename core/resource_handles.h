#pragma once
// The core's access to the program's own resources, as relocatable handles.
#include <cstdint>

#include "toolbox/pwml.h"

// A new locked handle holding a copy of resource (type name, id); nil when it is missing.
Handle LoadResourceHandle(const char* typeName, int16_t id);
// Unlocks and disposes; false for nil.
bool DisposeResourceHandle(Handle h);
