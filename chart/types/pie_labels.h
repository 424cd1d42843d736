#pragma once
// The data labels of the pie family (types 11, 19 and 38): which slices get a label, where its
// anchor lies on or beyond the slice, the element kind and rectangle the element label placement
// gets; and the drag of such a label.
#include <cstdint>

#include "core/status.h"
#include "core/page_point_rect.h"

struct ObjectRecord;
struct PieBuildContext;

// Record 77 byte 32.
inline constexpr int8_t kPieLabelsNone = 1;
inline constexpr int8_t kPieLabelsCentred = 2;
inline constexpr int8_t kPieLabelsOutside = 3;
inline constexpr int8_t kPieLabelsHidden = 20;
// The element rectangle of centred labels is grown by this on every side.
inline constexpr int32_t kPieCentredLabelGrowth = 128000;

// The step of the pie family's generate operations; skipped without frame parts.
PWStatus MakePieLabels(PieBuildContext* context);

// Where the label of a slice is anchored.
struct PieLabelGeometry {
  int32_t halfWidth = 0, halfHeight = 0;
  int32_t centreV = 0, centreH = 0;
  int8_t position = kPieLabelsOutside;
  int32_t distance = 0;  // record 77 at 36: beyond the rim
  bool hole = false;
  double holeSize = 0;  // percent
  int16_t series = 1, ringCount = 1;
};
LPoint ComputePieLabelAnchor(const PieLabelGeometry& g, double midAngle, int32_t pullOut);

// The element kind for an anchor relative to the frame centre under an orientation code; an
// anchor on the centre has no direction (4).
int16_t PieLabelElementKind(int16_t orientation, LPoint anchor, int32_t centreV, int32_t centreH);

// The user's drag of a chart label by (dv, dh): a part offset with mode set, else added to the
// label record's own offsets (bytes 44 and 48).
PWStatus MovePieLabelBy(const ObjectRecord* label, const ObjectRecord* copy, int32_t dv, int32_t dh, int16_t mode);
// The element drag's hand-off: the drag of a chart label by (dh, dv), as a part offset when the
// point alone is selected.
void MovePieLabel(const ObjectRecord* element, int32_t dh, int32_t dv, int16_t pointSelected);
