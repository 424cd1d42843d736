/*
 * Zeroes a tracking record and then sets its element's default fill and line attributes; a null
 * record is ignored.
 */
#include "objects/track_data.h"

#include <cstring>

#include "core/attribute_blocks.h"

void InitTrackData(TrackData* data) {
  if (!data) return;
  std::memset(data, 0, sizeof(TrackData));
  auto* a = reinterpret_cast<ObjectAttributes*>(data->element.attributes);
  a->fillPattern = 1;
  a->linePattern = 7;
  a->fillColor = 1;
  a->lineColor = 1;
  a->fillBackColor = 0;
  a->lineBackColor = 0;
  a->lineWidth = 64;
  a->fillMode = 0;
  a->lineStyle = 0;
}
