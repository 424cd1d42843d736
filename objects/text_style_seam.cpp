/*
 * Answers false for each object and leaves the caller's TextStyle unwritten.
 */
#include "objects/text_style_seam.h"

bool GetObjectTextStyle(GrafPtr, const ObjectRecord*, TextStyle*) { return false; }
