/*
 * Builds both item records from zeroed bytes and makes their storable forms on copies, so saving
 * leaves the live record's pointer and window slots intact.
 */
#include "document/ole_item_records.h"

#include <cstring>

OleObjItem NewOleObjItem() {
  OleObjItem r;
  std::memset(&r, 0, sizeof r);
  return r;
}

OleLinkState NewOleLinkState() {
  OleLinkState r;
  std::memset(&r, 0, sizeof r);
  r.format.aspect = 1;
  r.format.index = -1;
  r.dataState = -1;
  return r;
}

OleObjItem StoredForm(const OleObjItem& record) {
  OleObjItem r = record;
  r.port = 0;
  r.objectList = 0;
  r.item = 0;
  return r;
}

OleLinkState StoredForm(const OleLinkState& record) {
  OleLinkState r = record;
  r.window = 0;
  return r;
}
