#pragma once
// The class library's OLE document bases as far as the program's document uses them. There is no
// OLE here: a document is embedded when its container says so, its client site is an object that
// only answers class identifiers (tests give one), and the application lock is a counter.
#include <cstdint>

#include "platform/mfc/document.h"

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

 protected:
  BOOL m_bCompoundFile = FALSE;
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
