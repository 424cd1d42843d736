// The document's window hooks: its views shown, the document shown in a window of its own, its
// data sheets made again under a new data window, and the in-place activation hooks.
#include <vector>

#include "core/core_vars.h"
#include "core/pwmessages.h"
#include "document/pw_doc.h"
#include "document/serial_mem_file.h"
#include "model/doc_record.h"
#include "model/data_link.h"
#include "objects/win_doc_bridge.h"
#include "platform/bytes.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/mfc/archive.h"
#include "platform/screen/screen.h"
#include "platform/win32/messages.h"
#include "platform/win32/metrics.h"

namespace {

constexpr UINT kSheetArchiveGrowth = 4096;
constexpr int kSheetArchiveBuffer = 4096;
// Dock styles of a bar docked at the top or the bottom.
constexpr DWORD kDockedTopOrBottom = 0xA000;

bool IsLive(HWND hwnd) { return hwnd && pwmessages::IsWindow(hwnd); }

constexpr int32_t kSheetDataLink = 140, kSheetData = 192, kSheetHeaderFooter = 216;

bool UsableRecord(Handle record) {
  return record && *record && pwml_GetHandleSize(record) >= kDocRecordHeaderSize;
}

// The sheet entries the record's block holds, whatever its count says.
int32_t EntriesHeld(Handle record) {
  return int32_t((pwml_GetHandleSize(record) - kDocRecordHeaderSize) / kSheetEntrySize);
}

}  // namespace

// There are no links to bring up to date here: the links dialog that the first showing would run
// has nothing to show, so only its once-per-document flag goes.
void CPWDoc::OnShowViews(BOOL visible) {
  if (visible && updateLinksOnShow) updateLinksOnShow = 0;
}

void CPWDoc::OnShowDocument(BOOL show) {
  // 1.
  inPlaceLink.active = 0;
  // 2.
  if (show && !shown) {
    if (inPlaceFrame) inPlaceFrame->Deactivate();
    shown = 1;
    SetModifiedFlag(TRUE);
    PWDocFrameWindow* frame = GetChildFrame();
    if (frame && frame->IsChildFrame()) {
      if (dataMgr) {
        PWDocGridWindow* grid = GetGridCtl();
        dataMgr->SetGridCtl(grid ? grid->DataMgrGrid() : nullptr);
      }
      if (frame->HasDataWindow()) {
        if (!frame->IsDataWindowUnderMainWindow()) RebuildDataSheets(frame);
        frame->AttachDataWindow(this);
        frame->PlaceDataWindow(nullptr);
        if (const HWND h = frame->GetSafeHwnd(); IsLive(h)) pwmessages::PostMessage(h, PWM_REFRESHDATACAPTION, 0, 0);
      }
      DWORD style = 0;
      SIZE bar{}, client{};
      if (frame->GetChartToolBarLayout(&style, &bar, &client)) {
        const SIZE border{2 * pwscreen::GetSystemMetrics(SM_CXBORDER) + 4,
                          2 * pwscreen::GetSystemMetrics(SM_CYBORDER) + 4};
        const SIZE size = (style & kDockedTopOrBottom) ? SIZE{client.cx - border.cx, bar.cy}
                                                       : SIZE{bar.cx, client.cy - border.cy};
        frame->LayoutEmbeddedControls(frame->GetActiveView(), size);
      }
    }
    if (const DocShellSeam& shell = DocShell(); shell.restoreStandardBars) shell.restoreStandardBars();
  }
  // 3.
  shown = show ? 1 : 0;
}

BOOL CPWDoc::RebuildDataSheets(PWDocFrameWindow* childFrame) {
  if (!dataMgr || !childFrame) return TRUE;
  // 1.
  CSerialMemFile file(kSheetArchiveGrowth);
  {
    CArchive ar(&file, CArchive::store, kSheetArchiveBuffer);
    dataMgr->Serialize(ar);
    ar.Close();
  }
  // 3. The keys are kept first: the data window gives its sheets back to the record as it goes.
  std::vector<int16_t> keys;
  if (Handle record = GetDocRecord(); UsableRecord(record)) {
    const int16_t count = DocRecordOf(record)->sheetCount;
    for (int16_t i = 0; i < count && i < EntriesHeld(record); ++i) keys.push_back(SheetEntriesOf(record)[i].sheetId);
  }
  // 2.
  childFrame->DestroyDataWindow();
  dataMgr->RemoveAllDataSources();
  // 3. The entries that are left go with their handles; the record keeps its header.
  if (Handle record = GetDocRecord(); UsableRecord(record)) {
    for (int32_t i = 0; i < EntriesHeld(record); ++i)
      for (const int32_t slot : {kSheetDataLink, kSheetData, kSheetHeaderFooter}) {
        char* field = *record + kDocSheets + i * kSheetEntrySize + slot;
        Handle h = pwbytes::FromSlot<char*>(pwbytes::GetU32LE(field));
        pwbytes::PutU32LE(field, 0);
        if (h) pwml_DisposeHandle(h);
      }
    DocRecord* d = DocRecordOf(record);
    d->lastSheetId = 1;
    d->sheetSlots = 0;
    d->sheetCount = 0;
    pwml_SetHandleSize(record, kDocRecordHeaderSize);
  }
  // 4.
  childFrame->CreateDataWindow();
  PWDocGridWindow* grid = GetGridCtl();
  dataMgr->SetGridCtl(grid ? grid->DataMgrGrid() : nullptr);
  file.SeekToBegin();
  {
    CArchive ar(&file, CArchive::load, kSheetArchiveBuffer);
    dataMgr->Serialize(ar);
    ar.Close();
  }
  // 5.
  if (PWDataBridge* bridge = dataMgr->GetDataBridge())
    for (size_t i = 0; i < keys.size(); ++i) bridge->BindSheet(int16_t(i), keys[i], nullptr);
  return TRUE;
}

void CPWDoc::SaveLibraryPaths() {
  libraryPaths.clear();
  PWLibraryBarSeam* bar = nullptr;
  if (IsEmbedded() && GetClientSite() && inPlaceFrame)
    bar = inPlaceFrame->GetLibraryBar();
  else if (const DocShellSeam& shell = DocShell(); shell.mainLibraryBar)
    bar = shell.mainLibraryBar();
  if (!bar) return;
  libraryPaths = bar->LibraryPaths();
  bar->SaveBarState(QStringLiteral("LibraryMgrBar"));
}

void CPWDoc::RequestPositionChange(const RECT& rect) {
  if (!inPlaceSite) return;
  inPlaceSite->OnPosRectChange(rect);
  inPlaceSite->Release();
}

// The class library clears the thread's active window when the frame loses activation; while
// the person works in one of the program's own windows it has to stay.
void CPWDoc::OnFrameWindowActivate(BOOL activate) {
  const DocShellSeam& shell = DocShell();
  const bool keep = !activate && shell.foregroundIsProgramWindow && shell.foregroundIsProgramWindow() &&
                    shell.activeWindow && shell.setActiveWindow;
  const HWND active = keep ? shell.activeWindow() : 0;
  if (inPlaceFrame) inPlaceFrame->OnFrameWindowActivate(activate != 0);
  if (keep) shell.setActiveWindow(active);
}

void CPWDoc::OnDeactivateUI(BOOL undoable) {
  const DocShellSeam& shell = DocShell();
  // 1.
  if (PWDocViewWindow* view = inPlaceFrame ? inPlaceFrame->GetActiveView() : nullptr;
      view && view->IsCurrentCanvasWndValid())
    view->EndCurrentBackgroundEdit();
  // 2.
  if (IsModified()) UpdateAllItems(nullptr);
  // 3.
  SaveLibraryPaths();
  if (inPlaceFrame) inPlaceFrame->SaveDockState();
  // 4.
  if (PWDocFrameWindow* frame = GetChildFrame(); frame && frame->IsChildFrame() && frame->HasDataWindow())
    SaveDataWindowVisibility(FALSE);
  // 5.
  if (shell.mainWindow && IsLive(shell.mainWindow()) && shell.clearTextTarget) shell.clearTextTarget();
  // 6, 7.
  if (inPlaceFrame) {
    inPlaceFrame->OnDeactivateUI(undoable != 0);
    inPlaceFrame->HideDataAndLayoutWindows();
    inPlaceFrame->DestroyBars();
  }
  // 8.
  if (shell.setActiveWindow) shell.setActiveWindow(0);
  inPlaceLink.active = 0;
  SetCurrentCanvasPort(nullptr);
  // 9. Word keeps a server it started running after the object is deactivated.
  if (IsInWordContainer() && shell.mainWindow)
    if (const HWND main = shell.mainWindow(); IsLive(main)) pwmessages::PostMessage(main, WM_CLOSE, 0, 0);
}

void CPWDoc::OnResizeBorder(const RECT* border, PWInPlaceSite* uiWindow, BOOL frameFlag) {
  if (!uiWindow || !inPlaceFrame) return;
  // 1.
  RECT offered{};
  if (border) {
    offered = *border;
  } else if (!uiWindow->GetBorder(&offered)) {
    uiWindow->SetBorderSpace(nullptr);
    return;
  }
  // 2.
  PWBarFrame* frame = frameFlag ? inPlaceFrame->MainFrame() : inPlaceFrame->DocFrame();
  if (!frame) return;
  const DocShellSeam& shell = DocShell();
  if (shell.activeWindow && shell.activeWindow() == inPlaceFrame->GetSafeHwnd()) frame->ShowControlBars(true);
  // 3.
  const RECT room = frame->QueryBarRoom(offered);
  const RECT request{room.left - offered.left, room.top - offered.top, offered.right - room.right,
                     offered.bottom - room.bottom};
  // 4. A zero request is put to the container like any other, unless there are no bars at all.
  const bool none = request.left == 0 && request.top == 0 && request.right == 0 && request.bottom == 0;
  if ((none && frame->ControlBarCount() == 0) || !uiWindow->RequestBorderSpace(request)) {
    frame->ShowControlBars(false);
    const RECT zero{0, 0, 0, 0};
    uiWindow->SetBorderSpace(&zero);
    return;
  }
  uiWindow->SetBorderSpace(&request);
  frame->PlaceBars(offered);
  frame->RepaintDockedBars();
}
