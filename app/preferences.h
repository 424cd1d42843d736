#pragma once
// The preferences module of the application shell as the core start-up uses it: the record made
// with its defaults, then overlaid with the copy stored in the profile.
#include "toolbox/pwml.h"

namespace Preferences {
// Makes the default record and loads the stored one over it; true when the preferences handle
// exists and holds 872 bytes.
bool OpenPrefs();
// A new cleared 872-byte record becomes the current one; with fill the defaults are written.
void InitPrefs(int16_t fill);
// The chart part of the record, the symbol codes, the resolution and a cleared ruler block.
int16_t InitPW50ChartPrefs(Handle record);
}  // namespace Preferences
