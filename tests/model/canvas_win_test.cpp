// The Windows canvas over a real Toolbox port association with a headless test window that records
// the private messages it gets and answers them as the drawing window would.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QObject>
#include <QUrl>

#include <cmath>
#include <cstring>
#include <string>
#include <functional>
#include <map>
#include <vector>

#include "core/core_startup.h"
#include "core/core_vars.h"
#include "model/dirty_units.h"
#include "core/pwmessages.h"
#include "core/render_flags.h"
#include "core/window_records.h"
#include "objects/clipboard_formats.h"
#include "draw/page_coords.h"
#include "objects/canvas_win.h"
#include "objects/canvas_win_services.h"
#include "objects/canvas_engine_services.h"
#include "model/current_graphics.h"
#include "objects/object_blocks.h"
#include "objects/object_paste.h"
#include "objects/object_undo.h"
#include "objects/selection.h"
#include "objects/track_data.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"
#include "platform/clipboard/clipboard.h"
#include "platform/gdi/gdi.h"
#include "platform/globalmem/globalmem.h"
#include "platform/input/input.h"
#include "platform/messages/window.h"
#include "platform/metafile/metafile.h"
#include "platform/mfc/cdc.h"
#include "platform/uisink/uisink.h"
#include "platform/screen/screen.h"
#include "tests/fakes/core/fake_ports.h"

namespace {

using pwbytes::FromSlot;
using pwbytes::ToSlot;

// Parameters are kept as raw numbers. A pointer among them may be dead once the send returns, so
// it is followed later only where its target is known to last, as with the chart options request.
struct Received {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// The drawing window's stand-in: records every private message, copies the dialog request while
// it is valid, shows the cursor a kind asks for and answers the canvas lookup. OLE items: none.
class TestCanvasWindow {
 public:
  // The procedure runs inside the canvas's send, so what it returns is what the canvas service
  // gets as its answer. It captures this, so the object must stay where it is for as long as the
  // native window exists.
  TestCanvasWindow() {
    pwmessages::WindowSpec spec;
    spec.width = 400;
    spec.height = 300;
    spec.proc = [this](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
      // Answered before anything is recorded, so canvas lookups do not disturb the message counts.
      // The wParam is the address that takes the canvas; while none is set the answer is 0.
      if (m == PWM_GETCANVAS) {
        if (!canvas) return 0;
        *reinterpret_cast<CPWCanvas**>(wp) = canvas;
        return 1;
      }
      // Only the private range is recorded; painting, sizing and other system messages go to the
      // default procedure and do not show up in the tests.
      if (m < PWM_CHARTOPTIONS || m > PWM_STATUSPANE) return pwmessages::DefWindowProc(w, m, wp, lp);
      received.push_back({m, wp, lp});
      if (m == PWM_WINDOWREQUEST) {
        // Copies the whole record, because the pointer is good only during the send.
        requests.push_back(*reinterpret_cast<const CDRS*>(lp));
        return 1;
      }
      if (m == PWM_SETWINDOWKIND) {
        // Turns the kind into a shape just as a drawing window would, so the cursor test covers
        // both the sending and the mapping.
        cursor = CanvasCursorShape(int16_t(lp));
        return 1;
      }
      if (m >= PWM_DATAREQUEST_FIRST && m <= PWM_DATAREQUEST_LAST) return 0;  // no item
      if (m == PWM_CENTERPAIR) {
        // Both parameters are addresses here, so the two numbers have to be read before the send
        // returns.
        pair[0] = *reinterpret_cast<const int32_t*>(wp);
        pair[1] = *reinterpret_cast<const int32_t*>(lp);
      }
      return 1;
    };
    hwnd = pwmessages::CreateNativeWindow(spec);
    // Removes any update area left from the creation, so that a later update rectangle comes from
    // the test's own call.
    pwmessages::ValidateRect(hwnd, nullptr);
  }
  ~TestCanvasWindow() {
    // Several tests destroy the window themselves; a second destruction of the same handle is
    // avoided.
    if (pwmessages::IsWindow(hwnd)) pwmessages::DestroyWindow(hwnd);
  }
  std::vector<UINT> Codes() const {
    std::vector<UINT> out;
    for (const auto& r : received) out.push_back(r.message);
    return out;
  }

  HWND hwnd = 0;
  CPWCanvas* canvas = nullptr;
  std::vector<Received> received;
  std::vector<CDRS> requests;
  // A shape that no row of the cursor test expects, so a cursor that was never set fails there.
  Qt::CursorShape cursor = Qt::BlankCursor;
  int32_t pair[2] = {0, 0};
};

// What a drawn object saw of the window and the drawing state.
struct DrawSeen {
  int16_t zoomNumerator;
  int16_t zoomDenominator;
  int16_t recording;
  int16_t everyObject;
};
std::vector<DrawSeen> gDraws;
// The draw procedure reads the window record through this port and not through the one it is
// handed, which need not be the canvas's own while a metafile is recorded.
GrafPtr gPagePort = nullptr;
// Notes the zoom and drawing flags in the middle of a draw, since rendering puts them back before
// it returns and they could not be seen afterwards. Other messages go on to the base procedure.
int16_t RecordingDrawProc(int16_t message, GrafPtr port, void* data) {
  if (message == kObjMsgDraw) {
    const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(gPagePort));
    gDraws.push_back({w->zoomNumerator, w->zoomDenominator, gRecordingMetafile, gDrawEveryObject});
    return 1;
  }
  return BaseObjectProc(message, port, data);
}

// The page windows' procedure: a drawing window that handles nothing itself.
int32_t PageWindowProc(int16_t, GrafPtr, void*) { return 0; }

// The plot symbol procedure of the sample tests: paints the record's bounds in the foreground.
int16_t PaintingSymbolProc(int16_t message, GrafPtr port, void* data) {
  if (message != kObjMsgDraw) return BaseObjectProc(message, port, data);
  const auto* r = static_cast<const ObjectRecord*>(data);
  Rect box{};
  LRectToRect(nullptr, &r->bounds, &box, Point{0, 0});
  // Leaves a border of 2 pixels unpainted, so the corner of a sample's cell still shows the
  // background that was laid under it.
  pwml_MacInsetRect(&box, 2, 2);
  pwml_PaintRect(&box);
  return 1;
}

// Builds one canvas on a real port association for each test: document, window, canvas, then the
// object list and selection record that the window record must name before objects can be added.
class CanvasWinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedCount_ = pwcore::ToolboxStartCount();
    // With a count of 1 the canvas raises it to 2 and gives 1 back at its end, so destroying the
    // canvas does not bring the count to 0.
    pwcore::SetToolboxStartCount(1);
    ResetCanvasState();
    ResetCanvasWinServices();
    gDraws.clear();
    savedProcs_ = GetStandardWindowProcs();
    // Changes the drawing procedure in a copy of the set; the saved original goes back in
    // TearDown.
    StandardWindowProcs procs = savedProcs_;
    procs.drawing = PageWindowProc;
    SetStandardWindowProcs(procs);
    doc_ = pwfake::NewFakeDocRecord(nullptr);
    SetCurrentDocRecord(doc_);
    window_ = std::make_unique<TestCanvasWindow>();
    canvas_ = std::make_unique<CPWCanvasWin>(window_->hwnd);
    // Until this line the window answers a canvas lookup with 0, since the canvas is made only
    // after the window it attaches to.
    window_->canvas = canvas_.get();
    port_ = canvas_->GetPort();
    // A fatal failure here ends SetUp and keeps the test body from running with a null port;
    // TearDown still runs.
    ASSERT_NE(port_, nullptr);
    gPagePort = port_;
    Handle list = nullptr;
    ASSERT_EQ(NewObjectList(&list), 1);
    Handle selection = pwml_NewHandleClear(kSelectionRecordSize);
    // Taken after both allocations, because the record lies behind a handle and an allocation may
    // move it.
    WindowRecord* w = Record();
    w->objectList = ToSlot(list);
    w->selectionRecord = ToSlot(selection);
    w->docRecord = ToSlot(doc_);
  }
  // The canvas goes before its window, so that it can detach from a port that still exists. The
  // shared procedures and the start count are put back at the end.
  void TearDown() override {
    canvas_.reset();
    window_.reset();
    pwml_DisposeHandle(doc_);
    SetCurrentDocRecord(nullptr);
    ResetCanvasWinServices();
    ResetCanvasState();
    ResetObjectKindProcs();
    SetStandardWindowProcs(savedProcs_);
    pwcore::SetToolboxStartCount(savedCount_);
  }

  // Looks the record up anew on each call. A pointer kept from an earlier call may be stale once
  // something has been allocated.
  WindowRecord* Record() const { return WindowRecordOf(GetPortWindowRecord(port_)); }
  Handle List() const { return FromSlot<char*>(Record()->objectList); }
  SelectionRecord* Selection() const {
    return reinterpret_cast<SelectionRecord*>(*FromSlot<char*>(Record()->selectionRecord));
  }
  bool Dirty() const { return (GetDocFlags(doc_) & kDocDirtyFlag) != 0; }
  void ClearDirty() { SetDocFlags(doc_, GetDocFlags(doc_) & ~kDocDirtyFlag); }
  // Adds an object with equal bounds and geometry and answers its index; the object is not
  // selected. The record is fetched only after the insertion, which may move the list.
  int16_t AddObject(uint16_t kind, LRect bounds, ObjectProc proc = RectObjectProc) {
    const int16_t i = SetObjectKindAndProc(port_, List(), kind, ObjectProcId(proc));
    ObjectRecord* r = ObjectRecordAt(List(), i);
    r->bounds = r->geometry = bounds;
    return i;
  }

  int32_t savedCount_ = 0;
  StandardWindowProcs savedProcs_{};
  Handle doc_ = nullptr;
  std::unique_ptr<TestCanvasWindow> window_;
  std::unique_ptr<CPWCanvasWin> canvas_;
  GrafPtr port_ = nullptr;
};

// ---- attachment ----

TEST_F(CanvasWinTest, AttachingTakesAWindowAndDetachingOnlyItsOwnPort) {
  // The constructor has already attached the canvas: the port the window reports is the canvas's
  // own.
  EXPECT_TRUE(IsCanvasValid(canvas_.get()));
  EXPECT_EQ(GetNativeWindowPort(window_->hwnd), port_);
  EXPECT_NE(Record(), nullptr);
  EXPECT_EQ(canvas_->AttachWindow(0), paramErr);
  // A second attach of a live canvas keeps its port.
  EXPECT_EQ(canvas_->AttachWindow(window_->hwnd), noErr);
  EXPECT_EQ(canvas_->GetPort(), port_);

  // A separate port layer supplies a port that does not belong to this canvas; naming it in a
  // detach is refused and leaves the canvas attached.
  pwfake::FakePortLayer layer;
  GrafPtr foreign = layer.NewPort();
  EXPECT_EQ(canvas_->DetachWindow(foreign), kStatusCanvasForeignPort);
  EXPECT_EQ(canvas_->GetPort(), port_);
}

TEST_F(CanvasWinTest, DetachingTheCurrentCanvasClearsTheCurrentCanvasAndPort) {
  canvas_->MakeCurrent(0);
  ASSERT_EQ(GetCurrentCanvas(), canvas_.get());
  ASSERT_EQ(GetCurrentCanvasPort(), port_);
  // The shared pointers to the canvas and its port must go with the attachment, or later calls
  // would reach a port that is gone.
  EXPECT_EQ(canvas_->DetachWindow(), noErr);
  EXPECT_EQ(canvas_->GetPort(), nullptr);
  EXPECT_EQ(GetCurrentCanvas(), nullptr);
  EXPECT_EQ(GetCurrentCanvasPort(), nullptr);
  EXPECT_EQ(canvas_->DetachWindow(), noErr);  // nothing left to detach
}

// Destroys the window under a living canvas. The services must notice this on their own, as the
// canvas object still has its old handle.
TEST_F(CanvasWinTest, OnceTheWindowIsGoneEveryWindowServiceAnswersZeroAndSendsNothing) {
  AddObject(kKindChart, LRect{0, 0, 2560, 2560});
  pwmessages::DestroyWindow(window_->hwnd);
  EXPECT_FALSE(IsCanvasValid(canvas_.get()));
  const int16_t kind = kCursorIBeam;
  const Point values{3, 4};
  const int32_t pair[2] = {1, 2};
  const Rect r{0, 0, 10, 10};
  // Starts at -1, so the 0 expected below must have been written by GetOleItemData even though it
  // has no data to give.
  int32_t size = -1;
  // The services share this table with one signature. Answers of other types are narrowed to
  // int32_t, and a pointer is turned into 1 or 0.
  const std::vector<std::pair<const char*, std::function<int32_t()>>> services = {
      {"ActivateCanvasWindow", [&] { return canvas_->ActivateCanvasWindow(); }},
      {"OpenAxisDialog", [&] { return canvas_->OpenAxisDialog(1, 2); }},
      {"OpenSymbolDialog", [&] { return canvas_->OpenSymbolDialog(1, 2); }},
      {"OpenLegendDialog", [&] { return canvas_->OpenLegendDialog(); }},
      {"OpenErrorBarsDialog", [&] { return canvas_->OpenErrorBarsDialog(1); }},
      {"OpenDataSelector", [&] { return canvas_->OpenDataSelector(1, 2); }},
      {"OpenFormatSheet", [&] { return canvas_->OpenFormatSheet(1, 0); }},
      {"OpenChartGallery", [&] { return canvas_->OpenChartGallery(); }},
      {"OpenPictographDialog", [&] { return canvas_->OpenPictographDialog(nullptr, 1, nullptr, nullptr); }},
      {"OpenAxisTitlesDialog", [&] { return canvas_->OpenAxisTitlesDialog(1, 2); }},
      {"SetCursorKind", [&] { return canvas_->SetCursorKind(const_cast<int16_t*>(&kind)); }},
      {"ShowRulerPosition", [&] { return canvas_->ShowRulerPosition(&values, pair); }},
      {"NotifyFormatPalette", [&] { return canvas_->NotifyFormatPalette(1); }},
      {"NotifyDataWindow", [&] { return canvas_->NotifyDataWindow(1); }},
      {"ShowChartData", [&] { return int32_t(canvas_->ShowChartData(1, 0, 1)); }},
      {"SetOleItemSize", [&] { return canvas_->SetOleItemSize(1, 2, 3); }},
      {"SetOleItemRect", [&] { return canvas_->SetOleItemRect(1, &r); }},
      {"OleItemVerb", [&] { return canvas_->OleItemVerb(1, 0); }},
      {"CloneOleItem", [&] { return canvas_->CloneOleItem(1); }},
      {"GetOleItemData", [&] { return canvas_->GetOleItemData(1, &size) ? 1 : 0; }},
      {"InvalidateCanvasRect", [&] { return canvas_->InvalidateCanvasRect(&r); }},
      {"RedrawCanvasRect", [&] { return canvas_->RedrawCanvasRect(nullptr); }},
  };
  for (const auto& [name, call] : services) EXPECT_EQ(call(), 0) << name;
  EXPECT_EQ(size, 0);
  // Checked once after the loop, so one message from any of the services is enough to fail.
  EXPECT_TRUE(window_->received.empty());
  // A dead window cannot be attached again, while detaching still succeeds and ends the
  // association.
  EXPECT_EQ(canvas_->AttachWindow(window_->hwnd), kStatusCanvasPortNotLive);
  EXPECT_EQ(canvas_->DetachWindow(), noErr);
}

// ---- the chart dialog requests ----

TEST_F(CanvasWinTest, EachDialogRequestFillsItsRecordAndSendsItsCode) {
  // The rectangle goes in first, so that the chart is not the first object and an index left at 0
  // would be noticed.
  const int16_t other = AddObject(kKindRect, LRect{0, 0, 256, 256});
  const int16_t chart = AddObject(kKindChart, LRect{0, 0, 2560, 2560});
  ObjectRecord* c = ObjectRecordAt(List(), chart);
  // Differs from the 9 that the selection summary holds, which shows where each request takes its
  // chart id from: the format sheet, gallery and pictograph requests carry the object's 7, the
  // axis, symbol, legend and error bars requests the summary's 9.
  c->chartId = 7;
  c->chartPart = 3;
  // Without this flag the format sheet request carries neither chart id nor chart part, as the
  // next test shows.
  c->flags |= kObjChartKindFromChart;
  // The data selector refreshes the selection summary: each row starts from this one.
  auto select = [&] {
    SelectionRecord* s = Selection();
    s->chartList = ToSlot(List());
    s->chartIndex = chart;
    s->chartId = 9;
    s->singleIndex = chart;
  };
  (void)other;
  Handle list = List();
  // The handle and the two numbers below are used for their addresses: the request has to carry
  // them unchanged, and the test does not look at their contents.
  Handle third = pwml_NewHandle(4);
  int first = 0, fourth = 0;
  auto* firstPort = reinterpret_cast<GrafPtr>(&first);

  struct Row {
    const char* name;
    std::function<int32_t()> call;
    WPARAM code;
    CDRS expected;
  };
  // Builds the expected record from a zeroed one, so a field that a row does not mention must
  // arrive as 0.
  auto make = [&](Handle l, int16_t index, int16_t part, int16_t id, int16_t a, int16_t b, int16_t d, int16_t kind,
                  uint16_t flags, void* p1 = nullptr, void* p2 = nullptr) {
    CDRS r{};
    r.canvas = canvas_.get();
    r.objectList = l;
    r.objectIndex = index;
    r.chartPart = part;
    r.chartId = id;
    r.firstValue = a;
    r.secondValue = b;
    r.thirdValue = d;
    r.elementKind = kind;
    r.pageFlags = flags;
    r.firstPointer = p1;
    r.secondPointer = p2;
    return r;
  };
  // Two rows differ from the rest. The pictograph request carries the given handle in place of the
  // object list, with the last argument as first pointer and the port as second. The axis titles
  // request names no object list, and its object index is 0.
  const std::vector<Row> rows = {
      {"OpenAxisDialog", [&] { return canvas_->OpenAxisDialog(2, 5); }, kDialogAxis,
       make(list, chart, 3, 9, 2, 0, 0, 5, 0)},
      {"OpenSymbolDialog", [&] { return canvas_->OpenSymbolDialog(4, 6); }, kDialogSymbol,
       make(list, chart, 3, 9, 4, 6, 0, 0, 0)},
      {"OpenLegendDialog", [&] { return canvas_->OpenLegendDialog(); }, kDialogLegend,
       make(list, chart, 3, 9, 7, 0, 0, 0, 0)},
      {"OpenErrorBarsDialog", [&] { return canvas_->OpenErrorBarsDialog(3); }, kDialogErrorBars,
       make(list, chart, 3, 9, 3, 0, 0, 0, 0)},
      {"OpenDataSelector", [&] { return canvas_->OpenDataSelector(11, 12); }, kDialogDataSelector,
       make(list, chart, 0, 11, 7, 0, 12, 0, 0)},
      {"OpenFormatSheet", [&] { return canvas_->OpenFormatSheet(8, 0x21); }, kDialogFormatSheet,
       make(list, chart, 3, 7, 0, 0, 0, 8, 0x21)},
      {"OpenChartGallery", [&] { return canvas_->OpenChartGallery(); }, kDialogGallery,
       make(list, chart, 3, 7, 0, 0, 0, 0, 0)},
      {"OpenPictographDialog", [&] { return canvas_->OpenPictographDialog(firstPort, 13, third, &fourth); },
       kDialogPictograph, make(third, chart, 3, 7, 13, 0, 0, 0, 0, &fourth, firstPort)},
      {"OpenAxisTitlesDialog", [&] { return canvas_->OpenAxisTitlesDialog(2, 14); }, kDialogAxisTitles,
       make(nullptr, 0, 2, 0, 0, 0, 14, 0, 0)},
  };
  for (const Row& row : rows) {
    // The data selector refreshes the summary, so each row needs it written again to be
    // independent of the row before.
    select();
    window_->requests.clear();
    window_->received.clear();
    EXPECT_EQ(row.call(), 1) << row.name;
    // Exactly one message: the request must not be accompanied by an activation or a palette
    // notice.
    ASSERT_EQ(window_->received.size(), 1u) << row.name;
    EXPECT_EQ(window_->received[0].message, PWM_WINDOWREQUEST) << row.name;
    EXPECT_EQ(window_->received[0].wParam, row.code) << row.name;
    ASSERT_EQ(window_->requests.size(), 1u);
    const CDRS& got = window_->requests[0];
    const CDRS& want = row.expected;
    EXPECT_EQ(got.canvas, want.canvas) << row.name;
    EXPECT_EQ(got.objectList, want.objectList) << row.name;
    EXPECT_EQ(got.objectIndex, want.objectIndex) << row.name;
    EXPECT_EQ(got.chartPart, want.chartPart) << row.name;
    EXPECT_EQ(got.chartId, want.chartId) << row.name;
    EXPECT_EQ(got.firstValue, want.firstValue) << row.name;
    EXPECT_EQ(got.secondValue, want.secondValue) << row.name;
    EXPECT_EQ(got.thirdValue, want.thirdValue) << row.name;
    EXPECT_EQ(got.elementKind, want.elementKind) << row.name;
    EXPECT_EQ(got.pageFlags, want.pageFlags) << row.name;
    EXPECT_EQ(got.firstPointer, want.firstPointer) << row.name;
    EXPECT_EQ(got.secondPointer, want.secondPointer) << row.name;
  }
  pwml_DisposeHandle(third);
}

// The object has the chart id 7 but lacks kObjChartKindFromChart. The sheet still opens, with 0
// for both the chart id and the part.
TEST_F(CanvasWinTest, TheFormatSheetLeavesOutTheChartOfAnObjectNotMadeByAChart) {
  const int16_t chart = AddObject(kKindChart, LRect{0, 0, 2560, 2560});
  ObjectRecordAt(List(), chart)->chartId = 7;
  Selection()->chartList = ToSlot(List());
  Selection()->chartIndex = chart;
  EXPECT_EQ(canvas_->OpenFormatSheet(1, 0), 1);
  ASSERT_EQ(window_->requests.size(), 1u);
  EXPECT_EQ(window_->requests[0].chartId, 0);
  EXPECT_EQ(window_->requests[0].chartPart, 0);
}

// A pure mapping and so without the fixture. The kinds are single bits: 1, 2, 4, 8 and 16 have a
// page, while 0, the combination 3 and the next bit 32 give -1.
TEST(CanvasWinPages, FormatSheetElementKindsChooseTheirPages) {
  const std::vector<std::pair<int16_t, int16_t>> rows = {{1, 105}, {2, 205}, {4, 204}, {8, 207},
                                                         {16, 206}, {3, -1}, {0, -1}, {32, -1}};
  for (const auto& [kind, page] : rows) EXPECT_EQ(FormatSheetPageOfElement(kind), page) << kind;
}

TEST_F(CanvasWinTest, CursorKindsShowTheirShapesAndAnyOtherTheArrow) {
  const std::vector<std::pair<int16_t, Qt::CursorShape>> rows = {
      {1, Qt::SizeAllCursor}, {2, Qt::UpArrowCursor}, {3, Qt::WaitCursor}, {4, Qt::IBeamCursor},
      {7, Qt::ArrowCursor},   {0, Qt::ArrowCursor},   {-1, Qt::ArrowCursor}};
  for (const auto& [kind, shape] : rows) {
    // The service takes a pointer to a kind it could change, so it gets a copy and not the
    // constant table entry.
    int16_t k = kind;
    window_->received.clear();
    EXPECT_EQ(canvas_->SetCursorKind(&k), 1) << kind;
    ASSERT_EQ(window_->received.size(), 1u);
    EXPECT_EQ(window_->received[0].message, PWM_SETWINDOWKIND);
    EXPECT_EQ(window_->cursor, shape) << kind;
  }
}

// The item id 5 travels as wParam in all nine operations, under consecutive message codes, and the
// window's answer 0 comes back as the result.
TEST_F(CanvasWinTest, OleItemOperationsAreSentAndAnsweredNoItem) {
  const Rect r{1, 2, 3, 4};
  int32_t size = -1;
  // The answers are widened to 64 bits so that the pointer from GetOleItemData fits the same table
  // without losing bits.
  const std::vector<std::pair<UINT, std::function<int64_t()>>> rows = {
      {39244, [&] { return canvas_->SetOleItemSize(5, 100, 50); }},
      {39245, [&] { return canvas_->SetOleItemRect(5, &r); }},
      {39246, [&] { return canvas_->OleItemVerb(5, 1); }},
      {39247, [&] { return canvas_->DrawOleItem(5, 0, 0); }},
      {39248, [&] { return canvas_->DeleteOleItem(5); }},
      {39249, [&] { return canvas_->CloneOleItem(5); }},
      {39250, [&] { return int64_t(reinterpret_cast<intptr_t>(canvas_->GetOleItemData(5, &size))); }},
      {39251, [&] { return canvas_->ReleaseOleItemData(5, nullptr); }},
      {39252, [&] { return canvas_->CreateOleItemFromData(5, nullptr); }},
  };
  for (const auto& [code, call] : rows) {
    window_->received.clear();
    EXPECT_EQ(call(), 0) << code;
    ASSERT_EQ(window_->received.size(), 1u) << code;
    EXPECT_EQ(window_->received[0].message, code);
    EXPECT_EQ(window_->received[0].wParam, 5u) << code;
  }
  // With no item to read, the size is set to 0 and does not keep its initial -1.
  EXPECT_EQ(size, 0);
}

TEST_F(CanvasWinTest, RulerPositionsAndPaletteNoticesReachTheWindow) {
  const Point values{30, 40};
  const int32_t pair[2] = {70, 80};
  // The point travels by value in the two parameters, {30, 40} as wParam 40 and lParam 30, whereas
  // the pair below travels by address. Either argument may be null, and then only the other one is
  // sent.
  EXPECT_EQ(canvas_->ShowRulerPosition(&values, nullptr), 1);
  EXPECT_EQ(canvas_->ShowRulerPosition(nullptr, pair), 1);
  // Written straight into the selection summary, so the notices report on it without any selected
  // object in the list.
  Selection()->severalSelected = 1;
  EXPECT_EQ(canvas_->NotifyFormatPalette(3), 1);
  EXPECT_EQ(canvas_->NotifyDataWindow(3), 1);
  ASSERT_EQ(window_->received.size(), 4u);
  EXPECT_EQ(window_->received[0].message, PWM_CENTERPOINT);
  EXPECT_EQ(window_->received[0].wParam, 40u);  // the second value first
  EXPECT_EQ(window_->received[0].lParam, 30);
  EXPECT_EQ(window_->received[1].message, PWM_CENTERPAIR);
  EXPECT_EQ(window_->pair[0], 70);
  EXPECT_EQ(window_->pair[1], 80);
  EXPECT_EQ(window_->received[2].message, PWM_APPLYTEXTSTYLE);
  EXPECT_EQ(window_->received[2].lParam, 1);
  // The low word is the same 1 that the palette notice carries; the data window notice adds a 1 in
  // the high word.
  EXPECT_EQ(window_->received[3].lParam, 0x10001);
}

// ---- units and grid ----

TEST_F(CanvasWinTest, GridSpacingIsTakenOnlyInsideTheRangeOfTheUnits) {
  // The rows step over both ends of the ranges, which belong to them: 0.1 to 2 for unit 0, 0.1 to
  // 5 for unit 1, 4 to 144 for unit 2 and 0.5 to 12 for unit 3. Unit 4 takes 0.5 and 12 but not
  // 13, and unit 5 does not take the 1 offered.
  struct Row {
    uint8_t unit;
    double spacing;
    bool taken;
  };
  const std::vector<Row> rows = {
      {0, 0.05, false}, {0, 0.1, true},  {0, 2, true},    {0, 2.01, false}, {1, 0.09, false},
      {1, 0.1, true},   {1, 5, true},    {1, 5.5, false}, {2, 3.9, false},  {2, 4, true},
      {2, 144, true},   {2, 145, false}, {3, 0.4, false}, {3, 0.5, true},   {3, 12, true},
      {3, 12.5, false}, {4, 0.5, true},  {4, 12, true},   {4, 13, false},   {5, 1, false},
  };
  for (const Row& row : rows) {
    WindowRecord* w = Record();
    w->displayUnit = row.unit;
    // A value that no accepted row produces, in the whole-number and in the floating steps, so a
    // refused spacing can be seen to leave both alone.
    w->gridStepH = w->gridStepV = 1234;
    w->gridStepHF = w->gridStepVF = 1234.0;
    ClearDirty();
    canvas_->MakeCurrent(0);
    EXPECT_EQ(canvas_->SetGridSpacing(row.spacing, 1), row.taken) << int(row.unit) << " " << row.spacing;
    // Fetched again, since the call may have moved the record.
    w = Record();
    if (row.taken) {
      double internal = 0;
      UnitsToInternal(row.unit, row.spacing, &internal);
      EXPECT_EQ(w->gridStepHF, internal);
      EXPECT_EQ(w->gridStepVF, internal);
      // The whole-number step is the exact one with its fraction cut off. GetGridSpacing can still
      // answer within 1e-9 of the input because the exact step is stored beside it.
      EXPECT_EQ(w->gridStepH, int32_t(internal));
      EXPECT_EQ(w->gridStepV, int32_t(internal));
      EXPECT_NEAR(canvas_->GetGridSpacing(), row.spacing, 1e-9);
      EXPECT_TRUE(Dirty());
    } else {
      EXPECT_EQ(w->gridStepH, 1234);
      EXPECT_EQ(w->gridStepHF, 1234.0);
      EXPECT_FALSE(Dirty());
    }
  }
}

// Byte 105 of the record holds both settings: 0x06 is the shown grid, 0x18 the snapping. A
// non-zero value sets both bits of its setting, 0 clears them, and the other setting's bits stay:
// 0x1E with the grid switched off becomes 0x18.
TEST_F(CanvasWinTest, ShowGridAndSnapAnswerTheOldBitsAndDirtyTheDocumentOnlyForAnotherValue) {
  struct Row {
    bool snap;
    uint8_t before;  // the grid byte
    int32_t value;
    int32_t oldBits;
    uint8_t after;
    bool dirty;
    int32_t shown;
  };
  // The document becomes dirty when the value passed differs from the old bits, not when the byte
  // changes. With 0x06 stored, passing 1 leaves the byte at 0x06 yet dirties the document, because
  // 1 is not 6; passing 6 does not.
  const std::vector<Row> rows = {
      {false, 0x06, 1, 6, 0x06, true, 1},  {false, 0x06, 6, 6, 0x06, false, 1},
      {false, 0x00, 0, 0, 0x00, false, 0}, {false, 0x1E, 0, 6, 0x18, true, 0},
      {false, 0x18, 2, 0, 0x1E, true, 1},  {true, 0x18, 0x18, 0x18, 0x18, false, 1},
      {true, 0x18, 1, 0x18, 0x18, true, 1}, {true, 0x1E, 0, 0x18, 0x06, true, 0},
  };
  canvas_->MakeCurrent(0);
  for (const Row& row : rows) {
    reinterpret_cast<uint8_t*>(Record())[105] = row.before;
    ClearDirty();
    const int32_t old = row.snap ? canvas_->SetSnapToGrid(row.value, 1) : canvas_->ShowGrid(row.value, 1);
    EXPECT_EQ(old, row.oldBits) << row.snap << " " << row.value;
    EXPECT_EQ(reinterpret_cast<uint8_t*>(Record())[105], row.after) << row.snap << " " << row.value;
    EXPECT_EQ(Dirty(), row.dirty) << row.snap << " " << row.value;
    EXPECT_EQ(row.snap ? canvas_->IsSnapToGrid() : canvas_->IsGridShown(), row.shown);
  }
}

// The answer is the unit before the call, so the rows form a chain. Unit 4 is stored by the second
// row, and the refused 5 and -1 both leave it there.
TEST_F(CanvasWinTest, DisplayUnitsTakeTheFiveUnitsOnly) {
  Record()->displayUnit = 0;
  const std::vector<std::pair<int16_t, uint8_t>> rows = {{1, 1}, {4, 4}, {5, 4}, {-1, 4}, {2, 2}};
  int16_t previous = 0;
  for (const auto& [units, kept] : rows) {
    EXPECT_EQ(canvas_->SetDisplayUnits(units, 0), previous) << units;
    EXPECT_EQ(Record()->displayUnit, kept) << units;
    previous = kept;
  }
}

// ---- links ----

class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  std::vector<QUrl> opened;
 public Q_SLOTS:
  // QDesktopServices calls this by its name through the meta-object, hence the slot, the Q_OBJECT
  // macro and the moc file included at the end.
  void open(const QUrl& url) { opened.push_back(url); }
};

TEST_F(CanvasWinTest, OnlyWebAndMailAddressesThatStartTheTextAreOpened) {
  UrlRecorder recorder;
  const QStringList schemes = {"http", "https", "mailto", "file", "javascript", "ftp", "c"};
  for (const QString& scheme : schemes) QDesktopServices::setUrlHandler(scheme, &recorder, "open");
  struct Row {
    const char16_t* text;
    bool opens;
  };
  // The address must begin at the first character, so even one leading blank rules it out, while
  // the case of the scheme does not matter. It also needs a target: http without a host and mailto
  // without an address are refused.
  const std::vector<Row> rows = {
      {u"http://x", true},
      {u"https://x", true},
      {u"mailto:a@b", true},
      {u"HTTPS://example.com/a?b=c", true},
      {u"see http://x", false},
      {u"file:///etc/passwd", false},
      {u"/etc/passwd", false},
      {u"C:\\Windows\\notepad.exe", false},
      {u"javascript:alert(1)", false},
      {u"ftp://x", false},
      {u"http:", false},
      {u"http:///etc/passwd", false},
      {u"mailto:", false},
      {u" http://x", false},
      {u"", false},
  };
  for (const Row& row : rows) {
    recorder.opened.clear();
    EXPECT_EQ(canvas_->OpenURL(row.text), row.opens) << QString::fromUtf16(row.text).toStdString();
    EXPECT_EQ(recorder.opened.size(), row.opens ? 1u : 0u) << QString::fromUtf16(row.text).toStdString();
  }
  EXPECT_FALSE(canvas_->OpenURL(nullptr));
  // The handlers hold a pointer to the local recorder and are kept for the whole process, so they
  // must be removed before the recorder ends.
  for (const QString& scheme : schemes) QDesktopServices::unsetUrlHandler(scheme);
}

TEST_F(CanvasWinTest, AnAddressThatCannotBeOpenedIsReportedWithTheSystemsText) {
  UrlRecorder recorder;
  // A handler without its method: the open fails.
  QDesktopServices::setUrlHandler("https", &recorder, "missing");
  std::vector<pwui::MessageBoxRequest> boxes;
  // Catches the message box and answers for the user, so the test does not wait for a click. The
  // earlier hook is put back right after the call.
  const auto previous = pwui::SetMessageBoxHook([&](const pwui::MessageBoxRequest& r) {
    boxes.push_back(r);
    return IDOK;
  });
  EXPECT_FALSE(canvas_->OpenURL(u"https://x"));
  pwui::SetMessageBoxHook(previous);
  QDesktopServices::unsetUrlHandler("https");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, QString::fromUtf8("オペレーティングシステムのメモリまたはリソースが不足しています。"));
  EXPECT_TRUE(boxes[0].type & MB_ICONERROR);
  // The box belongs to the canvas's own window and not to the desktop.
  EXPECT_EQ(boxes[0].owner, window_->hwnd);
}

// ---- objects ----

TEST_F(CanvasWinTest, ObjectFrameAndNearPointSearch) {
  // Coordinates are in 1/256 point. The first two squares overlap between 40 and 50; at 45 the one
  // added later wins, being in front.
  const int16_t back = AddObject(kKindRect, LRect{0, 0, 256 * 50, 256 * 50});
  const int16_t front = AddObject(kKindRect, LRect{256 * 40, 256 * 40, 256 * 90, 256 * 90});
  const int16_t layout = AddObject(120, LRect{256 * 200, 256 * 200, 256 * 220, 256 * 220});
  canvas_->MakeCurrent(0);
  const LPoint overlap{256 * 45, 256 * 45};
  const LPoint onlyBack{256 * 10, 256 * 10};
  const LPoint nearFront{256 * 95, 256 * 95};  // 5 pixels outside
  const LPoint far{256 * 150, 256 * 150};
  const LPoint onLayout{256 * 210, 256 * 210};
  EXPECT_EQ(canvas_->FindObjectNearPoint(&overlap), front);
  EXPECT_EQ(canvas_->FindObjectNearPoint(&onlyBack), back);
  EXPECT_EQ(canvas_->FindObjectNearPoint(&nearFront), front);
  EXPECT_EQ(canvas_->FindObjectNearPoint(&far), -1);
  EXPECT_EQ(canvas_->FindObjectNearPoint(&onLayout), -1);
  // Objects of kind 120 are passed over by the search until this document flag is set; the same
  // point then finds the object.
  SetDocFlags(doc_, GetDocFlags(doc_) | 0x20);
  EXPECT_EQ(canvas_->FindObjectNearPoint(&onLayout), layout);

  ClearDirty();
  // The edges are top 60, left 80, bottom 20, right 10. Normalizing has to swap both pairs, giving
  // 20, 10, 60 and 80 before the conversion to page units.
  const Rect frame{60, 80, 20, 10};  // given upside down
  EXPECT_EQ(canvas_->SetObjectFrame(back, &frame), 1);
  const ObjectRecord* r = ObjectRecordAt(List(), back);
  LRect expected{};
  RectToLRect(port_, &frame, &expected);
  NormalizeLRect(&expected);
  EXPECT_EQ(r->bounds.top, expected.top);
  EXPECT_EQ(r->bounds.left, expected.left);
  EXPECT_EQ(r->bounds.bottom, expected.bottom);
  EXPECT_EQ(r->bounds.right, expected.right);
  EXPECT_LT(r->bounds.top, r->bounds.bottom);
  // The geometry must follow the bounds, or the object would be drawn or hit at its old place.
  EXPECT_EQ(r->geometry.top, r->bounds.top);
  EXPECT_EQ(r->geometry.right, r->bounds.right);
  EXPECT_TRUE(Dirty());
}

TEST_F(CanvasWinTest, EventModifiersAreRebuiltFromTheKeyboard) {
  pwinput::ScriptedInputSource keys;
  pwinput::InstallSource(&keys);
  struct Row {
    std::vector<int> down;
    uint16_t modifiers;
  };
  // The bits add up: 0x100 for Control, 0x200 for Shift and 0x800 for Alt make 0xB00 together.
  const std::vector<Row> rows = {{{}, 0},
                                 {{VK_CONTROL}, 0x100},
                                 {{VK_SHIFT}, 0x200},
                                 {{VK_MENU}, 0x800},
                                 {{VK_CONTROL, VK_SHIFT, VK_MENU}, 0xB00}};
  for (const Row& row : rows) {
    keys.ReleaseAll();
    for (int vk : row.down) keys.Press(vk);
    // Starts with all bits set, so that the update has to rebuild the field; merely adding the
    // pressed keys would leave 0xFFFF.
    CurrentEventRecord().modifiers = 0xFFFF;
    canvas_->UpdateEventModifiers();
    EXPECT_EQ(CurrentEventRecord().modifiers, row.modifiers);
  }
  // The installed source is a local object, so it is taken out before it goes out of scope.
  pwinput::InstallSource(nullptr);
}

// ---- metafiles ----

TEST_F(CanvasWinTest, AMetafileIsDrawnAtTheZoomOfItsResolutionAndTheWindowStateComesBack) {
  const int16_t inside = AddObject(kKindRect, LRect{256 * 10, 256 * 10, 256 * 20, 256 * 20}, RecordingDrawProc);
  // Lies far outside the area of 100 by 50 points. It uses the same recording procedure, so
  // drawing it would add a second entry to gDraws.
  AddObject(kKindRect, LRect{256 * 900, 256 * 900, 256 * 950, 256 * 950}, RecordingDrawProc);
  (void)inside;
  const HDC reference = pwgdi::ScreenDC();
  const Rect area{0, 0, 50, 100};
  struct Row {
    int16_t dpi;
    int16_t numerator;
  };
  // The zoom makes one point come out as dpi/72 device units in reverse: the numerator is 72 * 100
  // / dpi, so 300 dpi gives 24 and 144 dpi gives 50, both over 100.
  for (const Row row : {Row{72, 100}, Row{300, 24}, Row{144, 50}}) {
    WindowRecord* w = Record();
    // Uncommon values for zoom, scroll origin and device context, so that finding them again
    // afterwards proves they were put back and not just reset to defaults.
    w->zoomNumerator = 3;
    w->zoomDenominator = 4;
    w->scrollOrigin = LPoint{512, 768};
    w->currentDC = 77;
    gDraws.clear();
    void* mf = canvas_->RenderToMetafile(reference, &area, 0, 0, row.dpi);
    ASSERT_NE(mf, nullptr) << row.dpi;
    ASSERT_EQ(gDraws.size(), 1u) << "only the object that meets the area is drawn";
    // What the object saw while it was drawn: the metafile's zoom, with the recording and
    // draw-everything flags on.
    EXPECT_EQ(gDraws[0].zoomNumerator, row.numerator) << row.dpi;
    EXPECT_EQ(gDraws[0].zoomDenominator, 100);
    EXPECT_EQ(gDraws[0].recording, 1);
    EXPECT_EQ(gDraws[0].everyObject, 1);
    w = Record();
    EXPECT_EQ(w->zoomNumerator, 3);
    EXPECT_EQ(w->zoomDenominator, 4);
    EXPECT_EQ(w->scrollOrigin.v, 512);
    EXPECT_EQ(w->scrollOrigin.h, 768);
    EXPECT_EQ(w->currentDC, 77u);
    // Both flags are global, so left on they would change later drawing to the screen.
    EXPECT_EQ(gRecordingMetafile, 0);
    EXPECT_EQ(gDrawEveryObject, 0);
    EXPECT_FALSE(GetRenderFlags().pointUnitRender);
    EXPECT_EQ(canvas_->DeleteMetafile(mf), 0);
  }
}

TEST_F(CanvasWinTest, AMetafileOfAnAreaHasItsExtentsFrameAndDescriptionAndReadsBack) {
  const HDC reference = pwgdi::ScreenDC();
  // Top 10, left 20, bottom 60, right 120. The origin is not 0, so the extents show that the size
  // of the area is used and not its right and bottom edges.
  const Rect area{10, 20, 60, 120};  // 100 x 50 points
  void* mf = canvas_->RenderToMetafile(reference, &area, 0, 0, 72);
  ASSERT_NE(mf, nullptr);
  // RenderToMetafile hands the metafile handle out as a pointer; the conversion goes through
  // uintptr_t and back to the handle type.
  const auto emf = HENHMETAFILE(reinterpret_cast<uintptr_t>(mf));
  std::vector<std::pair<int32_t, int32_t>> windowExt, viewportExt;
  pwmetafile::EnumEnhRecords(emf, [&](const pwmetafile::EmfRecord& r) {
    // An EMF record starts with its type and its size, 4 bytes each, so the horizontal extent is
    // at byte 8 and the vertical one at byte 12.
    if (r.type == pwmetafile::EMR_SETWINDOWEXTEX) windowExt.push_back({r.I32(8), r.I32(12)});
    if (r.type == pwmetafile::EMR_SETVIEWPORTEXTEX) viewportExt.push_back({r.I32(8), r.I32(12)});
    return true;
  });
  ASSERT_EQ(windowExt.size(), 1u);
  ASSERT_EQ(viewportExt.size(), 1u);
  EXPECT_EQ(windowExt[0], std::make_pair(100, 50));
  EXPECT_EQ(viewportExt[0], std::make_pair(100, 50));

  pwmetafile::ENHMETAHEADER header{};
  ASSERT_GT(GetEnhMetaFileHeader(emf, sizeof header, &header), 0u);
  // The frame of an enhanced metafile is in hundredths of a millimetre. The device's size in
  // millimetres times 100, over its size in pixels, is the length of one pixel in that unit.
  const double h = std::abs(GetDeviceCaps(reference, HORZSIZE)) * 100.0 / GetDeviceCaps(reference, HORZRES);
  const double v = std::abs(GetDeviceCaps(reference, VERTSIZE)) * 100.0 / GetDeviceCaps(reference, VERTRES);
  EXPECT_EQ(header.rclFrame.left, 0);
  EXPECT_EQ(header.rclFrame.top, 0);
  // The product is carried with 8 fraction bits and then shifted down, which may round differently
  // from the recorder; one unit of difference is allowed.
  EXPECT_NEAR(header.rclFrame.right, int32_t(h * 100 * 256) >> 8, 1);
  EXPECT_NEAR(header.rclFrame.bottom, int32_t(v * 50 * 256) >> 8, 1);

  const QByteArray bytes = pwmetafile::EnhBytes(emf);
  ASSERT_GT(header.nDescription, 0u);
  // The header gives the description's place in bytes from the start but its length in characters.
  const auto* text = reinterpret_cast<const char16_t*>(bytes.constData() + header.offDescription);
  const std::u16string description(text, header.nDescription);
  // The length is passed explicitly because the text holds zeros, at the first of which a plain
  // literal would end: 10 characters, a zero, 17 characters and two zeros make 30.
  EXPECT_EQ(description, std::u16string(u"Plotwell 6\0Chart EnhMetaFile\0\0", 30));

  // Builds a second metafile from the raw bytes, which succeeds only if they form a readable one.
  // It has its own handle and is deleted separately.
  const HENHMETAFILE again = SetEnhMetaFileBits(UINT(bytes.size()), reinterpret_cast<const BYTE*>(bytes.constData()));
  EXPECT_NE(again, 0u);
  DeleteEnhMetaFile(again);
  EXPECT_EQ(canvas_->DeleteMetafile(mf), 0);
  // The handle is already gone, so a second deletion reports its own status, distinct from the one
  // for a null pointer.
  EXPECT_EQ(canvas_->DeleteMetafile(mf), kStatusMetafileNotDeleted);
  EXPECT_EQ(canvas_->DeleteMetafile(nullptr), paramErr);
}

// One argument is spoiled at a time. The resolution divides in the zoom, so 0 cannot give one. The
// destroyed window comes last because it spoils the canvas for the rest of the test.
TEST_F(CanvasWinTest, AMetafileNeedsALiveCanvasAReferenceAnAreaAndAResolution) {
  const Rect area{0, 0, 10, 10};
  const HDC reference = pwgdi::ScreenDC();
  EXPECT_EQ(canvas_->RenderToMetafile(0, &area, 0, 0, 72), nullptr);
  EXPECT_EQ(canvas_->RenderToMetafile(reference, nullptr, 0, 0, 72), nullptr);
  EXPECT_EQ(canvas_->RenderToMetafile(reference, &area, 0, 0, 0), nullptr);
  pwmessages::DestroyWindow(window_->hwnd);
  EXPECT_EQ(canvas_->RenderToMetafile(reference, &area, 0, 0, 72), nullptr);
}

TEST_F(CanvasWinTest, DeviceZoomAndScalingFollowTheDeviceResolution) {
  const HDC screen = pwgdi::ScreenDC();
  Record()->zoomNumerator = 1;
  Record()->zoomDenominator = 1;
  int32_t r[4] = {10, 20, 30, 40};
  // Twice the screen's resolution, so the expected factor is one half on any screen: the zoom
  // becomes 50/100, the 10 becomes 5 and the 40 becomes 20.
  const int16_t dpi = int16_t(GetDeviceCaps(screen, LOGPIXELSX) * 2);
  // The answer is the zoom before the call, packed in one number, with which a caller can put it
  // back.
  EXPECT_EQ(canvas_->SetZoomForDevice(screen, r, dpi), MakeZoom(1, 1));
  EXPECT_EQ(Record()->zoomNumerator, 50);
  EXPECT_EQ(Record()->zoomDenominator, 100);
  EXPECT_EQ(r[0], 5);
  EXPECT_EQ(r[3], 20);
  // A resolution of 0 is taken as no scaling: the zoom goes to 100 and the answer is the 50/100
  // that was set above.
  EXPECT_EQ(canvas_->SetZoomForDevice(screen, r, 0), MakeZoom(50, 100));
  EXPECT_EQ(Record()->zoomNumerator, 100);
}

// ---- bitmaps ----

HBITMAP NewBitmap(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // The negative height makes the rows run from the top down, so y in the tests is y in the
  // picture.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  // The pixel pointer is not kept, as the tests read pixels through BitmapToImage. The caller owns
  // the bitmap and has to delete it.
  return CreateDIBSection(pwgdi::ScreenDC(), &info, DIB_RGB_COLORS, &bits, 0, 0);
}

TEST_F(CanvasWinTest, APictureIsDrawnIntoTheBitmap) {
  const Rect frame{0, 0, 20, 30};
  GWorldPtr world = nullptr;
  // The picture is recorded while an offscreen world is the current port, so the recording needs
  // no window.
  ASSERT_EQ(pwml_QTNewGWorld(&world, k32BGRAPixelFormat, &frame, nullptr, nullptr, 0), noErr);
  CGrafPtr savedPort = nullptr;
  GDHandle savedDevice = nullptr;
  pwml_GetGWorld(&savedPort, &savedDevice);
  pwml_SetGWorld(world, nullptr);
  PicHandle picture = pwml_OpenPicture(&frame);
  const RGBColor red{0xFFFF, 0, 0};
  pwml_RGBForeColor(&red);
  const Rect left{0, 0, 20, 15};
  pwml_PaintRect(&left);
  pwml_ClosePicture();
  pwml_SetGWorld(savedPort, savedDevice);
  // The picture keeps its own drawing commands, so the world can go before the picture is played.
  pwml_DisposeGWorld(world);
  ASSERT_NE(picture, nullptr);

  const HBITMAP bitmap = NewBitmap(30, 20);
  // A null bitmap is refused, even with a good picture and frame.
  EXPECT_FALSE(canvas_->PictureToBitmap(reinterpret_cast<Handle>(picture), HBITMAP(0), &frame));
  ASSERT_TRUE(canvas_->PictureToBitmap(reinterpret_cast<Handle>(picture), bitmap, &frame));
  const QImage image = pwgdi::BitmapToImage(bitmap);
  EXPECT_EQ(QColor(image.pixel(5, 10)), QColor(255, 0, 0));
  // The picture paints only its left 15 columns, so the white on the right was laid down by
  // PictureToBitmap itself.
  EXPECT_EQ(QColor(image.pixel(25, 10)), QColor(255, 255, 255));
  DeleteObject(bitmap);
  pwml_KillPicture(picture);
}

TEST_F(CanvasWinTest, SymbolSamplesFillTheirCellsRowByRow) {
  // Replaces the procedure of the symbol kind for the whole process; TearDown resets the kind
  // procedures.
  RegisterObjectKindProc(kKindSymbol, PaintingSymbolProc);
  canvas_->MakeCurrent(0);
  const COLORREF background = RGB(0, 128, 255);

  SymbolSample none{};
  // The symbol -1 draws no mark, so the whole cell must come out in the background colour, pixel
  // by pixel.
  none.symbol = -1;
  none.size = 10;
  const HBITMAP single = NewBitmap(12, 12);
  const RECT cell{0, 0, 12, 12};
  ASSERT_TRUE(DrawSymbolIntoBitmap(single, &none, &cell, background));
  const QImage alone = pwgdi::BitmapToImage(single);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) ASSERT_EQ(QColor(alone.pixel(x, y)), QColor(0, 128, 255)) << x << "," << y;
  DeleteObject(single);

  SymbolSample samples{};
  samples.symbol = 65;
  samples.size = 10;
  // Ten samples in four columns fill two rows and the first two cells of the third; the remaining
  // six cells must not be touched.
  samples.count = 10;
  samples.columns = 4;
  samples.cell = RECT{0, 0, 10, 10};
  samples.bitmap = NewBitmap(40, 40);
  {
    // Cells no sample reaches keep this.
    const HDC dc = CreateCompatibleDC(pwgdi::ScreenDC());
    const HGDIOBJ old = SelectObject(dc, samples.bitmap);
    const RECT all{0, 0, 40, 40};
    const HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
    FillRect(dc, &all, magenta);
    DeleteObject(magenta);
    // The bitmap has to leave this device context before the next one can select it, since GDI
    // lets a bitmap be in one context at a time.
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  const RECT target{0, 0, 40, 40};
  EXPECT_NE(canvas_->DrawSymbolSamples(&samples, &target, background), 0);
  const QImage grid = pwgdi::BitmapToImage(samples.bitmap);
  const QColor blue(0, 128, 255), magenta(255, 0, 255);
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column) {
      // Cells are counted along the rows: row 2, column 1 is index 9 and holds the last sample,
      // row 2, column 2 is index 10 and stays magenta.
      const int index = row * 4 + column;
      const QColor centre(grid.pixel(column * 10 + 5, row * 10 + 5));
      // The cell's corner lies in the 2-pixel border that the symbol procedure leaves free, so it
      // shows the erased background.
      const QColor edge(grid.pixel(column * 10, row * 10));
      if (index < 10) {
        EXPECT_NE(centre, blue) << column << "," << row;
        EXPECT_NE(centre, magenta) << column << "," << row;
        EXPECT_EQ(edge, blue) << column << "," << row;  // each cell is erased before its sample
      } else {
        EXPECT_EQ(centre, magenta) << column << "," << row;
      }
    }
  DeleteObject(samples.bitmap);
}

TEST_F(CanvasWinTest, SymbolSamplesNeedACurrentCanvas) {
  SymbolSample none{};
  none.symbol = -1;
  const HBITMAP bitmap = NewBitmap(4, 4);
  const RECT cell{0, 0, 4, 4};
  // The sample is drawn by way of the current canvas; without one the function answers false even
  // for the empty symbol.
  SetCurrentCanvas(nullptr);
  EXPECT_FALSE(DrawSymbolIntoBitmap(bitmap, &none, &cell, 0));
  DeleteObject(bitmap);
}

// ---- invalidation ----

TEST_F(CanvasWinTest, InvalidatingMarksTheWindowAndTheRecord) {
  // Cleared first, so the flag found below was set by the invalidation.
  Record()->flags &= ~kWindowChangedFlag;
  const Rect r{10, 20, 30, 40};
  EXPECT_EQ(canvas_->InvalidateCanvasRect(&r), 1);
  RECT update{};
  ASSERT_TRUE(pwmessages::GetUpdateRect(window_->hwnd, &update));
  // The update area may be larger than asked for, so only its covering the rectangle from 20 to 40
  // is checked.
  EXPECT_LE(update.left, 20);
  EXPECT_GE(update.right, 40);
  EXPECT_TRUE(Record()->flags & kWindowChangedFlag);
  // A null rectangle stands for the whole canvas. The redraw happens within the call, so no update
  // area is left afterwards.
  EXPECT_EQ(canvas_->RedrawCanvasRect(nullptr), 1);
  EXPECT_FALSE(pwmessages::GetUpdateRect(window_->hwnd, &update));
}


// ---- services over the installed table ----

std::vector<std::string> gLog;
// Writes into the same log as the text procedure, which makes the order of undo states and object
// messages visible in one list.
void LogUndo(GrafPtr, int16_t code) { gLog.push_back("undo " + std::to_string(code)); }
// A copy of the creation data, because the pointer handed to the procedure is good only while the
// message is handled.
TrackData gCreationTrack{};
// Takes the place of the text kind's procedure. On the create message it really adds a selected
// object and answers its index plus one, so that the answer for a first object is not 0.
int16_t RecordingTextProc(int16_t message, GrafPtr port, void* data) {
  if (message == kObjMsgPrepareCreation || message == kObjMsgCreate) {
    gLog.push_back("message " + std::to_string(message));
    gCreationTrack = *static_cast<TrackData*>(data);
    if (message == kObjMsgCreate) {
      const int16_t i = SetObjectKindAndProc(port, GetPortObjectList(port), kKindText, ObjectProcId(RecordingTextProc));
      ObjectRecordAt(GetPortObjectList(port), i)->flags |= kObjSelected;
      return int16_t(i + 1);
    }
    return 1;
  }
  return BaseObjectProc(message, port, data);
}

// The undo state has to be taken between the two messages: after the preparation, which may still
// decline, and before the object list changes.
TEST_F(CanvasWinTest, TextAtAPointIsPreparedThenCreatedAfterItsUndoState) {
  gLog.clear();
  RegisterObjectKindProc(kKindText, RecordingTextProc);
  SetUndoPrepareWatcher(LogUndo);
  const int16_t old = AddObject(kKindRect, LRect{0, 0, 256, 256});
  ObjectRecordAt(List(), old)->flags |= kObjSelected;
  // Clears the snap bits along with the grid bits, since a snapped point would no longer match the
  // plain conversion below.
  reinterpret_cast<uint8_t*>(Record())[105] = 0;  // no snapping
  const LPoint at{30, 40};
  EXPECT_EQ(canvas_->CreateTextAtPoint(&at), 1);
  SetUndoPrepareWatcher(nullptr);
  EXPECT_EQ(gLog, (std::vector<std::string>{"message 71", "undo 22", "message 46"}));
  LPoint page{};
  PtToLPt(port_, Point{30, 40}, &page);
  // Top equals bottom and left equals right: a click gives an empty rectangle at the point, and
  // the text procedure has to find the size itself.
  EXPECT_EQ(gCreationTrack.trackedRect.top, page.v);
  EXPECT_EQ(gCreationTrack.trackedRect.bottom, page.v);
  EXPECT_EQ(gCreationTrack.trackedRect.left, page.h);
  EXPECT_EQ(gCreationTrack.trackedRect.right, page.h);
  EXPECT_EQ(gCreationTrack.element.attributes[0], 1);
  EXPECT_EQ(gCreationTrack.element.attributes[1], 3);
  EXPECT_EQ(gCreationTrack.element.attributes[7], 1);
  EXPECT_FALSE(ObjectRecordAt(List(), old)->flags & kObjSelected);  // the old selection is gone
  EXPECT_EQ(GetCurrentCanvas(), canvas_.get());
}

// Holds both the answers the services are to give and the record of what they were asked. It is
// global because the service functions capture nothing.
struct ChartServiceLog {
  std::vector<std::string> calls;
  PWStatus currentChart = noErr;
  bool hasTitle = true;
  uint8_t symbol[40] = {};
  PWStatus readStatus = 0;
  uint8_t written[40] = {};
  int16_t writtenId = 0, writtenSeries = 0;
} gCharts;

// Builds a table whose functions log to gCharts and answer from it, so a test steers the canvas by
// changing gCharts between calls.
CanvasWinServices ChartServices() {
  CanvasWinServices s;
  s.setCurrentChartOfCanvas = [](Handle, int16_t id) {
    gCharts.calls.push_back("current " + std::to_string(id));
    return gCharts.currentChart;
  };
  s.getChartTitle = [](int16_t, char16_t title[256]) {
    if (!gCharts.hasTitle) return false;
    // The size of the literal includes its terminating zero, so the title ends properly in the
    // 256-character buffer.
    std::memcpy(title, u"Sales", sizeof(u"Sales"));
    return true;
  };
  s.selectChartDataInSheet = [](int16_t id, GrafPtr, int16_t, int16_t flag, int16_t) {
    gCharts.calls.push_back("select " + std::to_string(id) + " " + std::to_string(flag));
    return int16_t(1);
  };
  s.getChartDataRanges = [](Handle, int16_t id, int16_t sheet) {
    gCharts.calls.push_back("ranges " + std::to_string(id) + " " + std::to_string(sheet));
    // A new handle on each call; the log keeps no reference to it.
    return pwml_NewHandleClear(16);
  };
  s.getChartRecord = [](int16_t id, int16_t series, int16_t, void* buffer, int32_t length) {
    gCharts.calls.push_back("get " + std::to_string(id) + " " + std::to_string(series));
    // Bounded by the 40 bytes the log holds, should the canvas ask for more.
    std::memcpy(buffer, gCharts.symbol, size_t(std::min(length, 40)));
    return gCharts.readStatus;
  };
  s.setChartRecord = [](int16_t id, int16_t series, int16_t, const void* buffer, int32_t) {
    gCharts.writtenId = id;
    gCharts.writtenSeries = series;
    std::memcpy(gCharts.written, buffer, 40);
    return PWStatus(0);
  };
  return s;
}

TEST_F(CanvasWinTest, ChartOptionsGoToTheWindowWithTheChartsTitle) {
  gCharts = ChartServiceLog{};
  const CanvasWinServices services = ChartServices();
  SetCanvasWinServices(&services);
  const int16_t chart = AddObject(kKindChart, LRect{0, 0, 2560, 2560});
  ObjectRecordAt(List(), chart)->chartId = 5;
  struct Row {
    int16_t mode;
    bool dirty;
    std::vector<UINT> sent;
  };
  // Mode 0 activates the canvas window before the options go out. Modes 0 and 2 make the document
  // dirty and mode 1 does not.
  for (const Row& row : {Row{0, true, {PWM_ACTIVATECANVAS, PWM_CHARTOPTIONS}}, Row{1, false, {PWM_CHARTOPTIONS}},
                         Row{2, true, {PWM_CHARTOPTIONS}}}) {
    ClearDirty();
    window_->received.clear();
    canvas_->OpenChartOptions(row.mode, 11, 22, chart);
    EXPECT_EQ(window_->Codes(), row.sent) << row.mode;
    EXPECT_EQ(Dirty(), row.dirty) << row.mode;
    const ChartOptionsRequest& r = GetChartOptionsRequest();
    EXPECT_EQ(r.mode, row.mode);
    EXPECT_EQ(r.value, 11);
    EXPECT_EQ(r.value2, 22);
    EXPECT_EQ(r.objectIndex, chart);
    EXPECT_EQ(r.chartId, 5);
    EXPECT_EQ(std::u16string(r.title), u"Sales");
    // The message carries the address of the shared request itself. That is why the parameter can
    // still be compared after the send, and why the next request overwrites this one.
    EXPECT_EQ(reinterpret_cast<const ChartOptionsRequest*>(window_->received.back().lParam), &r);
  }
  // No chart to make current, or no chart record: nothing goes out.
  window_->received.clear();
  // First the chart cannot be made current, then it has no title. Either one must stop the request
  // before anything is sent, even the activation that belongs to mode 0.
  gCharts.currentChart = kStatusNoChartList;
  canvas_->OpenChartOptions(0, 1, 2, chart);
  gCharts.currentChart = noErr;
  gCharts.hasTitle = false;
  canvas_->OpenChartOptions(0, 1, 2, chart);
  canvas_->OpenChartOptions(0, 1, 2, 99);
  EXPECT_TRUE(window_->received.empty());
}

// A chart id of 0 stands for the selection's chart, here 4. With the flag 1 the chart is only
// selected; with 0 its data ranges on the given sheet are fetched as well. Each of the three calls
// takes undo state 47.
TEST_F(CanvasWinTest, ShowingChartDataSelectsTheChartAndItsRangesAfterItsUndoState) {
  gCharts = ChartServiceLog{};
  gLog.clear();
  const CanvasWinServices services = ChartServices();
  SetCanvasWinServices(&services);
  SetUndoPrepareWatcher(LogUndo);
  Selection()->chartId = 4;
  EXPECT_EQ(canvas_->ShowChartData(0, 1, 2), 1);
  EXPECT_EQ(canvas_->ShowChartData(6, 0, 2), 1);
  const int16_t chart = AddObject(kKindChart, LRect{0, 0, 2560, 2560});
  ObjectRecordAt(List(), chart)->chartId = 8;
  EXPECT_EQ(canvas_->ShowChartDataOfObject(chart, 3), 1);
  SetUndoPrepareWatcher(nullptr);
  EXPECT_EQ(gCharts.calls, (std::vector<std::string>{"select 4 1", "select 6 0", "ranges 6 2", "select 8 0", "ranges 8 3"}));
  EXPECT_EQ(gLog, (std::vector<std::string>{"undo 47", "undo 47", "undo 47"}));
  EXPECT_EQ(GetCurrentCanvas(), canvas_.get());
}

TEST_F(CanvasWinTest, SymbolKindsAndRecordsOfTheChartSettings) {
  gCharts = ChartServiceLog{};
  const CanvasWinServices services = ChartServices();
  SetCanvasWinServices(&services);
  struct Row {
    int16_t secondWord;
    uint8_t flags;
    int16_t kind;
  };
  // The 16-bit word at byte 2 is looked at first: -1 gives kind 5 whatever the flags say.
  // Otherwise both bits 0x0C give 4, 0x04 alone gives 2, and 0x08 alone or neither gives 3.
  for (const Row row : {Row{-1, 0x0C, 5}, Row{3, 0x0C, 4}, Row{3, 0x04, 2}, Row{3, 0x08, 3}, Row{3, 0x00, 3}}) {
    std::memset(gCharts.symbol, 0, 40);
    pwbytes::PutU16LE(gCharts.symbol + 2, uint16_t(row.secondWord));
    gCharts.symbol[8] = row.flags;
    int16_t kind = 0;
    EXPECT_TRUE(canvas_->GetSymbolKind(0, 2, &kind));
    EXPECT_EQ(kind, row.kind) << row.secondWord << " " << int(row.flags);
  }
  // Chart and series are renumbered on the way to the service: the chart id 0 becomes -21 and 7
  // becomes -7, and the series is counted from 1, so 2 becomes 3.
  EXPECT_EQ(gCharts.calls.back(), "get -21 3");
  int16_t kind = 0;
  EXPECT_TRUE(canvas_->GetSymbolKind(7, 0, &kind));
  EXPECT_EQ(gCharts.calls.back(), "get -7 1");
  gCharts.readStatus = kStatusNotFound;
  EXPECT_FALSE(canvas_->GetSymbolKind(7, 0, &kind));
  EXPECT_FALSE(canvas_->HasSymbolRecord(7, 0, nullptr));
  // Setting reads the stored record first in order to keep the rest of it, so a failed read makes
  // the write fail too.
  EXPECT_FALSE(canvas_->SetSymbolRecord(gCharts.symbol, 7, 0));
  gCharts.readStatus = 0;
  EXPECT_TRUE(canvas_->HasSymbolRecord(7, 0, nullptr));

  // Only the symbol's own fields are copied over the stored record.
  std::memset(gCharts.symbol, 0xEE, 40);
  uint8_t symbol[40];
  // Each byte holds its own index, so a byte in the written record shows both whether it was
  // copied and from where; the stored record is 0xEE throughout.
  for (int i = 0; i < 40; ++i) symbol[i] = uint8_t(i);
  EXPECT_TRUE(canvas_->SetSymbolRecord(symbol, 0, 1));
  EXPECT_EQ(gCharts.writtenId, -21);
  EXPECT_EQ(gCharts.writtenSeries, 2);
  for (int i = 0; i < 40; ++i) {
    // Bytes 0 to 3, 5, 8, 24 to 28, 30 and 31 come from the caller. The others must keep the
    // stored value, or a setting outside the symbol would be lost.
    const bool copied = i < 4 || i == 5 || i == 8 || (i >= 24 && i <= 28) || i == 30 || i == 31;
    EXPECT_EQ(gCharts.written[i], copied ? uint8_t(i) : uint8_t(0xEE)) << i;
  }
}

TEST_F(CanvasWinTest, AnOleObjectRecordTakesTheItemAndTheRequestNamesIt) {
  gLog.clear();
  SetUndoPrepareWatcher(LogUndo);
  Record()->pageId = 12;
  Record()->targetObject = 3;
  uint8_t request[40] = {};
  // The item id is the one field the caller fills in; the canvas adds the others in place.
  pwbytes::PutU16LE(request + 18, 77);
  const Rect rect{10, 20, 30, 60};
  // The answer is the address of the new object record as a number. It points into the object list
  // and holds only until that list moves.
  const intptr_t made = canvas_->InsertOleObjectRecord(request, &rect);
  SetUndoPrepareWatcher(nullptr);
  ASSERT_GT(made, 0);
  EXPECT_EQ(gLog, std::vector<std::string>{"undo 22"});
  const auto* r = reinterpret_cast<const ObjectRecord*>(made);
  EXPECT_EQ(r->kind, kKindOLE);
  EXPECT_EQ(r->data2, 77u);
  EXPECT_TRUE(r->flags & kObjSelected);
  Handle data = FromSlot<char*>(r->data);
  ASSERT_NE(data, nullptr);
  // The item id is stored twice, in the record's data2 and at the start of the block behind its
  // data handle.
  EXPECT_EQ(pwbytes::GetI16LE(*data), 77);
  LRect frame{};
  RectToLRect(port_, &rect, &frame);
  EXPECT_EQ(r->bounds.top, frame.top);
  EXPECT_EQ(r->geometry.right, frame.right);
  EXPECT_EQ(pwbytes::GetU16LE(request), 3);
  // The request now names the place of the object: the port at byte 4, the page id at 10, the
  // object list at 12 and the object's index at 16.
  EXPECT_EQ(pwbytes::GetU32LE(request + 4), ToSlot(port_));
  EXPECT_EQ(pwbytes::GetI16LE(request + 8), 3);
  EXPECT_EQ(pwbytes::GetI16LE(request + 10), 12);
  EXPECT_EQ(pwbytes::GetU32LE(request + 12), ToSlot(List()));
  // Follows the list and index the request was given and must arrive at the very record that was
  // returned.
  EXPECT_EQ(ObjectRecordAt(List(), pwbytes::GetI16LE(request + 16)), r);
  EXPECT_EQ(pwbytes::GetI16LE(request + 18), 77);
}

TEST_F(CanvasWinTest, ExportImportAndActivationGoThroughTheirServices) {
  // Static because the service functions capture nothing, and set to 0 again so that a repeated
  // run starts afresh.
  static int exports = 0, imports = 0;
  exports = imports = 0;
  CanvasWinServices services;
  // Answers its call count, so the 1 expected below shows both that the service ran once and that
  // its answer was passed on.
  services.exportDialog = [](CPWCanvas*) { return ++exports; };
  services.importDialog = [](CPWCanvas*) { return ++imports; };
  SetCanvasWinServices(&services);
  ClearDirty();
  canvas_->MakeCurrent(0);
  EXPECT_EQ(canvas_->ExportCanvas(), 1);
  EXPECT_EQ(canvas_->ImportIntoCanvas(), 1);
  EXPECT_TRUE(Dirty());
  EXPECT_EQ(canvas_->ActivateCanvasWindow(), 1);
  // The import's undo record is offered to the window before the activation; the selection it
  // leaves reports its attributes to the palettes and the text bar.
  EXPECT_EQ(window_->Codes(),
            (std::vector<UINT>{PWM_WINDOWCOMMAND2, PWM_APPLYTEXTSTYLE, PWM_APPLYTEXTSTYLE, PWM_ACTIVATECANVAS}));
  Record()->pageId = 9;
  EXPECT_EQ(canvas_->GetPageIdOfWindow(), 9);
  // With no services installed the import answers 0, and the counters can no longer be reached.
  SetCanvasWinServices(nullptr);
  EXPECT_EQ(canvas_->ImportIntoCanvas(), 0);
  const HBITMAP bitmap = NewBitmap(4, 4);
  const Rect whole{0, 0, 4, 4};
  EXPECT_NE(canvas_->ExportToDC(bitmap, &whole), 0);  // no export: not reported as done
  DeleteObject(bitmap);
}

TEST_F(CanvasWinTest, PaintingTheBackgroundWhitensTheSurfaceAndPutsTheStateBack) {
  QImage image(40, 30, QImage::Format_RGB32);
  // Black, so that the white found later must have been painted.
  image.fill(Qt::black);
  const HDC dc = pwgdi::CreateImageDC(&image);
  pwgdiplus::Graphics surface(dc);
  // The canvas draws to the graphics object on top of this stack. It points at a local, so the
  // push needs its pop before the test ends.
  PushCurrentGraphics(&surface);
  Record()->currentDC = 55;
  const Rect area{0, 0, 30, 40};
  EXPECT_EQ(canvas_->PaintBackground(dc, &area), 0);
  // Drawing may still be held back in the graphics object; the image is read only after it has
  // been flushed.
  surface.Flush();
  EXPECT_EQ(QColor(image.pixel(20, 15)), QColor(Qt::white));
  // The context passed in is in the record only for the length of the paint, after which the
  // window's own 55 is back.
  EXPECT_EQ(Record()->currentDC, 55u);
  // The global drawing rectangle must be empty again, or later drawing would take the area of this
  // paint for its own.
  EXPECT_EQ(gDrawingLRect.bottom, 0);
  EXPECT_EQ(gDrawingLRect.right, 0);

  // While a text is edited in place, the band around the editor is hatched.
  image.fill(Qt::white);
  // An object index of 0 or more together with this rectangle tells the paint that a text is being
  // edited in place; -1 ends that state.
  canvas_->editObjectIndex = 0;
  canvas_->editRect = RECT{4, 4, 36, 26};
  EXPECT_EQ(canvas_->PaintBackground(dc, &area), 0);
  surface.Flush();
  // Counts black pixels in the top strip of the rectangle without fixing the pattern: a hatched
  // band has some, a plain one has none.
  int black = 0;
  for (int y = 4; y < 12; ++y)
    for (int x = 4; x < 36; ++x) black += QColor(image.pixel(x, y)) == QColor(Qt::black);
  EXPECT_GT(black, 0);
  EXPECT_EQ(QColor(image.pixel(20, 15)), QColor(Qt::white));  // the editor itself is left alone
  canvas_->editObjectIndex = -1;
  PopCurrentGraphics();

  // Nothing is painted for a canvas whose window shows no document.
  Record()->docRecord = 0;
  image.fill(Qt::black);
  // The same surface is pushed again, so an unchanged black pixel means that nothing was painted
  // and not that there was nowhere to paint.
  PushCurrentGraphics(&surface);
  EXPECT_EQ(canvas_->PaintBackground(dc, &area), 0);
  PopCurrentGraphics();
  surface.Flush();
  EXPECT_EQ(QColor(image.pixel(20, 15)), QColor(Qt::black));
  // The record gets its document back, as the fixture set it up.
  Record()->docRecord = ToSlot(doc_);
  DeleteDC(dc);
}

// The printed tile: the area white, the window's device context put back, and a text being
// edited in place prints as its object, without the editor's hatched band.
TEST_F(CanvasWinTest, ThePrintedTileIsWhiteWithoutTheEditorsBandAndPutsTheContextBack) {
  // Uses the same black image and edit rectangle as the paint test, so the difference between the
  // two is the printing alone.
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(Qt::black);
  const HDC dc = pwgdi::CreateImageDC(&image);
  CDC page;
  page.m_hDC = dc;
  pwgdiplus::Graphics surface(dc);
  PushCurrentGraphics(&surface);
  Record()->currentDC = 55;
  canvas_->editObjectIndex = 0;
  canvas_->editRect = RECT{4, 4, 36, 26};
  const Rect area{0, 0, 30, 40};
  EXPECT_EQ(canvas_->DrawToDC(&page, &area), 0);
  surface.Flush();
  int black = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) black += QColor(image.pixel(x, y)) == QColor(Qt::black);
  // One count checks two things: a pixel not whitened and a line of the hatched band would both
  // show as black.
  EXPECT_EQ(black, 0);
  EXPECT_EQ(Record()->currentDC, 55u);
  // Printing may put the edit state aside for its own duration but has to leave it as it found it.
  EXPECT_EQ(canvas_->editObjectIndex, 0) << "the window still edits the text";
  canvas_->editObjectIndex = -1;
  PopCurrentGraphics();
  DeleteDC(dc);
}

TEST_F(CanvasWinTest, SelectedChartsGoToTheLibraryWindowOfTheMainFrame) {
  // Static because neither the window procedure nor the drop service captures anything; both are
  // set anew so that a repeated run does not see old entries.
  static int16_t asked = 0;
  static std::vector<std::pair<GrafPtr, GrafPtr>> drops;
  asked = 0;
  drops.clear();
  pwmessages::WindowSpec spec;
  spec.width = spec.height = 10;
  static GrafPtr libraryPort = nullptr;
  // The address of a local static serves as the library's port: it is compared and not followed.
  libraryPort = reinterpret_cast<GrafPtr>(&asked);
  spec.proc = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    // The low word of wParam is the number of charts and the high word says what is asked for. A
    // port is given only for 1, so a request of another kind would end without a library.
    if (m == PWM_NEWFRAMEWINDOW) {
      asked = int16_t(LOWORD(wp));
      *reinterpret_cast<GrafPtr*>(lp) = HIWORD(wp) == 1 ? libraryPort : nullptr;
      return 1;
    }
    return pwmessages::DefWindowProc(h, m, wp, lp);
  };
  const HWND frame = pwmessages::CreateNativeWindow(spec);
  pwmessages::SetMainFrameWindow(frame);
  CanvasWinServices services;
  services.dropSelectionInLibrary = [](GrafPtr page, GrafPtr library) { drops.push_back({page, library}); };
  SetCanvasWinServices(&services);
  for (uint16_t kind : {kKindChart, kKindChart3D, kKindRect})
    ObjectRecordAt(List(), AddObject(kind, LRect{0, 0, 256, 256}))->flags |= kObjSelected;
  AddObject(kKindChartMultiples, LRect{0, 0, 256, 256});  // not selected
  EXPECT_EQ(canvas_->CopySelectionToLibrary(), 1);
  // The chart and the 3D chart count. The rectangle is selected but is no chart, and the chart
  // multiples object is not selected.
  EXPECT_EQ(asked, 2);
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0].first, port_);
  EXPECT_EQ(drops[0].second, libraryPort);
  // The main frame is shared state and is cleared before its window is destroyed, so that it does
  // not name a dead window.
  pwmessages::SetMainFrameWindow(0);
  pwmessages::DestroyWindow(frame);
}

// ---- paste ----

int gPastedTexts = 0;
// Takes the place of making a text object from the clipboard. It counts the calls and answers 1,
// so the canvas treats the paste as done.
int16_t CountPastedText(GrafPtr, const LRect*) {
  ++gPastedTexts;
  return 1;
}

// Extends the canvas fixture with a clipboard the test controls, a counting text paste and a log
// of undo states.
class CanvasWinPaste : public CanvasWinTest {
 protected:
  void SetUp() override {
    // The base comes first, since its canvas and document have to exist before a paste is tried.
    CanvasWinTest::SetUp();
    SetupWindowsClipboardFormats();
    gPastedTexts = 0;
    gLog.clear();
    services_.pasteTextIntoNewTextObject = CountPastedText;
    SetClipboardPasteServices(&services_);
    SetUndoPrepareWatcher(LogUndo);
  }
  // Removes the watcher and empties the clipboard before the base takes the canvas down. The
  // services go as well, as services_ ends with the fixture.
  void TearDown() override {
    SetUndoPrepareWatcher(nullptr);
    Offer({});
    SetClipboardPasteServices(nullptr);
    CanvasWinTest::TearDown();
  }
  // Replaces the clipboard's contents by the given formats, all with the same bytes. An empty list
  // leaves an empty clipboard. Once set, the memory belongs to the clipboard, so it is not
  // released here.
  static void Offer(std::initializer_list<UINT> formats) {
    ASSERT_TRUE(pwclipboard::OpenClipboard(0));
    pwclipboard::EmptyClipboard();
    for (UINT f : formats)
      ASSERT_NE(pwclipboard::SetClipboardData(f, pwglobalmem::GlobalFromBytes(QByteArray("text"))), 0u);
    pwclipboard::CloseClipboard();
  }
  ClipboardPasteServices services_;
};

TEST_F(CanvasWinPaste, FromTheClipboardAnUndoStateOnlyWithoutATarget) {
  // Nothing to paste: neither an undo state nor a dirty document may result.
  Offer({});
  EXPECT_EQ(canvas_->PasteFromClipboard(), 0);
  EXPECT_TRUE(gLog.empty());
  EXPECT_FALSE(Dirty());

  Offer({CF_TEXT});
  EXPECT_EQ(canvas_->PasteFromClipboard(), 1);
  EXPECT_EQ(gLog, std::vector<std::string>{"undo 4"});
  EXPECT_EQ(gPastedTexts, 1);
  EXPECT_TRUE(Dirty());

  // The one selected object is the target; text is not among what a target takes.
  ClearDirty();
  gLog.clear();
  const int16_t i = AddObject(kKindRect, LRect{0, 0, 256, 256});
  // Writes the selection summary by hand so that the object counts as the paste's target. A target
  // takes only certain formats, and the paste ends before an undo state is prepared.
  Selection()->oneSelected = 1;
  Selection()->singleIndex = -1;
  Selection()->editIndex = i;
  EXPECT_EQ(canvas_->PasteFromClipboard(), 0);
  EXPECT_TRUE(gLog.empty());
  // Still the one from the first paste: the refused text did not fall back to a new text object.
  EXPECT_EQ(gPastedTexts, 1);
  EXPECT_FALSE(Dirty());
}

// Unlike the plain paste, this one answers a status: 0 for success and -50 for a format that is
// not there.
TEST_F(CanvasWinPaste, PasteSpecialTakesTheGivenFormatAfterItsUndoState) {
  Offer({CF_TEXT});
  FORMATETC text{};
  text.cfFormat = CF_TEXT;
  text.tymed = TYMED_HGLOBAL;
  pwclipboard::ClipboardDataObject data;
  ASSERT_TRUE(data.AttachClipboard());
  EXPECT_EQ(canvas_->PasteDataObject(&text, &data), 0);
  EXPECT_EQ(gPastedTexts, 1);
  EXPECT_TRUE(Dirty());
  ClearDirty();
  FORMATETC dib = text;
  dib.cfFormat = CF_DIB;
  // The undo state is prepared before the format is tried, so the failed paste logs its undo 20 as
  // well, yet the document stays clean.
  EXPECT_EQ(canvas_->PasteDataObject(&dib, &data), -50);
  EXPECT_FALSE(Dirty());
  EXPECT_EQ(gLog, (std::vector<std::string>{"undo 20", "undo 20"}));
  EXPECT_EQ(canvas_->PasteDataObject(nullptr, &data), -50);
  // Gives the data object up before TearDown replaces the clipboard it is attached to.
  data.Release();
}

TEST_F(CanvasWinPaste, PasteRemovesTheSelectionAndRedrawsTheWindowWhenSomethingCame) {
  const int16_t i = AddObject(kKindRect, LRect{0, 0, 256, 256});
  ObjectRecordAt(List(), i)->flags |= kObjSelected;
  Offer({CF_TEXT});
  // Clears the update area, so that the one found afterwards comes from the paste.
  pwmessages::ValidateRect(window_->hwnd, nullptr);
  EXPECT_EQ(canvas_->Paste(), 1);
  EXPECT_EQ(gPastedTexts, 1);
  // The old selection is dropped although the counting service adds no object that could take its
  // place.
  EXPECT_FALSE(ObjectRecordAt(List(), i)->flags & kObjSelected);
  RECT update{};
  EXPECT_TRUE(pwmessages::GetUpdateRect(window_->hwnd, &update));
  EXPECT_EQ(GetCurrentCanvas(), canvas_.get());

  pwmessages::ValidateRect(window_->hwnd, nullptr);
  Offer({});
  EXPECT_EQ(canvas_->Paste(), 0);
  // An empty paste leaves no update area, so a paste that brought nothing causes no redraw.
  EXPECT_FALSE(pwmessages::GetUpdateRect(window_->hwnd, &update));
}

TEST_F(CanvasWinPaste, ACopyPastesBackAsASecondObjectAndACutIsUndone) {
  // The drawing format is read back as the program reads it.
  services_.readObjectListBlocks = [](Handle flat, GrafPtr port, int16_t page) {
    return ReadObjectListBlocks(flat, port, page);
  };
  // Put in after SetUp has installed services_, so the test relies on the installed table being
  // this object and not a copy of it.
  services_.insertObjectsAtViewCentre = InsertObjectsAtViewCentre;
  // The height of 2560 and the width of 5120 differ, so a copy with its sides swapped would be
  // noticed.
  const LRect shape{2560, 2560, 5120, 7680};
  const int16_t original = AddObject(kKindRect, shape);
  ObjectRecordAt(List(), original)->geometry = shape;
  ObjectRecordAt(List(), original)->flags |= kObjSelected;
  ASSERT_EQ(canvas_->CopySelection(), 1);
  ASSERT_EQ(canvas_->Paste(), 1);
  ASSERT_EQ(CountObjects(List(), false), 2);
  int16_t pasted = -1;
  LRect bounds{};
  ASSERT_EQ(GetSelectionBounds(port_, List(), &bounds, 1, &pasted), 0);
  ASSERT_NE(pasted, original);
  const ObjectRecord* copy = ObjectRecordAt(List(), pasted);
  EXPECT_EQ(copy->kind, kKindRect);
  // Sizes are compared and not positions, because the pasted object is placed at the centre of the
  // view.
  EXPECT_EQ(copy->geometry.bottom - copy->geometry.top, shape.bottom - shape.top);
  EXPECT_EQ(copy->geometry.right - copy->geometry.left, shape.right - shape.left);
  EXPECT_FALSE(ObjectRecordAt(List(), original)->flags & kObjSelected);

  gLog.clear();
  ASSERT_EQ(canvas_->CutSelection(), 1);
  EXPECT_EQ(CountObjects(List(), false), 1);
  EXPECT_EQ(gLog, std::vector<std::string>{"undo 3"});
  // The cut left its undo state with the port. Applying it puts the removed object back, which
  // brings the count from 1 to 2.
  Handle undo = GetPendingUndo(port_);
  ASSERT_NE(undo, nullptr);
  EXPECT_NE(UndoObjectAction(undo), 0);
  EXPECT_EQ(CountObjects(List(), false), 2);
}

TEST_F(CanvasWinPaste, AFlattenedScrapIsTheLibraryBlockOfItsHandles) {
  Handle a = pwml_NewHandle(3);
  std::memcpy(*a, "abc", 3);
  // One filled slot and five null ones: empty slots must be carried through as such and not end
  // the block.
  Handle scrap[kScrapHandleCount] = {a, nullptr, nullptr, nullptr, nullptr, nullptr};
  Handle flat = canvas_->FlattenScrap(scrap);
  Handle block = BuildLibraryBlock(scrap);
  ASSERT_NE(flat, nullptr);
  // The sizes are compared first, fatally, since the comparison of bytes below reads the length of
  // one block from both.
  ASSERT_EQ(pwml_GetHandleSize(flat), pwml_GetHandleSize(block));
  EXPECT_EQ(std::memcmp(*flat, *block, size_t(pwml_GetHandleSize(block))), 0);
  EXPECT_EQ(canvas_->FlattenScrap(nullptr), nullptr);
  pwml_DisposeHandle(flat);
  pwml_DisposeHandle(block);
  // Flattening copies the contents, so the original handle still belongs to the test and is
  // released separately from the two blocks.
  pwml_DisposeHandle(a);
}

}  // namespace

#include "canvas_win_test.moc"
