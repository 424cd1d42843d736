// The drawing window's side of the OLE items on its page: the requests through which the core's
// OLE object kind finds, resizes, moves, copies, deletes, clones, saves and loads the items of the
// document. Items are inert here (no object server runs), so a resize takes the size asked for
// and the item's cached picture and stored bytes are all there is of it.
#include <cstring>

#include "core/bridges.h"
#include "core/pwmessages.h"
#include "document/pw_cntr_item.h"
#include "document/pw_doc.h"
#include "model/canvas.h"
#include "model/current_graphics.h"
#include "output/port_dc.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/globalmem/globalmem.h"
#include "platform/messages/window.h"
#include "platform/mfc/exceptions.h"
#include "platform/win32/muldiv.h"
#include "views/drawing_wnd.h"
#include "views/drawing_wnd_item_host.h"

namespace {

constexpr UINT kItemResize = PWM_DATAREQUEST_FIRST;       // 39244
constexpr UINT kItemMoveOrSize = PWM_DATAREQUEST_FIRST + 1;
constexpr UINT kItemGetRecord = PWM_DATAREQUEST_FIRST + 2;
constexpr UINT kItemDraw = PWM_DATAREQUEST_FIRST + 3;
constexpr UINT kItemDelete = PWM_DATAREQUEST_FIRST + 4;
constexpr UINT kItemClone = PWM_DATAREQUEST_FIRST + 5;
constexpr UINT kItemSave = PWM_DATAREQUEST_FIRST + 6;
constexpr UINT kItemEndSave = PWM_DATAREQUEST_FIRST + 7;
constexpr UINT kItemLoad = PWM_DATAREQUEST_FIRST + 8;  // 39252
constexpr int32_t kRecordKindOfPage = 3;
constexpr int kHimetricPerInch = 2540;
constexpr int kScreenDpi = 96;
constexpr size_t kSavedBlockHeader = 40;

int ToHimetric(int pixels) { return MulDiv(pixels, kHimetricPerInch, kScreenDpi); }
int ToPixels(int himetric) { return MulDiv(himetric, kScreenDpi, kHimetricPerInch); }

// The item moved off the document and deleted, after a failed clone or load.
void RemoveHalfMadeItem(CPWDoc* doc, CPWCntrItem* item) {
  doc->SetModifiedFlag(TRUE);
  doc->UpdateAllViews(nullptr, 1, item);
  doc->DetachItem(item);
  delete item;
}

}  // namespace

CPWCntrItem* FindItemById(CPWDoc* doc, int16_t id) {
  if (!doc) return nullptr;
  for (COleClientItem* item : doc->Items())
    if (auto* page = dynamic_cast<CPWCntrItem*>(item); page && page->objInfo.itemId == id) return page;
  return nullptr;
}

LRESULT CDrawingWnd::OnItemRequest(UINT message, WPARAM wParam, LPARAM lParam) {
  CPWDoc* doc = document_;
  if (message == kItemDraw) return DrawItem(FindItemById(doc, int16_t(wParam)), reinterpret_cast<const uint32_t*>(lParam));
  // Without a canvas the window answers nothing.
  if (!canvas_ || !doc) return 0;
  if (message == kItemLoad) return LoadItem(reinterpret_cast<const CanvasPasteRequest*>(lParam));
  if (message == kItemEndSave) {
    CPWCntrItem* item = FindItemById(doc, int16_t(wParam));
    if (!item) return 0;
    item->EndSaveToGlobal(HGLOBAL(lParam));
    return 1;
  }
  CPWCntrItem* item = FindItemById(doc, int16_t(wParam));
  if (!item) return 0;
  switch (message) {
    case kItemResize: {
      auto* size = reinterpret_cast<int32_t*>(lParam);
      if (!size) return 0;
      // No server runs to be asked: the item takes the size and its extent follows it.
      const RECT old = item->GetPositionRect();
      item->InvalidateItem();
      item->SetItemRect(RECT{old.left, old.top, old.left + size[0], old.top + size[1]});
      item->SetExtent(SIZE{ToHimetric(size[0]), ToHimetric(size[1])}, item->GetDrawAspect());
      item->InvalidateItem();
      const SIZE extent = item->GetExtent();
      size[0] = ToPixels(extent.cx);
      size[1] = ToPixels(extent.cy);
      return 1;
    }
    case kItemMoveOrSize: {
      const auto* rect = reinterpret_cast<const RECT*>(lParam);
      if (!rect) return 0;
      item->InvalidateItem();
      item->SetItemRect(*rect);
      item->InvalidateItem();
      doc->SetModifiedFlag(TRUE);
      return 1;
    }
    case kItemGetRecord: {
      if (!lParam) return 0;
      item->GetRecord(reinterpret_cast<uint8_t*>(lParam));
      return 1;
    }
    case kItemDelete:
      if (item == activeItem_) SelectItem(nullptr, FALSE);
      doc->RemoveItem(item);
      return 1;
    case kItemClone:
      return CloneItem(item);
    case kItemSave: {
      auto* out = reinterpret_cast<HGLOBAL*>(lParam);
      if (!out) return 0;
      return item->SaveToGlobal(out) && *out ? 1 : 0;
    }
    default:
      return 0;
  }
}

LRESULT CDrawingWnd::DrawItem(CPWCntrItem* item, const uint32_t* block) {
  // block: the port, then the Toolbox rectangle of the item, each a 32-bit slot.
  // Without a canvas the window answers nothing, as to every request.
  if (!canvas_) return 0;
  GrafPtr port = block ? pwbytes::FromSlot<GrafPort>(block[0]) : nullptr;
  if (!port) return 1;
  PortDC portDC(port);
  pwgdiplus::Graphics* surface = gCurrentGraphics;
  if (!surface) return 0;
  HDC dc = surface->GetHDC();
  if (!dc) return 0;
  const pwgdiplus::GraphicsState state = surface->Save();
  // Drawn only by the window whose page holds the item: the page may show in several.
  const Rect* rect = pwbytes::FromSlot<Rect>(block[1]);
  if (item && rect && item->hostWnd && item->hostWnd->GetItemHostHwnd() == m_hWnd) {
    const RECT area{rect->left, rect->top, rect->right, rect->bottom};
    item->SetItemRect(area);
    item->Draw(dc, area);
  }
  surface->ReleaseHDC(dc);
  surface->Restore(state);
  return 1;
}

LRESULT CDrawingWnd::CloneItem(CPWCntrItem* source) {
  CPWDoc* doc = document_;
  auto* made = new CPWCntrItem(doc);
  try {
    if (!made->CreateCloneFrom(source)) AfxThrowMemoryException();
    const auto id = int16_t(made->GetItemNumber());
    made->position = source->GetPositionRect();
    made->objInfo = source->objInfo;
    made->objInfo.itemId = id;
    made->objInfo.item = made->LiveId();
    made->linkState.window = m_hWnd;
    made->BindToHostWindow(ItemHostOfDrawingWnd(this));
    doc->AddItem(made);
    return id;
  } catch (const CException&) {
    RemoveHalfMadeItem(doc, made);
    return 0;
  }
}

LRESULT CDrawingWnd::LoadItem(const CanvasPasteRequest* request) {
  CPWDoc* doc = document_;
  if (!request || !canvas_) return 0;
  // A saved block is the core's 40-byte header and the item's bytes after it: one without bytes
  // makes no item. Its header's slots were never this process's and are not read.
  Handle saved = pwbytes::FromSlot<char*>(request->first);
  const int32_t savedSize = saved ? pwml_GetHandleSize(saved) : 0;
  if (savedSize <= int32_t(kSavedBlockHeader)) return 0;
  auto* made = new CPWCntrItem(doc);
  try {
    made->objInfo.kind = kRecordKindOfPage;
    made->objInfo.port = pwbytes::ToSlot(canvas_->GetPort());
    made->objInfo.page = request->firstValue;
    made->objInfo.objectIndex = request->secondValue;
    made->objInfo.objectList = pwbytes::ToSlot(GetPortObjectList(canvas_->GetPort()));
    made->objInfo.item = made->LiveId();
    made->linkState.window = m_hWnd;
    // The handle's block is copied before the global block is made, which may move memory.
    const QByteArray bytes(*saved + kSavedBlockHeader, savedSize - qsizetype(kSavedBlockHeader));
    // Reading gives the item the document's next number, which is its id.
    if (!made->LoadFromGlobal(pwglobalmem::GlobalFromBytes(bytes))) AfxThrowMemoryException();
    const auto id = int16_t(made->GetItemNumber());
    if (id == 0) AfxThrowMemoryException();
    made->objInfo.itemId = id;
    made->BindToHostWindow(ItemHostOfDrawingWnd(this));
    doc->AddItem(made);
    return id;
  } catch (const CException&) {
    RemoveHalfMadeItem(doc, made);
    return 0;
  }
}
