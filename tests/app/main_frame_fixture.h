#pragma once
// A main frame made on the offscreen platform with an application object around it, a document
// bridge and a canvas that record what the frame asks of them, a printer that can be missing,
// and the message boxes caught.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include "core/command_locks.h"
#include "app/main_frame.h"
#include "app/main_frame_services_seam.h"
#include "app/pw_app.h"
#include "model/doc_record.h"
#include "objects/win_doc_bridge.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/mfc/sizing_control_bar.h"
#include "platform/profile/profile.h"
#include "ui/layout/navigator_bar.h"
#include "ui/library/lib_mgr_bar.h"
#include "platform/uisink/uisink.h"
#include "tests/fakes/model/windowless_canvas.h"
#include "app/child_frame.h"
#include "document/pw_doc.h"

namespace pwtest {
// Closes the document's window as its close box does and deletes the frame at once (the test's
// loop would not run the deferred deletion).
inline void CloseDocumentFrame(CPWDoc* doc) {
  if (!doc) return;
  if (auto* child = dynamic_cast<CChildFrame*>(doc->GetInPlaceLink().childFrame)) {
    child->m_bAutoDelete = FALSE;
    pwmessages::SendMessage(child->m_hWnd, WM_CLOSE, 0, 0);
    delete child;
  }
}
}  // namespace pwtest

namespace pwframetest {

// Documents are only noted.
class FrameTestApp : public CPWApp {
 public:
  CDocument* OpenDocumentFile(const QString& path) override {
    opened.push_back(path);
    return nullptr;
  }
  std::vector<QString> opened;
};

// A bridge over a document record of its own, noting the frame's calls.
class FakeDocBridge : public PWWinDocBridge {
 public:
  FakeDocBridge() : PWWinDocBridge(nullptr) {
    docRecord = pwml_NewHandleClear(int32_t(sizeof(DocRecord)));
  }
  ~FakeDocBridge() override {
    if (docRecord) pwml_DisposeHandle(docRecord);
    docRecord = nullptr;
  }
  void GetColorValues(int32_t* count, const uint32_t** values) override {
    calls.push_back("GetColorValues");
    if (count) *count = int32_t(colours.size());
    if (values) *values = colours.data();
  }
  int16_t SetDocumentColor(int32_t index, COLORREF value) override {
    calls.push_back("SetDocumentColor(" + std::to_string(index) + "," + std::to_string(value) + ")");
    return 1;
  }
  void NotifyToolChange(int16_t value) override {
    calls.push_back("NotifyToolChange(" + std::to_string(value) + ")");
  }
  void RecomputeScreenColors() override { calls.push_back("RecomputeScreenColors"); }

  std::vector<std::string> calls;
  std::vector<uint32_t> colours{0x0000FF, 0x00FF00, 0xFF0000};
};

// A canvas whose drawing attributes are noted and answered.
class AttributeCanvas : public pwfake::WindowlessCanvas {
 public:
  int8_t GetSelectionLineColor(bool first) override { return first ? 11 : 12; }
  bool SetSelectionLineColor(int32_t index, bool second) override {
    return Note("LineColor", index, second);
  }
  int8_t GetSelectionFillColor(bool first) override { return first ? 21 : 22; }
  bool SetSelectionFillColor(int32_t index, bool first) override {
    return Note("FillColor", index, first);
  }
  int8_t GetSelectionPattern() override { return 31; }
  bool SetSelectionPattern(int32_t pattern) override { return Note("Pattern", pattern, false); }
  int16_t GetSelectionLineWidth() override { return 41; }
  bool SetSelectionLineWidth(int16_t code) override { return Note("LineWidth", code, false); }
  int8_t GetSelectionDashStyle() override { return 51; }
  bool SetSelectionDashStyle(int8_t style) override { return Note("DashStyle", style, false); }
  int32_t RedrawCanvasRect(const Rect*) override { return Record("Redraw"); }

  std::vector<std::string> set;

 private:
  bool Note(const char* what, int32_t value, bool flag) {
    set.push_back(std::string(what) + "(" + std::to_string(value) + "," + (flag ? "1" : "0") + ")");
    return true;
  }
};

// The frame with its bridge and canvas given by the test, the font map's first build and the
// worker scripted, the commands it sends to itself noted, and the printer present or not.
class TestFrame : public CMainFrame {
 public:
  PWWinDocBridge* bridge = nullptr;
  CPWCanvas* canvas = nullptr;
  bool fontsFound = true;
  int workerStarts = 0;
  FontThreadParameter* workerRequest = nullptr;
  bool hasPrinter = false;
  int printerQueries = 0;
  std::vector<UINT> commands;

  PWWinDocBridge* GetActiveDocBridge() override { return bridge; }
  CPWCanvas* GetActiveCanvas() override { return canvas; }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    commands.push_back(UINT(wParam & 0xFFFF));
    (void)lParam;
    return TRUE;
  }

 protected:
  void FillFontMap(FontHolderMap& map) override {
    if (fontsFound) CMainFrame::FillFontMap(map);
  }
  bool StartFontWorker(FontThreadParameter* request) override {
    ++workerStarts;
    workerRequest = request;
    return true;
  }
  bool GetDefaultPrinterPage(RECT* paper, RECT* margins, RECT* minMargins) override {
    ++printerQueries;
    if (!hasPrinter) return false;
    *paper = RECT{0, 0, 8500, 11000};
    *margins = RECT{500, 500, 500, 500};
    *minMargins = RECT{100, 100, 100, 100};
    return true;
  }
};

class MainFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetNoPrinterWarning();
    oldBoxHook_ = pwui::SetMessageBoxHook([this](const pwui::MessageBoxRequest& r) {
      boxes.push_back(r);
      return pwui::DefaultMessageBoxAnswer(r.type);
    });
    oldStartupDialog_ = GetStartupDialogRunner();
    oldSpotColorPicker_ = GetSpotColorPickerRunner();
    app = std::make_unique<FrameTestApp>();
    frame = std::make_unique<TestFrame>();
    ASSERT_TRUE(frame->LoadFrame());
    app->m_pMainWnd = frame.get();
  }
  void TearDown() override {
    app->m_pMainWnd = nullptr;
    for (int slot = 0; slot < 4; ++slot) app->DestroyFrameToolBar(slot);
    // The test frame's bars write their state where the program's start reads it; a frame that
    // was never laid out, or a bar a test collapsed, would give the next started program a
    // navigator of a sliver's width.
    QStringList barSections;
    if (CSizingControlBar* bar = frame ? frame->GetNavigatorBar() : nullptr)
      barSections << bar->StateSection(QStringLiteral("DocNavigatorBar"));
    if (CSizingControlBar* bar = frame ? frame->GetLibraryMgrBar() : nullptr)
      barSections << bar->StateSection(QStringLiteral("LibraryMgrBar"));
    frame.reset();
    for (const QString& section : barSections) pwprofile::DeleteProfileSection(section);
    app.reset();
    pwui::SetMessageBoxHook(oldBoxHook_);
    // The program's own runner, installed once for the process, serves the tests after this one.
    SetStartupDialogRunner(oldStartupDialog_);
    SetSpotColorPickerRunner(oldSpotColorPicker_);
    UnlockCommands(0xFFFFFFFFu);
    pwmessages::ResetThreadQueue();
  }

  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) {
    return pwmessages::SendMessage(frame->m_hWnd, message, wParam, lParam);
  }

  std::unique_ptr<FrameTestApp> app;
  std::unique_ptr<TestFrame> frame;
  std::vector<pwui::MessageBoxRequest> boxes;

 private:
  pwui::MessageBoxHook oldBoxHook_;
  StartupDialogRunner oldStartupDialog_;
  SpotColorPickerRunner oldSpotColorPicker_;
};

}  // namespace pwframetest
