/*
 * Follows the chain of static class records to tell what an object is, and creates objects through
 * a record's function pointer.
 */
#include "platform/mfc/afx_object.h"

const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr, nullptr};

CObject* CRuntimeClass::CreateObject() const { return m_pfnCreateObject != nullptr ? m_pfnCreateObject() : nullptr; }

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
  // The chain is finite: every class names its base, and CObject names none.
  for (const CRuntimeClass* c = this; c != nullptr; c = c->m_pfnGetBaseClass != nullptr ? c->m_pfnGetBaseClass() : nullptr) {
    if (c == base) return TRUE;
  }
  return FALSE;
}

CRuntimeClass* CObject::GetRuntimeClass() const { return RUNTIME_CLASS(CObject); }

BOOL CObject::IsKindOf(const CRuntimeClass* runtimeClass) const {
  // GetRuntimeClass is virtual, so the walk starts at the object's real class; a null class gives
  // FALSE.
  return runtimeClass != nullptr && GetRuntimeClass()->IsDerivedFrom(runtimeClass);
}
