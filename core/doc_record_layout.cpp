/*
 * Checks the record's size first, so the bridge id is read within the header, then resolves that
 * id to an object through the registry.
 */
#include "core/doc_record_layout.h"

#include "platform/bytes.h"
#include "platform/registry/registry.h"

namespace {

using pwdocrecord::UsableDoc;
using pwdocrecord::WithLockedDoc;

}  // namespace

PWDocumentBridge* GetDocRecordBridge(Handle doc) {
  if (!UsableDoc(doc)) return nullptr;
  const uint32_t id =
      WithLockedDoc(doc, [](const char* p) { return pwbytes::GetU32LE(p + kDocBridge); });
  return pwregistry::LookupAs<PWDocumentBridge>(id, pwregistry::Kind::Object);
}
