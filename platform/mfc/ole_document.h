#pragma once
// The class library's OLE document bases as far as the program's document uses them. There is no
// OLE here: a document is embedded when its container says so, its client site is an object that
// only answers class identifiers (tests give one), and the application lock is a counter. The
// root storage is the compound file the document was opened from or saved to (an in-memory one
// for a scratch storage); a storage opened for writing comes with the lock on its file.
#include <cstdint>
#include <memory>

#include "platform/file/file_lock.h"
#include "platform/mfc/document.h"
#include "platform/storage/compound_file.h"

struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
  bool operator==(const GUID& o) const;
  bool operator!=(const GUID& o) const { return !(*this == o); }
};
using CLSID = GUID;

// What a container's client site answers of itself.
class COleClientSite {
 public:
  virtual ~COleClientSite() = default;
  // The site's own class (its persistence interface); false when it gives none.
  virtual bool GetClassID(CLSID* out) = 0;
  // The user class of the site's container object; false when it gives none.
  virtual bool GetContainerUserClassID(CLSID* out) = 0;
};

// Keeps the application alive while documents exist.
void AfxOleLockApp();
void AfxOleUnlockApp();
int AfxOleGetLockCount();

class COleDocument : public CDocument {
 public:
  DECLARE_DYNAMIC(COleDocument)
  void EnableCompoundFile(BOOL enable = TRUE) { m_bCompoundFile = enable; }
  BOOL IsCompoundFile() const { return m_bCompoundFile; }

  pwstorage::CompoundFile* GetRootStorage() const { return m_lpRootStg.get(); }
  const pwfile::FileLock& GetFileLock() const { return m_lock; }
  // Drops the root storage and the lock of its file.
  void ReleaseRootStorage() {
    m_lpRootStg.reset();
    m_lock.Release();
  }

  BOOL m_bSameAsLoad = TRUE;
  BOOL m_bRemember = TRUE;

 protected:
  BOOL m_bCompoundFile = FALSE;
  std::unique_ptr<pwstorage::CompoundFile> m_lpRootStg;
  pwfile::FileLock m_lock;
};

class COleLinkingDoc : public COleDocument {
 public:
  DECLARE_DYNAMIC(COleLinkingDoc)
};

class COleServerDoc : public COleLinkingDoc {
 public:
  DECLARE_DYNAMIC(COleServerDoc)
  BOOL IsEmbedded() const { return m_bEmbedded; }
  // The container makes the document embedded and may give it a client site (not owned).
  void SetEmbedded(BOOL embedded, COleClientSite* site = nullptr) {
    m_bEmbedded = embedded;
    m_pClientSite = site;
  }
  COleClientSite* GetClientSite() const { return m_pClientSite; }
  // Server items tell their containers of a change: there are none without OLE, so the count of
  // calls is all that is kept.
  void UpdateAllItems(void* sender, LPARAM hint = 0, CObject* hintObject = nullptr);
  int GetItemUpdateCount() const { return m_itemUpdates; }

 protected:
  BOOL m_bEmbedded = FALSE;
  COleClientSite* m_pClientSite = nullptr;
  int m_itemUpdates = 0;
};
