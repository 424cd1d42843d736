/*
 * Plain forwarder: the request and the returned status both pass through unchanged.
 */
#include "chart/types/later_type_defaults_seam.h"

#include "chart/chart_type_tables.h"

PWStatus XYLineChartDefaults(ChartRecordRequest* request) { return SetDefaultElementAttributes(request); }
