#pragma once
// The second channel of a kind's output answer. A kind's answer to the PostScript and PDF
// messages says whether it handled the object (and, as it always did, may carry the painter's
// status); the first status its writing failed with is noted here as well, where the drivers'
// object walk takes it after each object, so that a failed write becomes the driver's failure.
#include <cstdint>

// Keeps the first non-zero status until it is taken.
void NoteObjectWriteStatus(int16_t status);
// The status noted since the last take (0: none), cleared.
int16_t TakeObjectWriteStatus();
