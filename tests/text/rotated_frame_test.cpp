/*
 * Exercises a text object whose frame can be turned: the record of angle, frame, centre and
 * corners is stored inside the object's flattened text. Most tests turn the object with a rotate
 * message, send further messages to the text's message routine as dragging, moving, resizing or
 * ending an edit would, and then read the record back from the object's data. They compare it with
 * the object's bounds and geometry, which have to follow the turned corners, and with the stored
 * text, which has to follow the unturned frame. The last test checks the PostScript and PDF lines
 * written for a text rectangle.
 */
#include "text/styled/rotated_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/pwmessages.h"
#include "core/utilities.h"
#include "draw/page_coords.h"
#include "objects/kinds/box_shapes.h"
#include "objects/mouse_editing.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/selection.h"
#include "objects/track_data.h"
#include "platform/bytes.h"
#include "platform/input/input.h"
#include "tests/fakes/output/transcript_sink.h"
#include "tests/support/packed.h"
#include "tests/text/layout_fixture.h"
#include "text/styled/flattened_text.h"
#include "text/styled/object_text.h"
#include "text/styled/text_element.h"

namespace {

using layouttest::Rec;

// Coordinates count 256 units to the point, so an offset of 2560 is ten points.
constexpr int32_t kPt = 256;
// The frame: 100 points wide and 20 high at (40, 40) points; its centre (50, 90) points.
constexpr LRect kFrame{40 * kPt, 40 * kPt, 60 * kPt, 140 * kPt};
// LPoint takes v before h: (40 + 60) / 2 = 50 points down and (40 + 140) / 2 = 90 across.
constexpr LPoint kCentre{50 * kPt, 90 * kPt};

// Compares raw bytes and so gives only yes or no; the Str overloads below serve where a failure
// should show the numbers.
bool Same(const LRect& a, const LRect& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
std::string Str(const LRect& r) {
  return std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) + "," +
         std::to_string(r.right);
}
std::string Str(LPoint p) { return std::to_string(p.v) + "," + std::to_string(p.h); }

// A text object in a list on a 200 x 200 pixel port (96 dpi, 72 units of page resolution).
class RotatedFrameTest : public layouttest::LayoutTest {
 protected:
  // Builds what the messages rely on: a port with a window record, an object list hung on that
  // record, and one object whose data is a flattened text. The object's frame is 100 by 20 points,
  // and the text is made to match.
  void SetUp() override {
    LayoutTest::SetUp();
    port_ = NewPort(Rect{0, 0, 200, 200});
    AttachWindowRecord(port_);
    pwml_MacSetPort(port_);
    ASSERT_EQ(NewObjectList(&list_), 1);
    pwbytes::PutSlot(&WindowRecordOf(GetPortWindowRecord(port_))->objectList, list_);
    Handle h = Make("HHHH HHHH", 100 * kPt);
    // Make is given only a width, so the height is set by hand before flattening; the stored text
    // then has the frame's 20 points.
    Rec(h).boxRect.bottom = Rec(h).textRect.bottom = 20 * kPt;
    Handle flat = FlattenStyledText(h);
    index_ = SetObjectKindAndProc(port_, list_, 34, ObjectProcId(TextElementProc));
    ASSERT_GE(index_, 0);
    ObjectRecord* r = Object();
    r->bounds = r->geometry = kFrame;
    r->attributes[0] = r->attributes[1] = 1;
    r->data = pwbytes::ToSlot(flat);
    // Held still as the engine holds it while an object's routines run on its record.
    pwml_HLock(list_);
  }
  void TearDown() override {
    pwml_HUnlock(list_);
    // A test's scripted input is a local that is already destroyed here, so it must not stay
    // installed.
    pwinput::InstallSource(nullptr);
    // Cleared before the list is disposed of, so that the window record does not point at a dead
    // list while the base fixture tears down.
    WindowRecordOf(GetPortWindowRecord(port_))->objectList = 0;
    DisposeObjectList(list_, nullptr);
    LayoutTest::TearDown();
  }
  // Looks the record up afresh on each call. A pointer from here is good only while the list stays
  // locked, which one test lifts for a single message.
  ObjectRecord* Object() { return ObjectRecordAt(list_, index_); }
  Handle Data() { return pwbytes::FromSlot<char*>(Object()->data); }
  // Reads a copy, so changing it has no effect on the object until WriteStoredRotatedFrame puts it
  // back.
  RotatedFrameRecord Stored() {
    RotatedFrameRecord r{};
    EXPECT_TRUE(StoredRotatedFrameOf(Object(), &r));
    return r;
  }
  int16_t Send(int16_t message, void* data) { return TextElementMessage(message, port_, data); }
  // The message carries the angle plus 100 in word, so a turn of 30 degrees goes out as 130.
  int16_t Turn(int16_t degrees) {
    ElementData e{};
    e.port = port_;
    e.list = list_;
    e.index = index_;
    e.word = int16_t(degrees + 100);
    e.record = Object();
    return TextElementMessage(kObjMsgRotate, port_, &e);
  }
  // The text as stored, frame-relative.
  LRect StoredTextRect() {
    // Opens a separate text from the stored bytes and disposes of it again, so the object's own
    // data stays as it is.
    Handle back = OpenObjectText(port_, Object(), false);
    EXPECT_NE(back, nullptr);
    if (!back) return LRect{};
    const LRect t = Rec(back).textRect;
    DisposeStyledText(back);
    return t;
  }

  Handle list_ = nullptr;
  int16_t index_ = -1;
};

TEST_F(RotatedFrameTest, SetRotatedFrameBuildsKeepsAndFollowsTheObject) {
  const Handle plain = Data();
  ASSERT_FALSE(StoredRotatedFrameOf(Object(), nullptr));
  // A text without a record gets one built in; a text that has one is written in place.
  ASSERT_TRUE(SetRotatedFrame(port_, Object(), &kFrame, 30, nullptr));
  EXPECT_NE(Data(), plain);
  RotatedFrameRecord r = Stored();
  EXPECT_EQ(pwtest::Val(r.angle), 30);
  EXPECT_TRUE(Same(r.frame, kFrame));
  EXPECT_EQ(Str(r.centre), Str(kCentre));
  EXPECT_EQ(Str(StoredTextRect()), Str(LRect{0, 0, 20 * kPt, 100 * kPt})) << "the text stays";

  const Handle withRecord = Data();
  const LRect taller{kFrame.top, kFrame.left, kFrame.bottom + 10 * kPt, kFrame.right};
  // The taller frame has its middle at 55 points down, yet the centre stays at 50: once stored, it
  // is not worked out again from a frame passed in.
  ASSERT_TRUE(SetRotatedFrame(port_, Object(), &taller, kKeepStoredAngle, nullptr));
  EXPECT_EQ(Data(), withRecord);
  r = Stored();
  EXPECT_EQ(pwtest::Val(r.angle), 30);
  EXPECT_TRUE(Same(r.frame, taller));
  EXPECT_EQ(Str(r.centre), Str(kCentre)) << "a stored centre stays";

  // Without a frame the frame and its centre follow the object's bounds.
  Object()->bounds = r.bounds;
  // OffsetLRect takes the horizontal distance first, the opposite of LPoint, so the corners are
  // expected 5120 further across and 2560 further down.
  OffsetLRect(&Object()->bounds, 5120, 2560);
  ASSERT_TRUE(SetRotatedFrame(port_, Object(), nullptr, kKeepStoredAngle, nullptr));
  const RotatedFrameRecord moved = Stored();
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(pwtest::Val(moved.corners[i].v), r.corners[i].v + 2560) << i;
    EXPECT_EQ(pwtest::Val(moved.corners[i].h), r.corners[i].h + 5120) << i;
  }
  EXPECT_TRUE(Same(moved.bounds, Object()->bounds));

  // With a record of the caller's the stored one is left alone.
  RotatedFrameRecord mine{};
  mine.draggedCorner = -1;
  ASSERT_TRUE(SetRotatedFrame(port_, Object(), &kFrame, 45, &mine));
  EXPECT_EQ(pwtest::Val(mine.angle), 45);
  EXPECT_EQ(pwtest::Val(Stored().angle), 30);
}

TEST_F(RotatedFrameTest, CornerOutlineAndOutputFrameComeFromTheTurnedCorners) {
  ObjectRecord copy{};
  EXPECT_EQ(FrameCornersPolygon(Object(), &copy), nullptr) << "no record, no outline";
  ASSERT_EQ(Turn(90), 1);
  const RotatedFrameRecord r = Stored();
  // With no corner dragged the outline follows the geometry by its distance from the record's
  // bounds; while a corner is dragged the stored corners are used as they are. The last row has
  // the same shift as the second but expects none.
  const struct {
    LPoint shift;  // of the object's geometry after the record was made
    int16_t dragged;
    LPoint expectedShift;
  } cases[] = {{{0, 0}, -1, {0, 0}}, {{1000, -2000}, -1, {1000, -2000}}, {{1000, -2000}, 2, {0, 0}}};
  for (const auto& c : cases) {
    RotatedFrameRecord stored = r;
    stored.draggedCorner = c.dragged;
    ASSERT_TRUE(WriteStoredRotatedFrame(port_, Object(), stored));
    Object()->geometry = r.bounds;
    OffsetLRect(&Object()->geometry, c.shift.h, c.shift.v);
    // The object's own inset must not reach the outline: the copy's origin is expected to be 0
    // although this one is 300.
    Object()->origin = LPoint{300, 0};
    copy = ObjectRecord{};
    Handle points = FrameCornersPolygon(Object(), &copy);
    ASSERT_NE(points, nullptr);
    // Five points of eight bytes each, v before h; the fifth repeats the first to close the
    // outline. The handle belongs to the caller, who disposes of it.
    ASSERT_EQ(pwml_GetHandleSize(points), 40);
    EXPECT_EQ(pwtest::Val(copy.data), pwbytes::ToSlot(points));
    EXPECT_EQ(pwtest::Val(copy.origin.v), 0);
    EXPECT_EQ(pwtest::Val(copy.kind), Object()->kind);
    for (int i = 0; i < 5; ++i) {
      const LPoint p{pwbytes::GetI32LE(*points + 8 * i), pwbytes::GetI32LE(*points + 8 * i + 4)};
      const LPoint corner = r.corners[i % 4];
      EXPECT_EQ(Str(p), Str(LPoint{corner.v + c.expectedShift.v, corner.h + c.expectedShift.h}))
          << i << " dragged " << c.dragged;
    }
    pwml_DisposeHandle(points);
  }
  RotatedOutputFrame out{};
  // Set to something other than 0 beforehand, so the check at the end proves that the call writes
  // this field.
  out.closing = 7;
  RotatedFrameForOutput(&r, &out);
  EXPECT_TRUE(Same(out.bounds, r.bounds));
  EXPECT_EQ(Str(out.topLeft), Str(r.corners[0]));
  EXPECT_EQ(Str(out.topRight), Str(r.corners[1]));
  EXPECT_EQ(Str(out.bottomLeft), Str(r.corners[3]));
  // Width and height are the unturned sides, 100 and 20 points, although at 90 degrees the bounds
  // are about 20 wide and 100 high.
  EXPECT_EQ(out.width, 100 * kPt);
  EXPECT_EQ(out.height, 20 * kPt);
  EXPECT_EQ(out.closing, 0);
}

TEST_F(RotatedFrameTest, MovingATurnedTextMovesItsCornersButNotItsInset) {
  ASSERT_EQ(Turn(30), 1);
  Object()->origin = LPoint{300, 0};
  const RotatedFrameRecord before = Stored();
  const LRect bounds = Object()->bounds;
  TrackData td{};
  // Ten points down and twenty to the left, as v comes first; the offset of the expected rectangle
  // below has the same two numbers in the other order.
  td.current = LPoint{2560, -5120};
  ReshapeBlock block{&td, list_, index_, LPoint{0, 0}};
  ASSERT_EQ(Send(kObjMsgMove, &block), 1);
  const RotatedFrameRecord after = Stored();
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(Str(after.corners[i]), Str(LPoint{before.corners[i].v + 2560, before.corners[i].h - 5120})) << i;
  LRect expected = bounds;
  OffsetLRect(&expected, -5120, 2560);
  EXPECT_EQ(Str(Object()->bounds), Str(expected));
  EXPECT_EQ(Str(Object()->geometry), Str(expected));
  EXPECT_EQ(pwtest::Val(Object()->origin.v), 300);
  EXPECT_EQ(pwtest::Val(after.angle), 30);

  // Page objects move only in a layout template window.
  Object()->kind = 100;
  ASSERT_EQ(Send(kObjMsgMove, &block), 0);
  EXPECT_EQ(Str(Object()->bounds), Str(expected));
  // Cleared first so that the refusal seen afterwards must come from the begin message, and
  // cleared again at the end because the flag is global and would carry over into other tests.
  SetTrackRefused(false);
  TrackData drag{};
  ReshapeBlock setUp{&drag, list_, index_, LPoint{0, 0}};
  EXPECT_EQ(Send(kObjMsgBeginReshape, &setUp), 0);
  EXPECT_TRUE(GetTrackRefused());
  SetTrackRefused(false);
}

TEST_F(RotatedFrameTest, DraggingACornerOfATurnedFrameReshapesItAboutTheCornerHeld) {
  // The bottom-right corner starts 10 points below and 50 right of the centre (50, 90). A quarter
  // turn clockwise makes that 50 below and 10 left, which is (100, 80).
  ASSERT_EQ(Turn(90), 1);
  const RotatedFrameRecord start = Stored();
  // Turned a quarter clockwise about its centre: the bottom-right corner lies at (100, 80) points
  // (a unit off: the products are truncated and the cosine of 90 degrees is not quite 0).
  ASSERT_NEAR(start.corners[2].v, 100 * kPt, 1);
  ASSERT_NEAR(start.corners[2].h, 80 * kPt, 1);
  pwinput::ScriptedInputSource input;
  pwinput::InstallSource(&input);
  input.Press(VK_LBUTTON);
  // Takes x before y: 80 * 4/3 is about 106.7 across and 100 * 4/3 about 133.3 down.
  input.SetCursor(106, 134);  // within a point of the corner (4/3 pixels to the point)
  TrackData td{};
  ReshapeBlock block{&td, list_, index_, LPoint{0, 0}};
  ASSERT_EQ(Send(kObjMsgBeginReshape, &block), 1);
  EXPECT_EQ(pwtest::Val(td.element.proc), ObjectProcId(TextElementProc)) << "a turned copy draws as a turned text";
  // The 0x40 flag without 0x02 is turned-frame mode. The tracked element has its own copy of the
  // record, so marking the dragged corner and hiding the text there does not touch the object.
  EXPECT_EQ(td.element.flags & 0x42u, 0x40u);
  RotatedFrameRecord copy{};
  ASSERT_TRUE(StoredRotatedFrameOf(&td.element, &copy));
  EXPECT_EQ(pwtest::Val(copy.draggedCorner), 2);
  EXPECT_EQ(copy.flags & kRotatedFrameNoText, kRotatedFrameNoText);
  EXPECT_EQ(pwtest::Val(Stored().draggedCorner), -1) << "the object's own record is untouched";
  EXPECT_EQ(Stored().flags & kRotatedFrameNoText, 0u);

  // Two points further down the page: the turned frame's right side grows by two points.
  td.current = LPoint{102 * kPt, 80 * kPt};
  // A track step takes the TrackData itself, while the begin and end messages take the
  // ReshapeBlock around it.
  ASSERT_EQ(TextElementMessage(kObjMsgTrackStep, port_, &td), 1);
  ASSERT_TRUE(StoredRotatedFrameOf(&td.element, &copy));
  EXPECT_EQ(pwtest::Val(copy.frame.top), kFrame.top);
  EXPECT_EQ(pwtest::Val(copy.frame.left), kFrame.left);
  EXPECT_NEAR(copy.frame.bottom, kFrame.bottom, 1);
  EXPECT_NEAR(copy.frame.right, kFrame.right + 2 * kPt, 1);
  EXPECT_EQ(Str(td.element.geometry), Str(copy.bounds));

  // Ending the drag brings the tracked frame into the object's record but not the marks of
  // dragging: the corner goes back to -1 and the text is shown again.
  ASSERT_EQ(Send(kObjMsgEndReshape, &block), 1);
  const RotatedFrameRecord end = Stored();
  EXPECT_TRUE(Same(end.frame, copy.frame));
  EXPECT_EQ(pwtest::Val(end.angle), 90);
  EXPECT_EQ(pwtest::Val(end.draggedCorner), -1);
  EXPECT_EQ(end.flags & kRotatedFrameNoText, 0u);
  // With top, left and angle unchanged, this corner can only stay put if the frame still turns
  // about (50, 90) and not about the middle of the wider frame, (50, 91).
  EXPECT_EQ(Str(end.corners[0]), Str(start.corners[0])) << "the corner held stays where it was";
  EXPECT_EQ(Str(Object()->bounds), Str(end.bounds));
  EXPECT_EQ(Str(Object()->geometry), Str(end.bounds));
  const LRect text = StoredTextRect();
  EXPECT_EQ(text.right - text.left, 100 * kPt + (end.frame.right - kFrame.right)) << "the text widens with its frame";
  Handle copyData = pwbytes::FromSlot<char*>(td.element.data);
  // The copy's data may or may not have been released by the end message, hence the check before
  // disposing of it.
  if (IsValidHandle(copyData)) pwml_DisposeHandle(copyData);

  // Not turned: the copy is drawn and tracked as a rectangle.
  Object()->flags &= ~0x42u;
  TrackData plain{};
  ReshapeBlock plainBlock{&plain, list_, index_, LPoint{0, 0}};
  ASSERT_EQ(Send(kObjMsgBeginReshape, &plainBlock), 1);
  EXPECT_EQ(plain.element.proc, ObjectProcId(RectObjectProc));
  copyData = pwbytes::FromSlot<char*>(plain.element.data);
  if (IsValidHandle(copyData)) pwml_DisposeHandle(copyData);
}

// A resize maps the object from previousRect to trackedRect. Doubling the width takes the text
// from 100 to 200 points; a target of 100 units a side is raised to 2048, eight points, with the
// top-left corner kept.
TEST_F(RotatedFrameTest, MappingResizesTheFrameAndItsTextKeepingEightPointSides) {
  const struct {
    const char* name;
    LRect to;
    LRect geometry;
    int32_t textWidth;
  } cases[] = {
      {"twice as wide", {kFrame.top, kFrame.left, kFrame.bottom, kFrame.left + 200 * kPt},
       {kFrame.top, kFrame.left, kFrame.bottom, kFrame.left + 200 * kPt}, 200 * kPt},
      {"a speck", {kFrame.top, kFrame.left, kFrame.top + 100, kFrame.left + 100},
       {kFrame.top, kFrame.left, kFrame.top + 2048, kFrame.left + 2048}, 2048},
  };
  for (const auto& c : cases) {
    Object()->bounds = Object()->geometry = kFrame;
    TrackData td{};
    td.previousRect = kFrame;
    td.trackedRect = c.to;
    ReshapeBlock block{&td, list_, index_, LPoint{0, 0}};
    ASSERT_EQ(Send(kObjMsgResize, &block), 1) << c.name;
    EXPECT_EQ(Str(Object()->geometry), Str(c.geometry)) << c.name;
    EXPECT_EQ(Str(Object()->bounds), Str(c.geometry)) << c.name;
    const LRect text = StoredTextRect();
    EXPECT_EQ(text.right - text.left, c.textWidth) << c.name;
    // Back to the first frame for the next row.
    td.previousRect = Object()->bounds;
    td.trackedRect = kFrame;
    // The loop's first line resets only the rectangles, so this second resize is needed to bring
    // the stored text back to 100 points wide.
    ASSERT_EQ(Send(kObjMsgResize, &block), 1);
  }
  // A turned frame maps its frame and centre.
  ASSERT_EQ(Turn(30), 1);
  const RotatedFrameRecord before = Stored();
  TrackData td{};
  td.previousRect = Object()->bounds;
  td.trackedRect = Object()->bounds;
  // A pure shift, 2000 across and 1000 down, so the frame and the centre must both move by exactly
  // that and nothing is scaled.
  OffsetLRect(&td.trackedRect, 2000, 1000);
  ReshapeBlock block{&td, list_, index_, LPoint{0, 0}};
  ASSERT_EQ(Send(kObjMsgResize, &block), 1);
  const RotatedFrameRecord after = Stored();
  LRect frame = before.frame;
  OffsetLRect(&frame, 2000, 1000);
  EXPECT_EQ(Str(after.frame), Str(frame));
  EXPECT_EQ(Str(after.centre), Str(LPoint{before.centre.v + 1000, before.centre.h + 2000}));
  EXPECT_EQ(Str(Object()->bounds), Str(after.bounds));
}

TEST_F(RotatedFrameTest, EndingAnEditGivesBackTheParkedTurn) {
  Handle selection = pwml_NewHandleClear(sizeof(SelectionRecord));
  WindowRecordOf(GetPortWindowRecord(port_))->selectionRecord = HandleSlot(selection);
  ASSERT_EQ(Turn(30), 1);
  // What beginning the edit leaves: the turn parked in the record, the text unturned and open.
  RotatedFrameRecord parked = Stored();
  // The object's rotation flags are saved into the record here, before they are cleared on the
  // object below; in the other order the turn would be lost.
  parked.flags |= kRotatedFrameParkedFlags | (Object()->flags & kParkedRotationFlags);
  ASSERT_TRUE(WriteStoredRotatedFrame(port_, Object(), parked));
  Object()->flags &= ~kParkedRotationFlags;
  Object()->flags |= kObjSelected;
  Object()->bounds = Object()->geometry = parked.frame;
  Handle open = OpenObjectText(port_, Object(), true);
  ASSERT_NE(open, nullptr);
  // An open text is held in data2, and the selection's editIndex names the object being edited.
  // Both are set up so that the message finds an edit in progress; data2 must be 0 once it has
  // ended.
  Object()->data2 = HandleSlot(open);
  reinterpret_cast<SelectionRecord*>(*selection)->editIndex = index_;

  ElementData e{};
  e.port = port_;
  e.list = list_;
  e.index = index_;
  e.record = Object();
  // Ending an edit comes from the selection code with the list free to move.
  pwml_HUnlock(list_);
  EXPECT_EQ(TextElementMessage(kObjMsgUnhilite, port_, &e), 1);
  pwml_HLock(list_);

  EXPECT_EQ(pwtest::Val(Object()->data2), 0u);
  EXPECT_EQ(Object()->flags & 0x42u, 0x40u) << "back in turned frame mode";
  const RotatedFrameRecord after = Stored();
  EXPECT_EQ(pwtest::Val(after.angle), 30);
  EXPECT_EQ(after.flags & (kRotatedFrameParkedFlags | kParkedRotationFlags), 0u);
  EXPECT_EQ(Str(Object()->bounds), Str(after.bounds));
  EXPECT_EQ(Str(Object()->geometry), Str(after.bounds));
  EXPECT_EQ(pwtest::Val(after.frame.top), kFrame.top);
  EXPECT_EQ(pwtest::Val(after.frame.left), kFrame.left);
  EXPECT_EQ(pwtest::Val(after.frame.right), kFrame.right);
  WindowRecordOf(GetPortWindowRecord(port_))->selectionRecord = 0;
  pwml_DisposeHandle(selection);
}

// The six numbers of a "[a b c d e f ] concat" line.
bool MatrixOf(const std::string& line, float m[6]) {
  return std::sscanf(line.c_str(), "PSEmit [%f %f %f %f %f %f ] concat", m, m + 1, m + 2, m + 3, m + 4, m + 5) == 6 ||
         std::sscanf(line.c_str(), "PdfConcat [%f %f %f %f %f %f]", m, m + 1, m + 2, m + 3, m + 4, m + 5) == 6;
}
bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(RotatedFrameTest, TextRectanglesTurnTheirOutputOutlineWithTheText) {
  Object()->kind = kKindRect;
  auto* a = reinterpret_cast<ObjectAttributes*>(Object()->attributes);
  a->fillPattern = 3;
  a->linePattern = 3;
  a->lineWidth = kPt;
  // The row without a record has to come first, because a record written for a later row stays in
  // the object. Frame flag 1 affects only the PDF side: PostScript still turns its outline in that
  // row.
  const struct {
    const char* name;
    bool record;
    int16_t angle;
    uint32_t frameFlags;
    bool turnedPS, textPdf;
  } cases[] = {
      {"no record", false, 0, 0, false, false},
      {"angle 0", true, 0, 0, false, true},
      {"angle 90", true, 90, 0, true, true},
      {"plain PDF outline kept", true, 90, 1, true, false},
  };
  for (const auto& c : cases) {
    if (c.record) {
      RotatedFrameRecord r{};
      r.draggedCorner = -1;
      ComputeRotatedFrame(kFrame, c.angle, &r);
      r.flags = c.frameFlags;
      ASSERT_TRUE(WriteStoredRotatedFrame(port_, Object(), r));
    }
    ObjectRecord self = *Object();
    ElementData e{};
    e.port = port_;
    e.record = &self;
    e.words[0] = 7;
    pwfake::TranscriptSink sink;
    ASSERT_EQ(RectObjectProc(kObjMsgPostScript, port_, &e), 1) << c.name;
    // The PostScript lines are copied out before the sink is emptied, so that each format can be
    // searched on its own.
    const std::vector<std::string> ps = sink.lines;
    sink.lines.clear();
    ASSERT_EQ(RectObjectProc(kObjMsgPDF, port_, &e), 1) << c.name;
    const std::vector<std::string> pdf = sink.lines;

    EXPECT_TRUE(Has(ps, "PSEmitComment Rect")) << c.name;
    EXPECT_EQ(Has(ps, "PSEmitComment Set rotation matrix"), c.turnedPS) << c.name;
    EXPECT_EQ(Has(pdf, "PdfEmitComment Text Rect"), c.textPdf) << c.name;
    EXPECT_EQ(Has(pdf, "PdfEmitComment Rect"), !c.textPdf) << c.name;
    const LRect text{kFrame.top, kFrame.left, kFrame.top + 20 * kPt, kFrame.left + 100 * kPt};
    if (c.turnedPS) {
      // The outline is the text rectangle four points to the left, inside gsave and grestore.
      const std::vector<std::string> tail(ps.end() - 8, ps.end());
      EXPECT_EQ(tail[0], "PSOperatorProc 1010 (" + std::to_string(text.top) + ", " +
                             std::to_string(text.left - 4 * kPt) + ")")
          << sink.Joined();
      EXPECT_EQ(tail[2], "PSOperatorProc 1011 (" + std::to_string(text.bottom) + ", " +
                             std::to_string(text.right - 4 * kPt) + ")");
      EXPECT_EQ(tail[5], "PSOperatorProc 1015");
      EXPECT_EQ(tail[6], "PSEmit grestore\r");
      EXPECT_EQ(tail[7], "PSEmitComment End, set rotation matrix");
      EXPECT_TRUE(Has(ps, "PSEmit gsave\r"));
    } else {
      EXPECT_TRUE(Has(ps, "PSOperatorProc 1010 (" + std::to_string(kFrame.top) + ", " +
                              std::to_string(kFrame.left) + ")"))
          << c.name;
    }
    // Each matrix turns clockwise on the page about the text's centre (in points).
    for (const std::vector<std::string>* lines : {&ps, &pdf})
      for (const std::string& line : *lines) {
        float m[6];
        if (!MatrixOf(line, m)) continue;
        const float cx = 90, cy = 50;  // the text's centre in points
        // Applies the six numbers as PostScript does, x' = a x + c y + e and y' = b x + d y + f. A
        // clockwise quarter turn about (90, 50) with y running down is [0 1 -1 0 140 -40], which
        // sends (90, 50) to itself and (100, 50) to (90, 60).
        auto x = [&](float px, float py) { return m[0] * px + m[2] * py + m[4]; };
        auto y = [&](float px, float py) { return m[1] * px + m[3] * py + m[5]; };
        EXPECT_NEAR(x(cx, cy), cx, 1.0f) << line;
        EXPECT_NEAR(y(cx, cy), cy, 1.0f) << line;
        // A step right of the centre turns to a step down the page.
        const float turned = c.angle == 90 ? 1.0f : 0.0f;
        // Taking the difference of two mapped points cancels e and f, so the turn is held to 0.01
        // while the centre above is allowed a whole point.
        EXPECT_NEAR(x(cx + 10, cy) - x(cx, cy), 10 * (1 - turned), 0.01f) << line;
        EXPECT_NEAR(y(cx + 10, cy) - y(cx, cy), 10 * turned, 0.01f) << line;
      }
  }
}

}  // namespace
