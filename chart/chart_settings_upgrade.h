#pragma once
// Brings a chart's settings store from an older settings version to the current one (record
// 109 = 33) before it is built: options that now live in the signs of the chart's script steps
// are moved there, and records that changed meaning are rewritten.
#include <cstdint>

#include "core/status.h"
#include "toolbox/mactypes.h"

// 0 when the chart is current, has no record 1 or no settings of its own, or was upgraded; 4014
// when a step fails, record 109 then keeping its old version so that the next build tries again.
// The store becomes the current one.
PWStatus UpgradeChartSettings(Handle store, int16_t axisOption);

// The general record upgrade and the upgrade of the chart types for version 30 or lower: no
// record of the current program needs either, so both change nothing and answer 0.
PWStatus UpgradeRecordsByVersion(Handle store, int16_t version);
PWStatus UpgradeChartSettingsV30();
