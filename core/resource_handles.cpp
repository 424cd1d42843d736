/*
 * Copies a resource's bytes into a new handle, which the caller owns and gives back through
 * DisposeResourceHandle.
 */
#include "core/resource_handles.h"

#include <cstring>

#include "core/utilities.h"
#include "platform/resources/resources.h"

Handle LoadResourceHandle(const char* typeName, int16_t id) {
  if (!typeName) return nullptr;
  const auto bytes = pwresources::LoadResourceBytes(QString::fromLatin1(typeName), id);
  // A count above INT32_MAX is refused before it is cast to Size.
  if (!bytes || bytes->size() > INT32_MAX) return nullptr;
  Handle h = pwml_NewHandle(Size(bytes->size()));
  if (!h) return nullptr;
  pwml_HLock(h);
  if (!bytes->isEmpty()) std::memcpy(*h, bytes->constData(), size_t(bytes->size()));
  return h;
}

bool DisposeResourceHandle(Handle h) {
  if (!h) return false;
  if (*h) pwml_HUnlock(h);
  pwml_DisposeHandle(h);
  return true;
}
