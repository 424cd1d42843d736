#include <gtest/gtest.h>

#include "core/pwmessages.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/objects/kinds/shape_fixture.h"
#include "tests/support/packed.h"
#include "text/styled/flattened_text.h"
#include "text/styled/rotated_frame.h"

namespace {

using pwtest::Px;

// A stored text of no text whose extra block is the record: the header and 120 bytes.
Handle StoredFrame(const RotatedFrameRecord& r) {
  Handle h = pwml_NewHandleClear(kFlattenedHeaderBytes + 120);
  uint8_t* bytes = reinterpret_cast<uint8_t*>(*h);
  bytes[0] = kFlattenedVersion;
  pwbytes::PutU32LE(bytes + 20, 120);
  WriteRotatedFrame(r, bytes + kFlattenedHeaderBytes);
  return h;
}

class RotatedOutlineTest : public pwtest::ShapeFixture {};

TEST_F(RotatedOutlineTest, TurnedFrameIsFilledWhereItLiesAndNowhereElseInItsBounds) {
  // A frame 200 x 40 pixels about (150, 200) turned 45 degrees clockwise.
  RotatedFrameRecord r{};
  r.draggedCorner = -1;
  ComputeRotatedFrame(Px(130, 100, 170, 300), 45, &r);
  const int16_t i = AddShape(34, TextElementProc, r.bounds, pwtest::kRed, kNone, 0);
  At(i)->flags |= 0x40;
  At(i)->rotation = 45;
  At(i)->data = pwbytes::ToSlot(StoredFrame(r));
  ASSERT_EQ(DrawRotatedFrameOutline(port_, At(i)), 1);
  EXPECT_EQ(At(200, 150), QColor(Qt::red)) << "the centre";
  // 70 pixels along the frame's long side, which now runs down to the right.
  EXPECT_EQ(At(200 + 49, 150 + 49), QColor(Qt::red));
  EXPECT_EQ(At(200 - 49, 150 - 49), QColor(Qt::red));
  // The other diagonal of the bounds lies outside the turned frame.
  EXPECT_TRUE(IsWhite(200 + 49, 150 - 49));
  EXPECT_TRUE(IsWhite(200 - 49, 150 + 49));
  EXPECT_EQ(pwtest::Val(At(i)->origin.v), 0);

  Handle stored = pwbytes::FromSlot<char*>(At(i)->data);
  At(i)->data = 0;
  pwml_DisposeHandle(stored);
  EXPECT_EQ(DrawRotatedFrameOutline(port_, At(i)), 0) << "no record, nothing drawn";
}

// The draw message of a text in turned-frame mode draws the turned outline, not the unturned
// rectangle; a record without text draws nothing more.
TEST_F(RotatedOutlineTest, DrawingATurnedTextDrawsItsTurnedOutline) {
  RotatedFrameRecord r{};
  r.draggedCorner = -1;
  ComputeRotatedFrame(Px(130, 100, 170, 300), 45, &r);
  r.flags |= kRotatedFrameNoText;
  const int16_t i = AddShape(34, TextElementProc, r.bounds, pwtest::kRed, kNone, 0);
  At(i)->flags |= 0x40;
  At(i)->rotation = 45;
  At(i)->data = pwbytes::ToSlot(StoredFrame(r));
  pwml_HLock(list_);  // as the drawing loop holds it
  EXPECT_EQ(TextElementProc(kObjMsgDraw, port_, At(i)), 1);
  pwml_HUnlock(list_);
  EXPECT_EQ(At(200, 150), QColor(Qt::red));
  EXPECT_EQ(At(200 + 49, 150 + 49), QColor(Qt::red));
  EXPECT_TRUE(IsWhite(200 + 49, 150 - 49)) << "the unturned rectangle's corner stays blank";
  EXPECT_TRUE(IsWhite(200 - 49, 150 + 49));
}

}  // namespace
