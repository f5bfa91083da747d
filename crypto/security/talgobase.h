// Root of the crypto kit's algorithm classes (ciphers and digests).
//
// It carries no state; it only gives every algorithm object a virtual
// destructor so owners can delete them through their interface.
#pragma once

class TAlgoBase {
public:
    virtual ~TAlgoBase() {}
};
