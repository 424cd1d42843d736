/*
 * Keeps the list of classes that can be found by name, and answers kinship by following base class
 * pointers from record to record. AfxRegisterClass fills the list and FromName searches it from
 * the front.
 */
#include "platform/mfc/object.h"

#include <cstring>
#include <vector>

namespace {

std::vector<const CRuntimeClass*>& Registry() {
  // Built on first use, because IMPLEMENT_SERIAL registers classes from static objects in other
  // source files, whose initialisation order is not fixed.
  static std::vector<const CRuntimeClass*> classes;
  return classes;
}

}  // namespace

const CRuntimeClass CObject::classCObject = {"CObject", int(sizeof(CObject)), kNoSchema, nullptr,
                                             nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

void CObject::Serialize(CArchive&) {}

bool CObject::IsKindOf(const CRuntimeClass* runtimeClass) const {
  return GetRuntimeClass()->IsDerivedFrom(runtimeClass);
}

bool CObject::IsSerializable() const { return GetRuntimeClass()->m_wSchema != kNoSchema; }

CObject* CRuntimeClass::CreateObject() const {
  return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
  // Starts at the class itself, so a class counts as derived from itself; a null base gives false.
  for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass) {
    if (c == base) return true;
  }
  return false;
}

const CRuntimeClass* CRuntimeClass::FromName(const char* className) {
  if (!className) return nullptr;
  for (const CRuntimeClass* c : Registry()) {
    if (std::strcmp(c->m_lpszClassName, className) == 0) return c;
  }
  return nullptr;
}

void AfxRegisterClass(const CRuntimeClass* runtimeClass) {
  if (!runtimeClass || CRuntimeClass::FromName(runtimeClass->m_lpszClassName)) return;
  Registry().push_back(runtimeClass);
}
