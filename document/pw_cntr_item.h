#pragma once
// The OLE items on pages: the container item of the current documents and the one of the earlier
// ones, read so that their archives load. An item is bound to its page's kind-52 object by its
// 40-byte record and to the drawing window of that page; it is kept inert (platform/ole): it
// draws its cached picture and its verbs fail.
#include <QMimeData>
#include <cstdint>

#include "document/ole_item_records.h"
#include "platform/ole/ole_client_item.h"
#include "platform/win32/memory.h"
#include "toolbox/mactypes.h"
#include "toolbox/quickdraw.h"

class CPWCntrItem;
class CPWDoc;

// The drawing window that shows a page's items, as an item needs it.
class PWItemHostWindow {
 public:
  virtual ~PWItemHostWindow() = default;
  virtual HWND GetItemHostHwnd() = 0;
  virtual double GetZoomFactor() = 0;
  virtual void SetActiveItem(CPWCntrItem* item) = 0;
  // The item's position changed: its kind-52 object follows.
  virtual void ItemMoved(CPWCntrItem* item) = 0;
};

// The drawing window of a port's native window; installed at start-up, none without.
using ItemHostOfPortProc = PWItemHostWindow* (*)(GrafPtr port);
ItemHostOfPortProc SetItemHostOfPort(ItemHostOfPortProc proc);

class CPWCntrItem : public COleClientItem {
 public:
  DECLARE_SERIAL(CPWCntrItem)
  CPWCntrItem();
  explicit CPWCntrItem(CPWDoc* document);
  ~CPWCntrItem() override;

  static constexpr WORD kTag = 0x5500;

  void Serialize(CArchive& ar) override;

  // The document's binding of the item to its page.
  virtual void Place(GrafPtr port, int16_t page, Handle objectList, int16_t objectIndex);
  virtual void AttachToPortWindow(GrafPtr port);
  virtual void GetRecord(uint8_t record[kOleObjItemSize]);

  void BindToHostWindow(PWItemHostWindow* window);
  void InvalidateItem();
  void SetItemRect(const RECT& rect);
  void SetItemRectAndExtent(const RECT& rect);
  RECT GetPositionRect() const { return position; }
  SIZE GetDisplaySize() const;
  void SetDisplaySize(const SIZE& size);
  SIZE GetReferenceExtent() const;
  void SetReferenceExtent(const SIZE& size);
  void ResetReferenceExtent();
  // The names the properties dialog's scaling uses: the current extent (the icon's pair for an
  // item shown as an icon, the content's otherwise) and the return to the natural size.
  void GetItemExtent(int out[2]) const {
    const SIZE size = GetDisplaySize();
    out[0] = size.cx, out[1] = size.cy;
  }
  void SetItemExtent(int cx, int cy) { SetDisplaySize(SIZE{cx, cy}); }
  void ResetToNaturalSize() { ResetReferenceExtent(); }
  void AutoSizeToExtent();
  DWORD GetMiscStatus(DWORD aspect) const;

  // The item's storage as a compound file in a new global block; the block is handed back to
  // EndSaveToGlobal once the caller has copied it.
  BOOL SaveToGlobal(HGLOBAL* block);
  void EndSaveToGlobal(HGLOBAL block);
  BOOL LoadFromGlobal(HGLOBAL block);
  // This new item made a copy of source: its storage's bytes, its extent and aspect, and the
  // document's next item number. FALSE when the bytes cannot be copied or no number is free.
  BOOL CreateCloneFrom(CPWCntrItem* source);
  // The block is always freed. Throws COleException when its bytes are no compound file.
  void CreateStorageOnGlobal(HGLOBAL block);

  void OnChange(int code, DWORD parameter) override;
  // "Embedded Object" (the storage's compound file) and "Object Descriptor"; the caller owns it.
  QMimeData* OnGetClipboardData(BOOL includeLink, const POINT* offset, const SIZE* size);

  // In place: no server runs here, so these are reached only through a verb that fails first.
  BOOL DoVerb(LONG verb, void* view, void* message = nullptr) override;
  BOOL CanActivate();
  void ActivateInHost(LONG verb, PWItemHostWindow* window, void* message);
  void OnActivate();
  void OnActivateUI();
  void OnGetItemPosition(RECT& rect) { rect = position; }
  // The host's client area within its parent's, in the host's client coordinates.
  void OnGetClipRect(RECT& rect);
  BOOL OnChangeItemPosition(const RECT& rect);
  void OnDeactivateUI(BOOL undoable);

  CPWDoc* GetPWDocument() const;
  uint32_t LiveId() const { return liveId; }

  POINT origin{-10, -10};
  SIZE iconDisplaySize{0, 0};
  SIZE contentDisplaySize{0, 0};
  SIZE iconExtent{0, 0};
  SIZE contentExtent{0, 0};
  OleObjItem objInfo = NewOleObjItem();
  OleLinkState linkState = NewOleLinkState();
  RECT position{28, 28, 80, 54};
  PWItemHostWindow* hostWnd = nullptr;
  bool savedStorage = false;
  uint8_t autoSize = 0;

 private:
  void Construct();
  uint32_t liveId = 0;
  void* activeView = nullptr;
};

// The container item of the earlier documents, read only.
class CASIMFCCntrItem : public COleClientItem {
 public:
  DECLARE_SERIAL(CASIMFCCntrItem)
  CASIMFCCntrItem() = default;
  void Serialize(CArchive& ar) override;

  OleObjItem objInfo{};
  OleLinkState linkState{};
  RECT position{0, 0, 0, 0};
};
