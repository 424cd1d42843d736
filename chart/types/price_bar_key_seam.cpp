/*
 * Constant answers: making the key succeeds and draws nothing, storing its rectangle reports an
 * absent record.
 */
#include "chart/types/price_bar_key_seam.h"

PWStatus MakePriceBarKey(LPoint, bool) { return kStatusOK; }

PWStatus SetPriceBarKeyRect(const LRect*, const LRect*, bool) { return kStatusChartRecordAbsent; }
