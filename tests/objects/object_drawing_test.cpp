// Drawing a page's object list into an image: order, visibility, stops and interruption, page
// guides, effect copies, shadowed bounds, deletion and disposal.
#include <gtest/gtest.h>

#include <QImage>
#include <map>
#include <vector>

#include "core/port_links.h"
#include "core/pwmessages.h"
#include "core/utilities.h"
#include "core/window_records.h"
#include "draw/page_coords.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "objects/canvas_window_seam.h"
#include "objects/object_attributes.h"
#include "objects/object_drawing.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "platform/messages/queue.h"
#include "tests/fakes/core/fake_ports.h"

namespace {

using pwbytes::FromSlot;
using pwbytes::ToSlot;

// 96 pixels to the inch on a 72-unit page: one pixel is 192 page units.
constexpr int32_t kPx = 192;

// One entry for each paint call, effect copies included, with the line width and fill pattern as
// they stood at that moment.
struct Drawn {
  int16_t id;
  int16_t lineWidth;
  uint8_t fillPattern;
};
std::vector<Drawn> gDrawn;
std::map<int16_t, int16_t> gAnswers;  // element id -> answer to the draw message
int gHilites = 0;

// The index goes into the red channel, so a pixel tells which object painted it last.
COLORREF ColourOf(uint8_t index) { return RGB(index, 100, 200); }

// Logs the record, then fills its bounds with the fill colour whatever its patterns say. It is
// also the paint routine given to the effect calls, which hand it a changed copy of the record.
void PaintRecord(GrafPtr port, void* data) {
  const auto* r = static_cast<const ObjectRecord*>(data);
  const auto* a = reinterpret_cast<const ObjectAttributes*>(r->attributes);
  gDrawn.push_back({r->elementId, a->lineWidth, a->fillPattern});
  const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
  Rect px{};
  LRectToRect(port, &r->bounds, &px, Point{0, 0});
  const RECT rc{px.left, px.top, px.right, px.bottom};
  const HBRUSH brush = CreateSolidBrush(ColourOf(a->fillColor));
  FillRect(HDC(w->currentDC), &rc, brush);
  DeleteObject(brush);
}

// Handles the draw message alone and passes the rest to BaseObjectProc, so deletion works as
// usual. A drop shadow (shadowOn 1) is painted before the object to lie beneath it, an inline
// effect (2) after it to lie on top. The answer is 1, carry on, unless gAnswers names the element.
int16_t PaintingProc(int16_t message, GrafPtr port, void* data) {
  if (message != kObjMsgDraw) return BaseObjectProc(message, port, data);
  auto* r = static_cast<ObjectRecord*>(data);
  const auto* a = reinterpret_cast<const ObjectAttributes*>(r->attributes);
  if (a->shadowOn == 1) DrawShadowCopy(port, r, PaintRecord, 1);
  PaintRecord(port, r);
  if (a->shadowOn == 2) DrawInlineEffect(port, r, PaintRecord, 1);
  const auto it = gAnswers.find(r->elementId);
  return it == gAnswers.end() ? 1 : it->second;
}

void CountHilites(GrafPtr, Handle) { ++gHilites; }

class ObjectDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gDrawn.clear();
    gAnswers.clear();
    gHilites = 0;
    // The drawing code keeps state outside the window, so it is reset here and again in TearDown,
    // and one test cannot steer the next.
    ResetObjectDrawingState();
    ResetCanvasWindowSeams();
    ResetPollingThrottles();
    // With the first-draw flag off, a waiting click does not cut a drawing short; the tests about
    // that turn it on.
    SetFirstDrawFlag(0);
    SetSelectionHiliter(CountHilites);
    image_.fill(Qt::white);
    dc_ = pwgdi::CreateImageDC(&image_);
    port_ = layer_.NewPort();
    window_ = layer_.NewWindow();
    layer_.Bind(port_, window_);
    port_->portRect = Rect{0, 0, 300, 400};
    WindowRecord* w = Record();
    w->zoomNumerator = w->zoomDenominator = 1;
    w->pagesDown = w->pagesAcross = 1;
    w->contentRect = Rect{0, 0, 300, 400};
    w->flags = kNoMarginFlag;
    w->currentDC = dc_;
    ASSERT_EQ(NewObjectList(&list_), 1);
    // Looked up again, because making the list may have moved the window record.
    w = Record();
    w->objectList = ToSlot(list_);
    ASSERT_NE(NewSelectionRecord(port_, true), nullptr);
    doc_ = pwfake::NewFakeDocRecord(nullptr);
    Record()->docRecord = ToSlot(doc_);
  }
  void TearDown() override {
    WindowRecord* w = Record();
    if (Handle list = FromSlot<char*>(w->objectList)) DisposeObjectList(nullptr, list, 1);
    if (Handle sel = FromSlot<char*>(Record()->selectionRecord)) pwml_DisposeHandle(sel);
    // Cleared so that the window record no longer names handles that are gone or about to go.
    // Record() is called anew because the disposals may have moved it.
    Record()->objectList = Record()->selectionRecord = Record()->docRecord = 0;
    pwml_DisposeHandle(doc_);
    DeleteDC(dc_);
    gDrawEveryObject = 0;
    ResetObjectDrawingState();
    ResetCanvasWindowSeams();
    ResetPollingThrottles();
    pwmessages::ResetThreadQueue();
  }

  // The address holds only until something moves the window record, so call this again after an
  // allocation.
  WindowRecord* Record() { return WindowRecordOf(GetPortWindowRecord(port_)); }
  SelectionRecord* Selection() {
    return reinterpret_cast<SelectionRecord*>(*GetPortSelectionRecord(port_));
  }
  static int16_t Add(Handle list, int16_t id, LRect bounds, uint8_t colour, uint16_t kind = kKindRect) {
    const int16_t i = SetObjectKindAndProc(nullptr, list, kind, ObjectProcId(PaintingProc));
    ObjectRecord* r = ObjectRecordAt(list, i);
    r->elementId = id;
    r->bounds = r->geometry = bounds;
    reinterpret_cast<ObjectAttributes*>(r->attributes)->fillColor = colour;
    return i;
  }
  // Takes pixels in top, left, bottom, right order, not x and y: Px(0, 20, 10, 30) is a square
  // whose left edge is at 20 * 192 = 3840.
  static LRect Px(int top, int left, int bottom, int right) {
    return LRect{top * kPx, left * kPx, bottom * kPx, right * kPx};
  }
  std::vector<int16_t> DrawnIds() const {
    std::vector<int16_t> ids;
    for (const Drawn& d : gDrawn) ids.push_back(d.id);
    return ids;
  }
  bool PixelIs(int x, int y, COLORREF colour) const {
    const QColor c = image_.pixelColor(x, y);
    return c.red() == GetRValue(colour) && c.green() == GetGValue(colour) && c.blue() == GetBValue(colour);
  }

  pwfake::FakePortLayer layer_;
  QImage image_{400, 300, QImage::Format_RGB32};
  HDC dc_ = 0;
  GrafPtr port_ = nullptr;
  HWND window_ = 0;
  Handle list_ = nullptr;
  Handle doc_ = nullptr;
};

// Overlapping rectangles in different colours let single pixels show the painting order:
// background list, layout list, then the page's own objects.
TEST_F(ObjectDrawingTest, LayersThenObjectsBackToFrontWithShadowsAndHiddenSkipped) {
  Handle background = nullptr, layout = nullptr;
  ASSERT_EQ(NewObjectList(&background), 1);
  ASSERT_EQ(NewObjectList(&layout), 1);
  Add(background, 1, Px(0, 0, 300, 400), 10);
  Add(layout, 2, Px(20, 20, 120, 120), 20);
  Selection()->backgroundList = ToSlot(background);
  Selection()->layoutList = ToSlot(layout);
  const int16_t shadowed = Add(list_, 3, Px(40, 40, 80, 80), 30);
  auto* a = reinterpret_cast<ObjectAttributes*>(ObjectRecordAt(list_, shadowed)->attributes);
  // Pattern 2 is a fill. Only a filled shape takes the shadow colour into its fill colour, which
  // is the one PaintRecord paints with.
  a->fillPattern = 2;
  a->shadowOn = 1;
  a->shadowColor = 40;
  // One step of a shadow offset is 256 page units: 6 * 256 = 1536, which at 192 to the pixel is 8.
  // The shadow thus covers x 48 to 88 and y 36 to 76.
  a->shadowDx = 6;   // 8 pixels right
  a->shadowDy = -3;  // 4 pixels up
  const int16_t hidden = Add(list_, 4, Px(200, 200, 250, 250), 50);
  ObjectRecordAt(list_, hidden)->flags |= kObjHidden;
  Add(list_, 5, Px(60, 60, 100, 100), 60);  // in front of the shadowed one

  EXPECT_EQ(DrawCanvasContent(port_), 1);
  // The shadow copy is drawn just before its object.
  EXPECT_EQ(DrawnIds(), (std::vector<int16_t>{1, 2, 3, 3, 5}));
  EXPECT_TRUE(PixelIs(5, 5, ColourOf(10)));
  EXPECT_TRUE(PixelIs(25, 25, ColourOf(20)));
  EXPECT_TRUE(PixelIs(45, 45, ColourOf(30)));
  EXPECT_TRUE(PixelIs(85, 38, ColourOf(40))) << "the shadow, 8 right and 4 up";
  EXPECT_TRUE(PixelIs(45, 38, ColourOf(20))) << "left of the shadow the layout layer shows";
  EXPECT_TRUE(PixelIs(90, 90, ColourOf(60)));
  EXPECT_TRUE(PixelIs(220, 220, ColourOf(10))) << "the hidden object is not drawn";
  EXPECT_EQ(gHilites, 1);
  // The record itself keeps its place and colours.
  const ObjectRecord* r = ObjectRecordAt(list_, shadowed);
  EXPECT_EQ(r->bounds.left, 40 * kPx);
  EXPECT_EQ(reinterpret_cast<const ObjectAttributes*>(r->attributes)->fillColor, 30);
  EXPECT_EQ(GetFirstDrawFlag(), 0);

  // TearDown disposes just the page's own list, so the two layers are unhooked and freed here.
  Selection()->backgroundList = Selection()->layoutList = 0;
  DisposeObjectList(nullptr, background, 1);
  DisposeObjectList(nullptr, layout, 1);
}

TEST_F(ObjectDrawingTest, InlineEffectDrawsAThirdOfTheLineWidthWithoutFill) {
  const int16_t i = Add(list_, 1, Px(10, 10, 50, 50), 30);
  auto* a = reinterpret_cast<ObjectAttributes*>(ObjectRecordAt(list_, i)->attributes);
  a->fillPattern = 2;
  // Pattern 2 gives the object a pen; without one the inline effect is not drawn at all.
  a->linePattern = 2;
  a->lineWidth = 256;
  a->shadowOn = 2;
  EXPECT_EQ(DrawCanvasContent(port_), 1);
  ASSERT_EQ(gDrawn.size(), 2u);
  EXPECT_EQ(gDrawn[0].lineWidth, 256);
  // 256 / 3 in whole numbers is 85, and the fill pattern of 1 below means no fill. Being second,
  // the thin line lies over the object.
  EXPECT_EQ(gDrawn[1].lineWidth, 85);
  EXPECT_EQ(gDrawn[1].fillPattern, 1);
}

TEST_F(ObjectDrawingTest, AnswersStopTheListAndTheHandles) {
  // The two answers are what elements 1 and 2 reply to the draw message; element 3 replies 1. A 0
  // stops the list after that object has been drawn, while -1 counts as going on. The callback
  // runs after an object and stops the list by returning nonzero. A stopped drawing gives 0 and
  // leaves the selection unmarked.
  struct Row {
    int16_t answer1, answer2;
    int16_t callbackStopsAt;  // element id, 0 none
    int16_t result;
    std::vector<int16_t> drawn;
    int hilites;
  };
  // Static, so that the lambda below can read it without a capture and still turn into a plain
  // function pointer.
  static int16_t gStopAt = 0;
  const std::vector<Row> rows = {
      {1, 1, 0, 1, {1, 2, 3}, 1},
      {1, 0, 0, 0, {1, 2}, 0},
      {1, -1, 0, 1, {1, 2, 3}, 1},
      {0, 1, 0, 0, {1}, 0},
      {1, 1, 2, 0, {1, 2}, 0},
  };
  Add(list_, 1, Px(0, 0, 10, 10), 1);
  Add(list_, 2, Px(0, 20, 10, 30), 2);
  Add(list_, 3, Px(0, 40, 10, 50), 3);
  for (const Row& row : rows) {
    gDrawn.clear();
    gHilites = 0;
    gAnswers = {{1, row.answer1}, {2, row.answer2}};
    gStopAt = row.callbackStopsAt;
    // The unary plus makes the lambda a function pointer, which the conditional needs to share a
    // type with nullptr.
    SetAfterObjectDrawCallback(row.callbackStopsAt ? +[]() -> int16_t {
      return gDrawn.back().id == gStopAt ? 1 : 0;
    } : nullptr);
    EXPECT_EQ(DrawCanvasContent(port_), row.result) << row.answer1 << " " << row.answer2;
    EXPECT_EQ(DrawnIds(), row.drawn) << row.answer1 << " " << row.answer2;
    EXPECT_EQ(gHilites, row.hilites);
    EXPECT_EQ(GetListBeingDrawn(), nullptr);
  }
}

TEST_F(ObjectDrawingTest, VisibilityMarginFlagsAndLayoutKinds) {
  // The view is 400 pixels wide, 76800 units. The margin of 24 points is 24 * 256 = 6144 units, so
  // a left edge 6143 past the view is still drawn and one 6144 past it is not.
  const int32_t viewRight = 400 * kPx;
  struct Row {
    int16_t id;
    int32_t left;
    uint32_t flags;
    uint16_t kind;
    bool drawn;
    // Drawing every object lifts only the distance test: hidden objects, objects being deleted and
    // hidden placeholders stay undrawn.
    bool drawnWithEveryObject;
  };
  const std::vector<Row> rows = {
      {1, 0, 0, kKindRect, true, true},
      {2, viewRight + 6143, 0, kKindRect, true, true},    // within 24 points of the view
      {3, viewRight + 6144, 0, kKindRect, false, true},   // just beyond
      {4, 100 * viewRight, 0, kKindRect, false, true},    // far outside
      {5, 0, kObjHidden, kKindRect, false, false},
      {6, 0, kObjBeingDeleted, kKindRect, false, false},
      {7, 0, 0, 99, true, true},
      {8, 0, 0, 100, false, false},  // layout placeholders hidden by the document
      {9, 0, 0, 125, false, false},
  };
  for (const Row& row : rows) {
    const int16_t i = Add(list_, row.id, LRect{0, row.left, 10 * kPx, row.left + 10 * kPx}, 1, row.kind);
    ObjectRecordAt(list_, i)->flags |= row.flags;
  }
  const int16_t noProc = Add(list_, 10, Px(0, 0, 10, 10), 1);
  // An object with no procedure has nothing to draw it, so 10 is missing from the expected ids
  // throughout.
  ObjectRecordAt(list_, noProc)->proc = 0;
  // Flag 0x20 hides the layout placeholders. Kinds 100 and 125 are affected and 99 is not;
  // clearing the flag further down brings them back.
  SetDocFlags(doc_, 0x20);
  for (const bool every : {false, true}) {
    gDrawn.clear();
    gDrawEveryObject = every ? 1 : 0;
    EXPECT_EQ(DrawCanvasContent(port_), 1);
    std::vector<int16_t> expected;
    for (const Row& row : rows)
      if (every ? row.drawnWithEveryObject : row.drawn) expected.push_back(row.id);
    EXPECT_EQ(DrawnIds(), expected) << "draw every object " << every;
  }
  SetDocFlags(doc_, 0);
  gDrawn.clear();
  gDrawEveryObject = 0;
  DrawCanvasContent(port_);
  EXPECT_EQ(DrawnIds(), (std::vector<int16_t>{1, 2, 7, 8, 9})) << "placeholders shown";
}

TEST_F(ObjectDrawingTest, NothingDrawnWithoutSelectionRecordOrDeviceContext) {
  Add(list_, 1, Px(0, 0, 10, 10), 1);
  Record()->currentDC = 0;
  EXPECT_EQ(DrawCanvasContent(port_), 0);
  Record()->currentDC = dc_;
  // Kept aside and put back, or TearDown would not find the selection handle to free.
  const uint32_t selection = Record()->selectionRecord;
  Record()->selectionRecord = 0;
  EXPECT_EQ(DrawCanvasContent(port_), 0);
  Record()->selectionRecord = selection;
  EXPECT_TRUE(gDrawn.empty());
}

TEST_F(ObjectDrawingTest, OnlyTheFirstDrawingIsCutShortByAPendingClick) {
  Add(list_, 1, Px(0, 0, 10, 10), 1);
  SetFirstDrawFlag(1);
  Record()->anyClick = 1;
  ASSERT_EQ(int32_t(Record()->cutShortTicks), 0);
  ASSERT_TRUE(pwmessages::PostInputMessage(window_, WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5), POINT{5, 5}));
  EXPECT_EQ(DrawCanvasContent(port_), 0);
  EXPECT_TRUE(gDrawn.empty());
  EXPECT_NE(int32_t(Record()->cutShortTicks), 0) << "the cut-short tick is stamped";
  // The cut-short drawing uses up the first-draw flag, so the next one runs to the end although
  // the same click is still queued.
  EXPECT_EQ(GetFirstDrawFlag(), 0);
  EXPECT_EQ(gHilites, 0);
  // The click still waits; later drawings no longer look.
  ResetPollingThrottles();
  EXPECT_EQ(DrawCanvasContent(port_), 1);
  EXPECT_EQ(DrawnIds(), (std::vector<int16_t>{1}));
}

TEST_F(ObjectDrawingTest, NotInterruptibleDrawsEvenTheFirstTime) {
  Add(list_, 1, Px(0, 0, 10, 10), 1);
  SetFirstDrawFlag(1);
  // The setup is that of the test before, except that interruption is switched off: the waiting
  // press is ignored and no tick is stamped.
  SetDrawInterruptible(0);
  Record()->anyClick = 1;
  pwmessages::PostInputMessage(window_, WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5), POINT{5, 5});
  EXPECT_EQ(DrawCanvasContent(port_), 1);
  EXPECT_EQ(int32_t(Record()->cutShortTicks), 0);
}

TEST_F(ObjectDrawingTest, PageGuidesMarkTheLeftAndTopEdgesOfEachPage) {
  WindowRecord* w = Record();
  // The pages begin 10 pixels in, and a guide lies one pixel before its page. With pages 96 wide
  // and 120 high that gives x 9, 105, 201 and y 9, 129. The next steps, x 297 and y 249, would
  // close the last page and get no line.
  w->paletteSize = Point{10, 10};
  w->pageWidth = 96 * kPx;  // 96 pixels
  w->pageHeight = 120 * kPx;
  w->pagesAcross = 3;
  w->pagesDown = 2;
  EXPECT_EQ(DrawPageGuides(port_), 1);
  const COLORREF blue = RGB(0, 0, 255);
  for (int x : {9, 105, 201}) EXPECT_TRUE(PixelIs(x, 200, blue)) << x;
  EXPECT_FALSE(PixelIs(297, 200, blue)) << "no line at the right edge of the last page";
  EXPECT_FALSE(PixelIs(150, 200, blue));
  for (int y : {9, 129}) EXPECT_TRUE(PixelIs(300, y, blue)) << y;
  EXPECT_FALSE(PixelIs(300, 249, blue));
  // A missing document record gives 0, while a missing device context still gives 1.
  Record()->docRecord = 0;
  EXPECT_EQ(DrawPageGuides(port_), 0);
  Record()->docRecord = ToSlot(doc_);
  Record()->currentDC = 0;
  EXPECT_EQ(DrawPageGuides(port_), 1);
}

TEST_F(ObjectDrawingTest, PageBreaksInRedWhenTheDocumentShowsThem) {
  DocRecord* d = DocRecordOf(doc_);
  d->pageSettings.edges[0] = 0;
  d->pageSettings.edges[1] = 0;
  // The edges are in points, 72 to the inch, so breaks are expected at 96 and 192 pixels across
  // and at 192 down.
  d->pageSettings.edges[2] = 72;   // one inch wide: 96 pixels
  d->pageSettings.edges[3] = 144;  // two inches high
  const auto red = [&](int x, int y) {
    const QColor c = image_.pixelColor(x, y);
    return c.red() == 255 && c.green() == 0 && c.blue() == 0;
  };
  DrawPageGuides(port_);
  EXPECT_FALSE(red(96, 11) || red(96, 12)) << "no breaks unless shown";
  // Flag 0x40 turns the page breaks on.
  d->docFlags = 0x40;
  DrawPageGuides(port_);
  // A dotted line: one of two neighbouring pixels is set.
  EXPECT_TRUE(red(96, 11) || red(96, 12));
  EXPECT_TRUE(red(192, 11) || red(192, 12));
  EXPECT_TRUE(red(11, 192) || red(12, 192));
}

// ---- effect copies ----

std::vector<ObjectRecord> gCopies;
// Keeps the record by value, because the copy handed over need not outlive the call.
void RecordCopy(GrafPtr, void* data) { gCopies.push_back(*static_cast<ObjectRecord*>(data)); }
void RecordElementCopy(GrafPtr, void* data) { gCopies.push_back(*static_cast<ElementData*>(data)->record); }

// Most fields get a number of their own, so a value that ends up in the wrong place can be
// recognised. The offsets 2 and -1 amount to 512 and -256 units.
ObjectRecord EffectRecord(uint16_t kind, uint8_t fillPattern, uint8_t linePattern) {
  ObjectRecord r{};
  r.kind = kind;
  r.bounds = LRect{100, 200, 300, 400};
  r.geometry = LRect{1, 2, 3, 4};
  r.origin = LPoint{10, 20};
  auto* a = reinterpret_cast<ObjectAttributes*>(r.attributes);
  a->fillPattern = fillPattern;
  a->linePattern = linePattern;
  a->fillColor = 11;
  a->lineColor = 12;
  a->fillBackColor = 13;
  a->lineBackColor = 14;
  a->lineWidth = 300;
  a->fillMode = 7;
  a->shadowColor = 21;
  a->shadowBackColor = 22;
  a->shadowPattern = 23;
  a->shadowDx = 2;
  a->shadowDy = -1;
  a->shadowOn = 1;
  return r;
}

TEST(EffectCopies, EachRoutineChangesOnlyTheCopy) {
  // Pattern 1 means none. A drop shadow colours the fill if there is one and the line otherwise. A
  // pen shadow colours both and needs a pen. The inline line needs a pen too; it keeps its place,
  // loses the fill and shrinks from 300 to 100.
  struct Row {
    const char* name;
    void (*routine)(GrafPtr, void*, EffectDrawRoutine, int16_t);
    uint16_t kind;
    uint8_t fillPattern, linePattern;
    bool drawn;
    // expected copy: fill pattern, fill colour, line pattern, line colour, width, moved bounds,
    // moved geometry
    uint8_t fp, fc, lp, lc;
    int16_t width;
    // An arc's drop shadow moves the bounds but not the geometry, where its angles are; its pen
    // shadow moves both.
    bool movesBounds, movesGeometry;
  };
  const std::vector<Row> rows = {
      {"shadow of a filled shape", DrawShadowCopy, kKindRect, 2, 2, true, 23, 21, 1, 12, 300, true, true},
      {"shadow of an unfilled shape", DrawShadowCopy, kKindRect, 1, 2, true, 1, 11, 23, 21, 300, true, true},
      {"shadow of an arc keeps its angles", DrawShadowCopy, kKindArc, 2, 2, true, 23, 21, 1, 12, 300, true, false},
      {"pen shadow", DrawPenShadowCopy, kKindLine, 1, 2, true, 23, 21, 23, 21, 300, true, true},
      {"pen shadow of an arc", DrawPenShadowCopy, kKindArc, 1, 2, true, 23, 21, 23, 21, 300, true, true},
      {"pen shadow without a pen", DrawPenShadowCopy, kKindLine, 1, 1, false, 0, 0, 0, 0, 0, false, false},
      {"inline line", DrawInlineEffect, kKindRect, 2, 2, true, 1, 11, 23, 21, 100, false, false},
      {"inline line without a pen", DrawInlineEffect, kKindRect, 2, 1, false, 0, 0, 0, 0, 0, false, false},
  };
  for (const Row& row : rows) {
    gCopies.clear();
    ObjectRecord r = EffectRecord(row.kind, row.fillPattern, row.linePattern);
    const ObjectRecord before = r;
    row.routine(nullptr, &r, RecordCopy, 1);
    // The record passed in must be the same byte for byte afterwards, even when nothing is drawn.
    EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0) << row.name;
    ASSERT_EQ(gCopies.size(), row.drawn ? 1u : 0u) << row.name;
    if (!row.drawn) continue;
    const ObjectRecord& c = gCopies[0];
    const auto* a = reinterpret_cast<const ObjectAttributes*>(c.attributes);
    EXPECT_EQ(a->fillPattern, row.fp) << row.name;
    EXPECT_EQ(a->fillColor, row.fc) << row.name;
    EXPECT_EQ(a->linePattern, row.lp) << row.name;
    EXPECT_EQ(a->lineColor, row.lc) << row.name;
    EXPECT_EQ(a->lineWidth, row.width) << row.name;
    // The sample starts with fill mode 7 and the shadow on. Both are cleared in the copy, so
    // painting it asks for no further shadow.
    EXPECT_EQ(a->fillMode, 0) << row.name;
    EXPECT_EQ(a->shadowOn, 0) << row.name;
    const int32_t dh = row.movesBounds ? 512 : 0, dv = row.movesBounds ? -256 : 0;
    EXPECT_EQ(c.bounds.left, 200 + dh) << row.name;
    EXPECT_EQ(c.bounds.top, 100 + dv) << row.name;
    EXPECT_EQ(c.origin.h, 20 + dh) << row.name;
    EXPECT_EQ(c.origin.v, 10 + dv) << row.name;
    EXPECT_EQ(c.geometry.left, row.movesGeometry ? 2 + 512 : 2) << row.name;
  }
}

TEST(EffectCopies, TextShadowAndTheElementForm) {
  ObjectRecord r{};
  r.kind = kKindText;
  r.bounds = LRect{0, 0, 100, 100};
  // Text keeps a TextStyle where shapes keep ObjectAttributes, so its shadow has separate fields
  // laid over the same bytes.
  auto* style = reinterpret_cast<TextStyle*>(r.attributes);
  style->color = 5;
  style->textShadowColor = 9;
  style->textShadowDx = -2;
  style->textShadowDy = 4;
  style->textShadowOn = 1;
  ElementData e{};
  e.record = &r;
  gCopies.clear();
  // With 0 as the last argument, data is an ElementData; the rows above pass 1 with a bare record.
  // The element leads to the changed copy only while the paint routine runs.
  DrawObjectShadow(nullptr, &e, RecordElementCopy, 0);
  EXPECT_EQ(e.record, &r) << "the element gets its record back";
  ASSERT_EQ(gCopies.size(), 1u);
  const auto* s = reinterpret_cast<const TextStyle*>(gCopies[0].attributes);
  EXPECT_EQ(s->color, 9);
  EXPECT_EQ(s->textShadowOn, 0);
  EXPECT_EQ(gCopies[0].bounds.left, -512);
  EXPECT_EQ(gCopies[0].bounds.top, 1024);
  EXPECT_EQ(style->textShadowOn, 1);
}

TEST(ShadowedBounds, OffsetsAndHalfTheLineWidth) {
  struct Row {
    const char* name;
    uint16_t kind;
    int8_t dx, dy;
    uint8_t on;
    int16_t lineWidth;
    LRect expected;
  };
  // A drop shadow stretches the rectangle only on the sides it falls on, and half the line width
  // is added all round. For (-2, +4) with a line of 512, left is 20000 - 512 - 256 = 19232 and
  // bottom 30000 + 1024 + 256 = 31280, while top and right move by 256 alone.
  const LRect base{10000, 20000, 30000, 40000};
  const std::vector<Row> rows = {
      {"drop shadow (+5, -3)", kKindRect, 5, -3, 1, 0, {10000 - 768, 20000, 30000, 40000 + 1280}},
      {"drop shadow (-2, +4) and a line", kKindRect, -2, 4, 1, 512,
       {10000 - 256, 20000 - 512 - 256, 30000 + 1024 + 256, 40000 + 256}},
      {"inline line: no offset", kKindRect, 5, 5, 2, 100, {10000 - 50, 20000 - 50, 30000 + 50, 40000 + 50}},
  };
  for (const Row& row : rows) {
    ObjectRecord r{};
    r.kind = row.kind;
    auto* a = reinterpret_cast<ObjectAttributes*>(r.attributes);
    a->shadowDx = row.dx;
    a->shadowDy = row.dy;
    a->shadowOn = row.on;
    a->lineWidth = row.lineWidth;
    LRect out{};
    GetShadowedBounds(&out, &r, &base);
    EXPECT_TRUE(EqualLRect(&out, &row.expected)) << row.name << ": " << out.top << " " << out.left
                                                 << " " << out.bottom << " " << out.right;
  }
  for (const uint16_t kind : {kKindFixedChartText, kKindChartText, kKindSymbol}) {
    ObjectRecord r{};
    r.kind = kind;
    auto* style = reinterpret_cast<TextStyle*>(r.attributes);
    // Offsets alone change nothing: they count once textShadowOn is set. 3 across and 1 down then
    // add 768 to the right and 256 to the bottom.
    style->textShadowDx = 3;
    style->textShadowDy = 1;
    LRect out{};
    GetShadowedBounds(&out, &r, &base);
    EXPECT_TRUE(EqualLRect(&out, &base)) << "text shadow off, kind " << kind;
    style->textShadowOn = 1;
    GetShadowedBounds(&out, &r, &base);
    const LRect moved{10000, 20000, 30000 + 256, 40000 + 768};
    EXPECT_TRUE(EqualLRect(&out, &moved)) << "kind " << kind;
  }
}

// ---- deleting, disposing, sizes, refresh ----

std::vector<int16_t> gDeleted;
std::vector<uint32_t> gDeletedFlags;
Rect gClipAtDelete{};
// Notes which object is deleted, with which flags and under what clip, then lets BaseObjectProc do
// the real work. The delete message comes with an ElementData, whose record is read before the
// base procedure gets to it.
int16_t DeletingProc(int16_t message, GrafPtr port, void* data) {
  if (message == kObjMsgDelete) {
    auto* e = static_cast<ElementData*>(data);
    gDeleted.push_back(e->record->elementId);
    gDeletedFlags.push_back(e->record->flags);
    if (port) {
      auto* clip = reinterpret_cast<RgnHandle>(FromSlot<char*>(reinterpret_cast<CGrafPort*>(port)->clipRgn));
      gClipAtDelete = (*clip)->rgnBBox;
    }
  }
  return BaseObjectProc(message, port, data);
}

class ObjectDeletionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gDeleted.clear();
    gDeletedFlags.clear();
    port_ = layer_.NewPort();
    clip_ = pwml_NewRgn();
    // The port gets a region of the test's own with a small box, so that any change of clip shows.
    reinterpret_cast<CGrafPort*>(port_)->clipRgn = ToSlot(clip_);
    const Rect r{5, 5, 50, 50};
    pwml_RectRgn(clip_, &r);
    ASSERT_EQ(NewObjectList(&list_), 1);
  }
  void TearDown() override {
    if (list_) DisposeObjectList(nullptr, list_, 1);
    reinterpret_cast<CGrafPort*>(port_)->clipRgn = 0;
    pwml_DisposeRgn(clip_);
  }
  int16_t Add(int16_t id, uint32_t flags, ObjectProc proc = DeletingProc) {
    const int16_t i = SetObjectKindAndProc(nullptr, list_, kKindRect, ObjectProcId(proc));
    ObjectRecordAt(list_, i)->elementId = id;
    ObjectRecordAt(list_, i)->flags = flags;
    return i;
  }
  Rect Clip() const { return (*clip_)->rgnBBox; }

  pwfake::FakePortLayer layer_;
  GrafPtr port_ = nullptr;
  RgnHandle clip_ = nullptr;
  Handle list_ = nullptr;
};

TEST_F(ObjectDeletionTest, SelectedOnlySkipsUnselectedAndLocked) {
  Add(1, kObjSelected);
  Add(2, 0);
  // Selected but locked: passed over when only the selection is deleted, yet removed by the full
  // deletion below.
  Add(3, kObjSelected | kObjLocked);
  Add(4, kObjSelected);
  // The third argument limits the deletion to the selection, and the fourth leaves the
  // being-deleted flag unset. The result is the number of objects deleted.
  EXPECT_EQ(DeleteObjects(nullptr, list_, 1, 1), 2);
  EXPECT_EQ(gDeleted, (std::vector<int16_t>{1, 4}));
  for (uint32_t f : gDeletedFlags) EXPECT_FALSE(f & kObjBeingDeleted) << "keep-flags";
  EXPECT_EQ(CountObjects(list_, false), 2);
  EXPECT_EQ(DeleteObjects(nullptr, list_, 0, 0), 2);
  EXPECT_EQ(gDeleted, (std::vector<int16_t>{1, 4, 2, 3}));
  // Index 2 is the first entry of the second pass, which ran without keep-flags.
  EXPECT_TRUE(gDeletedFlags[2] & kObjBeingDeleted);
  EXPECT_EQ(CountObjects(list_, false), 0);
  EXPECT_EQ(DeleteObjects(nullptr, nullptr, 0, 0), 0);
}

TEST_F(ObjectDeletionTest, DisposingWithoutKeepClipLeavesTheClipWideOpen) {
  Add(1, 0);
  Add(2, 0);
  const int32_t before = pwml_AllocatedHandleCount();
  EXPECT_EQ(DisposeObjectList(port_, list_, 0), 1);
  // Keeps TearDown from disposing the list a second time.
  list_ = nullptr;
  EXPECT_EQ(gDeleted, (std::vector<int16_t>{1, 2}));
  EXPECT_TRUE(gDeletedFlags[0] & kObjBeingDeleted);
  EXPECT_EQ(gClipAtDelete.right - gClipAtDelete.left, 0) << "clipped to nothing meanwhile";
  const Rect wide = Clip();
  EXPECT_LE(wide.left, -32767);
  EXPECT_GE(wide.right, 32767);
  EXPECT_LE(wide.top, -32767);
  EXPECT_GE(wide.bottom, 32767);
  EXPECT_EQ(pwml_AllocatedHandleCount(), before - 1);
}

TEST_F(ObjectDeletionTest, KeepClipLeavesTheClipAndFreesRecordsWithoutProcedures) {
  Add(1, 0);
  // With no procedure to receive a delete message, the record's data has to be freed by the
  // disposal itself.
  const int16_t orphan = Add(2, 0, nullptr);
  Handle data = pwml_NewHandle(40);
  pwbytes::PutSlot(&ObjectRecordAt(list_, orphan)->data, data);
  const int32_t before = pwml_AllocatedHandleCount();
  EXPECT_EQ(DisposeObjectList(port_, list_, 1), 1);
  list_ = nullptr;
  const Rect kept = Clip();
  EXPECT_EQ(kept.left, 5);
  EXPECT_EQ(kept.right, 50);
  EXPECT_EQ(pwml_AllocatedHandleCount(), before - 2) << "the list and the orphan's data";
  EXPECT_EQ(DisposeObjectList(port_, nullptr, 0), 1);
}

TEST_F(ObjectDeletionTest, MemorySizeCountsDataSubListsAndAttachedLists) {
  const int16_t plain = Add(1, 0);
  Handle data = pwml_NewHandle(100);
  pwbytes::PutSlot(&ObjectRecordAt(list_, plain)->data, data);
  Handle sub = nullptr, attached = nullptr;
  ASSERT_EQ(NewObjectList(&sub), 1);
  ASSERT_EQ(NewObjectList(&attached), 1);
  const int16_t member = SetObjectKindAndProc(nullptr, sub, kKindRect, ObjectProcId(DeletingProc));
  Handle memberData = pwml_NewHandle(30);
  pwbytes::PutSlot(&ObjectRecordAt(sub, member)->data, memberData);
  // One record carries both kinds of list, the members in data and the attached one in link.
  const int16_t group = Add(2, kObjHasSubList | kObjAttachedList);
  pwbytes::PutSlot(&ObjectRecordAt(list_, group)->data, sub);
  pwbytes::PutSlot(&ObjectRecordAt(list_, group)->link, attached);
  // Starts at 7 to show that the size is added to the total and does not replace it.
  int32_t total = 7;
  GetObjectListMemorySize(nullptr, list_, &total);
  EXPECT_EQ(total, 7 + pwml_GetHandleSize(list_) + 100 + pwml_GetHandleSize(sub) + 30 +
                       pwml_GetHandleSize(attached));
}

int gUpdates = 0;
int32_t CountingWindowProc(int16_t message, GrafPtr, void*) {
  if (message == kWindowMsgUpdate) ++gUpdates;
  return 1;
}

TEST_F(ObjectDeletionTest, RefreshSendsTheUpdateUnlessThePaletteIsBeingDone) {
  gUpdates = 0;
  GrafPtr saved = nullptr;
  pwml_GetPort(&saved);
  Handle doc = pwfake::NewFakeDocRecord(nullptr);
  // The record is looked up again after each call that may move it.
  auto record = [this] { return WindowRecordOf(GetPortWindowRecord(port_)); };
  record()->docRecord = ToSlot(doc);
  RefreshWindowNow(port_);
  EXPECT_EQ(gUpdates, 0) << "no window procedure";
  record()->windowProc = WindowProcId(CountingWindowProc);
  RefreshWindowNow(port_);
  EXPECT_EQ(gUpdates, 1);
  // A nonzero displayRecord holds the update back, and the window's feedback flag set below lets
  // it through again.
  DocRecordOf(doc)->displayRecord = 1;
  RefreshWindowNow(port_);
  EXPECT_EQ(gUpdates, 1);
  record()->flags |= kWindowFeedbackFlag;
  RefreshWindowNow(port_);
  EXPECT_EQ(gUpdates, 2);
  record()->docRecord = 0;
  record()->windowProc = 0;
  pwml_DisposeHandle(doc);
  pwml_MacSetPort(saved);
}

}  // namespace
