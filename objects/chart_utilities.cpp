#include "objects/chart_utilities.h"

#include "core/bridges.h"
#include "model/document_bridge.h"

int16_t EmptyValueVector(int16_t* count) {
  if (count) *count = 0;
  return 0;
}

int16_t NotifyDocumentBridge(int16_t code) {
  if (code < 0 || code > 3) return code;
  if (PWDocumentBridge* bridge = GetCurrentDocBridge()) bridge->Notify(code, 0);
  return 0;
}
