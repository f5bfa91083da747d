#include "thashrender.h"

#include <new>

#include "tmd2.h"
#include "tmd5.h"
#include "tsha.h"
#include "tsha1.h"
#include "tsha2.h"
#include "tsha4.h"

namespace {

THashModule* CreateDigest(DWORD type) {
    switch (type) {
        case 0:
            return new (std::nothrow) TMD2();
        case 1:
            return new (std::nothrow) TMD5();
        case 2:
            return new (std::nothrow) TSHA();
        case 3:
            return new (std::nothrow) TSHA1();
        case 6:
            return new (std::nothrow) TSHA2(1);
        case 7:
            return new (std::nothrow) TSHA2(0);
        case 8:
            return new (std::nothrow) TSHA4(1);
        case 9:
            return new (std::nothrow) TSHA4(0);
        default:
            return nullptr;
    }
}

}  // namespace

THashRender::THashRender() : m_type(0), m_hash(nullptr) {}

THashRender::~THashRender() { delete m_hash; }

int THashRender::SetType(DWORD type) {
    delete m_hash;
    m_type = type;
    m_hash = CreateDigest(type);
    return m_hash != nullptr ? 1 : 0;
}

int THashRender::Update(const BYTE* data, DWORD length) {
    if (m_hash == nullptr) return 0;
    m_hash->Update(data, length);
    return 1;
}

int THashRender::Final(BYTE* digest) {
    if (m_hash == nullptr) return 0;
    m_hash->Final(digest);
    return 1;
}

DWORD THashRender::DigestSize() { return m_hash != nullptr ? m_hash->DigestSize() : 0; }
