#pragma once
// The pictograph defaults: one picture handle a slot, 256 slots.
#include "toolbox/pwml.h"

inline constexpr int kPictoDefaultSlots = 256;

// Clears every slot.
void InitPictoDefaults();
// Disposes every slot's picture (a handle with a block) and clears the slots.
void ReleasePictoDefaults();
Handle GetPictoDefault(int slot);
void SetPictoDefault(int slot, Handle picture);
// The object engine's picture disposal.
void DisposePictureHandle(Handle picture);
