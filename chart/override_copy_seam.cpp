/*
 * Ignores its arguments and returns kStatusOK, so a caller looping over records carries on.
 */
#include "chart/override_copy_seam.h"

PWStatus CopyOverrideSettingsRecord(Handle, int16_t, int16_t, const void*, int32_t) {
  return kStatusOK;
}
