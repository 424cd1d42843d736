#include "core/doc_record_layout.h"

#include "platform/bytes.h"
#include "platform/registry/registry.h"

namespace {

// Runs f on the locked record and puts the lock state back.
template <class F>
auto WithLockedDoc(Handle doc, F f) {
  const SignedByte state = pwml_HGetState(doc);
  pwml_HLock(doc);
  auto result = f(*doc);
  pwml_HSetState(doc, state);
  return result;
}

bool UsableDoc(Handle doc) { return doc && *doc && pwml_GetHandleSize(doc) >= kDocRecordHeaderSize; }

}  // namespace

PWDocumentBridge* GetDocRecordBridge(Handle doc) {
  if (!UsableDoc(doc)) return nullptr;
  const uint32_t id =
      WithLockedDoc(doc, [](const char* p) { return pwbytes::GetU32LE(p + kDocBridge); });
  return pwregistry::LookupAs<PWDocumentBridge>(id, pwregistry::Kind::Object);
}
