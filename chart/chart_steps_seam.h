#pragma once
// Building steps that the chart scripts and the build driver call and whose own code comes with
// later parts of the engine and the chart types: until then each makes nothing and answers 0.
#include <cstdint>

#include "chart/axis_record.h"
#include "chart/error_bars.h"
// The line and symbol steps have their own homes; their callers find them through here too.
#include "chart/symbols.h"
#include "chart/types/filled_lines.h"
#include "chart/types/high_low_charts.h"
#include "chart/types/line_charts.h"
#include "chart/types/scatter_charts.h"
#include "chart/types/series_curve_fits.h"
#include "chart/types/stock_charts.h"
#include "core/status.h"
#include "model/page_coords.h"
#include "toolbox/mactypes.h"

// ---- script steps ----
PWStatus MakeAreas(int16_t horizontal);
PWStatus MakeSpheres();



// ---- steps of the build ----
// Passes a store at the current settings version (record 109 = 33), a store without record 1 and
// the types without settings; 4014 for an older store.
PWStatus UpgradeChartStore(Handle store, int16_t option);
PWStatus StoreTickPositions();

// ---- the derived data of the statistical types (record 285) ----
struct DerivedDataPass {
  int16_t method = 0;          // 0: the chart derives no data
  bool firstPassDone = false;  // the derived data are computed and stored
  bool secondPass = false;     // the build prepares a second time
};
// Reads record 285 into the pass state; leaves the method 0.
PWStatus ReadDerivedDataSettings(DerivedDataPass* pass);
// In the first pass computes and stores the derived data and sets *again to ask for a second
// preparation; answers 0 with *again false.
PWStatus RunDerivedDataStep(DerivedDataPass* pass, bool* again);
// A test may stand its own two steps in; nil puts the stand-ins back.
struct DerivedDataSteps {
  PWStatus (*read)(DerivedDataPass* pass);
  PWStatus (*step)(DerivedDataPass* pass, bool* again);
};
void SetDerivedDataSteps(const DerivedDataSteps* steps);
bool DerivedDataStepsInstalled();  // false while the least form stands
