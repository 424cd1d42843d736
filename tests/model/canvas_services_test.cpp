/*
 * Covers the services that reach a document through its canvas: colour lookup, Win32 character
 * formats applied to text styles, the search for pattern fills, the device output mode, and the
 * bridge's invalidation and point edit mode. Most tests attach a windowless canvas to a port and
 * write the records behind it directly. The style conversion depends on the colour lookup, so both
 * use the tables that GiveColors builds. Font operations, output mode and edit mode are global, so
 * a test's steps build on each other.
 */
#include "objects/canvas_services.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/font_services.h"
#include "core/document_bridge.h"
#include "model/point_edit_mode.h"
#include "platform/win32/types.h"
#include "tests/fakes/model/recording_canvas.h"
#include "tests/model/canvas_fixture.h"

namespace {

using pwbytes::FromSlot;
using pwbytes::ToSlot;

class CanvasServicesTest : public pwtest::CanvasFixture {
 protected:
  void TearDown() override {
    for (Handle h : handles_) pwml_DisposeHandle(h);
    SetFontManagerOps(previousOps_);
    CanvasFixture::TearDown();
  }
  // Read while the fixture is constructed, before a test body can install operations of its own.
  FontManagerOps previousOps_ = GetFontManagerOps();
  // Hands the handle back so it can wrap the allocation. TearDown disposes it, so a test must not.
  Handle Keep(Handle h) {
    handles_.push_back(h);
    return h;
  }
  // A document whose colour i is grey level levels[i] (0..255).
  void GiveColors(GrafPtr port, const std::vector<uint8_t>& levels) {
    Handle doc = AttachDocument(port);
    const int16_t n = int16_t(levels.size());
    // A two-byte count and 16 bytes per colour, left at zero; the actual values go into the
    // palette, whose entries are an index and three 16-bit channels.
    Handle table = Keep(pwml_NewHandleClear(2 + n * 16));
    pwbytes::PutU16LE(*table, uint16_t(n));
    Handle palette = Keep(pwml_NewHandleClear(8 + n * 8));
    for (int16_t i = 0; i < n; ++i) {
      char* spec = *palette + 8 + i * 8;
      pwbytes::PutU16LE(spec, uint16_t(i));
      // The level goes into the high byte of each channel: 90 becomes 0x5A00.
      for (int c = 1; c <= 3; ++c) pwbytes::PutU16LE(spec + 2 * c, uint16_t(levels[size_t(i)] << 8));
    }
    DocRecordOf(doc)->colorTable = ToSlot(table);
    DocRecordOf(doc)->paletteTable = ToSlot(palette);
  }
  static int16_t AddObject(Handle list, uint16_t kind, uint8_t pattern, uint8_t fillMode) {
    const int16_t i = SetObjectKindAndProc(nullptr, list, kind, 0);
    ObjectRecord* r = ObjectRecordAt(list, i);
    r->attributes[0] = pattern;
    r->attributes[8] = fillMode;
    return i;
  }
  std::vector<Handle> handles_;
};

TEST(CanvasColors, CloseWhenEveryByteIsWithinTheTolerance) {
  // Each byte differs by 0x0E, exactly 14, so the limit itself still counts as close; 0x1F against
  // 0x10 is 15 and fails.
  EXPECT_TRUE(ColorsAreClose(0x00102030, 0x001E2E3E, 14));
  EXPECT_FALSE(ColorsAreClose(0x00102030, 0x001F2030, 14));
  EXPECT_TRUE(ColorsAreClose(0x02102030, 0x00102030, 14));
  // The top byte is compared as well, and by plain distance: 0xFF and 0x00 are 255 apart, not 1.
  EXPECT_FALSE(ColorsAreClose(0xFF000000, 0x00000000, 14));
}

TEST_F(CanvasServicesTest, ColorIndexPrefersTheLastExactMatchThenTheFirstCloseOne) {
  pwtest::WindowlessCanvas canvas;
  const uint32_t grey70 = RGB(70, 70, 70);
  EXPECT_EQ(FindCanvasColorIndex(&canvas, &grey70), -1);  // no port, no document
  const GrafPtr port = Attach(canvas);
  EXPECT_EQ(FindCanvasColorIndex(&canvas, &grey70), -1);  // no document
  //                    0  1   2   3   4    5    6    7    8    9
  GiveColors(port, {0, 30, 60, 90, 120, 150, 180, 210, 240, 90});
  struct Case {
    uint32_t rgb;
    int32_t index;
  };
  const Case cases[] = {
      {RGB(90, 90, 90), 9},    // at entries 3 and 9
      {RGB(70, 70, 70), 2},    // 10 from entry 2, 20 from entry 3
      {RGB(45, 45, 45), -1},   // 15 from entries 1 and 2
      {RGB(0, 0, 0), 0},
      {RGB(100, 60, 60), -1},  // one byte too far from every entry
  };
  // All three channels must be close to the same entry. (100, 60, 60) matches entry 2 in green and
  // blue, but its red is 40 away.
  for (const Case& c : cases) {
    EXPECT_EQ(FindCanvasColorIndex(&canvas, &c.rgb), c.index) << std::hex << c.rgb;
  }
}

TEST_F(CanvasServicesTest, CharFormatMaskBitsChangeTheirStyleFields) {
  pwtest::WindowlessCanvas canvas;
  const GrafPtr port = Attach(canvas);
  GiveColors(port, {0, 255, 128});
  FontManagerOps ops;
  // Knows a single face, so a font number of 7 proves that the name was looked up.
  ops.fontNumberForName = [](const char16_t* face) -> int16_t {
    return std::u16string(face) == u"Arial" ? 7 : 0;
  };
  SetFontManagerOps(ops);

  struct Case {
    const char* what;
    DWORD mask, effects;
    uint8_t faceBefore, faceAfter, flagsBefore, flagsAfter;
  };
  // The face bits are 1 bold, 2 italic, 4 underline and 64 strikeout: clearing bold turns 7 into
  // 6, and adding strikeout turns 1 into 65. In the style flags, 1 is superscript and 2 subscript,
  // and setting one clears the other. Bit 8 is unrelated and has to survive: 3 | 8 becomes 8.
  const Case cases[] = {
      {"bold on", CFM_BOLD, CFE_BOLD, 0, 1, 0, 0},
      {"bold off", CFM_BOLD, 0, 7, 6, 0, 0},
      {"italic on", CFM_ITALIC, CFE_ITALIC, 0, 2, 0, 0},
      {"underline off", CFM_UNDERLINE, 0, 4, 0, 0, 0},
      {"strikeout on", CFM_STRIKEOUT, CFE_STRIKEOUT, 1, 65, 0, 0},
      {"bold effect without its mask bit", CFM_ITALIC, CFE_BOLD, 0, 0, 0, 0},
      {"subscript", CFM_SUBSCRIPT, CFE_SUBSCRIPT, 0, 0, 1, 2},
      {"superscript", CFM_SUBSCRIPT, CFE_SUPERSCRIPT, 0, 0, 2, 1},
      {"neither", CFM_SUBSCRIPT, 0, 0, 0, 3 | 8, 8},
      {"link on", CFM_LINK, CFE_LINK, 0, 0, 0, 64},
      {"link off leaves it", CFM_LINK, 0, 0, 0, 64, 64},
  };
  for (const Case& c : cases) {
    CHARFORMAT2W format{};
    format.cbSize = sizeof format;
    format.dwMask = c.mask;
    format.dwEffects = c.effects;
    TextStyle style{};
    style.face = c.faceBefore;
    style.styleFlags = c.flagsBefore;
    // None of the masks includes the size, so the 9 must come through unchanged.
    style.size = 9;
    ApplyCharFormatToStyle(&canvas, &format, &style);
    EXPECT_EQ(style.face, c.faceAfter) << c.what;
    EXPECT_EQ(style.styleFlags, c.flagsAfter) << c.what;
    EXPECT_EQ(style.size, 9) << c.what;
  }

  CHARFORMAT2W format{};
  format.cbSize = sizeof format;
  format.dwMask = CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_CHARSET;
  format.yHeight = 240;
  format.crTextColor = RGB(250, 250, 250);
  // Twelve bytes are five UTF-16 letters and the terminator.
  std::memcpy(format.szFaceName, u"Arial", 12);
  format.bCharSet = SHIFTJIS_CHARSET;
  format.bPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  TextStyle style{};
  ApplyCharFormatToStyle(&canvas, &format, &style);
  // The height is in twips: 240 / 20 = 12.
  EXPECT_EQ(style.size, 12);
  // 250 is not in the table, but 255 at index 1 is only 5 away.
  EXPECT_EQ(style.color, 1);
  EXPECT_EQ(style.font, 7);
  // The character set 0x80 fills the low byte; pitch 2 and family 0x20 make 0x22 in the high byte.
  EXPECT_EQ(uint16_t(style.styleKey), 0x2280);

  // A colour the document lacks leaves the style's colour.
  format.dwMask = CFM_COLOR;
  format.crTextColor = RGB(10, 200, 10);
  ApplyCharFormatToStyle(&canvas, &format, &style);
  EXPECT_EQ(style.color, 1);

  // Sizes beyond the style's byte stay in its range instead of wrapping.
  format.dwMask = CFM_SIZE;
  format.yHeight = 200 * 20;
  ApplyCharFormatToStyle(&canvas, &format, &style);
  // 4000 / 20 would be 200, beyond the largest signed byte.
  EXPECT_EQ(style.size, 127);

  const TextStyle before = style;
  // The mask still asks for a size, and 480 would give 24, so an unchanged style shows that a
  // format of another size is ignored as a whole.
  format.cbSize = 92;  // a CHARFORMAT of the first edition
  format.yHeight = 480;
  ApplyCharFormatToStyle(&canvas, &format, &style);
  ApplyCharFormatToStyle(&canvas, nullptr, &style);
  EXPECT_EQ(std::memcmp(&before, &style, sizeof style), 0);
}

TEST_F(CanvasServicesTest, PatternFillsAreFoundInsideChartsAndGroups) {
  pwtest::WindowlessCanvas canvas;
  EXPECT_FALSE(UsesPatternFills(&canvas));
  const GrafPtr port = Attach(canvas);
  struct Case {
    const char* what;
    uint16_t container;  // 0: on the page itself
    uint8_t pattern, fillMode;
    bool found;
  };
  // Patterns from 4 up count, unless the fill mode has one of its lower bits set: 5 excludes the
  // object, while 0x80 alone does not.
  const Case cases[] = {
      {"pattern 4", 0, 4, 0, true},
      {"pattern 3", 0, 3, 0, false},
      {"a special fill", 0, 9, 5, false},
      {"only the high bit of the fill mode", 0, 9, 0x80, true},
      {"inside a chart", kKindChart, 4, 0, true},
      {"inside a 3D chart", kKindChart3D, 12, 0, true},
      {"inside a chart, plain", kKindChart, 2, 0, false},
      {"inside a group", kKindGroup, 5, 0, true},
  };
  for (const Case& c : cases) {
    Handle page = FromSlot<char*>(Record(port)->objectList);
    Handle sub = nullptr;
    // A plain object comes first, so the search has to go on past it.
    AddObject(page, kKindRect, 1, 0);
    if (c.container) {
      ASSERT_EQ(NewObjectList(&sub), 1);
      AddObject(sub, kKindRect, c.pattern, c.fillMode);
      const int16_t holder = AddObject(page, c.container, 1, 0);
      ObjectRecordAt(page, holder)->data = ToSlot(sub);
      // A chart's sub list is searched by its kind alone; a group needs the flag as well.
      if (c.container == kKindGroup) ObjectRecordAt(page, holder)->flags |= kObjHasSubList;
    } else {
      AddObject(page, kKindOval, c.pattern, c.fillMode);
    }
    EXPECT_EQ(UsesPatternFills(&canvas), c.found) << c.what;
    EXPECT_EQ(CanvasUsesPatternFills(&canvas), c.found) << c.what;
    // A fresh page for the next case.
    for (int16_t i = 0; i < ObjectListHeaderOf(page)->capacity; ++i)
      if (ObjectRecord* r = ObjectRecordAt(page, i)) r->data = 0, r->flags &= ~kObjHasSubList;
    // The data slots were cleared above, so disposing the page leaves the sub list alone and the
    // next line can free it once.
    DisposeObjectList(page, nullptr);
    if (sub) DisposeObjectList(sub, nullptr);
    Handle fresh = nullptr;
    ASSERT_EQ(NewObjectList(&fresh), 1);
    // The canvas still uses this port, so the slot must not keep the disposed list.
    Record(port)->objectList = ToSlot(fresh);
  }
}

TEST_F(CanvasServicesTest, DeviceOutputModeIsProcessWide) {
  pwtest::WindowlessCanvas a, b;
  a.SetDeviceOutputMode(1);
  EXPECT_EQ(b.GetDeviceOutputMode(), 1);
  EXPECT_EQ(GetDeviceOutputMode(), 1);
  // Puts the shared mode back to 0, so it does not carry over to later tests.
  SetDeviceOutputMode(0);
  EXPECT_EQ(a.GetDeviceOutputMode(), 0);
}

TEST_F(CanvasServicesTest, BridgeInvalidatesThroughThePortsCanvas) {
  pwfake::RecordingDocBridge bridge;
  pwtest::WindowlessCanvas shown, active;
  const GrafPtr port = Attach(shown);
  Attach(active);
  active.MakeCurrent(1);
  const Rect r{1, 2, 3, 4};
  EXPECT_EQ(bridge.InvalidateRect(port, &r), 1);
  ASSERT_EQ(shown.invalidated.size(), 1u);
  // Rect is ordered top, left, bottom, right, so the bottom is 3. The rectangle went to the port's
  // own canvas although another one is active.
  EXPECT_EQ(shown.invalidated[0].bottom, 3);
  // A port without a canvas: the active canvas.
  GrafPtr lone = layer_.NewPort();
  EXPECT_EQ(bridge.InvalidateRect(lone, nullptr), 1);
  EXPECT_EQ(active.invalidated.size(), 1u);
  ResetCanvasState();
  // The reset leaves no active canvas to fall back on, so the call reports 0.
  EXPECT_EQ(bridge.InvalidateRect(lone, nullptr), 0);
}

TEST_F(CanvasServicesTest, BridgePointEditModeSetsOnlyKnownModes) {
  pwfake::RecordingDocBridge bridge;
  struct Case {
    int16_t mode, answer, after;
  };
  // The answer is the mode before the call, and the rows build on each other. 5 and -1 are refused
  // and leave mode 2 in force, so the next row still answers 2.
  const Case cases[] = {{2, 0, 2}, {5, 2, 2}, {-1, 2, 2}, {1, 2, 1}, {0, 1, 0}, {0, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(bridge.PointEditMode(c.mode), c.answer) << c.mode;
    EXPECT_EQ(GetObjectPointEditMode(), c.after) << c.mode;
  }
}

TEST_F(CanvasServicesTest, ClicksGoToThePointEditorWhileAModeIsSet) {
  pwtest::WindowlessCanvas canvas;
  const GrafPtr port = Attach(canvas);
  const int16_t i = SetObjectKindAndProc(port, FromSlot<char*>(Record(port)->objectList), kKindRect, 0);
  ObjectRecordAt(FromSlot<char*>(Record(port)->objectList), i)->flags |= kObjSelected;
  SetObjectPointEditMode(kPointEditPolygon);
  // Cleared so that the changed flag below can only come from the click.
  Record(port)->flags = 0;
  canvas.HandleMouseDown(Point{3, 3}, kKindRect, 0);
  EXPECT_TRUE(Record(port)->flags & kWindowChangedFlag);
  // The creating tool did not run: the selection stays.
  EXPECT_TRUE(ObjectRecordAt(FromSlot<char*>(Record(port)->objectList), i)->flags & kObjSelected);
}

}  // namespace
