#pragma once
// The tick labels and axis titles of the box edges when they lie in planes of the 3D box: each
// text reads along one box direction and stands along another, its corners projected from 3D;
// the drag that moves them within their plane; and the direction algebra they share.
#include <cstdint>

#include "chart/threed/threed_objects.h"
#include "chart/threed/view3d.h"
#include "core/status.h"
#include "core/page_point_rect.h"

struct ObjectRecord;

inline constexpr int16_t kLabelDragInfoRecord = -258;
inline constexpr int16_t kTitleDragInfoRecord = -256;
inline constexpr int32_t kLabelDragInfoSize = 24;
inline constexpr int32_t kAxisLabelFormatSize = 52;
inline constexpr int32_t kAxisTitleFormatSize = 180;
inline constexpr int32_t kAxisTitleTextAt = 50;
inline constexpr int32_t kAxisTitleChars = 64;
// The fields of the label and title records.
inline constexpr int32_t kLabelFlagsAt = 32, kLabelAlongAxisAt = 36, kLabelAlongTickAt = 40;
inline constexpr int32_t kLabelBoxRotationAt = 46, kLabelAngleAt = 48;
inline constexpr uint32_t kLabelsShown = 0x1, kLabelsAutoRotation = 0x4;
inline constexpr uint32_t kLabelsChooseOrientation = 0x8, kLabelsEvenOrientation = 0x10, kLabelsOddOrientation = 0x20;
inline constexpr uint32_t kLabelsAcross = 0x1;  // of the drag info

// Reading and up direction of a label's frame (box directions 5 to 10: +x +y +z -x -y -z).
struct LabelPair {
  int16_t read = 0, up = 0;
};

// The box direction of b x a; 0 when they are parallel or either is no box direction.
int16_t CrossDirection(int16_t a, int16_t b);
// 3 for +-x, 1 for +-y, 5 for +-z, else 0.
int16_t DirectionAxis(int16_t direction);
// +y for axis 1, +x for axis 3, +z for axis 5.
int16_t AxisDirection(int16_t axis);
// The change of view depth when the point moves 18432 page units along the pair's plane normal.
double NormalDepthChange(LabelPair pair, const Point3D& point);
LabelPair ChooseLabelOrientation(int16_t axis, const Point3D& point, int16_t tickDirection, uint32_t flags,
                                 int16_t* angle);
int16_t ChooseTextRotation(LabelPair pair, const Point3D& point, bool fits, bool title);

// The frame in which a label's shift is found: a line, the label's rotation, the tick that leaves
// the line and the label's box.
struct LabelShiftBlock {
  LPoint lineStart, lineEnd;
  double sine, cosine;
  LPoint tickStart, tickEnd;
  int32_t height;  // less the descent
  int32_t width;
};
// Where the centre of the turned box goes, moved from the tick start along the tick, so that the
// box lies on the tick's side of the line and touches it. A tick along the line moves the box
// straight off it.
LPoint ComputeLabelShift(const LabelShiftBlock& block);
PWStatus SetTextDirection(int16_t index, int16_t rotation, LPoint shift);
// A text corner (page units about the text's frame) put into the plane of the pair at the anchor;
// false when it falls behind the eye.
bool MapTextCorner3D(LPoint corner, LabelPair pair, const Point3D& anchor, LPoint* out);
void MapTextCorners3D(int16_t index, LabelPair pair, const Point3D& anchor);
// The point of the plane (axis code = value) that projects to `page` (less the page offset) by the
// transform record; 0 for no box axis or a plane seen edge-on.
int16_t UnprojectToPlane(LPoint page, const uint8_t* transform, Point3D* out, int16_t axis, double value);

// The labels and title of one edge; the edge's axes pass no retry flags (the last argument).
PWStatus Make3DTickLabels(int16_t axis, ChartPartKey labelKey, const uint8_t* majorRecord, const Point3D& start,
                          int16_t direction, int16_t mode);
PWStatus Make3DAxisTitle(int16_t axis, ChartPartKey labelKey, const Point3D& mid, int32_t offset, int16_t direction);
// Page-direction mode (3D flag 0x20): the labels and title of an edge as page texts beside the
// projected axis, in page direction 1 up, 2 down, 3 left or 4 right. Retry flags: 0x40000 keeps
// the title made, 0x80000 turns the labels to 90 degrees; the edge's axes pass 0.
inline constexpr int32_t kPageKeepTitle = 0x40000, kPageTurnLabels = 0x80000;
inline constexpr int32_t kLabelPageOffsetVAt = 36, kLabelPageOffsetHAt = 40, kLabelPageRotationAt = 44;
inline constexpr uint32_t kLabelsTurnWhenCrowded = 0x2;
PWStatus Make3DPageTickLabels(int16_t axis, ChartPartKey labelKey, const uint8_t* majorRecord, const Point3D& start,
                              int16_t direction, int32_t retry);
PWStatus Make3DPageAxisTitle(int16_t axis, ChartPartKey labelKey, const uint8_t* majorRecord, const Point3D& start,
                             int16_t direction);
// The alignment byte of a page text at the rotation beside an axis in page direction d.
uint8_t PageTextAlignment(int16_t direction, int16_t rotation);
// The pending title is pushed beyond a label's bounds it overlaps; nil resets the push.
void PushTitleAway(const LRect* label);
// Moves the pending title by its push and its user offsets, once.
void ApplyTitlePush();
// Centres a text on the anchor at the rotation: quarter turns by their corner points, other
// angles along a line.
PWStatus PlaceRotatedText(int16_t index, int16_t rotation, LPoint anchor);
// The pending title's object index (-1 none) and its push (v, h), for the dumps of tests.
int16_t PendingTitleObject();
LPoint PendingTitlePush();

// Quarter-turned texts of the spider labels: the shares of its size and the gap by which a text
// box is moved off its anchor A on the side code's side, seen from B; and the box turned by the
// code (2: 90 degrees, 3: 180, other: 270) put at anchor + gap + its size times the ratio.
void RadialLabelShift(LPoint a, LPoint b, int16_t side, LPoint* ratio, LPoint* gap);
PWStatus PlaceTurnedText(int16_t index, int16_t turn, LPoint gap, LPoint ratio, LPoint anchor);

// Moves a dragged 3D tick label or axis title within its plane by storing offsets in its record
// (or, for one label, its part offset); 1 when a record was stored.
int16_t Drag3DAxisText(const ObjectRecord* object, LPoint start, LPoint end, int16_t perLabel);
// The drag of a part of a 3D chart as the chart elements hand it over: by an offset from the
// text's centre; *out is the empty rectangle (the chart is rebuilt).
void Move3DChartPart(const ObjectRecord* element, LPoint offset, LRect* out, int16_t pointSelected);
