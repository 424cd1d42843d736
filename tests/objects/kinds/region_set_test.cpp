/*
 * Exercises the region set, an object whose single data handle holds several polygons. Most tests
 * pack polygons with MakeGroup, attach them through Set, send a message, and then check pixels,
 * recorded PostScript or the points that Points reads back. An area covered by two polygons counts
 * as a hole, and the points are relative to the record's origin. ExpectItsOwn is called after
 * drawing and reshaping messages to show that the object keeps its kind, procedure and handle.
 */
#include "objects/kinds/region_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/pwmessages.h"
#include "core/utilities.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_procs.h"
#include "objects/track_data.h"
#include "tests/objects/kinds/shape_fixture.h"

namespace {

using pwtest::kBlue;
using pwtest::kPx;
using pwtest::kRed;
using pwtest::Near;
using pwtest::Px;
using pwtest::PxPt;

constexpr uint16_t kKindRegionSet = 48;

using Polygon = std::vector<LPoint>;

// A square of pixels as a closed outline of four corners.
Polygon Square(int top, int left, int bottom, int right) {
  // The corners run top left, top right, bottom right, bottom left, and the closing side is not
  // stored. In a set of two squares, index 2 is thus the first one's bottom right corner and index
  // 6 the second one's.
  return {PxPt(top, left), PxPt(top, right), PxPt(bottom, right), PxPt(bottom, left)};
}

// Packs an 8-byte group header, total length then polygon count, followed for each polygon by an
// 8-byte list header that starts with a 16-bit count, and by 8 bytes a point, vertical first. Two
// squares take 8 + 2 * (8 + 4 * 8) = 88 bytes. The loop keeps an offset, not a pointer, because
// resize can move the buffer, and the length is written once all lists are in.
Handle MakeGroup(const std::vector<Polygon>& polygons) {
  std::vector<uint8_t> bytes(kPolygonGroupHeaderSize);
  for (const Polygon& p : polygons) {
    const size_t at = bytes.size();
    bytes.resize(at + kPointListHeaderSize + 8 * p.size());
    pwbytes::PutU16LE(bytes.data() + at, uint16_t(p.size()));
    for (size_t k = 0; k < p.size(); ++k) {
      pwbytes::PutU32LE(bytes.data() + at + 8 + 8 * k, uint32_t(p[k].v));
      pwbytes::PutU32LE(bytes.data() + at + 12 + 8 * k, uint32_t(p[k].h));
    }
  }
  pwbytes::PutU32LE(bytes.data(), uint32_t(bytes.size()));
  pwbytes::PutU32LE(bytes.data() + 4, uint32_t(polygons.size()));
  Handle h = pwml_NewHandle(Size(bytes.size()));
  std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

// A frame pixel: blended with the white around it.
bool Bluish(QColor c) { return c.blue() > 200 && c.red() < 120 && c.green() < 120; }

class RegionSets : public pwtest::ShapeFixture {
 protected:
  // The page's port records regions through the standard line procedure, as a window's does.
  void SetUp() override {
    ShapeFixture::SetUp();
    procs_ = reinterpret_cast<CQDProcs*>(pwml_NewPtrClear(sizeof(CQDProcs)));
    pwml_SetStdCProcs(procs_);
    port_->grafProcs = pwbytes::ToSlot(procs_);
  }
  void TearDown() override {
    // The port lets go of the procedures before they are freed, so it never points at released
    // memory. The base teardown comes last because the port is still used here.
    port_->grafProcs = 0;
    pwml_DisposePtr(reinterpret_cast<Ptr>(procs_));
    ShapeFixture::TearDown();
  }
  CQDProcs* procs_ = nullptr;
  // The group has to be attached before the bounds are computed, since they come from its points;
  // AddShape is given only an empty rectangle.
  int16_t Set(const std::vector<Polygon>& polygons, uint8_t fill, uint8_t line, int widthPx) {
    const int16_t i = AddShape(kKindRegionSet, RegionSetObjectProc, {}, fill, line, widthPx);
    At(i)->data = pwbytes::ToSlot(MakeGroup(polygons));
    At(i)->flags |= kObjPolygonClosed;
    ComputeRegionSetBounds(list_, i);
    return i;
  }
  // Follows the counts in the headers but stops at the end of the handle, so a group claiming too
  // much yields just the points that fit. The inner loop also advances the offset, which leaves it
  // at the next list's header.
  std::vector<LPoint> Points(int16_t i) {
    Handle h = pwbytes::FromSlot<char*>(At(i)->data);
    std::vector<LPoint> out;
    const int32_t size = pwml_GetHandleSize(h);
    int32_t at = kPolygonGroupHeaderSize;
    for (int16_t k = 0; k < pwbytes::GetI16LE(*h + 4) && at + kPointListHeaderSize <= size; ++k) {
      const int n = pwbytes::GetU16LE(*h + at);
      at += kPointListHeaderSize;
      for (int j = 0; j < n && at + 8 <= size; ++j, at += 8)
        out.push_back({pwbytes::GetI32LE(*h + at), pwbytes::GetI32LE(*h + at + 4)});
    }
    return out;
  }
  // Comparing the handle itself, not its contents, shows that a message rewrites the points in
  // place.
  void ExpectItsOwn(int16_t i, Handle data, const char* after) {
    EXPECT_EQ(At(i)->kind, kKindRegionSet) << after;
    EXPECT_EQ(At(i)->proc, ObjectProcId(RegionSetObjectProc)) << after;
    EXPECT_EQ(pwbytes::FromSlot<char*>(At(i)->data), data) << after;
  }
  int Count(const std::string& prefix) const {
    return int(std::count_if(sink_.lines.begin(), sink_.lines.end(),
                             [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
  }
};

TEST_F(RegionSets, TheKindTableHasTheProcedure) {
  ObjectProc proc = nullptr;
  ASSERT_TRUE(ProcFromCode(int16_t(kKindRegionSet), &proc));
  EXPECT_EQ(proc, RegionSetObjectProc);
}

// The inner square of two nested ones is a hole in the fill; without a fill both frames are whole.
TEST_F(RegionSets, NestedSquaresDrawAFrameShapedArea) {
  const std::vector<Polygon> nested = {Square(20, 20, 220, 220), Square(80, 80, 160, 160)};
  const int16_t filled = Set(nested, kRed, kBlue, 2);
  Handle data = pwbytes::FromSlot<char*>(At(filled)->data);
  ASSERT_EQ(Draw(filled), 1);
  EXPECT_TRUE(Near(At(50, 50), Qt::red)) << "between the squares";
  EXPECT_TRUE(IsWhite(120, 120)) << "the hole";
  EXPECT_TRUE(Bluish(At(120, 20))) << "the outer frame";
  EXPECT_TRUE(IsWhite(5, 5)) << "outside";
  ExpectItsOwn(filled, data, "drawing");

  image_.fill(Qt::white);
  const int16_t framed = Set(nested, kNone, kBlue, 2);
  ASSERT_EQ(Draw(framed), 1);
  EXPECT_TRUE(IsWhite(50, 50));
  EXPECT_TRUE(Bluish(At(120, 80))) << "the inner frame, unclipped";
  EXPECT_TRUE(Bluish(At(160, 120)));
  EXPECT_TRUE(Bluish(At(120, 220)));
}

TEST_F(RegionSets, TheRegionIsTheExclusiveOrOfThePolygons) {
  const int16_t i = Set({Square(10, 10, 50, 50), Square(30, 30, 70, 70)}, kRed, kBlue, 1);
  // The squares overlap from 30 to 50 in both directions, so (40, 40) is in both and drops out.
  // The caller disposes the region. A set without polygons gives null, not an empty region.
  RgnHandle rgn = MakeRegionSetRgn(port_, At(i));
  ASSERT_NE(rgn, nullptr);
  EXPECT_TRUE(pwml_PtInRgn(Point{20, 20}, rgn)) << "only the first";
  EXPECT_FALSE(pwml_PtInRgn(Point{40, 40}, rgn)) << "in both";
  EXPECT_TRUE(pwml_PtInRgn(Point{60, 60}, rgn)) << "only the second";
  EXPECT_FALSE(pwml_PtInRgn(Point{5, 5}, rgn));
  pwml_DisposeRgn(rgn);

  const int16_t none = Set({}, kRed, kBlue, 1);
  EXPECT_EQ(MakeRegionSetRgn(port_, At(none)), nullptr);
  EXPECT_EQ(MakePolygonRgn(port_, nullptr, 0, 0), nullptr);
}

TEST_F(RegionSets, PostScriptWritesOnePathOfAllPolygons) {
  const int16_t i = Set({{{0, 0}, {0, 100}, {100, 100}}, {{10, 10}, {10, 20}}}, kRed, kBlue, 1);
  At(i)->origin = LPoint{1, 2};
  sink_.lines.clear();
  ASSERT_EQ(Send(i, kObjMsgPostScript), 1);
  const std::vector<std::string>& l = sink_.lines;
  ASSERT_GE(l.size(), 10u);
  EXPECT_EQ(l[1], "PSEmitComment PolyPolygon");
  // The comparison starts at gsave, which leaves the setup lines before it open. Each polygon ends
  // in closepath, while 1015 comes once, after the last, so all outlines belong to one path. With
  // the origin at (1, 2), the point (100, 100) is written as (101, 102).
  const auto gsave = std::find(l.begin(), l.end(), "PSEmit gsave\n");
  ASSERT_NE(gsave, l.end());
  const std::vector<std::string> path(gsave, l.end());
  const std::vector<std::string> want = {
      "PSEmit gsave\n",
      "PSEmit newpath\n",
      "PSOperatorProc 1010 (1, 2)",
      "PSOperatorProc 1011 (1, 102)",
      "PSOperatorProc 1011 (101, 102)",
      "PSEmit closepath\n",
      "PSOperatorProc 1010 (11, 12)",
      "PSOperatorProc 1011 (11, 22)",
      "PSEmit closepath\n",
      "PSOperatorProc 1015",
      "PSEmit grestore\n",
  };
  EXPECT_EQ(path, want);

  At(i)->data = 0;
  sink_.lines.clear();
  ASSERT_EQ(Send(i, kObjMsgPostScript), 1);
  EXPECT_EQ(sink_.lines, (std::vector<std::string>{"InitPSElement", "PSEmitComment PolyPolygon"}))
      << "without a data handle";

  // A shadow writes one shifted pass first and none after.
  const int16_t shadowed = Set({Square(0, 0, 10, 10)}, kRed, kBlue, 1);
  AttributesOf(shadowed)->shadowOn = 2;
  AttributesOf(shadowed)->shadowPattern = 3;
  sink_.lines.clear();
  ASSERT_EQ(Send(shadowed, kObjMsgPostScript), 1);
  // One comment comes from the shifted pass and one from the object itself.
  EXPECT_EQ(Count("PSEmitComment PolyPolygon"), 2);
  EXPECT_EQ(sink_.lines.back(), "PSEmit grestore\n");
}

TEST_F(RegionSets, BoundsSeedFromTheFirstPoint) {
  const int16_t i = Set({{PxPt(10, 10), PxPt(10, 50)}, {PxPt(40, 30)}}, kRed, kBlue, 1);
  // Set computed the box before this change of origin, so it is computed again. The bottom, 40 + 5
  // = 45, comes from the second polygon's only point and the right, 50 + 5 = 55, from the first
  // polygon.
  At(i)->origin = PxPt(5, 5);
  ComputeRegionSetBounds(list_, i);
  EXPECT_EQ(At(i)->bounds.top, 15 * kPx - 1);
  EXPECT_EQ(At(i)->bounds.left, 15 * kPx - 1);
  EXPECT_EQ(At(i)->bounds.bottom, 45 * kPx);
  EXPECT_EQ(At(i)->geometry.right, 55 * kPx);

  // Two lists with a count of 0 offer no first point to seed from, so the box set by hand has to
  // survive.
  const int16_t empty = Set({{}, {}}, kRed, kBlue, 1);
  At(empty)->bounds = At(empty)->geometry = Px(1, 2, 3, 4);
  ComputeRegionSetBounds(list_, empty);
  EXPECT_EQ(At(empty)->bounds.bottom, 3 * kPx) << "a group without points leaves the bounds";
}

// A group from a document that claims more than its handle holds is read only as far as it goes.
TEST_F(RegionSets, AGroupLongerThanItsHandleIsCut) {
  const int16_t i = Set({Square(10, 10, 50, 50), Square(20, 20, 30, 30)}, kRed, kBlue, 1);
  Handle h = pwbytes::FromSlot<char*>(At(i)->data);
  // The handle holds 88 bytes. The first list takes 8 + 4 * 8 = 40 of them after the group header,
  // which puts the second list's count at offset 48. Points still returns 4 + 4 = 8 points.
  pwbytes::PutU32LE(*h, 100000);
  pwbytes::PutU16LE(*h + kPolygonGroupHeaderSize + 40, 5000);  // the second list's count
  EXPECT_LT(Points(i).size(), 4u + 5000u) << "the handle holds fewer points than the group claims";
  ComputeRegionSetBounds(list_, i);
  EXPECT_EQ(At(i)->bounds.bottom, 50 * kPx);
  ASSERT_EQ(Draw(i), 1);
  sink_.lines.clear();
  ASSERT_EQ(Send(i, kObjMsgPostScript), 1);
  // One move and three lines make the 4, as the closing side is a closepath. The list with the
  // overlong count is left out whole, not cut short.
  EXPECT_EQ(Count("PSOperatorProc 1010") + Count("PSOperatorProc 1011"), 4) << "the first polygon only";
}

// Move, resize and rotation map every point of every polygon; the object stays a region set.
TEST_F(RegionSets, ReshapingMapsEveryPoint) {
  const int16_t i = Set({Square(0, 0, 100, 100), Square(25, 25, 50, 50)}, kRed, kBlue, 1);
  Handle data = pwbytes::FromSlot<char*>(At(i)->data);
  // The messages below get the record itself, as the engine's loops send them: those hold the
  // list locked meanwhile.
  pwml_HLock(list_);

  TrackData td;
  InitTrackData(&td);
  // The height doubles and the width halves: the outer corner (100, 100) becomes (200, 50) and the
  // inner (50, 50) becomes (100, 25).
  td.previousRect = At(i)->bounds;
  td.trackedRect = Px(0, 0, 200, 50);
  ReshapeBlock rb{&td, list_, i, {}};
  ASSERT_EQ(RegionSetObjectProc(kObjMsgResize, port_, &rb), 1);
  ExpectItsOwn(i, data, "resize");
  std::vector<LPoint> p = Points(i);
  ASSERT_EQ(p.size(), 8u);
  EXPECT_EQ(p[2].v, 200 * kPx - 0) << "the outer corner";
  EXPECT_EQ(p[2].h, 50 * kPx);
  EXPECT_EQ(p[6].v, 100 * kPx) << "the inner corner";
  EXPECT_EQ(p[6].h, 25 * kPx);

  // Flip left to right about the box.
  ElementData e{};
  e.port = port_;
  e.list = list_;
  e.index = i;
  e.record = At(i);
  // The flip turns a horizontal h into 50 - h. The inner left side at 12.5 goes to 37.5, the outer
  // right side at 50 goes to 0, and the inner right side at 25 is the middle and stays.
  e.word = 3;
  const LRect ref = Px(0, 0, 200, 50);
  e.words[3] = ref.top;
  e.words[4] = ref.left;
  e.words[5] = ref.bottom;
  e.words[6] = ref.right;
  At(i)->origin = PxPt(0, 0);
  ASSERT_EQ(RegionSetObjectProc(kObjMsgRotate, port_, &e), 1);
  ExpectItsOwn(i, data, "rotation");
  p = Points(i);
  EXPECT_EQ(p[6].h, 25 * kPx);
  EXPECT_EQ(p[4].h, 50 * kPx - 12 * kPx - kPx / 2);
  EXPECT_EQ(p[1].h, 0);

  // The argument here is the record pointer itself, not a block that names the list and index, so
  // it relies on the lock taken above.
  ASSERT_EQ(RegionSetObjectProc(kObjMsgRefitBounds, port_, At(i)), 1);
  ExpectItsOwn(i, data, "refit");

  // A move shifts the origin the points hang from.
  const std::vector<LPoint> kept = Points(i);
  const LPoint origin = At(i)->origin;
  TrackData move;
  InitTrackData(&move);
  // The shift is current minus anchor, 7 down and 9 across, and goes into the origin alone.
  move.anchor = PxPt(0, 0);
  move.current = PxPt(7, 9);
  ReshapeBlock mb{&move, list_, i, {}};
  ASSERT_EQ(RegionSetObjectProc(kObjMsgMove, port_, &mb), 1);
  ExpectItsOwn(i, data, "move");
  const std::vector<LPoint> now = Points(i);
  ASSERT_EQ(now.size(), kept.size());
  for (size_t k = 0; k < now.size(); ++k) EXPECT_TRUE(EqualLPt(now[k], kept[k])) << k << ": relative to the origin";
  EXPECT_EQ(At(i)->origin.v, origin.v + 7 * kPx);
  EXPECT_EQ(At(i)->origin.h, origin.h + 9 * kPx);
  pwml_HUnlock(list_);
}

TEST_F(RegionSets, TrackingStepsMapFromTheStart) {
  const int16_t i = Set({Square(0, 0, 100, 100), Square(25, 25, 50, 50)}, kRed, kBlue, 1);
  // Set by hand to start the mapping at exactly 0; the computed box would begin one unit earlier.
  At(i)->geometry = At(i)->bounds = Px(0, 0, 100, 100);
  TrackData td;
  InitTrackData(&td);
  td.recordAtStart = *At(i);
  td.element = *At(i);
  td.dataAtStart = At(i)->data;
  // The steps write to this copy, while dataAtStart keeps the object's own handle as the unchanged
  // source for each step.
  td.element.data = pwbytes::ToSlot(CopyHandle(pwbytes::FromSlot<char*>(At(i)->data)));
  for (LRect step : {Px(0, 0, 30, 30), Px(0, 0, 50, 200)}) {
    td.trackedRect = step;
    ASSERT_EQ(RegionSetObjectProc(kObjMsgTrackStep, port_, &td), 1);
  }
  Handle tracked = pwbytes::FromSlot<char*>(td.element.data);
  // Skips the group header and the list header, 8 bytes each, then two points of 8 bytes. The
  // corner (100, 100) ends at (50, 200); mapping the first step's (30, 30) again would give (15,
  // 60).
  EXPECT_EQ(pwbytes::GetI32LE(*tracked + 8 + 8 + 16), 50 * kPx) << "the outer third corner";
  EXPECT_EQ(pwbytes::GetI32LE(*tracked + 8 + 8 + 20), 200 * kPx);
  EXPECT_EQ(td.element.geometry.right, 200 * kPx);
  EXPECT_EQ(Points(i)[2].h, 100 * kPx) << "the object's own points wait for the end";

  ReshapeBlock rb{&td, list_, i, {}};
  // The end message brings the final mapping to the object's own points: the inner corner (50, 50)
  // becomes (25, 100). The tracked copy is still the test's to dispose.
  ASSERT_EQ(RegionSetObjectProc(kObjMsgEndReshape, port_, &rb), 1);
  EXPECT_EQ(Points(i)[2].v, 50 * kPx);
  EXPECT_EQ(Points(i)[6].h, 100 * kPx) << "the inner square too";
  EXPECT_EQ(At(i)->bounds.right, 200 * kPx);
  DisposeHandleChecked(tracked);
}

}  // namespace
