// Runtime classes of the engine's objects.
//
// Every pooled engine object (clients, identities, jobs, peers, RPC users)
// derives from CRTObject, whose class record can create, construct in place,
// destruct in place and delete objects of its class and names its base class.
// The engine's pools construct objects inside fixed-size units through the
// records, and class tests (is this a binary job, a connect job?) walk the
// base-class chain.
//
// A class takes part by putting DECLARE_RTCLASS(name) in its body and
// IMPLEMENT_RTCLASS(name, base) (or IMPLEMENT_RTCLASS_NOCREATE for a class
// that is never made itself) in one source file; RTCLASS(name) is the
// address of its record. The records are constant data, initialised before
// any code runs, so they need no lock and may be used from static objects.
#pragma once

#include <new>

#include "wintypes.h"

class CRTObject;

struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    UINT m_nObjectSize;
    // A new object on the heap; its CRTObject part (NULL when refused).
    CRTObject* (*m_pfnCreateObject)();
    // Destroys and frees a whole object given by its CRTObject part.
    void (*m_pfnDeleteObject)(CRTObject* pObject);
    // Builds an object in the given memory (m_nObjectSize bytes); its
    // CRTObject part, or NULL when the class is not made itself.
    CRTObject* (*m_pfnConstructObject)(void* pMemory);
    // Runs the destructor of the object given by its CRTObject part and
    // returns the start of its memory, which stays allocated.
    void* (*m_pfnDestructObject)(CRTObject* pObject);
    // The record of the base class, NULL for CRTObject's own record.
    const CRuntimeClass* (*m_pfnGetBaseClass)();

    // TRUE when this class is pRequired or derives from it.
    BOOL IsDerivedFrom(const CRuntimeClass* pRequired) const;
    const CRuntimeClass* GetBaseClass() const {
        return m_pfnGetBaseClass != NULL ? m_pfnGetBaseClass() : NULL;
    }
};

class CRTObject {
public:
    static const CRuntimeClass classCRTObject;

    virtual ~CRTObject() {}
    virtual const CRuntimeClass* GetRuntimeClass() const;
    // Deletes this object through its class record; nothing when the record
    // has no delete operation.
    virtual void DeleteSelf();
    // Destroys this object in place through its class record and returns the
    // memory it occupied; NULL when the record cannot destruct.
    virtual void* DestructSelf();

    BOOL IsKindOf(const CRuntimeClass* pClass) const;

protected:
    CRTObject() {}
};

// The operations of a class record, made for one class T.
template <class T>
struct TRTClassOps {
    static CRTObject* Create() { return static_cast<CRTObject*>(new (std::nothrow) T); }
    static void Delete(CRTObject* pObject) { delete static_cast<T*>(pObject); }
    static CRTObject* Construct(void* pMemory) {
        return pMemory != NULL ? static_cast<CRTObject*>(::new (pMemory) T) : NULL;
    }
    static void* Destruct(CRTObject* pObject) {
        T* p = static_cast<T*>(pObject);
        p->~T();
        return static_cast<void*>(p);
    }
};

#define RTCLASS(class_name) (&class_name::class##class_name)

#define DECLARE_RTCLASS(class_name)               \
public:                                           \
    static const CRuntimeClass class##class_name; \
    const CRuntimeClass* GetRuntimeClass() const override;

#define IMPLEMENT_RTCLASS_RECORD(class_name, base_name, create, construct)                   \
    static const CRuntimeClass* _RTBase_##class_name() { return RTCLASS(base_name); }        \
    const CRuntimeClass class_name::class##class_name = {#class_name,                        \
                                                         (UINT)sizeof(class_name),           \
                                                         create,                             \
                                                         &TRTClassOps<class_name>::Delete,   \
                                                         construct,                          \
                                                         &TRTClassOps<class_name>::Destruct, \
                                                         &_RTBase_##class_name};             \
    const CRuntimeClass* class_name::GetRuntimeClass() const { return RTCLASS(class_name); }

// A class whose objects are made by the records (pools, creation by name).
#define IMPLEMENT_RTCLASS(class_name, base_name)                                      \
    IMPLEMENT_RTCLASS_RECORD(class_name, base_name, &TRTClassOps<class_name>::Create, \
                             &TRTClassOps<class_name>::Construct)

// A class that is only a base: create and construct in place give nothing.
#define IMPLEMENT_RTCLASS_NOCREATE(class_name, base_name) \
    IMPLEMENT_RTCLASS_RECORD(class_name, base_name, NULL, NULL)
