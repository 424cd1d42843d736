#pragma once
// The in-place editor over a test canvas window: a shown, widget-backed window standing in for
// the drawing window (it records the private messages it gets and answers the canvas lookup), a
// Windows canvas over it with an object list, a document colour table, and text objects whose
// styled text records the tests build.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/core_startup.h"
#include "core/core_vars.h"
#include "core/pwmessages.h"
#include "core/window_records.h"
#include "draw/page_coords.h"
#include "draw/pen_colour.h"
#include "objects/canvas_win.h"
#include "objects/canvas_win_services.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"
#include "platform/messages/widget_window.h"
#include "platform/messages/window.h"
#include "platform/richedit/rich_edit_control.h"
#include "tests/fakes/core/fake_ports.h"
#include "tests/support/test_support.h"
#include "text/editor/canvas_text_edit.h"
#include "text/editor/win_core_rich_edit.h"
#include "text/styled/styled_text.h"
#include "toolbox/fonts.h"

namespace editortest {

// The ruler is filled only for a PWM_VIEWRULERTEXTMODE with a nonzero wParam and a non-null
// lParam; otherwise it stays zero.
struct Received {
  UINT message;
  WPARAM wParam;
  RulerInfo ruler;
};

// The drawing window's stand-in.
class TestCanvasWindow {
 public:
  explicit TestCanvasWindow(int x = 0) {
    pwmessages::WindowSpec spec;
    spec.x = x;
    spec.width = 600;
    spec.height = 400;
    spec.style = WS_VISIBLE;
    // The procedure captures this, so the object must stay at its address as long as the widget
    // lives.
    spec.proc = [this](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
      // The wParam carries the address of the asker's pointer. Until a canvas is set, the answer
      // is 0 and that pointer is left untouched.
      if (m == PWM_GETCANVAS) {
        if (!canvas) return 0;
        *reinterpret_cast<CPWCanvas**>(wp) = canvas;
        return 1;
      }
      // Commands are noted here and still go on to the default procedure, since WM_COMMAND lies
      // below 0x8000.
      if (m == WM_COMMAND) commands.push_back(UINT(wp));
      if (m < 0x8000) return pwmessages::DefWindowProc(w, m, wp, lp);
      Received r{m, wp, {}};
      // The ruler is copied during the call, so tests can look at it after the sender has
      // returned.
      if (m == PWM_VIEWRULERTEXTMODE && wp != 0 && lp) r.ruler = *reinterpret_cast<const RulerInfo*>(lp);
      received.push_back(r);
      return 1;
    };
    widget = std::make_unique<pwmessages::NativeWindowWidget>(spec);
    hwnd = widget->Hwnd();
  }
  int Count(UINT message, WPARAM wParam) const {
    int n = 0;
    for (const auto& r : received) n += r.message == message && r.wParam == wParam;
    return n;
  }

  std::unique_ptr<pwmessages::NativeWindowWidget> widget;
  HWND hwnd = 0;
  CPWCanvas* canvas = nullptr;
  std::vector<Received> received;
  std::vector<UINT> commands;
};

// Black, white, blue, dark grey.
inline const RGBColor kTableColors[] = {{0, 0, 0}, {0xFFFF, 0xFFFF, 0xFFFF}, {0, 0, 0xFFFF}, {0x3000, 0x3000, 0x3000}};
inline CTabHandle gColorTable = nullptr;
// When true, the provider answers null, which lets a test run without a document colour table.
inline bool gNoColorTable = false;
inline CTabHandle TestColorTable(GrafPtr) { return gNoColorTable ? nullptr : gColorTable; }

// What the edited objects' procedure was sent; the keys it took, as a text procedure takes a
// key typed into its open text (answering 1) unless gKeyAnswer says otherwise.
inline std::vector<int16_t> gObjectMessages;
inline std::vector<EditorKeyBlock> gObjectKeys;
inline int16_t gKeyAnswer = 1;
inline int16_t RecordingTextProc(int16_t message, GrafPtr port, void* data) {
  gObjectMessages.push_back(message);
  (void)port;
  if (message == kObjMsgKey) {
    if (data) gObjectKeys.push_back(*static_cast<const EditorKeyBlock*>(data));
    return gKeyAnswer;
  }
  return 0;
}

// Does nothing and answers 0, so the drawing window procedure in the standard set has no effect of
// its own during a test.
inline int32_t PageWindowProc(int16_t, GrafPtr, void*) { return 0; }

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pwtest::RestartToolbox();
    InitTextContext();
    savedCount_ = pwcore::ToolboxStartCount();
    pwcore::SetToolboxStartCount(1);
    ResetCanvasState();
    ResetCanvasWinServices();
    savedProcs_ = GetStandardWindowProcs();
    // Works on a copy, so only the drawing entry changes and TearDown can put the whole saved set
    // back.
    StandardWindowProcs procs = savedProcs_;
    procs.drawing = PageWindowProc;
    SetStandardWindowProcs(procs);
    gObjectMessages.clear();
    gObjectKeys.clear();
    gKeyAnswer = 1;
    gNoColorTable = false;
    // Room for the 8 bytes before the entries and four entries; ctSize below is the last index, 3,
    // not the count.
    gColorTable = reinterpret_cast<CTabHandle>(pwml_NewHandleClear(8 + 4 * sizeof(ColorSpec)));
    (*gColorTable)->ctSize = 3;
    for (int i = 0; i < 4; ++i) (*gColorTable)->ctTable[i].rgb = kTableColors[i];
    savedProvider_ = SetDocColorTableProvider(&TestColorTable);
    doc_ = pwfake::NewFakeDocRecord(nullptr);
    SetCurrentDocRecord(doc_);
    window_ = std::make_unique<TestCanvasWindow>();
    canvas_ = MakeCanvas(window_.get());
    port_ = canvas_->GetPort();
    // A null port ends SetUp here, before SetZoom reaches through it.
    ASSERT_NE(port_, nullptr);
    SetZoom(port_, 100, 100);
    WinCoreRichEdit::Editor().Reset();
  }
  // The order matters: the editor lets go first, the styled records go while their ports still
  // exist, and canvases go before the windows they were built on. The provider is put back before
  // the colour table is disposed, so it cannot hand out a dead handle.
  void TearDown() override {
    WinCoreRichEdit::Editor().Reset();
    for (Handle h : records_) DisposeStyledText(h);
    records_.clear();
    canvases_.clear();
    canvas_.reset();
    window_.reset();
    others_.clear();
    SetDocColorTableProvider(savedProvider_);
    pwml_DisposeHandle(reinterpret_cast<Handle>(gColorTable));
    gColorTable = nullptr;
    pwml_DisposeHandle(doc_);
    SetCurrentDocRecord(nullptr);
    ResetCanvasWinServices();
    ResetCanvasState();
    SetStandardWindowProcs(savedProcs_);
    pwcore::SetToolboxStartCount(savedCount_);
    DisposeTextContext();
  }

  std::unique_ptr<CPWCanvasWin> MakeCanvas(TestCanvasWindow* window) {
    auto canvas = std::make_unique<CPWCanvasWin>(window->hwnd);
    // The window only borrows the canvas; the caller owns it through the returned pointer.
    window->canvas = canvas.get();
    GrafPtr port = canvas->GetPort();
    Handle list = nullptr;
    EXPECT_EQ(NewObjectList(&list), 1);
    // Made before the window record is reached: making them can move its block.
    Handle selection = pwml_NewHandleClear(kSelectionRecordSize);
    WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
    w->objectList = pwbytes::ToSlot(list);
    w->selectionRecord = pwbytes::ToSlot(selection);
    w->docRecord = pwbytes::ToSlot(doc_);
    return canvas;
  }
  // The zoom is a ratio, so 100 over 100 shows the page at its own size.
  static void SetZoom(GrafPtr port, int16_t numerator, int16_t denominator) {
    WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
    w->zoomNumerator = numerator;
    w->zoomDenominator = denominator;
  }
  Handle List(GrafPtr port) const {
    return pwbytes::FromSlot<char*>(WindowRecordOf(GetPortWindowRecord(port))->objectList);
  }

  // A styled text record of the text (the closing space added) in one run of the colour and
  // face, over the page rectangle, with its object in the port's list.
  Handle TextObject(const std::string& text, LRect rect, int16_t colorIndex = 0, uint8_t face = 0,
                    uint16_t flags = 0, GrafPtr port = nullptr, int16_t* index = nullptr) {
    if (!port) port = port_;
    const LRect rects[2] = {rect, rect};
    StyleRun run = DefaultStyleRun();
    run.font = kArialFontNumber;
    run.size = 12;
    run.colorIndex = colorIndex;
    run.face = face;
    Handle h = NewStyledText(port, rects, &run, nullptr);
    EXPECT_NE(h, nullptr);
    // TearDown disposes the records kept here, so a test must not dispose the handle itself.
    records_.push_back(h);
    // An empty text skips the call, and the record keeps what NewStyledText gave it.
    if (!text.empty()) SetStyledText(h, text.data(), int32_t(text.size()));
    RecordOf(h)->flags = uint16_t(RecordOf(h)->flags | flags);
    RecordOf(h)->textRect = rect;
    const int16_t i = SetObjectKindAndProc(port, List(port), kKindText, ObjectProcId(&RecordingTextProc));
    // Looked up after the entry was added, because the pointer leads into the list's own block.
    ObjectRecord* r = ObjectRecordAt(List(port), i);
    r->bounds = r->geometry = rect;
    r->data = pwbytes::ToSlot(h);
    if (index) *index = i;
    lastIndex_ = i;
    return h;
  }

  HWND Editor() const { return WinCoreRichEdit::Editor().Hwnd(); }
  pwrichedit::RichEditControl* Control() const { return pwrichedit::RichEditOf(Editor()); }

  // Starts an edit with the click at the object's top-left corner.
  void Start(Handle record, CPWCanvasWin* canvas = nullptr, int32_t index = -2) {
    if (!canvas) canvas = canvas_.get();
    // Only -2 stands for the object made last; an index of -1 is passed on as it is.
    if (index == -2) index = lastIndex_;
    Rect box{};
    const LRect rect = RecordOf(record)->textRect;
    LRectToRect(canvas->GetPort(), &rect, &box, Point{0, 0});
    // One pixel inside the corner, so the click falls within the box and not on its edge.
    POINT click{box.left + 1, box.top + 1};
    pwmessages::ClientToScreen(canvas->GetWindowHandle(), &click);
    // A failed assertion leaves only Start; the calling test goes on unless it checks for itself.
    ASSERT_TRUE(StartCanvasTextEdit(canvas, index, record, click));
    QApplication::processEvents();
  }

  int32_t savedCount_ = 0;
  StandardWindowProcs savedProcs_{};
  DocColorTableProvider savedProvider_ = nullptr;
  Handle doc_ = nullptr;
  std::unique_ptr<TestCanvasWindow> window_;
  std::unique_ptr<CPWCanvasWin> canvas_;
  // Further windows and canvases that a test makes beside the main pair; TearDown clears both
  // lists.
  std::vector<std::unique_ptr<TestCanvasWindow>> others_;
  std::vector<std::unique_ptr<CPWCanvasWin>> canvases_;
  GrafPtr port_ = nullptr;
  std::vector<Handle> records_;
  int16_t lastIndex_ = -1;
};

}  // namespace editortest
