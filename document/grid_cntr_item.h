#pragma once
// The OLE items of data sheets: links to cells of another program's workbook, whose data the
// data window places into a sheet. No link reopens here (there are no link sources, monikers or
// data advise on this system), so an item read from a document is kept as a frozen link: its
// record, cells and moniker bytes stay and are saved unchanged, and it never refreshes. The
// refresh machinery works as it would for a live link, for the data that reaches it.
#include <QByteArray>
#include <cstdint>

#include "document/ole_item_records.h"
#include "platform/ole/ole_client_item.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/types.h"

class CPWDoc;

// The request that goes with PWM_LINKAREA.
struct LinkAreaRequest {
  int32_t mode;          // 0 place as a new area, 1 update the area, 3 remove it
  int32_t sheet;         // the data window may change it; the item keeps the new value
  QByteArray* stream;    // the "Book" stream; none for a removal
  void* item;            // the CPWGridCntrItem
};

// Refresh flags (link state offset 296).
inline constexpr uint32_t kRefreshPosted = 0x01;
inline constexpr uint32_t kRefreshWanted = 0x04;
inline constexpr uint32_t kRefreshNeedsFetch = 0x10;
inline constexpr uint32_t kRefreshHandling = 0x20;
inline constexpr uint32_t kRefreshAgain = 0x40;

inline constexpr uint32_t kLinkItemRefreshes = 0x10;  // objInfo flags
inline constexpr DWORD OLEUPDATE_ALWAYS = 1;
inline constexpr DWORD OLEUPDATE_ONCALL = 3;
inline constexpr UINT kBreakLinkCommandBase = 27000;

class CPWGridCntrItem : public COleClientItem {
 public:
  DECLARE_SERIAL(CPWGridCntrItem)
  CPWGridCntrItem();
  explicit CPWGridCntrItem(CPWDoc* document);
  ~CPWGridCntrItem() override;

  static constexpr DWORD kVersion = 256;

  void Serialize(CArchive& ar) override;
  void Release();
  BOOL IsBlank() const { return fetching != 0; }
  BOOL CanActivate() const { return FALSE; }
  BOOL FreezeLink();
  BOOL FinishCreate(int32_t sc);
  void CheckGeneral(int32_t sc) override;
  // The link's source: none is reachable here, so each answers the link unavailable.
  BOOL ReadLink(CArchive& ar);
  int32_t FindMovedSource();
  bool UpdateLinkNow();
  BOOL CreateLinkFromData(void* dataObject, int render, UINT format);
  BOOL GetSourceDisplayName(QString* name) const;

  // The refresh of the item's cells.
  void PostRefresh();
  void RefreshFromLink();
  void OnDataChange(DWORD medium, HGLOBAL block);
  void OnChange(int code, DWORD parameter) override;
  BOOL ImportBookData(HGLOBAL block);
  BOOL CopyStreamToMemory(const QByteArray& stream);
  BOOL SetupDataAdvise(void* dataObject);
  BOOL AdviseData(const OleFormatEtc& format, DWORD adviseFlags);
  void EnsureCached(const OleFormatEtc& format);
  BOOL DataUnadvise();
  BOOL FetchLinkData(void* dataObject);
  BOOL ReloadLinkData();
  void ReloadIfRefreshing();
  BOOL FetchGlobalData(void* dataObject);

  // The client site the link's object talks to. Nothing binds to it here, but its answers are
  // the item's.
  struct XOleClientSite {
    CPWGridCntrItem* item;
    int32_t SaveObject();
    int32_t GetMoniker(DWORD assign, DWORD which, QString* moniker);
    int32_t GetContainer();
    int32_t ShowObject();
    int32_t OnShowWindow(BOOL shown);
    int32_t RequestNewObjectLayout();
  } clientSite{this};
  // The advise sink of the link's object, which would carry its notifications.
  struct XAdviseSink2 {
    CPWGridCntrItem* item;
    void OnDataChange(DWORD medium, HGLOBAL block) { item->OnDataChange(medium, block); }
    void OnViewChange(DWORD aspect) { item->OnChange(pwole::OLE_CHANGED, aspect); }
    void OnSave() { item->OnChange(pwole::OLE_SAVED, 0); }
    void OnClose() { item->OnChange(pwole::OLE_CLOSED, 0); }
    void OnRename() {}
    void OnLinkSrcChange();
  } adviseSink{this};

  CPWDoc* GetPWDocument() const;
  uint32_t LiveId() const { return liveId; }
  bool IsFrozen() const { return frozen; }
  // "Embedding N_Moniker".
  QString LinkName() const { return GetItemName() + QStringLiteral("_Moniker"); }

  OleObjItem objInfo = NewOleObjItem();
  OleLinkState linkState = NewOleLinkState();
  RECT cellRange{0, 0, -1, 0};
  int32_t fetching = 0;
  QByteArray bookStream;
  bool bookStreamOpen = false;
  int32_t loadFailed = 0;
  DWORD updateOption = OLEUPDATE_ALWAYS;
  // The source moniker as stored: kept and written back unread.
  QByteArray monikerBytes;
  bool monikerPresent = false;

 private:
  void Construct();
  uint32_t liveId = 0;
  bool frozen = false;
};

// The data window's delivery of PWM_LINKREFRESH (with 1) and PWM_LINKRELOAD: the item is found
// by its live id, and a message for an item that is gone is dropped (false).
bool DeliverLinkItemMessage(UINT message, WPARAM itemId, LPARAM lParam);
CPWGridCntrItem* FindLinkItem(uint32_t liveId);
// The display name of a stored file moniker ("" when the bytes hold none).
QString MonikerDisplayName(const QByteArray& moniker);
