// The data window's messages from its grid, its bars and the text bar.
#include <algorithm>
#include <cstring>

#include <QLineEdit>
#include <QToolBar>

#include "app/child_frame.h"
#include "core/command_locks.h"
#include "app/main_frame.h"
#include "core/core_vars.h"
#include "core/intl_data_mgr.h"
#include "core/pwmessages.h"
#include "data/changed_ranges.h"
#include "data/data_mgr.h"
#include "document/canvas_action.h"
#include "document/data_action.h"
#include "document/grid_cntr_item.h"
#include "document/pw_doc.h"
#include "document/undo_mgr.h"
#include "grid/data_wind.h"
#include "grid/grid_ctl.h"
#include "grid/kit_widgets.h"
#include "grid/pw_grid.h"
#include "grid/win_cell.h"
#include "data/cell_info.h"
#include "model/canvas.h"
#include "model/data_link.h"
#include "objects/doc_chart_list.h"
#include "platform/bytes.h"
#include "platform/clock/clock.h"
#include "platform/messages/timers.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/mfc/cmd_target.h"
#include "platform/profile/profile.h"
#include "platform/resources/string_table.h"
#include "platform/win32/messages.h"
#include "ui/controls/text_bar.h"
#include "ui/layout/navigator_bar.h"
#include "ui/layout/navigator_items.h"
#include "document/chart_windows.h"

namespace {

// Routes the data window's messages and carries out those of its grid, entry bar, status bar and
// text bar. A cell change marks the document modified and notes the sheet; a timer gathers such
// changes and then updates the charts of the noted sheets together, on the canvas of the target's
// active view. Edits to be undone are turned into an ActionRequest for the document. Free
// functions load and save the default cell format, which the profile keeps as a byte image of
// fixed size, with the font name in an entry of its own because the image carries no text.
constexpr char kPreferences[] = "Preferences";
constexpr char kFontNameEntry[] = "Font Name";
constexpr char kCellDefaultsEntry[] = "Cell Defaults";
constexpr char kDisplayStringEntry[] = "Display String";
constexpr int kStrCellSample = 4430;
// The character set that goes with "MS Sans Serif" when no data font is had.
constexpr BYTE kSansSerifCharSet = 1;
constexpr int32_t kDataFontKind = 4;
constexpr BYTE kSymbolCharSet = 2;

void UpdateChartsForSheetOfDoc(CPWDoc* doc, int16_t sheetId, bool repaint) {
  doc->UpdateAfterDataChange(sheetId, repaint ? TRUE : FALSE);
}

// The table is a static inside the function, so it is filled on first use and does not depend on
// the order in which other static objects are set up.
DataWindProcs& Procs() {
  static DataWindProcs procs{&UpdateChartsForSheetOfDoc};
  return procs;
}

// The image's offsets.
enum : int {
  // Numbers are stored little-endian. A colour takes 16 bytes, so the border colours from 88 up to
  // the font name at 152 have room for four sides. Bytes that no offset names stay zero when the
  // image is written.
  kImgValue = 4, kImgFlags = 12, kImgSheet = 16, kImgColumn = 20, kImgRow = 24, kImgText = 32,
  kImgLabel = 36, kImgValueKind = 40, kImgAlignment = 42, kImgBorders = 44, kImgDecimals = 48,
  kImgNumberFormat = 52, kImgTextColor = 56, kImgBackColor = 72, kImgBorderColors = 88,
  kImgFontName = 152, kImgFontSize = 156, kImgFontStyle = 160, kImgLocale = 164, kImgDataHandle = 168,
};

CellColor ReadColor(const uint8_t* p) {
  CellColor c;
  c.red = int16_t(pwbytes::GetU16LE(p));
  c.green = int16_t(pwbytes::GetU16LE(p + 2));
  c.blue = int16_t(pwbytes::GetU16LE(p + 4));
  // The five further values are carried along unread, so that a colour survives loading and saving
  // unchanged.
  for (int i = 0; i < 5; ++i) c.rest[i] = int16_t(pwbytes::GetU16LE(p + 6 + 2 * i));
  return c;
}

void WriteColor(uint8_t* p, const CellColor& c) {
  pwbytes::PutU16LE(p, uint16_t(c.red));
  pwbytes::PutU16LE(p + 2, uint16_t(c.green));
  pwbytes::PutU16LE(p + 4, uint16_t(c.blue));
  for (int i = 0; i < 5; ++i) pwbytes::PutU16LE(p + 6 + 2 * i, uint16_t(c.rest[i]));
}

double ReadDouble(const uint8_t* p) {
  const uint64_t bits = uint64_t(pwbytes::GetU32LE(p)) | (uint64_t(pwbytes::GetU32LE(p + 4)) << 32);
  double d;
  // Copying the bits avoids reading an integer through a double pointer, which the aliasing rules
  // forbid. The low word comes first in the image, whatever the machine's own byte order.
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

void WriteDouble(uint8_t* p, double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  pwbytes::PutU32LE(p, uint32_t(bits));
  pwbytes::PutU32LE(p + 4, uint32_t(bits >> 32));
}

// The other sides' no-line bits, so that a border colour lands on one side only.
int32_t OnlySide(int side) {
  // For side 1 of four, the mask holds the no-line bits of sides 0, 2 and 3.
  uint32_t mask = 0;
  for (int i = 0; i < kBorderSides; ++i)
    if (i != side) mask |= kBorderSideNoLine[i];
  return int32_t(mask);
}

}  // namespace

// Installs another set of callbacks and returns the one it replaces, so that the caller can put it
// back. A null chart callback is replaced by the default, so OnChangeTimer can call it without a
// test.
DataWindProcs SetDataWindProcs(const DataWindProcs& procs) {
  DataWindProcs previous = Procs();
  Procs() = procs;
  if (!Procs().updateChartsForSheet) Procs().updateChartsForSheet = &UpdateChartsForSheetOfDoc;
  return previous;
}

const DataWindProcs& CurrentDataWindProcs() { return Procs(); }

int DataActionNameId(int kind) {
  static constexpr int kNames[] = {40071, 40072, 40060, 40075, 40073, 40062, 40063, 40065,
                                   40066, 40067, 40068, 40069, 40070, 40064, 40074};
  // Kind 0 gives 40071 and kind 3 gives 40075; a kind below 0 or above 14 gives 0.
  return kind >= 0 && kind <= 14 ? kNames[kind] : 0;
}

bool ReadCellDefaultsImage(const QByteArray& image, PWCellValue* value) {
  // The size must match exactly, and the test comes before the first setter, so a refused image
  // leaves the value as it was.
  if (!value || image.size() != kCellDefaultsImageSize) return false;
  const auto* p = reinterpret_cast<const uint8_t*>(image.constData());
  // The flags say which fields the image carries; its reference slots (text, label, font name,
  // data handle) belonged to another run and are never taken over.
  const uint32_t flags = pwbytes::GetU32LE(p + kImgFlags);
  // The number and the cell's position are taken whatever the flags say; the fields further down
  // only when their flag is set.
  value->SetValue(ReadDouble(p + kImgValue));
  value->SetSheet(int(pwbytes::GetU32LE(p + kImgSheet)));
  value->SetColumn(int(pwbytes::GetU32LE(p + kImgColumn)));
  value->SetRow(int(pwbytes::GetU32LE(p + kImgRow)));
  if (flags & kCellInfoValueKind) value->SetValueKind(pwbytes::GetU16LE(p + kImgValueKind));
  if (flags & kCellInfoAlignment) value->SetAlignment(pwbytes::GetU16LE(p + kImgAlignment));
  if (flags & kCellInfoBorders) value->SetBorders(int32_t(pwbytes::GetU32LE(p + kImgBorders)));
  if (flags & kCellInfoDecimals) value->SetDecimals(int16_t(pwbytes::GetU16LE(p + kImgDecimals)));
  if (flags & kCellInfoNumberFormat) value->SetNumberFormat(int(pwbytes::GetU32LE(p + kImgNumberFormat)));
  if (flags & kCellInfoTextColor) value->SetTextColor(ReadColor(p + kImgTextColor));
  if (flags & kCellInfoBackColor) value->SetBackColor(ReadColor(p + kImgBackColor));
  // SetBorderColor is given the bits of the other sides, so each pass of the loop colours one side
  // and leaves the ones set before it alone.
  if (flags & kCellInfoBorderColors)
    for (int side = 0; side < kBorderSides; ++side)
      value->SetBorderColor(ReadColor(p + kImgBorderColors + 16 * side), OnlySide(side));
  if (flags & kCellInfoFontSize) value->SetFontSize(int16_t(pwbytes::GetU16LE(p + kImgFontSize)));
  if (flags & kCellInfoFontStyle) value->SetFontStyle(int32_t(pwbytes::GetU32LE(p + kImgFontStyle)));
  if (flags & kCellInfoLocale) value->SetLocale(int32_t(pwbytes::GetU32LE(p + kImgLocale)));
  return true;
}

QByteArray WriteCellDefaultsImage(const PWCellValue& value) {
  QByteArray image(kCellDefaultsImageSize, '\0');
  auto* p = reinterpret_cast<uint8_t*>(image.data());
  // The flags of the four reference fields are dropped and their slots stay zero. Other fields are
  // written even when their flag is off, since the flags tell the reader what to take.
  const uint32_t kept = ~(kCellInfoText | kCellInfoLabel | kCellInfoFontName | kCellInfoDataHandle);
  WriteDouble(p + kImgValue, value.GetValue());
  pwbytes::PutU32LE(p + kImgFlags, value.GetFlags() & kept);
  pwbytes::PutU32LE(p + kImgSheet, uint32_t(value.GetSheet()));
  pwbytes::PutU32LE(p + kImgColumn, uint32_t(value.GetColumn()));
  pwbytes::PutU32LE(p + kImgRow, uint32_t(value.GetRow()));
  pwbytes::PutU16LE(p + kImgValueKind, value.GetValueKind());
  pwbytes::PutU16LE(p + kImgAlignment, value.GetAlignment());
  pwbytes::PutU32LE(p + kImgBorders, uint32_t(value.GetBorders()));
  pwbytes::PutU16LE(p + kImgDecimals, uint16_t(value.GetDecimals()));
  pwbytes::PutU32LE(p + kImgNumberFormat, uint32_t(value.GetNumberFormat()));
  CellColor c;
  value.GetTextColor(c);
  WriteColor(p + kImgTextColor, c);
  value.GetBackColor(c);
  WriteColor(p + kImgBackColor, c);
  for (int side = 0; side < kBorderSides; ++side) WriteColor(p + kImgBorderColors + 16 * side, value.BorderColor(side));
  pwbytes::PutU16LE(p + kImgFontSize, uint16_t(value.GetFontSize()));
  pwbytes::PutU32LE(p + kImgFontStyle, uint32_t(value.GetFontStyle()));
  pwbytes::PutU32LE(p + kImgLocale, uint32_t(value.GetLocale()));
  return image;
}

// ---- the window's messages

LRESULT DataWind::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A case that returns ends the message here; one that breaks lets DefWindowProc have it as well.
  // The composition messages do both: the grid gets them first, then the default handling.
  switch (message) {
    case WM_COMMAND: return OnCommand(wParam, lParam);
    case WM_TIMER:
      // Another timer's message, or one that comes while there is no document, goes on to the
      // default handling.
      if (wParam == kDataChangeTimer && document_) {
        OnChangeTimer();
        return 0;
      }
      break;
    case WM_CLOSE: OnClose(); return 0;
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_COMPOSITION:
      // The composition belongs to the cell being edited; the window then takes it as usual.
      if (GridIsLive()) pwmessages::SendMessage(GetGrid()->GetSafeHwnd(), message, wParam, lParam);
      break;
    case WM_SETFOCUS:
      // The focus is passed on by a posted message, so the grid takes it after the present focus
      // change has finished.
      if (GridIsLive()) pwmessages::PostMessage(GetGrid()->GetSafeHwnd(), WM_SETFOCUS, WPARAM(m_hWnd), 0);
      return 0;
    case PWM_RELAYOUTBAR:
      toolBar_.LayoutEntryField();
      LayoutGrid();
      return 1;
    case PWM_BARFLOATING: LayoutGrid(); return 1;
    case PWM_DATA_GETENTRYTEXT: return OnGetEntryText(wParam);
    case kGridMsgShowEntryText: return OnShowEntryText(wParam, lParam);
    case kGridMsgUpdateCellPane: return OnUpdateCellPane();
    case PWM_DATA_SHOWCELLFORMAT: return OnShowCellFormat(lParam);
    case kGridMsgIsEntryBarShown: return OnIsEntryBarShown();
    case kGridMsgDataChanged: return OnCellChanged(wParam, lParam);
    case kGridMsgRecordAction: return OnRecordAction(lParam);
    case kGridMsgMoveCurrentCell: return OnMoveCurrentCell(wParam, lParam);
    case kGridMsgSheetListChanged: return OnSheetListChanged(wParam, lParam);
    case kGridMsgGridFocus: return OnGridFocus();
    case kGridMsgQueryChartUse: return OnQueryChartUse(wParam, lParam);
    case kGridMsgCanPasteLink: return CanPasteLink();
    case kGridMsgGetCellDefaults: return OnGetCellDefaults(lParam);
    case PWM_DATA_SETACTIVE: return OnSetActive(lParam);
    case PWM_APPLYTEXTFORMAT:
      // The text bar's format message is passed to the grid under another number, with its
      // arguments unchanged; without a live grid the answer is 0.
      return GridIsLive() ? pwmessages::SendMessage(GetGrid()->GetSafeHwnd(), PWM_DATA_GRIDFORMAT, wParam, lParam) : 0;
    case PWM_UPDATETEXTCMD: return OnTextBarEnableQuery(wParam, lParam);
    case PWM_BARSCONTEXTMENU: return OnToolBarContextMenu(wParam, lParam);
    case PWM_LINKAREA: return OnLinkArea(wParam, lParam);
    case PWM_LINKREFRESH: return OnRemoveItem(wParam, lParam);
    case PWM_LINKRELOAD: return OnRefreshItem(wParam);
    default: break;
  }
  return pwmessages::DefWindowProc(m_hWnd, message, wParam, lParam);
}

LRESULT DataWind::OnGetEntryText(WPARAM wParam) {
  auto* text = reinterpret_cast<QString*>(wParam);
  // The caller's string is left untouched when the answer is 0, which covers a bar that is hidden
  // for the moment as well as one without a live entry field.
  if (!text || !toolBar_.IsWindow() || !toolBar_.IsVisible() || toolBar_.IsTemporarilyHidden() ||
      !toolBar_.IsEntryFieldLive())
    return 0;
  *text = toolBar_.GetEntryText();
  return 1;
}

LRESULT DataWind::OnShowEntryText(WPARAM wParam, LPARAM lParam) {
  if (!toolBar_.IsWindow()) return 0;
  const auto* text = reinterpret_cast<const char16_t*>(wParam);
  if (text && toolBar_.IsEntryFieldLive()) toolBar_.SetEntryText(QString::fromUtf16(text));
  LOGFONTW current{};
  if (!toolBar_.GetEntryLogFont(&current)) return 1;
  const auto* given = reinterpret_cast<const LOGFONTW*>(lParam);
  const LOGFONTW font = given ? *given : toolBar_.GetDefaultLogFont();
  // Only a different character set brings a new font into the entry field; another face with the
  // same set changes nothing. A symbol set is not taken over, so the typed text stays readable.
  // The grid is laid out again because the bar has changed.
  if (font.lfCharSet != current.lfCharSet && font.lfCharSet != kSymbolCharSet) {
    toolBar_.ApplyEntryFont(font);
    LayoutGrid();
  }
  return 1;
}

LRESULT DataWind::OnUpdateCellPane() {
  // 1.
  static QString* text = new QString;
  *text = GetMessageString(kDataCellPaneId);
  if (!statusBar_.IsWindow()) return 1;
  // 2.
  const int width = std::max(statusBar_.TextWidth(*text), kDataCellPaneMinWidth) + 2;
  // 3.
  UINT id = 0, style = 0;
  // The pane's present style is read first, because SetPaneInfo sets id, style and width together
  // and would otherwise replace it with 0.
  statusBar_.GetPaneInfo(0, &id, &style, nullptr);
  statusBar_.SetPaneInfo(0, kDataCellPaneId, style, width);
  statusBar_.SetPaneText(0, text->isEmpty() ? QString() : *text);
  return 1;
}

LRESULT DataWind::OnShowCellFormat(LPARAM lParam) {
  if (!document_) return 0;
  // Documents are shown in the program's own frame here, so the main frame's bar shows it.
  const auto* cell = reinterpret_cast<const PWCellInfo*>(lParam);
  CMainFrame* main = GetMainFrameWindow();
  CTextBar* bar = main ? main->GetTextBar() : nullptr;
  if (cell && bar && bar->IsWindow()) bar->ShowCellFormat(*cell);
  return 1;
}

LRESULT DataWind::OnIsEntryBarShown() {
  return toolBar_.IsWindow() && toolBar_.IsVisible() && !toolBar_.IsTemporarilyHidden() ? 1 : 0;
}

// The high word of wParam is the sheet's id, and the two words of lParam are the columns:
// 0x00020001 with 0x00050003 means sheet 2, columns 3 and 5. A low word of 0 in wParam only marks
// the document modified.
LRESULT DataWind::OnCellChanged(WPARAM wParam, LPARAM lParam) {
  CPWDoc* doc = GetPWDoc();
  if (!doc) return 1;
  // 1.
  doc->SetModifiedFlag(TRUE);
  if ((wParam & 0xFFFF) == 0) return 1;
  const auto sheetId = int16_t(uint16_t(wParam >> 16));
  doc->NoteChangedColumns(sheetId, int16_t(uint16_t(lParam & 0xFFFF)), int16_t(uint16_t((lParam >> 16) & 0xFFFF)));
  if (std::find(changedSheets_.begin(), changedSheets_.end(), int(sheetId)) == changedSheets_.end())
    changedSheets_.push_back(sheetId);
  // Later changes do not restart a running timer, so the delay counts from the first one and
  // steady typing cannot put the charts off for ever.
  if (!changeTimer_) {
    changeStarted_ = pwclock::TickCount();
    changeTimer_ = pwmessages::SetTimer(m_hWnd, kDataChangeTimer, kDataChangeDelayMs, nullptr);
  }
  return 1;
}

void DataWind::OnChangeTimer() {
  // The second is the installed clock's, so that a scripted clock decides when it has passed.
  const uint32_t elapsed = pwclock::TickCount() - changeStarted_;
  // A timer message that comes too early sets the timer again for the remainder only. The
  // subtraction is unsigned, so a tick count that wraps does no harm: from 0xFFFFFFF0 to 0x10 is
  // 32.
  if (elapsed < kDataChangeDelayMs) {
    changeTimer_ = pwmessages::SetTimer(m_hWnd, kDataChangeTimer, kDataChangeDelayMs - elapsed, nullptr);
    return;
  }
  // 2.
  pwmessages::KillTimer(m_hWnd, kDataChangeTimer);
  changeTimer_ = 0;
  CPWDoc* doc = GetPWDoc();
  auto* view = target_ ? dynamic_cast<PWChartViewWindow*>(target_->GetActiveView()) : nullptr;
  PWDrawingWindow* canvasWnd = view ? view->GetCurrentDrawingWindow(TRUE) : nullptr;
  CPWCanvas* canvas = canvasWnd ? canvasWnd->GetCanvas() : nullptr;
  // The list of sheets is not emptied before this test, so without a document or canvas the sheets
  // stay noted for the next run, which a further cell change starts.
  if (!doc || !canvas) return;
  CPWCanvas* previous = GetCurrentCanvas();
  canvas->MakeCurrent(0);
  const std::vector<int> sheets = std::move(changedSheets_);
  // A moved-from vector is valid but its contents are unspecified, so it is cleared. With the list
  // taken out first, changes reported while the charts update are gathered for a new run and do
  // not disturb the loop.
  changedSheets_.clear();
  // A canvas the charts outgrow grows in the data step that set them off, which gives it back.
  const bool stepGrows = DataStepAwaitsCharts(doc);
  // The hold must enclose all the chart updates and be released before the step's charts are put
  // back.
  if (stepGrows) HoldPageGridSteps(true);
  for (int sheet : sheets) Procs().updateChartsForSheet(doc, int16_t(sheet), false);
  if (stepGrows) HoldPageGridSteps(false);
  // An undone data step's charts go back as they were drawn, in place of the rebuilt ones, on
  // the page grid they were drawn on.
  PutBackChartsOfDataStep(doc, GetCurrentCanvasPort());
  // The other canvas becomes current again only at the end, because the step above works on the
  // current port.
  if (previous && previous != canvas) previous->MakeCurrent(0);
}

// Turns the grid's edit record into an undo action of the target child's document. The answer
// tells whether the document kept it; without a record or a document it is 0.
LRESULT DataWind::OnRecordAction(LPARAM lParam) {
  auto* record = reinterpret_cast<PWGridEditRecord*>(lParam);
  CChildFrame* target = TargetChild();
  CPWDoc* doc = target ? target->GetFrameDocument() : nullptr;
  if (!record || !doc) return 0;
  ActionRequest request;
  request.kind = kActionKindData;
  request.textId = DataActionNameId(record->kind);
  request.sheetId = record->sheetId;
  request.savedValues.assign(record->values.begin(), record->values.end());
  // The description keeps the range top, left, bottom, right.
  request.firstRow = record->rect.top;
  request.firstColumn = record->rect.left;
  request.lastRow = record->rect.bottom;
  request.lastColumn = record->rect.right;
  // A cell link's action carries its item (the first argument, by its live id).
  if (record->kind == 2 || record->kind == 3) request.linkItem = FindLinkItem(uint32_t(record->a));
  uint8_t* flags = nullptr;
  // With no rows marked the pointer stays null, so rowFlags tells an absent selection from a
  // present one.
  if (!record->selected.empty()) {
    flags = new uint8_t[record->selected.size()];
    std::copy(record->selected.begin(), record->selected.end(), flags);
  }
  request.rowFlags = flags;
  const BOOL kept = doc->RecordUndoAction(request);
  // When the document keeps the action, the array goes with it and must not be freed here; when it
  // refuses, the array is still ours.
  if (!kept) delete[] flags;
  return kept;
}

// wParam is the key that ended the entry, or 0, and lParam is the direction: 1 left, 2 right, 3
// up, 4 down. With 6 the key goes to the grid and no move follows; other values stay on the cell.
LRESULT DataWind::OnMoveCurrentCell(WPARAM wParam, LPARAM lParam) {
  PWGridCtl* grid = GetGrid();
  LRESULT answer = 1;
  // 1.
  if (lParam == 6) {
    return GridIsLive() ? pwmessages::SendMessage(grid->GetSafeHwnd(), kGridMsgMoveCurrentCell, wParam, 0) : 0;
  }
  if (!grid) return answer;
  // The entry finished by a key goes into the cell it was typed for before the move: the grid
  // keeps only what reaches it, and the move alone would drop the text.
  if (wParam && GridIsLive()) pwmessages::SendMessage(grid->GetSafeHwnd(), kGridMsgMoveCurrentCell, wParam, 0);
  // 2.
  POINT cell{};
  grid->GetCurrentCell(&cell, -1);
  int col = int(cell.x);
  int32_t row = int32_t(cell.y);
  switch (lParam) {
    // GetCurrentCell counts from 1 and GotoSheetCell from 0. Moving left from column 3, row 5
    // gives column 2 and so GotoSheetCell(1, 4); from column 1 the move stays put. To the right
    // and downwards no limit is applied here.
    case 1: if (col >= 2) --col; break;
    case 2: ++col; break;
    case 3: if (row >= 2) --row; break;
    case 4: ++row; break;
    default: break;
  }
  // 3.
  if (grid->m_CUGGrid)
    if (QWidget* cells = grid->m_CUGGrid->GetWidget()) cells->setFocus();
  grid->GotoSheetCell(col - 1, row - 1, -1);
  if (CPWDoc* doc = GetPWDoc()) doc->SetModifiedFlag(TRUE);
  return answer;
}

LRESULT DataWind::OnSheetListChanged(WPARAM wParam, LPARAM lParam) {
  CMainFrame* main = GetMainFrameWindow();
  CPWDoc* doc = GetPWDoc();
  PWNavigatorBar* bar = main ? main->GetNavigatorBar() : nullptr;
  // The navigator is left alone for a document that is embedded or open in its own window.
  if (!bar || !bar->IsWindow() || !IsWindow() || (doc && (doc->IsEmbedded() || doc->IsOpenInOwnWindow())))
    return 1;
  // The sheet's item names the frame's active view, else the document's first.
  CView* view = target_ ? target_->GetActiveView() : nullptr;
  if (!view && doc) view = doc->GetDocView();
  // The sheet's id is the low word of lParam, read as signed; the rest of lParam is ignored.
  const int32_t id = GetNavItemId(kNavItemDataSheet, doc, view, nullptr, nullptr, int(int16_t(lParam)));
  pwmessages::SendMessage(bar->m_hWnd, PWM_NAVIGATORSHEET, wParam, LPARAM(id));
  return 1;
}

LRESULT DataWind::OnGridFocus() {
  if (QWidget* w = GetWidget()) w->update();
  if (toolBar_.IsWindow()) toolBar_.GetToolBar()->update();
  if (PWGridCtl* grid = GetGrid()) grid->RefreshGrid(FALSE);
  return 1;
}

LRESULT DataWind::OnQueryChartUse(WPARAM wParam, LPARAM lParam) {
  const auto* range = reinterpret_cast<const int32_t*>(lParam);
  // A null range counts as unused. The CellRect wants top, left, bottom, right, so an incoming 2,
  // 4, 3, 9 becomes 4, 2, 9, 3.
  if (!range) return 0;
  // Left, top, right, bottom in.
  const CellRect asked{range[1], range[0], range[3], range[2]};
  // The charts asked about are this window's document's, whichever page was current before.
  PWDataMgr* dataMgr = GetGrid() ? GetGrid()->GetDataMgr() : nullptr;
  PWDataBridge* bridge = dataMgr ? dataMgr->GetDataBridge() : nullptr;
  const Handle own = bridge ? bridge->GetDocRecord() : nullptr;
  const Handle previousDoc = GetCurrentDocRecord();
  GrafPtr previousPort = GetCurrentCanvasPort();
  // IsRangeUsedByCharts is given no document and works on the current one. The current record is
  // therefore changed for the call, with the port emptied first, and both are put back afterwards,
  // the record before the port.
  const bool other = own && GetChartDocRecord() != own;
  if (other) {
    SetCurrentCanvasPort(nullptr);
    SetCurrentDocRecord(own);
  }
  const int16_t used = IsRangeUsedByCharts(int16_t(wParam), asked);
  if (other) {
    SetCurrentDocRecord(previousDoc);
    SetCurrentCanvasPort(previousPort);
  }
  return used;
}

// Fills the value from the profile and reports which parts were found. The default font goes in
// first, so a stored image can still replace its size and style; the image is refused when its
// size is wrong, and the font then stands.
CellDefaultsLoad LoadCellDefaults(PWCellValue* value, const QString* display) {
  CellDefaultsLoad load;
  if (!value) return load;
  // 1.
  QString fontName = pwprofile::GetProfileString(QString::fromLatin1(kPreferences),
                                                 QString::fromLatin1(kFontNameEntry), QString());
  // 2.
  if (fontName.isEmpty()) {
    LOGFONTW lf{};
    InternationalDataMgr* intl = GetIntlDataMgr();
    if (intl && intl->GetUIFontSpec(&lf, kDataFontKind)) {
      fontName = QString::fromUtf16(lf.lfFaceName);
    } else {
      lf = LOGFONTW{};
      lf.lfCharSet = kSansSerifCharSet;
      fontName = QStringLiteral("MS Sans Serif");
    }
    value->SetFontName(reinterpret_cast<const char16_t*>(fontName.utf16()));
    value->SetFontSize(int16_t(lf.lfHeight));
    // The character set sits in the third byte of the style: set 1 becomes 0x10000.
    value->SetFontStyle(int32_t(uint32_t(lf.lfCharSet) << 16));
    load.fontFromDefault = true;
  }
  // 3. (4. of the preferences page, which shows its own sample text.)
  QByteArray stored;
  if (pwprofile::GetProfileBinary(QString::fromLatin1(kPreferences), QString::fromLatin1(kCellDefaultsEntry), &stored) &&
      ReadCellDefaultsImage(stored, value)) {
    // The image never carries a face, so the name found above is set again after it has been read.
    value->SetFontName(reinterpret_cast<const char16_t*>(fontName.utf16()));
    if (display) value->SetText(reinterpret_cast<const char16_t*>(display->utf16()));
    load.imageRead = true;
  }
  return load;
}

// The user's own sample text comes first, then the resource's; if that cannot be loaded, the
// string is empty.
QString CellDefaultsDisplayString() {
  const QString stored = pwprofile::GetProfileString(QString::fromLatin1(kPreferences),
                                                     QString::fromLatin1(kDisplayStringEntry), QString());
  if (!stored.isEmpty()) return stored;
  return pwresources::LoadStringResource(kStrCellSample).value_or(QString());
}

// Writes the image and the font name, and leaves the value with the font and text it came with,
// whether or not the writing worked.
bool SaveCellDefaults(PWCellValue* value) {
  if (!value) return false;
  // The references of the text and the face never go out: both are cleared for the image.
  const QString fontName = value->GetFontName() ? QString::fromUtf16(value->GetFontName()) : QString();
  const QString text = value->GetText() ? QString::fromUtf16(value->GetText()) : QString();
  // Whether each string was present is kept apart from its text, because the QString copies no
  // longer tell null from empty.
  const bool hadFont = value->GetFontName() != nullptr;
  const bool hadText = value->GetText() != nullptr;
  value->SetFontName(nullptr);
  value->SetText(nullptr);
  // The font name is written only after the image has been, so a failed image leaves the stored
  // name alone. A value without a font stores an empty name, which makes the next load take the
  // default font.
  const bool wrote =
      pwprofile::WriteProfileBinary(QString::fromLatin1(kPreferences), QString::fromLatin1(kCellDefaultsEntry),
                                    WriteCellDefaultsImage(*value)) &&
      pwprofile::WriteProfileString(QString::fromLatin1(kPreferences), QString::fromLatin1(kFontNameEntry), fontName);
  if (hadFont) value->SetFontName(reinterpret_cast<const char16_t*>(fontName.utf16()));
  if (hadText) value->SetText(reinterpret_cast<const char16_t*>(text.utf16()));
  return wrote;
}

// Answers 1 when an image was read or the default font was set. A stored font name without an
// image that can be read gives 0, and the value is then unchanged.
LRESULT DataWind::OnGetCellDefaults(LPARAM lParam) {
  auto* value = reinterpret_cast<PWCellValue*>(lParam);
  if (!value) return 0;
  const CellDefaultsLoad load = LoadCellDefaults(value, nullptr);
  return load.imageRead || load.fontFromDefault ? 1 : 0;
}

// Waking the window also activates the target's parent; putting it to sleep touches only its own
// frame.
LRESULT DataWind::OnSetActive(LPARAM lParam) {
  if (lParam) {
    OnNcActivate(TRUE);
    ActivateTargetParent();
  } else {
    OnNcActivate(FALSE);
  }
  return 1;
}

LRESULT DataWind::OnTextBarEnableQuery(WPARAM wParam, LPARAM lParam) {
  // Commands with a number of 10 or more are shown disabled, and the lower ones too while general
  // commands are locked.
  if (auto* ui = reinterpret_cast<CCmdUI*>(wParam))
    ui->Enable(lParam < 10 && !GeneralCommandsLocked() ? TRUE : FALSE);
  return 1;
}

LRESULT DataWind::OnToolBarContextMenu(WPARAM wParam, LPARAM lParam) {
  // The request is passed to the target only while this window is shown in its own frame.
  // Otherwise nothing happens, but the answer is still 1.
  if (ShownInOwnFrame() && target_ && target_->IsWindow() && target_->m_hWnd)
    pwmessages::SendMessage(target_->m_hWnd, PWM_BARSCONTEXTMENU, wParam, lParam);
  return 1;
}
