#pragma once
// The key of the price-bar charts (types 45, 46 and 74), made below the legends at the point the
// legend hands over. Until the chart types build it, it makes nothing and answers 0.
#include "core/status.h"
#include "core/page_point_rect.h"

// userPlaced: the legend was placed by the user, so the key keeps its own stored place.
PWStatus MakePriceBarKey(LPoint reference, bool userPlaced);
// Stores a move or resize of the key's box made outside a build. Until the price-bar types keep
// their key record, there is none to store into: -1, nothing changes.
PWStatus SetPriceBarKeyRect(const LRect* previousRect, const LRect* rect, bool userChange);
