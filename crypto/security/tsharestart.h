// The digest objects of types 6 to 9 over a SHA state: every Update starts a
// new digest of the data given, and Final writes it and starts afresh.
#pragma once

#include "thashmodule.h"
#include "wintypes.h"

template <class State, void (*Start)(State*, int), void (*Feed)(State*, const BYTE*, int),
          void (*Finish)(State*, BYTE*)>
class TShaRestarting : public THashModule {
public:
    // variant 1 selects the shorter digest of the pair (SHA-224, SHA-384).
    explicit TShaRestarting(BYTE variant) : m_variant(variant ? 1 : 0) {
        Start(&m_state, m_variant);
    }

    void Update(const BYTE* data, DWORD length) override {
        Start(&m_state, m_variant);
        // The state functions take signed lengths; feed larger buffers in parts.
        while (length > 0x7FFFFFFF) {
            Feed(&m_state, data, 0x40000000);
            data += 0x40000000;
            length -= 0x40000000;
        }
        Feed(&m_state, data, static_cast<int>(length));
    }

    void Final(BYTE* digest) override {
        Finish(&m_state, digest);
        Start(&m_state, m_variant);
    }

protected:
    BYTE m_variant;
    State m_state;
};
