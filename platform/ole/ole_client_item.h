#pragma once
// The class library's OLE container item, kept inert: there are no OLE servers here, so an item
// holds the bytes of its storage (the "Embedding N" sub-storage of the document's root storage,
// stream for stream), draws its cached presentation and never runs. Verbs fail with "class not
// registered"; nothing stored in an item is ever started or executed.
//
// The archive part of an item: u32 item number, u32 item state, u32 draw aspect; the item's
// storage goes beside the archive into the root storage under the item's name.
#include <QString>
#include <cstdint>

#include "platform/mfc/object.h"
#include "platform/ole/ole_exception.h"
#include "platform/storage/compound_file.h"
#include "platform/win32/types.h"

class COleDocument;

namespace pwole {

inline constexpr DWORD DVASPECT_CONTENT = 1;
inline constexpr DWORD DVASPECT_THUMBNAIL = 2;
inline constexpr DWORD DVASPECT_ICON = 4;

inline constexpr int32_t S_OK = 0;
inline constexpr int32_t S_FALSE = 1;
inline constexpr int32_t E_FAIL = int32_t(0x80004005u);
inline constexpr int32_t E_NOINTERFACE = int32_t(0x80004002u);
inline constexpr int32_t OLE_E_STATIC = int32_t(0x8004000Bu);
inline constexpr int32_t OLE_E_NOTRUNNING = int32_t(0x80040005u);
inline constexpr int32_t OLE_E_BLANK = int32_t(0x80040007u);
inline constexpr int32_t REGDB_E_CLASSNOTREG = int32_t(0x80040154u);
inline constexpr int32_t MK_E_UNAVAILABLE = int32_t(0x800401E3u);
inline constexpr int32_t MK_E_CANTOPENFILE = int32_t(0x800401EAu);
inline constexpr int32_t MK_E_CONNECTMANUALLY = int32_t(0x800401E0u);

inline constexpr LONG OLEIVERB_PRIMARY = 0;
inline constexpr LONG OLEIVERB_SHOW = -1;
inline constexpr LONG OLEIVERB_OPEN = -2;
inline constexpr LONG OLEIVERB_HIDE = -3;
inline constexpr LONG OLEIVERB_INPLACEACTIVATE = -5;

// OnChange codes.
inline constexpr int OLE_CHANGED = 0;
inline constexpr int OLE_SAVED = 1;
inline constexpr int OLE_CLOSED = 2;
inline constexpr int OLE_RENAMED = 3;
inline constexpr int OLE_CHANGED_STATE = 4;
inline constexpr int OLE_CHANGED_ASPECT = 5;

// The storage that items being stored or read put their storages in, while a document's archive
// runs over it; nil outside. The previous one is answered.
pwstorage::CompoundStorage* SetItemRootStorage(pwstorage::CompoundStorage* root);
pwstorage::CompoundStorage* ItemRootStorage();

}  // namespace pwole

class COleClientItem : public CObject {
 public:
  DECLARE_DYNAMIC(COleClientItem)
  enum ItemState { emptyState = 0, loadedState = 1, openState = 2, activeState = 3, activeUIState = 4 };

  explicit COleClientItem(COleDocument* document = nullptr);
  ~COleClientItem() override = default;

  void Serialize(CArchive& ar) override;

  COleDocument* GetDocument() const { return m_pDocument; }
  void SetDocument(COleDocument* document) { m_pDocument = document; }
  DWORD GetItemNumber() const { return m_dwItemNumber; }
  void SetItemNumber(DWORD number) { m_dwItemNumber = number; }
  // "Embedding N", the name of the item's storage in the root storage.
  QString GetItemName() const;
  ItemState GetItemState() const { return m_nItemState; }
  DWORD GetDrawAspect() const { return m_nDrawAspect; }
  void SetDrawAspect(DWORD aspect) { m_nDrawAspect = aspect; }
  bool IsInPlaceActive() const { return m_nItemState == activeState || m_nItemState == activeUIState; }
  // Never: no server runs here.
  bool IsRunning() const { return false; }

  pwstorage::CompoundStorage& Storage() { return storage_; }
  const pwstorage::CompoundStorage& Storage() const { return storage_; }

  // The extent of the cached presentation for the aspect, 0.01 mm; false when there is none.
  bool GetCachedExtent(SIZE* size, DWORD aspect) const;
  // The object's own extent: kept with the item, since no server takes it.
  void SetExtent(const SIZE& size, DWORD aspect);
  SIZE GetExtent() const { return m_extent; }
  // Draws the cached presentation into rect, or a frame when there is none; true for a picture.
  bool Draw(HDC dc, const RECT& rect) const;
  // Fails with REGDB_E_CLASSNOTREG through CheckGeneral: no server can be started.
  virtual BOOL DoVerb(LONG verb, void* view, void* message = nullptr);
  // What the object answers a verb: no server is registered for any class here.
  virtual int32_t ObjectDoVerb(LONG verb);
  // Throws COleException for a failure status, as the class library's items do.
  virtual void CheckGeneral(int32_t sc);
  virtual void OnChange(int code, DWORD parameter);
  int32_t GetLastStatus() const { return m_scLast; }

  BOOL m_bMoniker = FALSE;
  BOOL m_bLinkUnavail = FALSE;

 protected:
  void SetItemState(ItemState state) { m_nItemState = state; }

  COleDocument* m_pDocument = nullptr;
  DWORD m_dwItemNumber = 0;
  ItemState m_nItemState = emptyState;
  DWORD m_nDrawAspect = pwole::DVASPECT_CONTENT;
  int32_t m_scLast = 0;
  SIZE m_extent{0, 0};
  pwstorage::CompoundStorage storage_;
};
