#include "model/doc_record.h"

#include "model/document_bridge.h"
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

void SetDocRecordBridge(Handle doc, PWDocumentBridge* bridge) {
  if (UsableDoc(doc)) pwbytes::PutU32LE(*doc + kDocBridge, bridge ? bridge->ObjectId() : 0);
}

uint32_t GetDocFlags(Handle doc) {
  return UsableDoc(doc) ? pwbytes::GetU32LE(*doc + kDocFlags) : 0;
}

void SetDocFlags(Handle doc, uint32_t flags) {
  if (UsableDoc(doc)) pwbytes::PutU32LE(*doc + kDocFlags, flags);
}
