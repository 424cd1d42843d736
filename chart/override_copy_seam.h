#pragma once
// The settings record copy that takes one used override record of a hierarchy kind's tree into
// another settings store, by the record's name. Until that copy exists, a record handed to it is
// not copied and the call succeeds.
#include <cstdint>

#include "core/status.h"
#include "toolbox/mactypes.h"

PWStatus CopyOverrideSettingsRecord(Handle destination, int16_t kind, int16_t slot,
                                    const void* record, int32_t size);
