#pragma once
// The class library's root class and its run-time class records: a class that archives its
// objects names itself with DECLARE_SERIAL in its declaration and IMPLEMENT_SERIAL in one source
// file, which registers its name, so that an archive can make its objects from their stored name.
#include <cstdint>

#include "platform/win32/types.h"

class CArchive;
class CObject;

// A schema with this bit accepts objects stored under any schema number; the number read is then
// answered by CArchive::GetObjectSchema.
inline constexpr UINT VERSIONABLE_SCHEMA = 0x80000000u;
// The schema of a class that cannot be archived.
inline constexpr UINT kNoSchema = 0xFFFF;

struct CRuntimeClass {
  const char* m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;
  CObject* (*m_pfnCreateObject)();
  const CRuntimeClass* m_pBaseClass;

  // A new object of the class; nil for a class without a maker.
  CObject* CreateObject() const;
  bool IsDerivedFrom(const CRuntimeClass* base) const;
  // The registered class of that name, nil when there is none.
  static const CRuntimeClass* FromName(const char* className);
};

// Makes a class known to archives by its name; a second class of the same name replaces none.
void AfxRegisterClass(const CRuntimeClass* runtimeClass);

struct AFX_CLASSINIT {
  explicit AFX_CLASSINIT(const CRuntimeClass* runtimeClass) { AfxRegisterClass(runtimeClass); }
};

class CObject {
 public:
  virtual ~CObject() = default;
  virtual const CRuntimeClass* GetRuntimeClass() const;
  virtual void Serialize(CArchive& ar);

  bool IsKindOf(const CRuntimeClass* runtimeClass) const;
  bool IsSerializable() const;

  static const CRuntimeClass classCObject;

 protected:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)             \
 public:                                        \
  static const CRuntimeClass class##class_name; \
  const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_SERIAL(class_name) \
  DECLARE_DYNAMIC(class_name)      \
  static CObject* CreateObject();  \
  friend CArchive& operator>>(CArchive& ar, class_name*& object);

#define IMPLEMENT_RUNTIMECLASS_(class_name, base_class_name, schema, maker)                       \
  const CRuntimeClass class_name::class##class_name = {                                           \
      #class_name, int(sizeof(class_name)), UINT(schema), maker, RUNTIME_CLASS(base_class_name)}; \
  const CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  IMPLEMENT_RUNTIMECLASS_(class_name, base_class_name, kNoSchema, nullptr)

#define IMPLEMENT_SERIAL(class_name, base_class_name, schema)                            \
  CObject* class_name::CreateObject() { return new class_name; }                         \
  IMPLEMENT_RUNTIMECLASS_(class_name, base_class_name, schema, class_name::CreateObject) \
  static const AFX_CLASSINIT afxInit_##class_name(RUNTIME_CLASS(class_name));            \
  CArchive& operator>>(CArchive& ar, class_name*& object) {                              \
    object = static_cast<class_name*>(ar.ReadObject(RUNTIME_CLASS(class_name)));         \
    return ar;                                                                           \
  }
