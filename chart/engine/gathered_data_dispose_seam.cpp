#include "chart/engine/gathered_data_dispose.h"

// Stand-in until the gathered chart data land: the gathering keeps its own handles.
void DisposeGatheredData() {}
