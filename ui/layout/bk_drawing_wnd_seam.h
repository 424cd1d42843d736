#pragma once
// The background applicator (CBkndApplicator) over the background window until the layouts
// subsystem brings it: it answers Cancel; the count of runs is what tests see.
class CBkDrawingWnd;

int RunBackgroundApplicator_seam(CBkDrawingWnd* window);
int BackgroundApplicatorRuns_seam();
