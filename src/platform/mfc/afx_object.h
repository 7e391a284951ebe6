#pragma once
// CObject and its run-time classes: each class that declares itself dynamic has one static
// CRuntimeClass record naming the class, its size and its base, so that an object's class can
// be asked (GetRuntimeClass, IsKindOf) and, for DYNCREATE classes, an object made from it.

#include <cstddef>

#include "platform/base.h"

// Checks that hold in correct code. The layer reports failures by return values; a failed
// check is a caller's mistake and does nothing in a release build.
#ifndef ASSERT
#ifdef NDEBUG
#define ASSERT(condition) ((void)0)
#else
#include <cassert>
#define ASSERT(condition) assert(condition)
#endif
#endif
#ifndef VERIFY
#define VERIFY(expression) ((void)(expression))
#endif
#define ASSERT_VALID(object) ((void)0)
#define TRACE(...) ((void)0)
#define afx_msg

class CObject;

struct CRuntimeClass {
  const char* m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;
  CObject* (*m_pfnCreateObject)();
  const CRuntimeClass* (*m_pfnGetBaseClass)();

  // A new object of the class (DYNCREATE classes), null otherwise.
  CObject* CreateObject() const;
  // Whether this class is `base` or derives from it.
  BOOL IsDerivedFrom(const CRuntimeClass* base) const;
};

class CObject {
 public:
  static const CRuntimeClass classCObject;

  virtual ~CObject() = default;
  virtual CRuntimeClass* GetRuntimeClass() const;
  BOOL IsKindOf(const CRuntimeClass* runtimeClass) const;
  virtual void AssertValid() const {}

 protected:
  CObject() = default;
  // Objects are not copied (as in MFC).
  CObject(const CObject&) = delete;
  CObject& operator=(const CObject&) = delete;
};

#define RUNTIME_CLASS(class_name) (const_cast<CRuntimeClass*>(&class_name::class##class_name))

#define DECLARE_DYNAMIC(class_name)                \
 public:                                           \
  static const CRuntimeClass class##class_name;    \
  static const CRuntimeClass* _GetBaseClass();     \
  CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

#define RYL_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, create)                                      \
  const CRuntimeClass class_name::class##class_name = {#class_name, static_cast<int>(sizeof(class_name)), 0xFFFF, \
                                                       create, &class_name::_GetBaseClass};                   \
  const CRuntimeClass* class_name::_GetBaseClass() { return RUNTIME_CLASS(base_class_name); }                \
  CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) RYL_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                   \
  CObject* class_name::CreateObject() { return new class_name; }           \
  RYL_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, &class_name::CreateObject)

// The object as the class asked for when it is of that class, else null.
template <typename T>
T* afxDynamicDowncast(const CRuntimeClass* wanted, CObject* object) {
  return object != nullptr && object->IsKindOf(wanted) ? static_cast<T*>(object) : nullptr;
}
#define DYNAMIC_DOWNCAST(class_name, object) afxDynamicDowncast<class_name>(RUNTIME_CLASS(class_name), object)
#define STATIC_DOWNCAST(class_name, object) static_cast<class_name*>(object)
