// The drawing window's paste in a chosen format, paste as picture and duplicate-item commands.
#include <QWidget>

#include "document/pw_cntr_item.h"
#include "document/pw_doc.h"
#include "objects/clipboard_formats.h"
#include "model/canvas.h"
#include "objects/canvas_win.h"
#include "objects/object_list.h"
#include "objects/selection.h"
#include "platform/clipboard/clipboard.h"
#include "platform/mfc/paste_format_dialog.h"
#include "platform/mfc/wait_cursor.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "views/drawing_wnd.h"

namespace {

constexpr int kStrCannotCreateObject = 20;
constexpr int kDuplicateOffset = 20;  // device pixels right and down

}  // namespace

int32_t CDrawingWnd::PasteSpecial() {
  if (!canvas_) return 0;
  SetupWindowsClipboardFormats();
  const OLEUIPASTEENTRY* entries = GetPasteEntries();
  pwclipboard::ClipboardDataObject data;
  if (!entries || !data.AttachClipboard()) return 0;
  // The list position of each added entry is its place among the offered ones, not in the table.
  CPasteFormatDialog dialog(PSF_SELECTPASTE, this);
  // Maps a dialog position back to the table: if only entries 0 and 2 are on the clipboard,
  // tableIndex becomes {0, 2, ...}, and choosing position 1 pastes entries[2].
  int tableIndex[kFullPasteEntries] = {};
  for (int i = 0; i < kFullPasteEntries; ++i) {
    const OLEUIPASTEENTRY& e = entries[i];
    if (!e.fmtetc.cfFormat || !data.IsDataAvailable(e.fmtetc.cfFormat, &e.fmtetc)) continue;
    // Must come before AddFormat: the count so far is the position the new entry is about to take.
    tableIndex[dialog.GetEntryCount()] = i;
    dialog.AddFormat(e);
  }
  int32_t pasted = 0;
  if (dialog.DoModal() == IDOK) {
    const int chosen = dialog.GetPasteIndex();
    if (chosen >= 0 && chosen < dialog.GetEntryCount()) {
      GrafPtr port = canvas_->GetPort();
      // Deselects only after a valid choice, so cancelling the dialog leaves the selection as it
      // was.
      DeselectAllObjects(port, GetPortObjectList(port));
      auto* win = dynamic_cast<CPWCanvasWin*>(canvas_);
      // 0 is the canvas's success.
      if (win && win->PasteDataObject(&entries[tableIndex[chosen]].fmtetc, &data) == 0) pasted = 1;
    }
  }
  // Released only here because PasteDataObject still reads from the data object; a cancelled
  // dialog passes through here as well.
  data.Release();
  return pasted;
}

int32_t CDrawingWnd::PasteAsPicture() { return canvas_ ? canvas_->PasteFromClipboard() : 0; }

BOOL CDrawingWnd::CanPasteAsPicture() { return canvas_ && canvas_->CanPasteAsPictureFill() ? TRUE : FALSE; }

int32_t CDrawingWnd::DuplicateActiveItem() {
  auto* source = dynamic_cast<CPWCntrItem*>(activeItem_);
  if (!canvas_ || !source || !document_) return 0;
  CWaitCursor wait;
  // CloneItem answers with the new item's id, or 0 on failure; the id is then used to find the
  // item it added to the document.
  const auto id = int16_t(CloneItem(source));
  CPWCntrItem* made = id ? FindItemById(document_, id) : nullptr;
  if (!made) {
    // The clone removed its half-made item already.
    pwui::MessageBox(m_hWnd, pwresources::LoadStringResource(kStrCannotCreateObject).value_or(QString()), QString(),
                     MB_OK);
    return 0;
  }
  // The clone starts with the source's rectangle and would cover it exactly. The offset is given
  // in device pixels and converted, because the position is kept in logical units. Opposite edges
  // move by the same amount, so the size stays: with a converted shift of 20, left 10 and right
  // 110 become 30 and 130.
  const SIZE shift = DeviceSizeToLogical(SIZE{kDuplicateOffset, kDuplicateOffset});
  RECT r = made->GetPositionRect();
  r.left += shift.cx;
  r.right += shift.cx;
  r.top += shift.cy;
  r.bottom += shift.cy;
  made->position = r;
  return 1;
}
