#include "rtobject.h"

const CRuntimeClass CRTObject::classCRTObject = {
    "CRTObject", (UINT)sizeof(CRTObject), NULL, NULL, NULL, NULL, NULL};

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pRequired) const {
    if (pRequired == NULL) return FALSE;
    for (const CRuntimeClass* p = this; p != NULL; p = p->GetBaseClass()) {
        if (p == pRequired) return TRUE;
    }
    return FALSE;
}

const CRuntimeClass* CRTObject::GetRuntimeClass() const { return &classCRTObject; }

void CRTObject::DeleteSelf() {
    const CRuntimeClass* pClass = GetRuntimeClass();
    if (pClass->m_pfnDeleteObject != NULL) pClass->m_pfnDeleteObject(this);
}

void* CRTObject::DestructSelf() {
    const CRuntimeClass* pClass = GetRuntimeClass();
    if (pClass->m_pfnDestructObject == NULL) return NULL;
    return pClass->m_pfnDestructObject(this);
}

BOOL CRTObject::IsKindOf(const CRuntimeClass* pClass) const {
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}
