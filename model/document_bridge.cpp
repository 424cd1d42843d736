#include "model/document_bridge.h"

#include "platform/registry/registry.h"

PWDocumentBridge::PWDocumentBridge()
    : objectId_(pwregistry::Register(pwregistry::Kind::Object, this)) {}

PWDocumentBridge::~PWDocumentBridge() { pwregistry::Unregister(objectId_); }
