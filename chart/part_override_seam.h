#pragma once
// Part overrides: the attributes the user gave one part (a data point) of a member, kept as
// record subsub in the block -sub of the member's family and laid over the member record when it
// is read with a part number. The store finds the override here; laying its attribute groups over
// the record belongs to the override store, which installs that step. Until it does, a found
// override leaves the record as it is.
#include <cstdint>

#include "chart/chart_settings_store.h"

// Lays the override's bytes over the record in buffer.
using PartOverrideLay = void (*)(void* buffer, int32_t length, const void* overrideRecord,
                                 int32_t overrideSize);

void SetPartOverrideLay(PartOverrideLay lay);

// The request is at level 2 with its block offset at the family block; nothing happens at other
// levels, for a part number below 1, or when the part has no override.
void ApplyPartOverride(ChartRecordRequest* request);
