// The canvas's selection and object editing slots, on a canvas over a fake window port.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <tuple>
#include <vector>

#include "app/canvas_text_routines.h"
#include "core/pwmessages.h"
#include "core/screen_dpi.h"
#include "model/canvas.h"
#include "objects/canvas_text_services.h"
#include "objects/canvas_window_seam.h"
#include "objects/kinds/picture.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "objects/selection.h"
#include "platform/bytes.h"
#include "platform/uisink/uisink.h"
#include "tests/model/canvas_fixture.h"
#include "text/styled/flattened_text.h"
#include "text/styled/styled_text.h"

namespace {

using pwbytes::FromSlot;
using pwbytes::GetI32LE;
using pwbytes::GetU16LE;
using pwbytes::PutU32LE;
using pwbytes::ToSlot;
using pwfake::WindowlessCanvas;

// What the objects and the hiliter saw, in order: object messages, and -1 for a hilite.
std::vector<int16_t> gEvents;
std::vector<int16_t> gCurrentElements;
// Held by value, so the messages can be read after the sender's own copy is gone.
std::vector<ParagraphFormatMessage> gParagraphMessages;

// Plays the text editor. Opening and rich text are answered 1 without reaching BaseObjectProc,
// while reshape messages are noted and still passed on, so the default layout takes place.
int16_t RecordingTextHandler(int16_t message, GrafPtr port, void* data) {
  if (message == kObjMsgOpenForEditing) {
    gEvents.push_back(message);
    return 1;
  }
  if (message == kObjMsgRichText) {
    gParagraphMessages.push_back(*static_cast<ParagraphFormatMessage*>(data));
    gEvents.push_back(message);
    return 1;
  }
  if (message == kObjMsgBeginReshape || message == kObjMsgEndReshape) gEvents.push_back(message);
  return BaseObjectProc(message, port, data);
}
// Reshape messages are noted; everything else is the default.
int16_t RecordingShapeProc(int16_t message, GrafPtr port, void* data) {
  if (message == kObjMsgBeginReshape || message == kObjMsgEndReshape || message == kObjMsgRescale ||
      message == kObjMsgOpenForEditing)
    gEvents.push_back(message);
  // Opening stops here, but reshape and rescale go on to BaseObjectProc; the tests that compare
  // bounds and geometry depend on that.
  if (message == kObjMsgOpenForEditing) return 1;
  return BaseObjectProc(message, port, data);
}
// Writes to the same list as the object messages, so a test can compare the order of hiliting and
// opening.
void RecordHilite(GrafPtr, Handle) { gEvents.push_back(-1); }
void RecordCurrentElement(GrafPtr, Handle, int16_t index) { gCurrentElements.push_back(index); }

// A stored text of version 4 with runs that start at the given offsets and carry the given levels;
// the format block's paragraph values are (1, 2, 3, rule 0, spacing 0).
Handle NewFlatText(const std::vector<std::pair<int32_t, uint8_t>>& runs, int32_t textLength) {
  // The sections follow the header in the order formats, runs, lines, text. One closing run is
  // added to those given, so two runs take 24 x 3 = 72 bytes.
  const int32_t formats = 24, runBytes = 24 * int32_t(runs.size() + 1), lines = 32, text = textLength;
  Handle h = pwml_NewHandleClear(kFlattenedHeaderBytes + formats + runBytes + lines + text);
  auto* p = reinterpret_cast<uint8_t*>(*h);
  p[0] = kFlattenedVersion;
  // Each section's byte length goes into the header; the field at offset 20 is left at the zero of
  // the cleared handle.
  PutU32LE(p + 8, formats);
  PutU32LE(p + 12, uint32_t(runBytes));
  PutU32LE(p + 16, lines);
  PutU32LE(p + 24, uint32_t(text));
  // A second record starts at byte 28 and repeats the text length beside the line and run counts.
  // These must agree with the sections above: one given run is stored as a count of 2.
  PutU32LE(p + 28 + 72, uint32_t(textLength));
  pwbytes::PutU16LE(p + 28 + 80, 1);                     // one line
  pwbytes::PutU16LE(p + 28 + 88, uint16_t(runs.size() + 1));  // with the closing run
  uint8_t* f = p + kFlattenedHeaderBytes;
  PutU32LE(f, 1);
  PutU32LE(f + 4, 2);
  PutU32LE(f + 8, 3);
  uint8_t* r = f + formats;
  for (size_t i = 0; i < runs.size(); ++i) {
    PutU32LE(r + 24 * i, uint32_t(runs[i].first));
    r[24 * i + 6] = runs[i].second;
    r[24 * i + 16] = 1;
  }
  // The closing run starts at the text's end and so bounds the last real run.
  PutU32LE(r + 24 * runs.size(), uint32_t(textLength));
  uint8_t* t = r + runBytes + lines;
  std::memset(t, 'a', size_t(text));
  // The last character is a space, which the level test relies on. The text must be at least one
  // character long, or this writes in front of the text section.
  t[text - 1] = ' ';
  return h;
}

class CanvasSlotsTest : public pwtest::CanvasFixture {
 protected:
  void SetUp() override {
    CanvasFixture::SetUp();
    gEvents.clear();
    gCurrentElements.clear();
    gParagraphMessages.clear();
    // Each of these setters answers the hook it replaces. The hooks outlive the test, so the old
    // ones are kept for TearDown.
    savedHandler_ = SetTextElementHandler(RecordingTextHandler);
    SetSelectionHiliter(RecordHilite);
    savedSetter_ = SetCurrentElementSetter(RecordCurrentElement);
    // The earlier routines are saved and an empty set put in their place before the installer
    // runs, so nothing from a previous test remains.
    savedText_ = SetCanvasTextRoutines(CanvasTextRoutines{});
    InstallCanvasTextRoutines();
    port_ = Attach(canvas_);
  }
  void TearDown() override {
    // Hooks come off in the reverse order of SetUp, before the base fixture goes. The hiliter's
    // old value was not kept, so it returns to null.
    SetCanvasTextRoutines(savedText_);
    SetCurrentElementSetter(savedSetter_);
    SetSelectionHiliter(nullptr);
    SetTextElementHandler(savedHandler_);
    CanvasFixture::TearDown();
  }
  // Writes the object straight into the list with equal bounds and geometry. Setting the selected
  // bit here does not touch the selection summary, so tests that need the summary fill it in
  // themselves or call something that refreshes it.
  int16_t Add(uint16_t kind, ObjectProc proc, LRect bounds, bool selected = true) {
    const int16_t i = SetObjectKindAndProc(port_, List(port_), kind, ObjectProcId(proc));
    ObjectRecord* r = ObjectRecordAt(List(port_), i);
    r->bounds = r->geometry = bounds;
    if (selected) r->flags |= kObjSelected;
    return i;
  }
  // The record keeps the flattened text in its data slot from here on; the tests do not dispose it
  // themselves.
  int16_t AddText(Handle flat, bool selected = true) {
    const int16_t i = Add(kKindText, TextElementProc, LRect{0, 0, 2560, 5120}, selected);
    ObjectRecordAt(List(port_), i)->data = ToSlot(flat);
    return i;
  }
  // Points into the block of a relocatable handle, so it is fetched anew for each use and not held
  // across calls that could move the block.
  ObjectRecord* At(int16_t i) { return ObjectRecordAt(List(port_), i); }
  SelectionRecord* Selection() {
    return reinterpret_cast<SelectionRecord*>(*FromSlot<char*>(Record(port_)->selectionRecord));
  }
  WindowlessCanvas canvas_;
  GrafPtr port_ = nullptr;
  ObjectProc savedHandler_ = nullptr;
  CurrentElementSetter savedSetter_ = nullptr;
  CanvasTextRoutines savedText_{};
};

TEST_F(CanvasSlotsTest, SelectObjectMakesOneObjectTheSelectionAsItsKindWants) {
  // Starts out selected, so that the deselecting step below has a bit to clear.
  const int16_t rect = Add(kKindRect, RecordingShapeProc, LRect{0, 0, 256, 256});
  const int16_t chart = Add(kKindChart, RecordingShapeProc, LRect{512, 512, 1024, 1024}, false);
  const int16_t text = AddText(NewFlatText({{0, 0}}, 4), false);

  // -1 deselects everything and still answers 1 with the summary refreshed.
  EXPECT_EQ(canvas_.SelectObject(port_, List(port_), -1), 1);
  EXPECT_FALSE(At(rect)->flags & kObjSelected);
  EXPECT_EQ(Selection()->oneSelected, 0);

  EXPECT_EQ(canvas_.SelectObject(port_, List(port_), chart), 1);
  EXPECT_TRUE(At(chart)->flags & kObjSelected);
  // A chart is also announced to the current element setter; the rectangle selected next must add
  // no second entry.
  EXPECT_EQ(gCurrentElements, std::vector<int16_t>{chart});
  EXPECT_EQ(Selection()->oneSelected, 1);
  EXPECT_EQ(Selection()->singleIndex, chart);
  EXPECT_EQ(canvas_.SelectObjectIndex(rect), 1);
  EXPECT_FALSE(At(chart)->flags & kObjSelected);
  EXPECT_EQ(gCurrentElements.size(), 1u) << "a rectangle is no chart element";

  // A text under the text tool is opened before its hilite and its selected bit stays clear;
  // under another tool it is selected, hilited, then opened.
  struct Case { int16_t tool; std::vector<int16_t> events; bool selected; };
  for (const Case& c : {Case{34, {kObjMsgOpenForEditing, -1}, false}, Case{1, {-1, kObjMsgOpenForEditing}, true}}) {
    Record(port_)->currentTool = c.tool;
    gEvents.clear();
    EXPECT_EQ(canvas_.SelectObject(port_, List(port_), text), 1);
    // Only the last two events count, since deselecting the previous object may have recorded
    // others. Taking the smaller of 2 and the size keeps the start inside the vector, so too few
    // events fail the comparison instead of reading out of range.
    std::vector<int16_t> last(gEvents.end() - std::min<ptrdiff_t>(2, gEvents.size()), gEvents.end());
    EXPECT_EQ(last, c.events) << "tool " << c.tool;
    EXPECT_EQ((At(text)->flags & kObjSelected) != 0, c.selected) << "tool " << c.tool;
  }
  // A nil or freed list is refused.
  EXPECT_EQ(canvas_.SelectObject(port_, nullptr, 0), 0);
}

TEST_F(CanvasSlotsTest, SelectAllLeavesLayoutObjectsAndDoubleClickSelectsTheTextUnderThePoint) {
  const int16_t rect = Add(kKindRect, RecordingShapeProc, LRect{0, 0, 256, 256}, false);
  const int16_t layout = Add(kKindLayoutFirst, RecordingShapeProc, LRect{0, 0, 256, 256}, false);
  const int16_t oval = Add(kKindOval, RecordingShapeProc, LRect{0, 0, 256, 256}, false);
  canvas_.SelectAllObjects();
  EXPECT_TRUE(At(rect)->flags & kObjSelected);
  EXPECT_TRUE(At(oval)->flags & kObjSelected);
  EXPECT_FALSE(At(layout)->flags & kObjSelected);
  // Selecting has to request a redraw as well as set the bits.
  EXPECT_FALSE(canvas_.invalidated.empty());

  // Nothing under the point gives the hit test's status; a text there is selected.
  const Point nowhere{300, 300};
  EXPECT_LT(canvas_.SelectTextObjectAt(&nowhere), 0);
  const int16_t text = AddText(NewFlatText({{0, 0}}, 4), false);
  // Bounds are in units of 1/256, so the point (30, 30) is 7680 in them: between 5120 and 10240
  // one way, between 5120 and 15360 the other.
  At(text)->bounds = At(text)->geometry = LRect{20 * 256, 20 * 256, 40 * 256, 60 * 256};
  gEvents.clear();
  const Point inText{30, 30};
  EXPECT_EQ(canvas_.SelectTextObjectAt(&inText), 1);
  EXPECT_TRUE(At(text)->flags & kObjSelected);
  EXPECT_FALSE(At(rect)->flags & kObjSelected);
  // The text is opened for editing as the last step, after the rectangle has lost its selection.
  EXPECT_EQ(gEvents.back(), kObjMsgOpenForEditing);
}

TEST_F(CanvasSlotsTest, ADuplicatedChartBecomesTheCurrentElement) {
  AttachDocument(port_);
  WindowRecord* w = Record(port_);
  // The page measures are in the same 1/256 units: 11 x 72 x 256 = 202752.
  w->pageHeight = 11 * 72 * 256;
  w->pageWidth = 8 * 72 * 256;
  struct Case { uint16_t kind; bool current; };
  for (const Case& c : {Case{kKindChart, true}, Case{kKindChartMultiples, true}, Case{kKindRect, false}}) {
    // The previous case leaves its copy selected; without this it would be duplicated along with
    // the new object.
    DeselectAllObjects(port_, List(port_));
    const int16_t original = Add(c.kind, RecordingShapeProc, LRect{2560, 2560, 5120, 5120});
    gCurrentElements.clear();
    canvas_.DuplicateSelection();
    int16_t copy = -1;
    LRect bounds{};
    // Once duplicated, the copy is the whole selection, so asking for the selection's bounds also
    // yields its index.
    ASSERT_EQ(GetSelectionBounds(port_, List(port_), &bounds, 1, &copy), 0) << c.kind;
    EXPECT_NE(copy, original);
    EXPECT_EQ(gCurrentElements, c.current ? std::vector<int16_t>{copy} : std::vector<int16_t>{}) << c.kind;
  }
}

TEST_F(CanvasSlotsTest, ArrowheadsAreSharedByTheArrowsAndChartLines) {
  // The two head bits of an object's flags. An answer may carry 0x8000 besides, which tells that a
  // chart line was among the objects.
  constexpr int32_t kStart = 0x40000, kEnd = 0x80000;
  struct Object { uint16_t kind; int16_t element; int32_t heads; bool selected; };
  struct Case { const char* name; std::vector<Object> objects; int16_t onlySelected; bool found; int32_t flags; };
  // The answer keeps only the heads that all the objects share: 0xC0000 with 0x80000 gives
  // 0x80000. One object that is neither an arrow nor a chart line makes the whole query fail with
  // 0. A polyline counts as a chart line by an element id of 272 in either sign.
  const Case cases[] = {
      {"one arrow, end head", {{kKindArrow, 0, kEnd, true}}, 1, true, kEnd},
      {"one arrow, both heads", {{kKindArrow, 0, kStart | kEnd, true}}, 1, true, kStart | kEnd},
      {"two arrows share the end", {{kKindArrow, 0, kStart | kEnd, true}, {kKindArrow, 0, kEnd, true}}, 1, true, kEnd},
      {"no arrow", {{kKindRect, 0, kEnd, true}}, 1, false, 0},
      {"a rectangle among arrows, all objects",
       {{kKindArrow, 0, kEnd, false}, {kKindRect, 0, 0, false}, {kKindArrow, 0, kEnd, false}}, 0, false, 0},
      {"unselected arrows, selected only", {{kKindArrow, 0, kEnd, false}}, 1, false, 0},
      // The walk goes from the front: the line, added first, is met last.
      {"a chart line", {{kKindPolyline, 272, kEnd, true}, {kKindArrow, 0, kEnd, true}}, 1, true, kEnd | 0x8000},
      {"a chart line by its negative id", {{kKindPolyline, -272, kStart, true}}, 1, true, kStart | 0x8000},
  };
  for (const Case& c : cases) {
    // A canvas of its own for each case, so no object of an earlier row takes part in the walk.
    WindowlessCanvas canvas;
    const GrafPtr port = Attach(canvas);
    for (const Object& o : c.objects) {
      const int16_t i = SetObjectKindAndProc(port, List(port), o.kind, ObjectProcId(RecordingShapeProc));
      ObjectRecord* r = ObjectRecordAt(List(port), i);
      r->elementId = o.element;
      r->flags |= uint32_t(o.heads) | (o.selected ? kObjSelected : 0);
    }
    // Starting from -1 proves that a failed query still writes 0.
    int32_t flags = -1;
    EXPECT_EQ(canvas.GetSelectionArrowheads(List(port), &flags, c.onlySelected), c.found) << c.name;
    EXPECT_EQ(flags, c.flags) << c.name;
  }
}

TEST_F(CanvasSlotsTest, TheCurrentElementOfAChartCountsWhenItIsAChartLine) {
  const int16_t chart = Add(kKindChart, RecordingShapeProc, LRect{0, 0, 2560, 2560});
  Handle sub = nullptr;
  ASSERT_EQ(NewObjectList(&sub), 1);
  const int16_t bar = SetObjectKindAndProc(port_, sub, kKindRect, ObjectProcId(RecordingShapeProc));
  const int16_t line = SetObjectKindAndProc(port_, sub, kKindPolyline, ObjectProcId(RecordingShapeProc));
  ObjectRecordAt(sub, line)->elementId = -272;
  ObjectRecordAt(sub, line)->flags |= 0x40000;
  // The chart's data slot holds the sub list, and kObjHasSubList marks it as one. The chart keeps
  // the list from here on.
  At(chart)->data = ToSlot(sub);
  At(chart)->flags |= kObjHasSubList;
  struct Case { int16_t element; bool found; int32_t flags; };
  for (const Case& c : {Case{line, true, 0x40000 | 0x8000}, Case{bar, false, 0}, Case{-1, false, 0}}) {
    // The element index counts within the sub list, not the page. The line answers 0x40000 |
    // 0x8000 = 0x48000; the bar and -1, which names no element, answer false.
    Selection()->elementIndex = c.element;
    int32_t flags = -1;
    EXPECT_EQ(canvas_.GetSelectionArrowheads(List(port_), &flags, 1), c.found) << c.element;
    EXPECT_EQ(flags, c.flags) << c.element;
  }
  // Setting only adds heads to the chart's line.
  Selection()->elementIndex = line;
  EXPECT_TRUE(canvas_.SetSelectionArrowheads(List(port_), 0x80000, 1));
  // The line had 0x40000 and was given 0x80000, which makes 0xC0000. Arrows on the page behave
  // differently: the next test shows their heads replaced.
  EXPECT_EQ(ObjectRecordAt(sub, line)->flags & 0xC0000, 0xC0000u);
}

TEST_F(CanvasSlotsTest, SettingArrowheadsChangesEveryArrowOfTheSelection) {
  const int16_t a = Add(kKindArrow, RecordingShapeProc, LRect{0, 0, 256, 256});
  const int16_t b = Add(kKindArrow, RecordingShapeProc, LRect{0, 0, 256, 256});
  At(a)->flags |= 0x40000;
  const int16_t rect = Add(kKindRect, RecordingShapeProc, LRect{0, 0, 256, 256});
  // One arrow starts with a head and the other with none, and both end up with the two asked for.
  // The selected rectangle neither stops the call nor receives the bits.
  EXPECT_TRUE(canvas_.SetSelectionArrowheads(List(port_), 0xC0000, 1));
  for (int16_t i : {a, b}) EXPECT_EQ(At(i)->flags & 0xC0000, 0xC0000u) << i;
  EXPECT_EQ(At(rect)->flags & 0xC0000, 0u);
  int32_t flags = 0;
  // The rectangle is not an arrow, so only the arrows are asked.
  At(rect)->flags &= ~kObjSelected;
  EXPECT_TRUE(canvas_.GetSelectionArrowheads(List(port_), &flags, 1));
  EXPECT_EQ(flags, 0xC0000);
  EXPECT_TRUE(canvas_.SetSelectionArrowheads(List(port_), 0x80000, 1));
  // The old value was 0xC0000, so the start head has been taken away: for arrows the given heads
  // replace the old ones.
  for (int16_t i : {a, b}) EXPECT_EQ(At(i)->flags & 0xC0000, 0x80000u) << i;
  // Nothing to set: false.
  At(a)->flags &= ~kObjSelected;
  At(b)->flags &= ~kObjSelected;
  EXPECT_FALSE(canvas_.SetSelectionArrowheads(List(port_), 0xC0000, 1));
}

TEST_F(CanvasSlotsTest, ParagraphLevelsSpanTheRunsOfTheSelectedTexts) {
  uint8_t low = 9, high = 9;
  // With no selected text the answer is false, but both outputs are still set to 0, so the 9s must
  // be gone.
  EXPECT_FALSE(canvas_.GetSelectionParagraphLevelRange(List(port_), &low, &high));
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 0);
  EXPECT_FALSE(canvas_.GetSelectionParagraphLevelRange(nullptr, &low, &high));

  // The run that starts at the closing space is not counted.
  AddText(NewFlatText({{0, 1}, {4, 3}, {8, 2}, {11, 0}}, 12));
  EXPECT_TRUE(canvas_.GetSelectionParagraphLevelRange(List(port_), &low, &high));
  // The levels at offsets 0, 4 and 8 are 1, 3 and 2. The run at 11 has level 0 and begins on the
  // closing space of a 12-character text; if it counted, the low end would be 0.
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 3);
  // A second selected text widens the range; an unselected one does not.
  AddText(NewFlatText({{0, 4}}, 4));
  AddText(NewFlatText({{0, 0}}, 4), false);
  EXPECT_TRUE(canvas_.GetSelectionParagraphLevelRange(List(port_), &low, &high));
  // Level 4 of the second text raises the high end. The unselected text has level 0 and would have
  // lowered the other end had it been read.
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 4);
}

TEST_F(CanvasSlotsTest, LineSpacingIsSetInEveryTextSentToItsEditorAndRefitted) {
  int32_t spacing = -1, rule = -1;
  EXPECT_FALSE(canvas_.GetSelectionLineSpacing(&spacing, &rule));
  // With no selected text there is nothing to read or set, and both calls say so.
  EXPECT_FALSE(canvas_.SetSelectionLineSpacing(18 * 256, 3));
  const int16_t first = AddText(NewFlatText({{0, 0}}, 4));
  const int16_t second = AddText(NewFlatText({{0, 0}}, 4));
  // A zoom of 2 separates the two results: the stored spacing must ignore it, while the message to
  // the editor must include it.
  Record(port_)->zoomNumerator = 2;
  // The resolution belongs to the machine running the test, so the expected twips are computed
  // from it; as a divisor it has to be above zero.
  const int32_t dpi = GetScreenDpiY();
  ASSERT_GT(dpi, 0);
  gEvents.clear();
  EXPECT_TRUE(canvas_.SetSelectionLineSpacing(18 * 256, 3));
  // Each text is told, then laid out again.
  const std::vector<int16_t> told{kObjMsgRichText, kObjMsgBeginReshape, kObjMsgEndReshape};
  std::vector<int16_t> twice = told;
  twice.insert(twice.end(), told.begin(), told.end());
  EXPECT_EQ(gEvents, twice);
  gEvents.clear();
  // Refitting lays the texts out again without a rich text message, because no paragraph value has
  // changed.
  canvas_.RefitSelectedTextObjects();
  EXPECT_EQ(gEvents, (std::vector<int16_t>{kObjMsgBeginReshape, kObjMsgEndReshape, kObjMsgBeginReshape,
                                           kObjMsgEndReshape}));
  EXPECT_TRUE(canvas_.GetSelectionLineSpacing(&spacing, &rule));
  // Read back in page units, 18 x 256 = 4608, untouched by zoom and screen resolution.
  EXPECT_EQ(spacing, 18 * 256);
  EXPECT_EQ(rule, 3);
  for (int16_t i : {first, second}) {
    ParagraphValues v;
    ASSERT_TRUE(ReadParagraphValues(FromSlot<char*>(At(i)->data), &v));
    // Only the rule and the spacing are new; 1, 2 and 3 are the values that NewFlatText wrote and
    // have to survive.
    EXPECT_EQ(std::tie(v.first, v.second, v.third, v.rule, v.spacing), std::make_tuple(1, 2, 3, 3, 18 * 256));
  }
  // (72 / dpi x 4608 x 2 x 20 + 1) >> 8
  const int32_t twips = int32_t(72.0 / dpi * 4608 * 2 * 20 + 1) >> 8;
  ASSERT_EQ(gParagraphMessages.size(), 2u);
  std::vector<int16_t> named;
  for (const ParagraphFormatMessage& m : gParagraphMessages) {
    named.push_back(m.element.index);
    // 188 is the size of a Win32 PARAFORMAT2 and 256 is PFM_LINESPACING, so the editor is told to
    // change the line spacing alone.
    EXPECT_EQ(m.format.cbSize, 188u);
    EXPECT_EQ(m.format.dwMask, 256u);
    EXPECT_EQ(m.format.bLineSpacingRule, 3);
    // At 96 dots per inch, for example: 0.75 x 4608 x 2 x 20 = 138240, which shifted right by 8
    // gives 540.
    EXPECT_EQ(m.format.dyLineSpacing, twips);
  }
  // Sorted first, so the test does not depend on the order in which the texts are visited.
  std::sort(named.begin(), named.end());
  EXPECT_EQ(named, (std::vector<int16_t>{first, second}));
  int32_t layout[3] = {};
  // An output that is not wanted may be null, but a call with none at all is refused.
  EXPECT_TRUE(canvas_.GetSelectionTextLayout(&layout[0], nullptr, &layout[2]));
  EXPECT_EQ(layout[0], 1);
  EXPECT_EQ(layout[2], 3);
  EXPECT_FALSE(canvas_.GetSelectionTextLayout(nullptr, nullptr, nullptr));
}

TEST_F(CanvasSlotsTest, TwipsFollowTheZoomAndStayWithinSixteenBits) {
  struct Case { int32_t value, dpi, zoom; int32_t twips; };
  // Twenty twips to a point: 4608 / 256 x 20 = 360 at 72 dots per inch, doubled by a zoom of 2.
  // One unit of 256 at 96 gives 20 x 72 / 96 = 15. A value of 4000 points would be 80000 and is
  // held at 32767, or at -32768 when negative.
  for (const Case& c : {Case{18 * 256, 72, 1, 360}, Case{18 * 256, 72, 2, 720}, Case{256, 96, 1, 15},
                        Case{4000 * 256, 72, 1, 32767}, Case{-4000 * 256, 72, 1, -32768},
                        // The editor's conversion reads a resolution of none as 72 to the inch.
                        Case{256, 0, 1, 20}}) {
    Record(port_)->zoomNumerator = int16_t(c.zoom);
    EXPECT_EQ(PageUnitsToTwips(port_, c.value, c.dpi), c.twips) << c.value << " at " << c.dpi << " x" << c.zoom;
  }
}

TEST_F(CanvasSlotsTest, ReshapingTakesOnlyUnturnedPointShapes) {
  // The two answers differ on purpose. CanReshapeCurrentObject goes by the kind, so a turned
  // polygon still says yes. BeginReshapeCurrentObject refuses the turned polygon and freehand
  // shape, but starts on a turned arc and even on the rectangle.
  struct Case { uint16_t kind; uint16_t rotation; bool can, begins; };
  const Case cases[] = {
      {kKindArc, 0, true, true},        {kKindRoundRect, 0, true, true}, {kKindBezier, 0, true, true},
      {kKindPolygon, 0, true, true},    {kKindFreehand, 0, true, true},  {kKindPolygon, 145, true, false},
      {kKindFreehand, 101, true, false}, {kKindArc, 145, true, true},    {kKindRect, 0, false, true},
  };
  UINT beeps = 0;
  // The hook captures a local by reference, so it has to be replaced before the test returns.
  auto saved = pwui::SetSoundHook([&beeps](const pwui::SoundRequest&) {
    ++beeps;
    return true;
  });
  for (const Case& c : cases) {
    WindowlessCanvas canvas;
    const GrafPtr port = Attach(canvas);
    const int16_t i = SetObjectKindAndProc(port, List(port), c.kind, ObjectProcId(RecordingShapeProc));
    ObjectRecord* r = ObjectRecordAt(List(port), i);
    r->rotation = c.rotation;
    r->flags |= kObjSelected;
    auto* s = reinterpret_cast<SelectionRecord*>(*FromSlot<char*>(Record(port)->selectionRecord));
    // The selected bit alone does not fill the summary, and the reshape calls work on the current
    // single object, so it is written by hand.
    s->oneSelected = 1;
    s->singleIndex = i;
    const UINT before = beeps;
    EXPECT_EQ(canvas.CanReshapeCurrentObject(), c.can) << c.kind;
    EXPECT_EQ(canvas.BeginReshapeCurrentObject(), c.begins) << c.kind << " turned " << c.rotation;
    // Bit 0x10000 marks the object as being reshaped; a refused start must leave it clear and beep
    // once.
    EXPECT_EQ((ObjectRecordAt(List(port), i)->flags & 0x10000) != 0, c.begins) << c.kind;
    EXPECT_EQ(beeps - before, c.begins ? 0u : 1u) << c.kind;
    // Fetched again because the calls above may have moved the handle's block.
    s = reinterpret_cast<SelectionRecord*>(*FromSlot<char*>(Record(port)->selectionRecord));
    s->severalSelected = 1;
    EXPECT_FALSE(canvas.CanReshapeCurrentObject()) << "several selected";
  }
  pwui::SetSoundHook(saved);
}

TEST_F(CanvasSlotsTest, LockingRefittingAndRescalingReachEveryObject) {
  const int16_t a = Add(kKindRect, RecordingShapeProc, LRect{0, 0, 256, 256});
  const int16_t b = Add(kKindOval, RecordingShapeProc, LRect{0, 0, 256, 256});
  Add(kKindOval, RecordingShapeProc, LRect{0, 0, 256, 256}, false);
  // The answer is the number of objects changed; the third one is not selected and is left out.
  EXPECT_EQ(canvas_.LockSelection(1), 2);
  for (int16_t i : {a, b}) EXPECT_TRUE(At(i)->flags & kObjLocked);
  EXPECT_EQ(canvas_.LockSelection(0), 2);
  EXPECT_FALSE(At(a)->flags & kObjLocked);

  // A refit lays the object out again from its geometry.
  At(a)->bounds = LRect{0, 0, 5120, 5120};
  At(a)->geometry = LRect{256, 256, 2560, 2560};
  gEvents.clear();
  canvas_.RefitObject(a);
  EXPECT_EQ(gEvents, (std::vector<int16_t>{kObjMsgBeginReshape, kObjMsgEndReshape}));
  // The bounds reached 5120 before, so 2560 can only have come from the geometry.
  EXPECT_EQ(At(a)->bounds.bottom, 2560);
  EXPECT_EQ(At(a)->bounds.top, 256);

  gEvents.clear();
  canvas_.RescaleObjects(port_, List(port_), 144);
  // Rescaling reaches the unselected oval too, hence three messages for two selected objects.
  EXPECT_EQ(std::count(gEvents.begin(), gEvents.end(), kObjMsgRescale), 3);
  // 2560 x 72 / 144 = 1280.
  EXPECT_EQ(At(a)->geometry.bottom, 1280) << "halved at 144 per inch";
}

TEST_F(CanvasSlotsTest, KindTestsOfTheCurrentObject) {
  struct Case { uint16_t kind; ObjectProc proc; bool text, ole, picture, format, fillable, pictureFill; };
  const Case cases[] = {
      {kKindText, TextElementProc, true, false, false, true, true, true},
      {kKindOLE, RecordingShapeProc, false, true, false, false, false, false},
      {kKindChart, RecordingShapeProc, false, false, false, true, false, false},
      {kKindLine, RecordingShapeProc, false, false, false, false, false, false},
      {kKindImage, PictureObjectProc, false, false, true, false, false, false},
      {kKindRect, RecordingShapeProc, false, false, false, false, false, true},
  };
  for (const Case& c : cases) {
    WindowlessCanvas canvas;
    const GrafPtr port = Attach(canvas);
    const int16_t i = SetObjectKindAndProc(port, List(port), c.kind, ObjectProcId(c.proc));
    ObjectRecordAt(List(port), i)->flags |= kObjSelected;
    // The object has its selected bit but the summary is not filled in yet, and these queries
    // depend on the summary.
    EXPECT_FALSE(canvas.IsCurrentElementOLE()) << "no single object yet";
    EXPECT_FALSE(canvas.CanPasteAsPictureFill()) << "no selection shown yet";
    auto* s = reinterpret_cast<SelectionRecord*>(*FromSlot<char*>(Record(port)->selectionRecord));
    s->oneSelected = 1;
    s->singleIndex = i;
    // No object is being edited, which is why the query with argument 10 below fails for each
    // kind, even for those that pass with 0.
    s->editIndex = -1;
    EXPECT_EQ(canvas.IsCurrentElementText() != 0, c.text) << c.kind;
    EXPECT_EQ(canvas.IsCurrentElementOLE(), c.ole) << c.kind;
    EXPECT_EQ(canvas.CanFormatCurrentElement(0), c.format) << c.kind;
    EXPECT_FALSE(canvas.CanFormatCurrentElement(10)) << "no edited object";
    EXPECT_EQ(canvas.IsCurrentElementPicture(), c.picture) << c.kind;
    // The two fill queries are separate: a rectangle fails this one yet accepts a picture fill,
    // and a text passes both.
    EXPECT_EQ(canvas.IsSelectionFillable(), c.fillable) << c.kind;
    EXPECT_EQ(canvas.CanPasteAsPictureFill(), c.pictureFill) << c.kind;
  }
  // The fixture's canvas holds no objects, and an empty selection counts as fillable.
  EXPECT_TRUE(canvas_.IsSelectionFillable()) << "no selected object";
}

TEST_F(CanvasSlotsTest, ATextSwitchedToBulletsGetsTheLevelsOfItsOwnStyle) {
  // NewFlatText stores the pair's second number in byte 6 of the run, and this test expects it
  // back as the text size.
  Handle flat = NewFlatText({{0, 20}}, 4);
  // Skips the 24-byte format block to reach the first run. The fields are changed before the text
  // is added, so the switch to bullets finds them in place.
  uint8_t* run = reinterpret_cast<uint8_t*>(*flat) + kFlattenedHeaderBytes + 24;
  pwbytes::PutU16LE(run + 4, 41);  // font
  run[8] = 1;                      // bold
  AddText(flat);
  ASSERT_TRUE(canvas_.SetSelectionBullets(List(port_), 1, 1));
  uint8_t levels[kParagraphLevelsBytes] = {};
  ASSERT_TRUE(canvas_.GetSelectionBulletLevels(List(port_), levels));
  const uint8_t bullets[5] = {0x4A, 0x52, 0x33, 0x59, 0x6D};
  for (int i = 0; i < 5; ++i) {
    // The levels follow an 8-byte head, 64 bytes each; level 2 starts at 8 + 128 = 136. The style
    // copied from the text begins 8 bytes into a level.
    const uint8_t* level = levels + 8 + 64 * i;
    EXPECT_EQ(GetU16LE(level), bullets[i]) << i;
    EXPECT_EQ(int16_t(GetU16LE(level + 2)), -3) << i << ": the symbol font";
    EXPECT_EQ(GetU16LE(level + 8), 41) << i << ": the text's font";
    EXPECT_EQ(level[8 + 2], 20) << i << ": its size";
    EXPECT_EQ(level[8 + 3], 1) << i << ": its face";
    // The two positions move by 10240, or 40 x 256, for each level: level 2 has 3072 + 20480 =
    // 23552 and 7424 + 20480 = 27904.
    EXPECT_EQ(GetI32LE(level + 40), 3072 + 10240 * i) << i;
    EXPECT_EQ(GetI32LE(level + 48), 7424 + 10240 * i) << i;
  }
}

TEST_F(CanvasSlotsTest, BulletsSwitchTheLevelsRecordOfEachSelectedText) {
  const int16_t first = AddText(NewFlatText({{0, 0}, {4, 0}}, 8));
  const int16_t second = AddText(NewFlatText({{0, 0}}, 4));
  AddText(NewFlatText({{0, 0}}, 4), false);
  uint8_t levels[kParagraphLevelsBytes] = {};
  EXPECT_FALSE(canvas_.GetSelectionBulletLevels(List(port_), levels)) << "no text is bulleted";
  EXPECT_FALSE(canvas_.SetSelectionBullets(List(port_), 0, 1)) << "not enabled";

  // Unflattens the stored text into a temporary record and answers a copy of its extra block, or
  // null if it has none. The copy is made before the record is disposed and belongs to the caller.
  auto extraOf = [&](int16_t i, uint16_t* flags) -> Handle {
    Handle record = UnflattenStyledText(port_, FromSlot<char*>(At(i)->data));
    EXPECT_NE(record, nullptr);
    if (!record) return nullptr;
    const auto* bytes = reinterpret_cast<const uint8_t*>(*record);
    *flags = GetU16LE(bytes + 4);
    Handle extra = FromSlot<char*>(GetI32LE(bytes + 104));
    Handle copy = extra ? pwml_NewHandle(pwml_GetHandleSize(extra)) : nullptr;
    if (copy) std::memcpy(*copy, *extra, size_t(pwml_GetHandleSize(extra)));
    DisposeStyledText(record);
    return copy;
  };
  EXPECT_TRUE(canvas_.SetSelectionBullets(List(port_), 1, 1));
  for (int16_t i : {first, second}) {
    uint16_t flags = 0;
    Handle extra = extraOf(i, &flags);
    EXPECT_TRUE(flags & 0x800) << i;
    ASSERT_NE(extra, nullptr);
    // The 0x800 flag and the larger block go together; switching bullets off below has to change
    // both.
    EXPECT_EQ(pwml_GetHandleSize(extra), 416) << i;
    pwml_DisposeHandle(extra);
  }
  // The result tells whether anything changed, so repeating the same request answers false.
  EXPECT_FALSE(canvas_.SetSelectionBullets(List(port_), 1, 1)) << "already bulleted";
  EXPECT_TRUE(canvas_.GetSelectionBulletLevels(List(port_), levels));
  EXPECT_TRUE(GetU16LE(levels + 2) & 0x4000);
  EXPECT_TRUE(GetU16LE(levels + 2) & 0x1) << "more than one text";

  EXPECT_TRUE(canvas_.SetSelectionBullets(List(port_), 1, 0));
  for (int16_t i : {first, second}) {
    // Starts with all bits set, so the check fails if the helper returns before writing the flags.
    uint16_t flags = 0xFFFF;
    Handle extra = extraOf(i, &flags);
    EXPECT_FALSE(flags & 0x800) << i;
    ASSERT_NE(extra, nullptr);
    // Stops the test on a wrong size, because the next line reads exactly 24 bytes. Switching off
    // leaves a zeroed block behind, not an empty slot.
    ASSERT_EQ(pwml_GetHandleSize(extra), 24);
    EXPECT_EQ(std::vector<uint8_t>(*extra, *extra + 24), std::vector<uint8_t>(24, 0));
    pwml_DisposeHandle(extra);
  }
  EXPECT_FALSE(canvas_.GetSelectionBulletLevels(List(port_), levels));
}

}  // namespace
