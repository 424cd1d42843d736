#pragma once
// A chart document's record with three canvases as the program has them: the layout editing
// view's (its own record a layout template page), the background window's (a background page)
// and a slide window's; the chart document with its bridge and a first view that notes the
// drawing changes posted to it; and the layout document over them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/core_vars.h"
#include "core/port_links.h"
#include "core/utilities.h"
#include "core/pwmessages.h"
#include "core/window_records.h"
#include "document/doc_windows.h"
#include "document/pw_doc.h"
#include "model/canvas.h"
#include "objects/canvas_win.h"
#include "model/doc_record.h"
#include "objects/win_doc_bridge.h"
#include "core/window_record.h"
#include "objects/canvas_window.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/messages/queue.h"
#include "platform/messages/widget_window.h"
#include "platform/messages/window.h"
#include "ui/layout/lyt_doc.h"

namespace lyttest {

class NotedView : public PWDocViewWindow {
 public:
  NotedView() {
    pwmessages::WindowSpec shape;
    shape.width = 100;
    shape.height = 100;
    shape.style = 0;
    shape.proc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT { return pwmessages::DefWindowProc(w, m, wp, lp); };
    widget_ = std::make_unique<pwmessages::NativeWindowWidget>(shape);
    m_hWnd = widget_->Hwnd();
  }
  ~NotedView() override { m_hWnd = 0; }
  bool IsLiveWindow() override { return true; }
  int GetCanvasCount() override { return 1; }
  int GetCurrentCanvasIndex() override { return 0; }
  LRESULT SendViewMessage(UINT, WPARAM, LPARAM) override { return 0; }
  void Invalidate(bool) override {}
  PWDocFrameWindow* GetParentFrame() override { return nullptr; }

  // The drawing changes posted so far, (code, page id) in order; taken from the queue.
  std::vector<std::pair<int, int>> Changes() {
    MSG msg{};
    while (pwmessages::PeekMessage(&msg, m_hWnd, 0, 0, PM_REMOVE))
      if (msg.message == PWM_NAVIGATORNOTIFY) changes_.push_back({int(msg.wParam), int(msg.lParam)});
    return changes_;
  }

 private:
  std::unique_ptr<pwmessages::NativeWindowWidget> widget_;
  std::vector<std::pair<int, int>> changes_;
};

struct TestCanvas {
  explicit TestCanvas(int16_t kind) {
    pwmessages::WindowSpec shape;
    shape.width = 400;
    shape.height = 300;
    shape.style = 0;
    shape.proc = [this](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
      if (m == PWM_GETCANVAS && canvas) {
        *reinterpret_cast<CPWCanvas**>(wp) = canvas.get();
        return 1;
      }
      return pwmessages::DefWindowProc(w, m, wp, lp);
    };
    widget = std::make_unique<pwmessages::NativeWindowWidget>(shape);
    canvas = std::make_unique<CPWCanvasWin>(widget->Hwnd());
    // The window's page, registered as the canvas window's creation registers it.
    EXPECT_EQ(NewWindowObjectList(Port(), kind, -1), kStatusOK);
  }
  GrafPtr Port() const { return canvas->GetPort(); }
  Handle Record() const { return GetPortWindowRecord(Port()); }
  int16_t PageId() const { return WindowRecordOf(Record())->pageId; }

  std::unique_ptr<pwmessages::NativeWindowWidget> widget;
  std::unique_ptr<CPWCanvasWin> canvas;
};

class LytDocTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCanvasState();
    savedProcs_ = GetStandardWindowProcs();
    // As the core's start-up leaves them.
    InstallCanvasWindowProcs();
    doc_ = NewDocRecord();
    SetCurrentDocRecord(doc_);
    bridge_ = std::make_unique<PWWinDocBridge>(&chartDoc_);
    chartDoc_.AddView(&view_);
    edit_ = std::make_unique<TestCanvas>(2);
    background_ = std::make_unique<TestCanvas>(1);
    slide_ = std::make_unique<TestCanvas>(0);
    edit_->canvas->MakeCurrent(0);
    lyt_ = new CLytDoc(bridge_.get());
    lyt_->SetEditCanvas(edit_->canvas.get());
  }
  void TearDown() override {
    Close();
    // The common background stays the background canvas's own record: the canvas disposes it.
    for (Handle h : slideRecords_) DropSlide(h);
    slideRecords_.clear();
    slide_.reset();
    background_.reset();
    edit_.reset();
    chartDoc_.RemoveView(&view_);
    pwmessages::ResetThreadQueue();
    DisposeDocRecord(doc_, 1, 0);
    SetCurrentDocRecord(nullptr);
    bridge_.reset();
    SetStandardWindowProcs(savedProcs_);
    ResetCanvasState();
  }
  void Close() {
    if (!lyt_) return;
    lyt_->OnCloseDocument();
    lyt_ = nullptr;
  }
  bool AttachCommon() {
    commonAttached_ = lyt_->AttachCommonBackground(background_->canvas.get());
    return commonAttached_;
  }
  PageEntry* Page(int16_t id) {
    PageEntry* page = nullptr;
    return FindPage(doc_, id, &page) ? page : nullptr;
  }
  int16_t PageCount() const { return DocRecordOf(doc_)->pageCount; }
  // Pages whose drawing carries the flag.
  int PagesWithDrawingFlag(uint32_t flag) {
    int n = 0;
    const DocRecord* d = DocRecordOf(doc_);
    const auto* pages = reinterpret_cast<const PageEntry*>(*pwbytes::FromSlot<char*>(d->pageList));
    for (int16_t i = 0; i < d->pageCount; ++i) {
      const WindowRecord* w = WindowRecordOf(pwbytes::FromSlot<char*>(pages[i].windowRecord));
      n += w && (w->flags & flag);
    }
    return n;
  }
  // A further slide page with its own record, made on the slide canvas's port; the port carries
  // its own record again afterwards.
  int16_t AddSlide() {
    GrafPtr port = slide_->Port();
    Handle own = GetPortWindowRecord(port);
    Handle record = pwml_NewHandleClear(int32_t(sizeof(WindowRecord)));
    SetPortWindowRecord(port, record);
    InitWindowRecord(record);
    EXPECT_EQ(NewWindowObjectList(port, 0, -1), kStatusOK);
    const int16_t id = WindowRecordOf(record)->pageId;
    SetPortWindowRecord(port, own);
    slideRecords_.push_back(record);
    return id;
  }
  void DropSlide(Handle record) {
    GrafPtr port = slide_->Port();
    Handle own = GetPortWindowRecord(port);
    SetPortWindowRecord(port, record);
    ClosePage(port, WindowRecordOf(record)->pageId);
    WindowRecordOf(record)->objectList = WindowRecordOf(record)->selectionRecord = 0;
    DisposeWindowRecord(port);
    SetPortWindowRecord(port, own);
  }

  Handle doc_ = nullptr;
  StandardWindowProcs savedProcs_{};
  CPWDoc chartDoc_;
  NotedView view_;
  std::unique_ptr<PWWinDocBridge> bridge_;
  std::unique_ptr<TestCanvas> edit_, background_, slide_;
  std::vector<Handle> slideRecords_;
  CLytDoc* lyt_ = nullptr;
  bool commonAttached_ = false;
};

}  // namespace lyttest
