// The login input of the current classic trade account. The four passwords
// are held only enciphered (see trade_cipher.h), in buffers that are cleared
// when they are released or replaced.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "secret_buffer.h"

namespace trade {

class InputSave {
public:
    std::string accout;                        // account typed at login (field 120)
    int16_t accoutType = 0;                    // account kind (field 125)
    std::string branchId;                      // "BranchID=" of every request
    std::string gddm;                          // shareholder code of the first account
    std::string wtfs;                          // order channel code
    int32_t zavbranchid = 0;                   // the client state's own branch number
    std::optional<SecretBuffer> password;      // trade password, enciphered (field 134)
    std::optional<SecretBuffer> authpassword;  // authentication password (field 1211)
    int32_t authtype = 0;                      // authentication kind (field 1210)
    std::optional<SecretBuffer> dfjymm;        // counter-party trade password (field 158)
    std::optional<SecretBuffer> zjmm;          // fund password (field 135)
    std::string yhdm;                          // bank code
    int32_t nbz = -1;                          // currency: 0 RMB, 1 USD, 2 HKD
    int16_t nreloginaccoutType = 0;            // account kind kept for a new login
    std::string reloginbranchid;               // branch id kept for a new login
    int32_t nbdzqtype = 0;                     // margin query selector
    std::string mobilephone;

    // Replace a password with a copy of already enciphered bytes; false (and
    // the field unchanged) when they are longer than kSecretMaxBytes.
    bool setjyPassword(const uint8_t* bytes, size_t length);
    bool setauthPassword(const uint8_t* bytes, size_t length);
    bool setDfjymm(const uint8_t* bytes, size_t length);
    bool setZjmm(const uint8_t* bytes, size_t length);

    void releasePassword() { password.reset(); }
    void releaseauthPassword() { authpassword.reset(); }
    void releasedfjymm() { dfjymm.reset(); }
    void releasezjmm() { zjmm.reset(); }

    // Empties account, branch and shareholder code and drops all four
    // passwords; the rest stays.
    void cleandata();
    // The re-login branch becomes the current branch id.
    void GenReloginBranchId() { reloginbranchid = branchId; }
};

}  // namespace trade
