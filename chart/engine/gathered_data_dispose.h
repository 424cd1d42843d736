#pragma once
// Releases the gathered layout and cells of the current chart at the end of a build.
void DisposeGatheredData();
