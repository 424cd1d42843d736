// Dragging the selected cells, and drops onto the grid.
#include <QDrag>
#include <QMimeData>
#include <QWidget>

#include "grid/grid_ctl.h"
#include "grid/grid_drop_target.h"
#include "grid/kit_grid_info.h"
#include "grid/pw_grid.h"
#include "grid/win_cell.h"
#include "platform/clipboard/clipboard.h"
#include "platform/clock/clock.h"
#include "platform/input/input.h"
#include "platform/messages/window.h"
#include "platform/mfc/ole_data_object.h"

namespace {

// Longer than this between the press and a later message, and the press is a drag.
constexpr uint32_t kDragDelay = 200;

bool CtrlDown() { return (pwinput::GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0; }

Qt::DropAction ActionOf(int effect) {
  if (effect == DROPEFFECT_MOVE) return Qt::MoveAction;
  if (effect == DROPEFFECT_COPY) return Qt::CopyAction;
  return Qt::IgnoreAction;
}

// Spreadsheet data of a workbook, registered once for the process.
UINT Biff5Format() {
  static const UINT format = pwclipboard::RegisterClipboardFormat(QStringLiteral("Biff5"));
  return format;
}

// Data with nothing the grid pastes (files, a picture) is refused, so that its source is not told
// that it was moved here.
bool NothingToPaste(COleDataObject* data, UINT cellClip) {
  return data && !data->IsDataAvailable(cellClip) && !data->IsDataAvailable(CF_UNICODETEXT) &&
         !data->IsDataAvailable(CF_TEXT);
}

}  // namespace

LRESULT PWGridCtl::BeginCellDrag(const MSG* press) {
  if (!press) return 0;
  m_dragWaiting = 0;
  // 1. A refused drag leaves the press to the kit.
  if (OnDragEnter(nullptr) == DROPEFFECT_NONE) {
    m_replayClick = 1;
    if (m_grid) m_grid->CUGGrid::WindowProc(WM_LBUTTONDOWN, press->wParam, press->lParam);
    m_replayClick = 0;
    return 0;
  }
  // 2. The wait runs on the mouse messages that follow (DragWaitInput), not in a loop of its own.
  m_dragWaiting = 1;
  return 0;
}

BOOL PWGridCtl::DragWaitInput(const MSG* msg) {
  if (!m_dragWaiting || !msg) return FALSE;
  if (msg->message != WM_MOUSEMOVE && msg->message != WM_LBUTTONUP) return FALSE;
  const uint32_t now = pwclock::TickCount();
  // 3.
  if (now - m_dragPress.time > kDragDelay) {
    m_dragWaiting = 0;
    const bool down = msg->message == WM_MOUSEMOVE &&
                      ((msg->wParam & MK_LBUTTON) || (pwinput::GetAsyncKeyState(VK_LBUTTON) & 0x8000));
    if (down) StartCellDrag();
    return TRUE;
  }
  // 4. Moves within (x - 1, y - 1) to (x + 1, y + 1), right and bottom out, are held back.
  const int x = int16_t(m_dragPress.lParam & 0xFFFF), y = int16_t((m_dragPress.lParam >> 16) & 0xFFFF);
  const int px = int16_t(msg->lParam & 0xFFFF), py = int16_t((msg->lParam >> 16) & 0xFFFF);
  const bool inside = px >= x - 1 && px < x + 1 && py >= y - 1 && py < y + 1;
  if (msg->message == WM_MOUSEMOVE && inside) return TRUE;
  // 5. A click or a selection drag: the kit gets the press and then what ended the wait.
  m_dragWaiting = 0;
  m_replayClick = 0;
  if (m_grid) {
    m_grid->CUGGrid::WindowProc(WM_LBUTTONDOWN, m_dragPress.wParam, m_dragPress.lParam);
    m_grid->CUGGrid::WindowProc(msg->message, msg->wParam, msg->lParam);
  }
  return TRUE;
}

int PWGridCtl::StartCellDrag() {
  // 1. The effect chosen now stays for the whole drag.
  const int effect = OnDragEnter(nullptr);
  if (effect == DROPEFFECT_NONE) return 0;
  // 2.
  QMimeData* data = CopySelection(effect == DROPEFFECT_MOVE, FALSE);
  if (!data) return 0;
  // 3.
  m_droppedOnSelf = 0;
  m_dragEffect = BYTE(effect);
  m_inDragLoop = 1;
  const int taken = RunCellDrag(data, effect);
  EndDropEdit();
  // 4. A move into another window leaves this grid to clear what went.
  m_inDragLoop = 0;
  if (taken == DROPEFFECT_MOVE && !m_droppedOnSelf) {
    RecordEdit(14, nullptr, 0, 0);
    ClearSelectedCells();
  }
  m_droppedOnSelf = 0;
  return 0;
}

int PWGridCtl::RunCellDrag(QMimeData* data, int effect) {
  QWidget* source = m_grid ? pwmessages::WindowWidget(m_grid->GetSafeHwnd()) : nullptr;
  if (!source) {
    delete data;
    return DROPEFFECT_NONE;
  }
  auto* drag = new QDrag(source);
  drag->setMimeData(data);
  CPWDropSource(this).PrepareDrag(drag);
  const Qt::DropAction done = drag->exec(ActionOf(effect), ActionOf(effect));
  if (done == Qt::MoveAction) return DROPEFFECT_MOVE;
  if (done == Qt::CopyAction) return DROPEFFECT_COPY;
  return DROPEFFECT_NONE;
}

void PWGridCtl::EndDropEdit() {
  if (!m_moveRecordOpen) return;
  // The paste took nothing: the record holds only the cleared cells.
  m_moveRecordOpen = 0;
  PWGridEditRecord record;
  record.kind = 14;
  record.sheetId = GetSheetId(m_currentSheet);
  record.values = std::move(m_moveValues);
  m_moveValues.clear();
  SendEditRecord(&record);
}

int PWGridCtl::OnDragEnter(COleDataObject*) { return CtrlDown() ? DROPEFFECT_COPY : DROPEFFECT_MOVE; }

int PWGridCtl::OnDragOver(COleDataObject* dataObject, int col, int32_t row) {
  // 1.
  if (dataObject && dataObject->IsDataAvailable(Biff5Format())) return DROPEFFECT_NONE;
  if (NothingToPaste(dataObject, CellClipFormat())) return DROPEFFECT_NONE;
  // 2. The current cell follows the mouse.
  if (!m_GI) return DROPEFFECT_NONE;
  const bool current = m_GI->m_currentCol == col && m_GI->m_currentRow == row;
  if (!current && SetCurrentCellQuietly(col, row) != 0) return DROPEFFECT_NONE;
  return CtrlDown() ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

int PWGridCtl::OnDragDrop(COleDataObject* dataObject, int col, int32_t row) {
  if (dataObject && dataObject->IsDataAvailable(Biff5Format())) return DROPEFFECT_NONE;
  if (NothingToPaste(dataObject, CellClipFormat())) return DROPEFFECT_NONE;
  const bool own = m_inDragLoop != 0;
  if (own) m_droppedOnSelf = 1;
  // This grid's own drag keeps the effect it started with.
  const int effect = own ? int(m_dragEffect) : (CtrlDown() ? DROPEFFECT_COPY : DROPEFFECT_MOVE);
  // 2. Only this grid's own move clears its cells before the paste; a drop from elsewhere leaves
  // the target's cells to the paste alone.
  if (effect == DROPEFFECT_MOVE && own) {
    EndDropEdit();
    CollectSelectionValues(&m_moveValues, nullptr, TRUE);
    m_moveRecordOpen = 1;
    if (!ClearSelectedCells()) {
      m_moveRecordOpen = 0;
      for (PWWinValueCell* v : m_moveValues) delete v;
      m_moveValues.clear();
      return DROPEFFECT_NONE;
    }
  }
  // The paste goes to the drop cell, not to the corner of the selection the drag came from.
  if (m_GI) {
    const int oldCol = m_GI->m_currentCol;
    const int32_t oldRow = m_GI->m_currentRow;
    ClearSelections();
    GotoCell(col, row);
    if (m_GI) OnCanMove(oldCol, oldRow, m_GI->m_currentCol, m_GI->m_currentRow);
  }
  return effect;
}
