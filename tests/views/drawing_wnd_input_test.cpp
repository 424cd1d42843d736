// Mouse and keys in a drawing window of a view under the main frame: the tool tables, the zoom
// tool's steps, the palette's rules after a click, the keys, a pending chart placement, the
// cursors, and real Qt input drawing a rectangle.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <QBuffer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "app/main_frame.h"
#include "app/pw_app.h"
#include "core/core_vars.h"
#include "core/port_links.h"
#include "core/pwmessages.h"
#include "core/window_records.h"
#include "draw/page_coords.h"
#include "model/canvas.h"
#include "model/chart_request_services.h"
#include "core/window_record.h"
#include "objects/canvas_window.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/selection.h"
#include "platform/bytes.h"
#include "platform/input/input.h"
#include "platform/messages/dispatch.h"
#include "platform/messages/queue.h"
#include "platform/messages/widget_window.h"
#include "platform/messages/window.h"
#include "platform/resources/cursor_resource.h"
#include "platform/resources/resources.h"
#include "platform/win32/keys.h"
#include "tests/fakes/core/fake_ports.h"
#include "tests/support/object_dump.h"
#include "toolbox/pwml.h"
#include "ui/format/palette_bar.h"
#include "views/drawing_wnd.h"
#include "views/drawing_wnd_input.h"
#include "views/canvas_hover.h"
#include "views/show_values_window.h"
#include "views/pw_view.h"
#include "tests/support/mouse_drag.h"
#include "tests/support/wait_until.h"

namespace {

// Tool numbers start at 1, so codes[tool - 1] is the code of a tool. Code 0 is a real code, that
// of tool 1, while a result of 0 from ToolFromCode means no tool. The value 255 is both the zoom
// tool's code and the answer for a tool out of range, which is why it cannot be turned back into a
// tool.
TEST(DrawingWndTools, ToolCodesAndBack) {
  const int16_t codes[] = {0, 255, 77, 29, 3, 2, 6, 39, 5, 7, 9, 4, 44, 45, 46, 47};
  for (int tool = 1; tool <= 16; ++tool) {
    EXPECT_EQ(ToolCode(tool), codes[tool - 1]) << tool;
    // Every tool the canvas takes comes back from its code; the zoom tool has none.
    EXPECT_EQ(ToolFromCode(codes[tool - 1]), tool == 2 ? 0 : tool) << tool;
  }
  for (int tool : {0, -1, 17, 255}) EXPECT_EQ(ToolCode(tool), 255) << tool;
  for (int code : {1, 8, 10, 30, 48, 76, 255, -1}) EXPECT_EQ(ToolFromCode(code), 0) << code;
}

// The zoom goes in as a factor and the step comes out in percent, with 0 when there is no further
// step in that direction. A zoom between steps moves to the next one on the asked side: 1.2 gives
// 150 inwards and 100 outwards. A zoom that is on a step must leave it, so 0.33 inwards gives 50
// and not 33.
TEST(DrawingWndTools, ZoomSteps) {
  struct Case {
    double zoom;
    bool in;
    int next;
  } cases[] = {
      {1.0, true, 150}, {1.0, false, 75},  {1.2, true, 150}, {1.2, false, 100},
      {4.0, true, 0},   {0.25, false, 0},  {0.25, true, 33}, {0.33, true, 50},
      {2.0, true, 400}, {0.5, false, 33},  {3.99, true, 400}, {0.26, false, 25},
  };
  for (const Case& c : cases) EXPECT_EQ(NextZoomStep(c.zoom, c.in), c.next) << c.zoom << (c.in ? " in" : " out");
}

TEST(DrawingWndTools, CursorsOfTheToolsAndTheZoom) {
  const int cursors[] = {0, 0, 122, 126, 123, 247, 125, 127, 124, 128, 130, 129, 117, 120, 119, 131};
  for (int tool = 1; tool <= 16; ++tool) EXPECT_EQ(GetToolCursorId(tool), cursors[tool - 1]) << tool;
  EXPECT_EQ(GetToolCursorId(17), 0);
  // The zoom mode is shared state outside any window, so it is reset before the first check, which
  // expects no zoom cursor, and again at the end for the tests that follow.
  ResetDrawingWndInputState();
  EXPECT_EQ(GetZoomCursorId(false), 0);
  SetZoomToolMode(kZoomToolIn);
  // The argument swaps the two cursors: reversed zooming in shows the same image as plain zooming
  // out, and the other way round.
  EXPECT_EQ(GetZoomCursorId(false), 136);
  EXPECT_EQ(GetZoomCursorId(true), 135);
  SetZoomToolMode(kZoomToolOut);
  EXPECT_EQ(GetZoomCursorId(false), 135);
  EXPECT_EQ(GetZoomCursorId(true), 136);
  ResetDrawingWndInputState();
  // Every cursor of the window is one of our images, its hot spot inside it.
  for (int id : {117, 119, 120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132, 135, 136, 247}) {
    const std::optional<pwresources::CursorImage> c = pwresources::LoadCursorImage(id);
    ASSERT_TRUE(c) << id;
    EXPECT_EQ(c->image.size(), QSize(32, 32)) << id;
    EXPECT_TRUE(c->image.rect().contains(c->hotSpot)) << id;
  }
  EXPECT_FALSE(pwresources::LoadCursorImage(1));
}

TEST(DrawingWndTools, ACursorsHotSpotComesFromItsTextAndStaysInside) {
  // Builds a 16 by 16 PNG in memory with the hot spot in its "HotSpot" text entry. A null string
  // writes no entry at all, which is the last case below.
  auto png = [](const QString& hotSpot) {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    if (!hotSpot.isNull()) image.setText(QStringLiteral("HotSpot"), hotSpot);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
  };
  // Blanks around the numbers are ignored. Each coordinate is held inside the image, so "40,-3"
  // becomes (15, 0) in an image 16 pixels wide. One unreadable number drops the whole spot to (0,
  // 0), even though the 1 in "x,1" could be read.
  struct Case {
    QString text;
    QPoint spot;
  } cases[] = {{"3,4", {3, 4}}, {" 7 , 2 ", {7, 2}}, {"40,-3", {15, 0}}, {"x,1", {0, 0}}, {QString(), {0, 0}}};
  for (const Case& c : cases) {
    const QByteArray bytes = png(c.text);
    // The hook answers for cursor 9000 and nothing else. It captures the bytes by reference, so it
    // may be used only within this pass of the loop; the next SetResourceHook call replaces it.
    pwresources::SetResourceHook([&](const QString& type, int32_t id) -> std::optional<QByteArray> {
      if (type == QLatin1String("CURSOR") && id == 9000) return bytes;
      return std::nullopt;
    });
    const std::optional<pwresources::CursorImage> image = pwresources::LoadCursorImage(9000);
    ASSERT_TRUE(image) << c.text.toStdString();
    EXPECT_EQ(image->hotSpot, c.spot) << c.text.toStdString();
  }
  // Data that does not decode as an image must give an empty result, not a blank cursor. The hook
  // is taken out afterwards, as it would otherwise stay for later tests.
  pwresources::SetResourceHook([](const QString&, int32_t) -> std::optional<QByteArray> { return QByteArray("no png"); });
  EXPECT_FALSE(pwresources::LoadCursorImage(9000));
  pwresources::SetResourceHook(nullptr);
}

// The chart engine's pending chart, as the gallery prepares it: the frame the click places.
struct PlacedChart {
  // Counted, not just flagged, so that a test can show that a second click does not place the
  // chart again.
  int calls = 0;
  LRect frame{};
};
// Global because the service callbacks that fill it are lambdas without captures; SetUp clears it
// for each test.
PlacedChart gPlaced;

// One window message as it was received, kept so that a test can compare codes, parameters and
// order after the event.
struct Message {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Builds a whole working window for each test: application, main frame with its palette, a
// document record, a host window, and a view whose drawing window has a canvas. The canvas gets an
// object list and a selection record that the fixture owns. Mouse buttons and positions that the
// canvas polls come from a scripted source, while the messages are sent by the tests themselves.
class DrawingWndInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCanvasState();
    ResetDrawingWndInputState();
    // The window procedures are process-wide; the previous set is kept here and put back as the
    // last step of TearDown.
    savedProcs_ = GetStandardWindowProcs();
    InstallCanvasWindowProcs();
    pwinput::InstallSource(&input_);
    app_ = std::make_unique<CPWApp>();
    main_ = std::make_unique<CMainFrame>();
    ASSERT_TRUE(main_->LoadFrame());
    app_->m_pMainWnd = main_.get();
    ASSERT_TRUE(Palette() && Palette()->IsWindow());
    doc_ = pwfake::NewFakeDocRecord(nullptr);
    SetCurrentDocRecord(doc_);
    pwmessages::WindowSpec spec;
    spec.width = 700;
    spec.height = 900;
    // Stands in for the frame that would carry out a zoom request. It records the request and
    // changes no zoom itself, so a test sets the zoom it wants before each click.
    spec.proc = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
      if (message == PWM_ZOOMCHANGE) zooms_.push_back({message, wParam, lParam});
      return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
    };
    frame_ = std::make_unique<pwmessages::NativeWindowWidget>(spec);
    frame_->show();
    view_ = std::make_unique<CPWView>();
    ASSERT_TRUE(view_->Create(frame_->Hwnd(), RECT{0, 0, 700, 900}, 59648));
    view_->OnInitialUpdate();
    ASSERT_NE(Wnd(), nullptr);
    ASSERT_NE(Wnd()->GetCanvas(), nullptr);
    // The page's procedure, object list and selection, as attaching a document's page gives them.
    ASSERT_EQ(NewObjectList(&list_), 1);
    selection_ = pwml_NewHandleClear(kSelectionRecordSize);
    WindowRecord* w = WindowRecordOf(GetPortWindowRecord(Port()));
    ASSERT_NE(w, nullptr);
    // The window record refers to the list and the selection without taking them over: TearDown
    // clears both fields and then disposes of the handles itself.
    w->objectList = pwbytes::ToSlot(list_);
    w->selectionRecord = pwbytes::ToSlot(selection_);
    w->windowProc = WindowProcId(CanvasWindowProc);
    w->contentRect = Rect{0, 0, 792, 612};
    w->subViewRect = Rect{0, 0, 792, 612};
    // With snapping on, drawn corners could move to the grid and the exact bounds compared in the
    // tests would no longer match.
    Wnd()->SetSnapToGrid(FALSE, FALSE);
    savedServices_ = &GetChartRequestServices();
    gPlaced = PlacedChart{};
  }
  void TearDown() override {
    // Comes first because a test may have installed the fixture's own services_ member, which is
    // about to go away.
    SetChartRequestServices(savedServices_);
    // The fields are cleared before the handles are disposed of, so that the canvas, which lives
    // until view_ is reset, is not left pointing at freed memory. The canvas is checked first
    // because a test may have destroyed it, and Port() needs one.
    if (WindowRecord* w = Wnd() && Wnd()->GetCanvas() ? WindowRecordOf(GetPortWindowRecord(Port())) : nullptr) {
      w->objectList = 0;
      w->selectionRecord = 0;
    }
    DisposeObjectList(list_, nullptr);
    pwml_DisposeHandle(selection_);
    // The view goes before the window that hosts it, and the application lets go of the main frame
    // before the frame is destroyed.
    view_.reset();
    frame_.reset();
    app_->m_pMainWnd = nullptr;
    main_.reset();
    app_.reset();
    // Drops messages still waiting, so that none from this test is handled during the next one.
    pwmessages::ResetThreadQueue();
    // The record must stop being the current document before its handle is freed.
    SetCurrentDocRecord(nullptr);
    pwml_DisposeHandle(doc_);
    ResetCanvasState();
    ResetDrawingWndInputState();
    // The source is installed by address, so it is taken out before the input_ member is
    // destroyed.
    pwinput::InstallSource(nullptr);
    SetStandardWindowProcs(savedProcs_);
  }

  CPaletteBar* Palette() { return main_->GetPaletteBar(); }
  CDrawingWnd* Wnd() { return view_->GetCurrentCanvasWnd(); }
  // Needs a live canvas: after DestroyCanvas this must not be called.
  GrafPtr Port() { return Wnd()->GetCanvas()->GetPort(); }
  Handle List() { return list_; }
  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) {
    return pwmessages::SendMessage(Wnd()->m_hWnd, message, wParam, lParam);
  }
  // Sends the button press alone. If the press starts a drag, the canvas follows it by reading the
  // input source, so the moves and the release have to be scripted beforehand.
  void Click(int x, int y, WPARAM flags = MK_LBUTTON) { Send(WM_LBUTTONDOWN, flags, MAKELPARAM(x, y)); }
  // A click that counts as the window's previous one, so the next click is not the first.
  void Prime() {
    // The click is made with the selection tool at a point where the tests draw nothing, and the
    // caller's tool is put back afterwards. Without it, a point tool's first click would be used
    // up by switching to the selection tool.
    const int tool = Palette()->GetCurrentTool();
    Palette()->SetCurrentTool(kToolSelection);
    Click(600, 700);
    Palette()->SetCurrentTool(tool);
  }
  // A drag from a to b played on the scripted input (screen points of the window's client).
  void ScriptDrag(POINT a, POINT b) {
    // Messages carry client coordinates but the input source reports screen points, so both
    // corners are converted before they are scripted.
    pwmessages::ClientToScreen(Wnd()->m_hWnd, &a);
    pwmessages::ClientToScreen(Wnd()->m_hWnd, &b);
    // The last number of a step is how many reads it lasts. The button is down for 12 reads each
    // at the start, the middle and the end, and the final step releases it at the end point, which
    // finishes the drag.
    input_.Play({{a, {VK_LBUTTON}, 12},
                 {POINT{(a.x + b.x) / 2, (a.y + b.y) / 2}, {VK_LBUTTON}, 12},
                 {b, {VK_LBUTTON}, 12},
                 {b, {}, 1}});
  }
  // Returns the lines of the list's dump that start with '#', one for each object, so the size of
  // the result is the number of objects.
  std::vector<std::string> Objects() {
    std::vector<std::string> lines;
    std::istringstream in(pwtest::DumpObjectList(List()));
    for (std::string line; std::getline(in, line);)
      if (!line.empty() && line[0] == '#') lines.push_back(line);
    return lines;
  }
  // Gives the bounds text in the form the dump uses, with the vertical value before the horizontal
  // one. The points are converted from window to page coordinates first. The first corner must be
  // the top left one, because nothing is sorted here.
  static std::string Bounds(GrafPtr port, Point a, Point b) {
    LPoint p{}, q{};
    PtToLPt(port, a, &p);
    PtToLPt(port, b, &q);
    return "bounds=(" + std::to_string(p.v) + "," + std::to_string(p.h) + "," + std::to_string(q.v) + "," +
           std::to_string(q.h) + ")";
  }
  // The drag is scripted before the click because the canvas tracks it to its end inside the
  // click's message. The result is the dump line of the last object, or an empty string when the
  // list is empty; if other objects were there already, a non-empty result does not prove that a
  // new one was drawn.
  std::string DrawRectangle(POINT a, POINT b) {
    Palette()->SetCurrentTool(kToolRectangle);
    ScriptDrag(a, b);
    Click(a.x, a.y);
    const std::vector<std::string> objects = Objects();
    return objects.empty() ? std::string() : objects.back();
  }
  // Both this and ImageOf convert to the same pixel format, so that comparing two images compares
  // their pixels and not how they are stored.
  QImage CursorImage() {
    return Wnd()->GetWidget()->cursor().pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
  }
  static QImage ImageOf(int id) { return CursorOfResource(id).pixmap().toImage().convertToFormat(QImage::Format_ARGB32); }
  // Sends the message Windows sends on a mouse move over the client area: the low word 1 is
  // HTCLIENT and the high word is the mouse message.
  void SetCursorNow() { Send(WM_SETCURSOR, WPARAM(Wnd()->m_hWnd), MAKELPARAM(1, WM_MOUSEMOVE)); }

  // Records the view's messages of the given codes while the watch lives.
  struct ViewWatch {
    // Puts itself in front of the view's procedure. A watched message is recorded and answered
    // here and does not reach the view; others go on to the old procedure. The new procedure holds
    // this object's address, so a watch must stay where it was created.
    ViewWatch(HWND view, std::vector<UINT> codes) : hwnd(view) {
      old = pwmessages::SetWindowProc(hwnd, [this, codes](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        for (UINT c : codes)
          if (c == m) {
            seen.push_back({m, w, l});
            return answer;
          }
        return old(h, m, w, l);
      });
    }
    ~ViewWatch() { pwmessages::SetWindowProc(hwnd, old); }
    HWND hwnd;
    pwmessages::WindowProc old;
    std::vector<Message> seen;
    // Returned for each watched message. Getting 7 back from a message sent to the drawing window
    // shows that the view's answer was passed through.
    LRESULT answer = 7;
  };
  // An index without a record counts as not selected.
  bool Selected(int16_t index) {
    const ObjectRecord* r = ObjectRecordAt(List(), index);
    return r && (r->flags & kObjSelected);
  }

  pwinput::ScriptedInputSource input_;
  Handle list_ = nullptr;
  Handle selection_ = nullptr;
  std::unique_ptr<CPWApp> app_;
  std::unique_ptr<CMainFrame> main_;
  Handle doc_ = nullptr;
  std::unique_ptr<pwmessages::NativeWindowWidget> frame_;
  std::unique_ptr<CPWView> view_;
  std::vector<Message> zooms_;
  const ChartRequestServices* savedServices_ = nullptr;  // kept by pointer
  // A member and not a local of the test, since the installed table has to outlive the test body
  // until TearDown puts the saved one back.
  ChartRequestServices services_;
  StandardWindowProcs savedProcs_;
};

TEST_F(DrawingWndInputTest, TheZoomToolStepsThroughTheFrameAndCtrlReverses) {
  Palette()->SetCurrentTool(kToolZoom);
  struct Case {
    int32_t mode;
    WPARAM flags;
    double zoom;
    WPARAM next;  // 0: no step
  } cases[] = {
      {kZoomToolIn, MK_LBUTTON, 1.0, 150},
      {kZoomToolIn, MK_LBUTTON | MK_CONTROL, 1.0, 75},
      {kZoomToolOut, MK_LBUTTON, 1.0, 75},
      {kZoomToolOut, MK_LBUTTON | MK_CONTROL, 1.0, 150},
      {kZoomToolIn, MK_LBUTTON, 1.2, 150},
      {kZoomToolOut, MK_LBUTTON, 1.2, 100},
      {kZoomToolIn, MK_LBUTTON, 4.0, 0},
      {kZoomToolOut, MK_LBUTTON, 0.25, 0},
      {kZoomToolOut, MK_LBUTTON | MK_CONTROL, 4.0, 0},
  };
  // Each case sets mode and zoom afresh, as no request is carried out here. The request holds the
  // new percent in wParam and the present one in lParam: at 1.2 with the tool zooming in they are
  // 150 and 120. At the ends of the range no request may be sent at all, and that also holds when
  // Ctrl turned the direction round.
  for (const Case& c : cases) {
    SetZoomToolMode(c.mode);
    Wnd()->SetZoom(c.zoom);
    zooms_.clear();
    Click(40, 30, c.flags);
    if (c.next == 0) {
      EXPECT_TRUE(zooms_.empty()) << c.zoom;
    } else {
      ASSERT_EQ(zooms_.size(), 1u) << c.zoom;
      EXPECT_EQ(zooms_[0].wParam, c.next) << c.zoom;
      EXPECT_EQ(zooms_[0].lParam, LPARAM(c.zoom * 100)) << c.zoom;
    }
    // The zoom tool stays, and nothing was drawn.
    EXPECT_EQ(Palette()->GetCurrentTool(), kToolZoom);
    EXPECT_EQ(GetZoomToolMode(), c.mode);
  }
  EXPECT_TRUE(Objects().empty());
}

TEST_F(DrawingWndInputTest, TheFirstClickOnAnotherPageWithAPointToolOnlySelectsTheSelectionTool) {
  for (int tool : {kToolBezier, kToolFreehand, kToolPolygon}) {
    // Makes the next click the window's first again; without the reset only the first tool of the
    // loop would meet the rule.
    ResetDrawingWndInputState();
    Palette()->SetCurrentTool(tool);
    // A full drag is scripted although nothing should be drawn: if the click did reach the canvas,
    // it would have input to work with and the object count would show it.
    ScriptDrag(POINT{20, 20}, POINT{90, 80});
    Click(20, 20);
    EXPECT_EQ(Palette()->GetCurrentTool(), kToolSelection) << tool;
    EXPECT_TRUE(Objects().empty()) << tool;
  }
  // Another tool's first click goes on to the canvas.
  ResetDrawingWndInputState();
  EXPECT_NE(DrawRectangle(POINT{20, 20}, POINT{90, 80}), "");
}

TEST_F(DrawingWndInputTest, ARectangleGivesBackTheSelectionToolAndThePolygonToolStays) {
  Prime();
  // Prime has used up the first click. Mouse points are x before y and Point is the reverse, so
  // the corner (20, 30) is Point{30, 20} below. The blank after "kind=5" keeps a kind such as 50
  // from matching.
  const std::string rect = DrawRectangle(POINT{20, 30}, POINT{120, 90});
  EXPECT_NE(rect.find("kind=5 "), std::string::npos) << rect;
  EXPECT_NE(rect.find(Bounds(Port(), Point{30, 20}, Point{90, 120})), std::string::npos) << rect;
  EXPECT_EQ(Palette()->GetCurrentTool(), kToolSelection);
  Palette()->SetCurrentTool(kToolPolygon);
  // Empties the script and lets go of the button, so the canvas finds nothing held when it reads
  // the input during the next click.
  input_.Play({});
  input_.ReleaseAll();
  Click(200, 200);
  EXPECT_EQ(Palette()->GetCurrentTool(), kToolPolygon);
  // The lock keeps any tool.
  Palette()->SetToolLock(TRUE);
  DrawRectangle(POINT{200, 300}, POINT{260, 360});
  EXPECT_EQ(Palette()->GetCurrentTool(), kToolRectangle);
  Palette()->SetToolLock(FALSE);
}

TEST_F(DrawingWndInputTest, ArrowsNudgeTheSelectionAndDeleteRemovesIt) {
  Prime();
  ASSERT_NE(DrawRectangle(POINT{50, 50}, POINT{150, 120}), "");
  // Reads the object's top left corner afresh on each call, in page units, and relies on the
  // rectangle being the list's first object.
  const auto origin = [&] {
    const ObjectRecord* r = ObjectRecordAt(List(), 0);
    return std::pair<int32_t, int32_t>{r->bounds.top, r->bounds.left};
  };
  const int32_t step = 256;  // one point a press
  struct Case {
    WPARAM key;
    int dv, dh;
  } cases[] = {{VK_LEFT, 0, -1}, {VK_UP, -1, 0}, {VK_RIGHT, 0, 1}, {VK_DOWN, 1, 0}};
  for (const Case& c : cases) {
    const auto before = origin();
    Send(WM_KEYDOWN, c.key, 1);
    const auto after = origin();
    EXPECT_EQ(after.first - before.first, c.dv * step) << c.key;
    EXPECT_EQ(after.second - before.second, c.dh * step) << c.key;
  }
  // Delete and Backspace remove the selection and give back the selection tool, unless zooming.
  Palette()->SetCurrentTool(kToolOval);
  // The oval tool was chosen just before so that the return to the selection tool can be seen; the
  // rectangle itself had already given that tool back.
  Send(WM_KEYDOWN, VK_DELETE, 1);
  EXPECT_TRUE(Objects().empty());
  EXPECT_EQ(Palette()->GetCurrentTool(), kToolSelection);
  Prime();
  ASSERT_NE(DrawRectangle(POINT{50, 50}, POINT{150, 120}), "");
  Palette()->SetCurrentTool(kToolZoom);
  Send(WM_KEYDOWN, VK_BACK, 1);
  EXPECT_TRUE(Objects().empty());
  EXPECT_EQ(Palette()->GetCurrentTool(), kToolZoom);
}

TEST_F(DrawingWndInputTest, OtherKeysGoToTheViewWithTheirFlagsAndCount) {
  std::vector<Message> seen;
  const HWND viewHwnd = view_->m_hWnd;
  pwmessages::WindowProc old;
  // The procedure records key presses and still passes them on. It uses old and seen by reference,
  // so the former procedure is put back before the checks, while both are still alive.
  old = pwmessages::SetWindowProc(viewHwnd, [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_KEYDOWN) seen.push_back({m, w, l});
    return old(h, m, w, l);
  });
  // The value packs a repeat count of 3 in the low word, the scan code 0x1E above it and the
  // previous-state bit 30. All of it has to arrive unchanged.
  Send(WM_KEYDOWN, 'A', LPARAM(0x401E0003));
  Send(WM_KEYDOWN, VK_CONTROL, 1);  // no zoom mode: passed on
  SetZoomToolMode(kZoomToolIn);
  Send(WM_KEYDOWN, VK_CONTROL, 1);  // shows the zoom cursor instead
  pwmessages::SetWindowProc(viewHwnd, old);
  // Two and not three: the second Ctrl press was handled by the drawing window because a zoom mode
  // was on.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].wParam, WPARAM('A'));
  EXPECT_EQ(seen[0].lParam, LPARAM(0x401E0003));
  EXPECT_EQ(seen[1].wParam, WPARAM(VK_CONTROL));
  EXPECT_EQ(CursorImage(), ImageOf(GetZoomCursorId(false)));
}

TEST_F(DrawingWndInputTest, APendingChartIsPlacedByTheNextClickWithItsCursorBefore) {
  ChartRequestServices& services = services_;
  // Starts from the installed table and replaces two entries, so that the other services keep
  // working.
  services = *savedServices_;
  services.getPendingChart = [](LRect* frame, uint8_t* kind) {
    *frame = LRect{0, 0, 100, 200};
    *kind = 1;
    return true;
  };
  services.placePendingChart = [](const LRect* frame) {
    ++gPlaced.calls;
    gPlaced.frame = *frame;
  };
  SetChartRequestServices(&services);
  Palette()->SetCurrentTool(kToolRectangle);
  // A type in range starts a placement and at once gives up the rectangle tool, so that the next
  // click cannot draw instead.
  SetPaletteChartContext(3, 1, 0);
  EXPECT_TRUE(GetPendingChartPlacement().pending);
  EXPECT_EQ(Palette()->GetCurrentTool(), kToolSelection);
  SetCursorNow();
  EXPECT_EQ(CursorImage(), ImageOf(kCursorPlaceChart));
  input_.ReleaseAll();
  Click(60, 40);
  EXPECT_EQ(gPlaced.calls, 1);
  LPoint at{};
  // The click at x 40 and 60 down would be wrong here: Click takes x first, so the point is 40
  // down and 60 across. The placed frame must have its top left corner there, in page coordinates.
  PtToLPt(Port(), Point{40, 60}, &at);
  EXPECT_EQ(gPlaced.frame.top, at.v);
  EXPECT_EQ(gPlaced.frame.left, at.h);
  EXPECT_FALSE(GetPendingChartPlacement().pending);
  EXPECT_EQ(GetPendingChartPlacement().type, 0);
  // The next click is an ordinary one again.
  Click(60, 40);
  EXPECT_EQ(gPlaced.calls, 1);
  // Out of range types end a placement.
  for (int16_t type : {int16_t(0), int16_t(77), int16_t(-1)}) {
    // A valid type first makes a placement pending, so the second call has something to end. The
    // stored values go too: value1 is 0 afterwards although 2 was passed.
    SetPaletteChartContext(5, 2, 3);
    SetPaletteChartContext(type, 2, 3);
    EXPECT_FALSE(GetPendingChartPlacement().pending) << type;
    EXPECT_EQ(GetPendingChartPlacement().value1, 0) << type;
  }
}

TEST_F(DrawingWndInputTest, CursorRulesInTheirOrder) {
  Palette()->SetCurrentTool(kToolOval);
  SetCursorNow();
  EXPECT_EQ(CursorImage(), ImageOf(129));
  // The palette still has the oval tool, so this shows that the zoom mode takes precedence over
  // the tool's cursor.
  SetZoomToolMode(kZoomToolOut);
  SetCursorNow();
  EXPECT_EQ(CursorImage(), ImageOf(kCursorZoomOut));
  SetZoomToolMode(kZoomToolOff);
  Palette()->SetCurrentTool(kToolSelection);
  SetCursorNow();
  EXPECT_EQ(Wnd()->GetWidget()->cursor().shape(), Qt::ArrowCursor);
  // The canvas's own requests set a standard cursor at once.
  struct Case {
    LPARAM kind;
    Qt::CursorShape shape;
  } kinds[] = {{1, Qt::SizeAllCursor}, {2, Qt::UpArrowCursor}, {3, Qt::WaitCursor},
               {4, Qt::IBeamCursor}, {0, Qt::ArrowCursor},     {9, Qt::ArrowCursor}};
  // Kind 0 and the unknown kind 9 both give the arrow, and the message is answered with 1 in each
  // case.
  for (const Case& c : kinds) {
    EXPECT_EQ(Send(PWM_SETWINDOWKIND, 0, c.kind), 1);
    EXPECT_EQ(Wnd()->GetWidget()->cursor().shape(), c.shape) << c.kind;
  }
}

// Scripted input that takes a picture of the window at one read, in the middle of a drag.
class SnappingInput : public pwinput::ScriptedInputSource {
 public:
  // The picture has to be taken from inside a read because the whole drag runs within one message,
  // and the test gets control back only when it is over. The scripted state is returned unchanged,
  // so taking the picture does not alter the drag.
  pwinput::InputState Read() override {
    const pwinput::InputState state = ScriptedInputSource::Read();
    if (Reads() == snapAt && widget) snap = widget->grab().toImage();
    return state;
  }
  uint32_t snapAt = 0;
  QWidget* widget = nullptr;
  QImage snap;
};

TEST_F(DrawingWndInputTest, TheOutlineOfARectangleShowsWhileItIsDragged) {
  Prime();
  // A paint first: it must not leave its released context behind for the drag.
  pwmessages::InvalidateRect(Wnd()->m_hWnd, nullptr, false);
  pwmessages::UpdateWindow(Wnd()->m_hWnd);
  SnappingInput input;
  input.widget = Wnd()->GetWidget();
  // The steps below last 12 reads each: reads 1 to 12 are at the start, 13 to 24 in the middle and
  // 25 to 36 at the far corner, so read 30 falls in the third step.
  input.snapAt = 30;  // the pointer rests at the far corner with the button held
  pwinput::InstallSource(&input);
  POINT a{40, 50}, b{160, 130};
  pwmessages::ClientToScreen(Wnd()->m_hWnd, &a);
  pwmessages::ClientToScreen(Wnd()->m_hWnd, &b);
  input.Play({{a, {VK_LBUTTON}, 12}, {POINT{(a.x + b.x) / 2, (a.y + b.y) / 2}, {VK_LBUTTON}, 12},
              {b, {VK_LBUTTON}, 12}, {b, {}, 1}});
  Palette()->SetCurrentTool(kToolRectangle);
  Click(40, 50);
  // Put back before the first ASSERT, which leaves the test at once when it fails and would
  // otherwise leave the address of a destroyed local installed.
  pwinput::InstallSource(&input_);
  ASSERT_FALSE(input.snap.isNull());
  const QImage image = input.snap.convertToFormat(QImage::Format_RGB32);
  // Some dark pixels along the outline's top edge, none inside it.
  int dark = 0;
  // The top edge lies at y 50 and runs from x 40 to 160. The scan stays clear of the corners and
  // takes two rows on either side.
  for (int x = 60; x < 140; ++x)
    for (int y = 48; y <= 52; ++y)
      if (qGray(image.pixel(x, y)) < 128) ++dark;
  // 80 columns are scanned, so more than 40 dark pixels leaves room for a broken line. The point
  // (100, 90) is the middle of the rectangle.
  EXPECT_GT(dark, 40);
  EXPECT_GT(qGray(image.pixel(100, 90)), 200);
  EXPECT_EQ(Objects().size(), 1u);
}

TEST_F(DrawingWndInputTest, QtInputOnTheWindowDrawsOneRectangle) {
  // Without the scripted source the drag must be driven by the Qt events themselves.
  pwinput::InstallSource(nullptr);
  Palette()->SetCurrentTool(kToolSelection);
  Prime();
  Palette()->SetCurrentTool(kToolRectangle);
  QWidget* widget = Wnd()->GetWidget();
  const QPoint from(30, 40), to(130, 110);
  // The move and the release arrive while the canvas tracks the drag.
  pwtest::DragWhileTracked(widget, from, {QPoint(80, 70), to});
  // Handles events until the object appears, since the drag is not a single sent message as in the
  // other tests.
  pwtest::PumpUntil([&] { return !Objects().empty(); });
  const std::vector<std::string> objects = Objects();
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_NE(objects[0].find("kind=5 "), std::string::npos) << objects[0];
  EXPECT_NE(objects[0].find(Bounds(Port(), Point{40, 30}, Point{110, 130})), std::string::npos) << objects[0];
  EXPECT_EQ(Palette()->GetCurrentTool(), kToolSelection);
}

}  // namespace

namespace {

TEST_F(DrawingWndInputTest, MovesShowThePositionAndTheCanvasRequestsReachTheView) {
  // Three codes are caught, so the order of the five messages below can be compared exactly. Moves
  // arrive at the view unpacked, x in wParam and y in lParam, while the button release keeps its
  // packed point and its flags.
  ViewWatch watch(view_->m_hWnd, {40255, 40256, WM_LBUTTONUP});
  Send(WM_MOUSEMOVE, 0, MAKELPARAM(33, 44));
  Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(35, 46));
  Send(WM_LBUTTONUP, MK_SHIFT, MAKELPARAM(35, 46));
  int32_t pair[2] = {1, 2};
  EXPECT_EQ(Send(PWM_CENTERPOINT, 5, 6), 7);
  // The addresses themselves are compared later, so the two pointers must be passed on as they
  // are.
  EXPECT_EQ(Send(PWM_CENTERPAIR, WPARAM(&pair[0]), LPARAM(&pair[1])), 7);
  ASSERT_EQ(watch.seen.size(), 5u);
  const Message expected[] = {{40255, 33, 44},
                              {40255, 35, 46},
                              {WM_LBUTTONUP, MK_SHIFT, MAKELPARAM(35, 46)},
                              {40255, 5, 6},
                              {40256, WPARAM(&pair[0]), LPARAM(&pair[1])}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(watch.seen[i].message, expected[i].message) << i;
    EXPECT_EQ(watch.seen[i].wParam, expected[i].wParam) << i;
    EXPECT_EQ(watch.seen[i].lParam, expected[i].lParam) << i;
  }
  // Resting without buttons clears the handle state; a move also asks for the cursor.
  Wnd()->overHandle_ = TRUE;
  Palette()->SetCurrentTool(kToolRectangle);
  Send(WM_MOUSEMOVE, 0, MAKELPARAM(33, 44));
  EXPECT_FALSE(Wnd()->overHandle_);
  EXPECT_EQ(CursorImage(), ImageOf(124));
  EXPECT_EQ(Send(PWM_APPLYTEXTSTYLE, 0, 0x10000), 1);
}

TEST_F(DrawingWndInputTest, ARightClickSelectsWhatItHitsAndGivesBackTheSelectionTool) {
  Prime();
  ASSERT_NE(DrawRectangle(POINT{50, 50}, POINT{150, 120}), "");
  input_.Play({});
  input_.ReleaseAll();
  // Clears the selection first; otherwise the check after the right click could pass without the
  // click having selected anything.
  DeselectAllObjects(Port(), List());
  ASSERT_FALSE(Selected(0));
  Palette()->SetCurrentTool(kToolOval);
  Send(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(100, 80));
  EXPECT_TRUE(Selected(0));
  EXPECT_EQ(Palette()->GetCurrentTool(), kToolSelection);
  // With the zoom tool on, the tool stays; a right click on nothing clears the selection.
  SetZoomToolMode(kZoomToolIn);
  Palette()->SetCurrentTool(kToolZoom);
  Send(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(400, 500));
  EXPECT_EQ(Palette()->GetCurrentTool(), kToolZoom);
  EXPECT_FALSE(Selected(0));
}

TEST_F(DrawingWndInputTest, ADoubleClickKeepsItsToolRules) {
  struct Case {
    int tool;
    BOOL lock;
    int after;
  } cases[] = {{13, FALSE, 14}, {14, FALSE, 14}, {kToolSelection, FALSE, kToolSelection},
               {kToolRectangle, FALSE, kToolRectangle}, {13, TRUE, 14}};
  // Tool 13 turns into 14 on a double click whether or not the tool is locked; the other tools in
  // the table stay as they were.
  for (const Case& c : cases) {
    Palette()->SetToolLock(c.lock);
    Palette()->SetCurrentTool(c.tool);
    Send(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(300, 300));
    EXPECT_EQ(Palette()->GetCurrentTool(), c.after) << c.tool;
  }
  Palette()->SetToolLock(FALSE);
}

TEST_F(DrawingWndInputTest, AWindowWithoutACanvasIgnoresClicksAndKeys) {
  Palette()->SetCurrentTool(kToolRectangle);
  // From here on Port() and the helpers built on it must not be used.
  Wnd()->DestroyCanvas();
  SetPaletteChartContext(3, 1, 0);
  // Chosen again because starting the placement went back to the selection tool. Without this the
  // last check would pass even if the right click did nothing.
  Palette()->SetCurrentTool(kToolRectangle);
  Click(20, 20);
  Send(WM_KEYDOWN, VK_DELETE, 1);
  Send(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 20));
  // The placement waits for a window that has a canvas.
  EXPECT_TRUE(GetPendingChartPlacement().pending);
  EXPECT_EQ(Palette()->GetCurrentTool(), kToolSelection);  // the right click's reset
}

}  // namespace

namespace {

// The hover answers the canvas's own test will give: the handle spot, two chart elements, an object.
int gElementA = 1, gElementB = 2;
// Answers by the horizontal position alone, which lets a test move vertically and stay on the same
// element. Code 4 is a handle and 5 a chart element, and the element is filled in only with 5. The
// two integers serve as distinct addresses and their values are not used.
int16_t ScriptedHover(CPWCanvas*, Point point, void** element) {
  switch (point.h) {
    case 10: return 4;
    case 20: *element = &gElementA; return 5;
    case 30: *element = &gElementB; return 5;
    default: return 1;
  }
}

TEST_F(DrawingWndInputTest, HoveringShowsTheHandleCursorAndTheValuesOfAChartPart) {
  // The override is global and stays until it is set back to null at the end of the test.
  SetCanvasHoverTestOverride(ScriptedHover);
  Palette()->SetCurrentTool(kToolSelection);
  Send(WM_MOUSEMOVE, 0, MAKELPARAM(10, 50));
  EXPECT_TRUE(Wnd()->overHandle_);
  EXPECT_EQ(CursorImage(), ImageOf(kCursorOverHandle));
  SetCursorNow();  // the rule keeps the handle cursor while over it
  EXPECT_EQ(CursorImage(), ImageOf(kCursorOverHandle));
  EXPECT_EQ(Wnd()->showValuesWnd_, nullptr);
  // The same element twice builds its outline once; the window follows the cursor.
  Send(WM_MOUSEMOVE, 0, MAKELPARAM(20, 50));
  ShowValuesWindow* values = Wnd()->showValuesWnd_;
  ASSERT_NE(values, nullptr);
  // The address of the outline is kept to compare after a second move over the same element: an
  // equal address shows that the content was not rebuilt.
  const pwgdiplus::GraphicsPath* first = values->GetContent().path;
  Send(WM_MOUSEMOVE, 0, MAKELPARAM(20, 60));
  EXPECT_FALSE(Wnd()->overHandle_);
  EXPECT_EQ(values->GetContent().path, first);
  EXPECT_EQ(values->GetContent().element, &gElementA);
  EXPECT_TRUE(values->isVisible());
  EXPECT_TRUE(values->isWindow());
  // The window must not become active, or hovering would take the keyboard away from the drawing
  // window.
  EXPECT_FALSE(values->isActiveWindow());
  POINT at{20, 60};
  pwmessages::ClientToScreen(Wnd()->m_hWnd, &at);
  EXPECT_EQ(values->pos(), QPoint(at.x, at.y) + values->CursorOffset());
  Send(WM_MOUSEMOVE, 0, MAKELPARAM(30, 60));
  EXPECT_EQ(values->GetContent().element, &gElementB);
  // Anything else hides it and forgets the element; a drag does not hover.
  Send(WM_MOUSEMOVE, 0, MAKELPARAM(40, 60));
  EXPECT_FALSE(values->isVisible());
  // Moves onto an element with the button down, and the window stays hidden. The same point
  // without the button then shows it, so the button alone made the difference.
  Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(30, 60));
  EXPECT_FALSE(values->isVisible());
  Send(WM_MOUSEMOVE, 0, MAKELPARAM(30, 60));
  EXPECT_TRUE(values->isVisible());
  EXPECT_EQ(values->GetContent().element, &gElementB);
  SetCanvasHoverTestOverride(nullptr);
}

}  // namespace
