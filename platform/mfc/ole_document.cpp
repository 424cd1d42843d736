/*
 * Compares class identifiers field by field, counts application locks, and defines the run-time
 * class records that chain COleServerDoc up to CDocument.
 */
#include "platform/mfc/ole_document.h"

#include <cstring>

namespace {
int gOleLocks = 0;
}  // namespace

bool GUID::operator==(const GUID& o) const {
  return Data1 == o.Data1 && Data2 == o.Data2 && Data3 == o.Data3 &&
         std::memcmp(Data4, o.Data4, sizeof Data4) == 0;
}

void AfxOleLockApp() { ++gOleLocks; }
void AfxOleUnlockApp() {
  // An unmatched unlock leaves the count at 0, so the next lock still gives 1.
  if (gOleLocks > 0) --gOleLocks;
}
int AfxOleGetLockCount() { return gOleLocks; }

IMPLEMENT_DYNAMIC(COleDocument, CDocument)
IMPLEMENT_DYNAMIC(COleLinkingDoc, COleDocument)
IMPLEMENT_DYNAMIC(COleServerDoc, COleLinkingDoc)

void COleServerDoc::UpdateAllItems(void*, LPARAM, CObject*) { ++m_itemUpdates; }
