// The document view's object and editing commands: selection, undo, duplication, stacking,
// grouping, alignment, locking, rotation and flipping, text insertion, the colour palette, the
// data links' items and the palette files. The view decides when each is enabled; the current
// drawing window does the work.
#include <QAction>
#include <QMenu>

#include "app/child_frame.h"
#include "core/command_locks.h"
#include "app/main_frame.h"
#include "app/pw_app.h"
#include "core/pwmessages.h"
#include "document/pw_doc.h"
#include "grid/data_wind.h"
#include "grid/grid_ctl.h"
#include "model/canvas.h"
#include "model/doc_record.h"
#include "objects/win_doc_bridge.h"
#include "objects/selection.h"
#include "platform/bytes.h"
#include "platform/messages/window.h"
#include "platform/mfc/cmd_target.h"
#include "platform/mfc/file_dialog.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "toolbox/memory.h"
#include "ui/colour/color_edit_dlg.h"
#include "ui/format/obj_edit_caller.h"
#include "ui/format/obj_edit_sheet.h"
#include "ui/format/palette_bar.h"
#include "views/drawing_wnd.h"
#include "views/pw_view.h"
#include "views/rotation_dlg.h"

namespace {

constexpr UINT kCmdDuplicate = 32920;
constexpr UINT kCmdToFront = 32964, kCmdToBack = 32965, kCmdForward = 32966, kCmdBackward = 32967;
constexpr UINT kCmdGroup = 32975, kCmdUngroup = 32976;
// The align ids must stay seven in a row: OnSelectionCommand turns the distance from the first
// into a bit, so 32968 gives 1 and 32974 gives 64.
constexpr UINT kCmdAlignFirst = 32968, kCmdAlignLast = 32974;
constexpr UINT kCmdLock = 33029, kCmdUnlock = 33030;
constexpr UINT kCmdRotateRight = 32961, kCmdRotateLeft = 32962;
constexpr UINT kCmdFlipVertical = 33031, kCmdFlipHorizontal = 33032;
constexpr UINT kCmdReshape = 32977;
constexpr UINT kCmdCopyObjectProperties = 33069;
constexpr UINT kCmdLinksNone = 33084;
// Each link range covers 257 ids, and an id's distance from the first of its range is the item
// index that OnLinkItem passes on, 0 to 256.
constexpr UINT kCmdLinkOpenFirst = 26000;
constexpr UINT kCmdLinkOpenLast = 26256;
constexpr UINT kCmdLinkRemoveFirst = 27000;
constexpr UINT kCmdLinkRemoveLast = 27256;
constexpr int kToolBezier = 6, kToolPolygon = 11;
constexpr int kStrFormat = 4380, kStrEllipsis = 4381;
constexpr int kStrPasteLink = 3871, kStrNoLinks = 3873;
constexpr int kStrPaletteFilter = 2053, kStrLoadPaletteTitle = 2065, kStrSavePaletteTitle = 2059;
constexpr int kStrLoadedFrom = 2087, kStrSavedTo = 2073;
constexpr DWORD kPaletteFileFlags = 0xA80816;
constexpr int kInsertTextRight = 60, kInsertTextDown = 40;

// Null when there is no application object or its main window is not a CMainFrame, so callers test
// the result.
CMainFrame* MainFrameOfApp() {
  const CPWApp* app = GetPWApp();
  return app ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr;
}

// The program's main window as the window registry knows it.
bool MainWindowExists() {
  const HWND main = pwmessages::MainFrameWindow();
  return main && pwmessages::IsWindow(main);
}

// A true result also proves that MainFrameOfApp returned a frame, which OnSelectAll relies on.
bool DataWindowIsTarget() {
  CMainFrame* main = MainFrameOfApp();
  return main && main->IsTextTargetDataWindow();
}

bool Bytes0And2() { return BackgroundCommandsLocked(); }

// A string that can't be loaded becomes an empty one, so callers can join or show the result
// without a test.
QString Text(int id) { return pwresources::LoadStringResource(id).value_or(QString()); }

}  // namespace

// The shared test for commands that act on selected objects. The application-wide conditions come
// first, then a canvas with a selection is required. Locked objects count against the command only
// when lockMatters is set, so an empty selection fails either way.
BOOL CPWView::SelectionRuleHolds(BOOL lockMatters) {
  if (Bytes0And2() || !MainWindowExists() || DataWindowIsTarget()) return FALSE;
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  CPWCanvas* canvas = wnd ? wnd->GetCanvas() : nullptr;
  if (!canvas || !canvas->HasSelection()) return FALSE;
  return !lockMatters || !AnySelectedObjectLocked(canvas->GetPort());
}

void CPWView::OnSelectAll() {
  if (DataWindowIsTarget()) {
    // The frame is used without a test because DataWindowIsTarget has just found it. The cast and
    // the grid are still checked, as either may give null.
    if (auto* data = dynamic_cast<DataWind*>(MainFrameOfApp()->GetTextTargetDataWindow()))
      if (PWGridCtl* grid = data->GetGridCtl()) grid->SelectAllData();
    // Returns even when no grid was found, so that objects in the drawing are not selected while
    // the data window is the target.
    return;
  }
  if (CDrawingWnd* wnd = GetCurrentCanvasWnd()) pwmessages::SendMessage(wnd->m_hWnd, WM_COMMAND, WPARAM(kCmdSelectAll), 0);
}

// With the data window as target and its sheet unlocked, the command is enabled without asking the
// background lock. In the other cases that lock alone decides.
void CPWView::OnUpdateSelectAll(CCmdUI* cmdUI) {
  if (DataWindowIsTarget() && !DataSheetCommandsLocked()) {
    cmdUI->Enable(TRUE);
    return;
  }
  cmdUI->Enable(!Bytes0And2());
}

void CPWView::OnUndo() {
  if (CPWDoc* doc = dynamic_cast<CPWDoc*>(GetDocument())) doc->Undo(TRUE);
  CPaletteBar* palette = GetPaletteBar();
  // Only the bezier and polygon tools are dropped for tool 1 after an undo; another current tool
  // stays chosen.
  if (palette && (palette->GetCurrentTool() == kToolBezier || palette->GetCurrentTool() == kToolPolygon))
    palette->SetCurrentTool(1);
}

void CPWView::OnSelectionCommand(UINT id) {
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  if (!wnd) return;
  // The stacking codes do not follow the order of the ids: to back is the second id but code 2,
  // forward the third id but code 1. They can't be computed by subtraction as the alignment bits
  // are.
  switch (id) {
    case kCmdDuplicate: wnd->DuplicateSelection(); return;
    case kCmdToFront: wnd->ReorderSelection(0); return;
    case kCmdForward: wnd->ReorderSelection(1); return;
    case kCmdToBack: wnd->ReorderSelection(2); return;
    case kCmdBackward: wnd->ReorderSelection(3); return;
    case kCmdGroup:
      // A locked object keeps the group from forming, whatever the button's state says.
      if (CPWCanvas* canvas = wnd->GetCanvas(); canvas && AnySelectedObjectLocked(canvas->GetPort())) return;
      wnd->GroupSelection();
      return;
    case kCmdUngroup: wnd->UngroupSelection(); return;
    case kCmdLock: wnd->LockSelection(TRUE); return;
    case kCmdUnlock: wnd->LockSelection(FALSE); return;
    default:
      // The alignment is passed as a single bit: id 32970 is two past the first, so 1 << 2 gives
      // 4. Ids outside the range do nothing.
      if (id >= kCmdAlignFirst && id <= kCmdAlignLast) wnd->AlignSelection(int32_t(1) << (id - kCmdAlignFirst));
      return;
  }
}

// m_pMenu is set only when a menu item is being updated. With a locked object selected, the Group
// item is grey while its tool button stays enabled, which is why OnSelectionCommand tests the
// locks again before grouping.
void CPWView::OnUpdateSelectionCommand(CCmdUI* cmdUI) {
  // Locked objects grey the menu items only; lock and unlock ask no lock, nor do the tool buttons.
  const bool lockMatters = cmdUI->m_pMenu && cmdUI->m_nID != kCmdLock && cmdUI->m_nID != kCmdUnlock;
  cmdUI->Enable(SelectionRuleHolds(lockMatters));
}

void CPWView::OnTransformCommand(UINT id) {
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  if (!wnd) return;
  switch (id) {
    // The second argument gives the direction: TRUE turns right, FALSE left.
    case kCmdRotateLeft: wnd->RotateSelection(90, FALSE); break;
    case kCmdRotateRight: wnd->RotateSelection(90, TRUE); break;
    case kCmdFlipVertical: wnd->FlipSelection(TRUE); break;
    case kCmdFlipHorizontal: wnd->FlipSelection(FALSE); break;
    case kCmdReshape: wnd->ReshapeSelection(); break;
    default: break;
  }
}

void CPWView::OnUpdateTransformCommand(CCmdUI* cmdUI) {
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  if (!wnd) {
    cmdUI->Enable(FALSE);
    return;
  }
  // Reshape has a test of its own. The quarter turns and flips share one test with FALSE, while
  // rotation by a free angle passes TRUE to the same method.
  cmdUI->Enable(cmdUI->m_nID == kCmdReshape ? wnd->CanReshapeSelection() : wnd->CanTransformSelection(FALSE));
}

void CPWView::OnRotateByAngle() {
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  CPWCanvas* canvas = wnd ? wnd->GetCanvas() : nullptr;
  if (!canvas) return;
  // The dialog opens with the angle the canvas reports for its selection.
  CRotationDialog dialog(this, canvas->GetSelectionAngle());
  if (dialog.DoModal() != IDOK) return;
  const int angle = dialog.GetAngle();
  // A quarter turn right runs as three quarters left, as it always has.
  if (angle == 90) wnd->RotateSelection(270, FALSE);
  else wnd->RotateSelection(angle, TRUE);
}

void CPWView::OnUpdateRotateByAngle(CCmdUI* cmdUI) {
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  cmdUI->Enable(wnd && wnd->CanTransformSelection(TRUE));
}

// Gives a point a fixed distance from the visible corner, measured from the top of the current
// canvas. With a scroll of (100, 500) and a canvas top of 300, the result is x = 60 + 100 = 160
// and y = 40 + 500 - 300 = 240.
POINT CPWView::InsertTextPoint() {
  const POINT scroll = GetScrollPos();
  return POINT{kInsertTextRight + scroll.x, kInsertTextDown + scroll.y - GetCanvasTop(GetCurrentCanvasIndex())};
}

void CPWView::OnInsertText() {
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  if (!wnd) return;
  // The window reads the point as 16-bit words: horizontal from the first, vertical from the third.
  const POINT at = InsertTextPoint();
  // Each coordinate is split low half first, so x = 160 gives 160, 0. A canvas that starts below
  // the point makes y negative: -20 gives -20, -1, and the low word alone still carries the value.
  int16_t words[4] = {int16_t(at.x), int16_t(at.x >> 16), int16_t(at.y), int16_t(at.y >> 16)};
  wnd->InsertTextBox(words);
}

void CPWView::OnInsertCommand(UINT id) {
  // The id goes on unchanged to the drawing window, which carries out the insertion; SendMessage
  // returns only after it has been handled.
  if (CDrawingWnd* wnd = GetCurrentCanvasWnd()) pwmessages::SendMessage(wnd->m_hWnd, WM_COMMAND, WPARAM(id), 0);
}

void CPWView::OnUpdateInsertCommand(CCmdUI* cmdUI) { cmdUI->Enable(!Bytes0And2() && !DataWindowIsTarget()); }

void CPWView::OnUpdateFormatObject(CCmdUI* cmdUI) {
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  CPWCanvas* canvas = wnd ? wnd->GetCanvas() : nullptr;
  // This needs a selection but does not ask about locked objects, so a locked object can still
  // have its format opened.
  cmdUI->Enable(!Bytes0And2() && MainWindowExists() && !DataWindowIsTarget() && canvas && canvas->HasSelection());
  // The document's colour object names nothing here: no colour-managed object kind exists yet.
  if (wnd) cmdUI->SetText(Text(kStrFormat) + Text(kStrEllipsis));
}

namespace {

// The format text command hides the pages of colours, lines, arrows and shadows.
constexpr int kTextPagesOnly = kObjEditColors | kObjEditLines | kObjEditArrows | kObjEditShadows;
constexpr UINT kObjectFormatCaptionId = 943;

// Tells whether the selection has anything with fonts to edit. GetSelectionAttributes fills in the
// set of format pages that apply, and only that set is used here; the attributes and style are
// read because the call returns them together.
bool HasTextSelection(CDrawingWnd* wnd) {
  CPWCanvas* canvas = wnd ? wnd->GetCanvas() : nullptr;
  if (!canvas || !canvas->HasSelection()) return false;
  ObjectAttributes attributes{};
  TextStyle style{};
  int pages = 0;
  GetSelectionAttributes(canvas, &attributes, &style, &pages);
  return (pages & kObjEditFonts) != 0;
}

}  // namespace

void CPWView::OnFormatText() {
  if (CDrawingWnd* wnd = GetCurrentCanvasWnd()) EditObjectFormat(this, wnd, 0, kTextPagesOnly);
}

void CPWView::OnUpdateFormatText(CCmdUI* cmdUI) {
  cmdUI->Enable(HasTextSelection(GetCurrentCanvasWnd()) && !Bytes0And2());
}

void CPWView::OnFormatObject() {
  // The last argument is the set of pages to hide; zero hides none, unlike in OnFormatText.
  if (CDrawingWnd* wnd = GetCurrentCanvasWnd()) EditObjectFormat(this, wnd, 0, 0);
}

void CPWView::OnDefaultObjectProperties() {
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  if (!wnd) return;
  ObjectAttributes attributes{};
  TextStyle style{};
  wnd->GetDefaultObjectAttributes(&attributes, &style);
  // The sheet is given the addresses of the two locals, so they must be declared before it and
  // outlive it.
  CObjEditSheet sheet(&attributes, &style, kObjectFormatCaptionId, this, 1);
  if (sheet.DoModal() != IDOK) return;
  // The sheet may have outlived the window it was opened for.
  if (CDrawingWnd* now = GetCurrentCanvasWnd(); now && now == wnd)
    now->SetDefaultObjectAttributes(sheet.GetObjectAttributes(), sheet.GetTextStyle());
}

void CPWView::OnUpdateDefaultObjectProperties(CCmdUI* cmdUI) { cmdUI->Enable(!Bytes0And2() && !DataWindowIsTarget()); }

void CPWView::OnColorPalette() {
  CPWApp* app = GetPWApp();
  const HWND main = app && app->m_pMainWnd ? app->m_pMainWnd->m_hWnd : 0;
  CColorEditDlg dialog(main, GetDocument(), 2, -1);
  if (dialog.DoModal() != IDOK) return;
  // Only an accepted dialog causes a repaint. The null rectangle marks the whole drawing window,
  // and false leaves its background unerased.
  if (CDrawingWnd* wnd = GetCurrentCanvasWnd()) pwmessages::InvalidateRect(wnd->m_hWnd, nullptr, false);
}

void CPWView::OnPropertiesCommand(UINT id) {
  if (CDrawingWnd* wnd = GetCurrentCanvasWnd()) wnd->PropertiesCommand(id == kCmdCopyObjectProperties ? TRUE : FALSE);
}

void CPWView::OnUpdatePropertiesCommand(CCmdUI* cmdUI) {
  cmdUI->Enable(!GeneralCommandsLocked() && MainWindowExists() && !DataWindowIsTarget());
}

// The submenu is found by position, so inserting or moving items between the two in the menu means
// changing the offset. QList::value gives null past the end, so a shorter menu is left alone.
void CPWView::OnUpdateColorPalette(CCmdUI* cmdUI) {
  cmdUI->Enable(!GeneralCommandsLocked());
  // The links submenu three items below: no data window has linked items on this system.
  if (cmdUI->m_pMenu)
    if (QAction* links = cmdUI->m_pMenu->actions().value(int(cmdUI->m_nIndex) + 3)) links->setEnabled(false);
}

// The placeholder of an empty links menu keeps the state its menu gave it.
void CPWView::OnUpdateLinksPlaceholder(CCmdUI*) {}

// The two id ranges select opening or removing: 26003 opens item 3 and 27003 removes item 3. Ids
// outside both ranges are ignored, as is the command when the parent frame has no live data
// window.
void CPWView::OnLinkItem(UINT id) {
  auto* frame = dynamic_cast<CChildFrame*>(GetParentFrame());
  DataWind* data = frame ? frame->GetDataWindow() : nullptr;
  if (!data || !data->IsWindow()) return;
  if (id >= kCmdLinkOpenFirst && id <= kCmdLinkOpenLast) data->OpenLinkSource(int(id - kCmdLinkOpenFirst));
  else if (id >= kCmdLinkRemoveFirst && id <= kCmdLinkRemoveLast) data->RemoveEmbeddedItem(int(id - kCmdLinkRemoveFirst));
}

void CPWView::OnUpdatePasteLink(CCmdUI* cmdUI) {
  // Nothing on the clipboard can be pasted as a link: the text stays the plain one.
  cmdUI->SetText(Text(kStrPasteLink));
  cmdUI->Enable(FALSE);
}

void CPWView::OnUpdateManageLinks(CCmdUI* cmdUI) {
  if (QMenu* links = cmdUI->m_pSubMenu) {
    // The loop works on a copy of the action list, so removing actions from the menu does not
    // shift the indexes. The first two items are kept.
    const QList<QAction*> items = links->actions();
    for (qsizetype i = items.size() - 1; i >= 2; --i) {
      links->removeAction(items[i]);
      // Only actions the menu owns are deleted; one with another parent is merely taken out of the
      // menu, since its owner still holds it.
      if (items[i]->parent() == links) delete items[i];
    }
    // The menu is made the owner, so the next update deletes this placeholder before adding a new
    // one and repeated updates never pile them up.
    auto* none = new QAction(Text(kStrNoLinks), links);
    none->setData(uint(kCmdLinksNone));
    none->setEnabled(false);
    links->addAction(none);
  }
  // The links dialog is not there on this system.
  cmdUI->Enable(FALSE);
}

namespace {

// A palette file of kind through the file dialog; false when cancelled or refused.
bool RunPaletteFile(CPWView* view, int16_t kind, bool load) {
  CPWDoc* doc = dynamic_cast<CPWDoc*>(view->GetDocument());
  Handle record = doc ? doc->GetDocRecord() : nullptr;
  PWWinDocBridge* bridge = doc ? doc->GetDocBridge() : nullptr;
  // Refused before the dialog opens when the document, its record or its bridge is absent, or when
  // the record's handle is empty.
  if (!record || !*record || !bridge) return false;
  // The former state is kept and put back at the end instead of simply unlocking, so a record that
  // was already locked stays locked for its other users.
  const SInt8 recordState = pwml_HGetState(record);
  pwml_HLock(record);
  CFileDialog dialog(load ? TRUE : FALSE, QStringLiteral("wpl"), QString(), kPaletteFileFlags,
                     ParseFilterString(Text(kStrPaletteFilter)));
  dialog.m_title = Text(load ? kStrLoadPaletteTitle : kStrSavePaletteTitle);
  bool done = false;
  if (dialog.DoModal() == IDOK) {
    const QString path = dialog.GetPathName();
    // The UTF-8 bytes need a variable of their own because the bridge receives a pointer into
    // them.
    const QByteArray bytes = path.toUtf8();
    // This pointer into the record stays valid because the handle is locked; the tables are read
    // after the dialog closes, so they are the ones current at that moment.
    const DocRecord* d = reinterpret_cast<const DocRecord*>(*record);
    Handle table = pwbytes::FromSlot<char*>(d->colorTable);
    Handle custom = pwbytes::FromSlot<char*>(d->customColors);
    Handle names = pwbytes::FromSlot<char*>(d->customNames);
    // The names block is written in place while the file is read: it may not move meanwhile.
    const SInt8 namesState = names ? pwml_HGetState(names) : 0;
    if (names) pwml_HLock(names);
    char* nameBytes = names ? *names : nullptr;
    const int16_t ok = load ? bridge->LoadPaletteFile(bytes.constData(), kind, table, custom, nameBytes)
                            : bridge->SavePaletteFile(bytes.constData(), kind, table, custom, nameBytes);
    if (names) pwml_HSetState(names, namesState);
    // Only a result of 1 counts as success. Saving leaves the colours as they were, so the derived
    // palette is rebuilt after a load alone.
    if (ok == 1 && load) {
      // The palette derived from the colours follows the loaded ones.
      if (Handle palette = bridge->BuildPaletteColorTable(table, custom)) {
        DocRecord* w = reinterpret_cast<DocRecord*>(*record);
        // The new table is stored before the old one is disposed of, so the record never refers to
        // a freed handle. If no new table could be built, the old one stays in place.
        Handle old = pwbytes::FromSlot<char*>(w->paletteTable);
        w->paletteTable = pwbytes::ToSlot(palette);
        if (old) pwml_DisposeHandle(old);
      }
    }
    if (ok == 1) {
      QString message = Text(load ? kStrLoadedFrom : kStrSavedTo);
      message.replace(QStringLiteral("%s"), path);
      pwui::MessageBox(view->m_hWnd, message, QString(), MB_OK | MB_ICONINFORMATION);
      done = true;
    }
  }
  // Cancelling, a failed file and success all pass through here, so an early return added after
  // the lock would leave the record locked.
  pwml_HSetState(record, recordState);
  return done;
}

}  // namespace

LRESULT CPWView::OnLoadPaletteFile(WPARAM kind) {
  // WPARAM is unsigned, so this one test admits just 0 and 1 and makes the narrowing to 16 bits
  // lossless.
  if (kind > 1) return 0;
  RunPaletteFile(this, int16_t(kind), true);
  // The 1 means that the kind was accepted, not that a file was loaded: cancelling the dialog
  // gives it too.
  return 1;
}

LRESULT CPWView::OnSavePaletteFile(WPARAM kind) {
  if (kind > 1) return 0;
  // Takes the same path as loading, with the last argument choosing the save dialog, its texts and
  // SavePaletteFile.
  RunPaletteFile(this, int16_t(kind), false);
  return 1;
}
