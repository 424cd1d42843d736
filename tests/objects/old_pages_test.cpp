#include "objects/old_pages.h"

#include <gtest/gtest.h>

#include "objects/object_list.h"
#include "platform/bytes.h"

namespace {

constexpr int32_t kPt = 256;

int16_t AddShape(Handle list, uint16_t kind, LRect r) {
  ObjectProc proc = nullptr;
  ProcFromCode(int16_t(kind), &proc);
  const int16_t i = SetObjectKindAndProc(nullptr, list, kind, ObjectProcId(proc));
  ObjectRecord* o = ObjectRecordAt(list, i);
  o->flags = 0;
  o->bounds = o->geometry = r;
  return i;
}

// A letter page (612 x 792 points) becomes A4 landscape-ish: 842 x 595.
const LRect kOld{0, 0, 792 * kPt, 612 * kPt};
const LRect kNew{0, 0, 595 * kPt, 842 * kPt};

TEST(RelocateObjectsForPageSize, BackdropsStretchAndTheRestKeepTheirRelativeCentres) {
  const struct {
    bool background;
    uint16_t kind;
    LRect at;
    LRect want;  // empty: moved, not stretched
  } cases[] = {
      // A backdrop 10 points inside every edge keeps those 10 points.
      {true, kKindRect, {10 * kPt, 10 * kPt, 782 * kPt, 602 * kPt}, {10 * kPt, 10 * kPt, 585 * kPt, 832 * kPt}},
      // 17 points from one edge is not a backdrop: it moves, its size kept.
      {true, kKindRect, {17 * kPt, 0, 792 * kPt, 612 * kPt}, {}},
      // Not a background page, or not a rectangle: moved.
      {false, kKindRect, {0, 0, 792 * kPt, 612 * kPt}, {}},
      {true, kKindOval, {0, 0, 792 * kPt, 612 * kPt}, {}},
      // A small shape at the old centre goes to the new centre.
      {false, kKindRect, {386 * kPt, 296 * kPt, 406 * kPt, 316 * kPt}, {}},
  };
  for (const auto& c : cases) {
    Handle list = nullptr;
    ASSERT_EQ(NewObjectList(&list), 1);
    const int16_t i = AddShape(list, c.kind, c.at);
    RelocateObjectsForPageSize(nullptr, list, c.background, kOld, kNew);
    const ObjectRecord r = *ObjectRecordAt(list, i);
    const bool stretched = c.want.bottom != 0;
    if (stretched) {
      EXPECT_EQ(r.geometry.top, c.want.top);
      EXPECT_EQ(r.geometry.left, c.want.left);
      EXPECT_EQ(r.geometry.bottom, c.want.bottom);
      EXPECT_EQ(r.geometry.right, c.want.right);
      EXPECT_EQ(r.bounds.right, c.want.right);
    } else {
      // The size stays; the centre sits at the same fraction of the new page.
      EXPECT_EQ(r.geometry.bottom - r.geometry.top, c.at.bottom - c.at.top);
      EXPECT_EQ(r.geometry.right - r.geometry.left, c.at.right - c.at.left);
      const double fv = (double(c.at.top) + c.at.bottom) / 2 / kOld.bottom;
      const double fh = (double(c.at.left) + c.at.right) / 2 / kOld.right;
      EXPECT_NEAR((double(r.bounds.top) + r.bounds.bottom) / 2, fv * kNew.bottom, 1.0);
      EXPECT_NEAR((double(r.bounds.left) + r.bounds.right) / 2, fh * kNew.right, 1.0);
    }
    DisposeObjectList(list, nullptr);
  }
}

TEST(ConvertOldTextObjects, NothingIsConvertedWithoutTheDataManager) {
  const ConvertOldTextObjectsProc before = SetConvertOldTextObjectsProc(nullptr);
  EXPECT_EQ(ConvertOldTextObjects(nullptr, nullptr), 0);
  static int calls = 0;
  SetConvertOldTextObjectsProc([](GrafPtr, Handle) -> int16_t { return int16_t(++calls); });
  EXPECT_EQ(ConvertOldTextObjects(nullptr, nullptr), 1);
  SetConvertOldTextObjectsProc(before);
}

}  // namespace
