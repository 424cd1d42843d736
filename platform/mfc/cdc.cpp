/*
 * Keeps one CDC for each handle in a static map, so repeated FromHandle calls answer the same
 * pointer until DeleteTempMap destroys them all.
 */
#include "platform/mfc/cdc.h"

#include <map>
#include <memory>

namespace {

std::map<HDC, std::unique_ptr<CDC>>& TempMap() {
  static std::map<HDC, std::unique_ptr<CDC>> map;
  return map;
}

}  // namespace

CDC* CDC::FromHandle(HDC dc) {
  if (!dc) return nullptr;
  std::unique_ptr<CDC>& slot = TempMap()[dc];
  if (!slot) {
    slot = std::make_unique<CDC>();
    slot->Attach(dc);
  }
  return slot.get();
}

void CDC::DeleteTempMap() { TempMap().clear(); }

bool CDC::Attach(HDC dc) {
  // An object that holds a context refuses another until Detach.
  if (!dc || m_hDC) return false;
  m_hDC = m_hAttribDC = dc;
  return true;
}

HDC CDC::Detach() {
  const HDC dc = m_hDC;
  m_hDC = m_hAttribDC = 0;
  return dc;
}
