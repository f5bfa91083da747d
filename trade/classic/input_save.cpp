#include "input_save.h"

namespace trade {
namespace {

bool Replace(std::optional<SecretBuffer>& field, const uint8_t* bytes, size_t length) {
    SecretBuffer fresh;
    if (!fresh.Assign(bytes, length)) return false;
    field = std::move(fresh);
    return true;
}

}  // namespace

bool InputSave::setjyPassword(const uint8_t* bytes, size_t length) {
    return Replace(password, bytes, length);
}

bool InputSave::setauthPassword(const uint8_t* bytes, size_t length) {
    return Replace(authpassword, bytes, length);
}

bool InputSave::setDfjymm(const uint8_t* bytes, size_t length) {
    return Replace(dfjymm, bytes, length);
}

bool InputSave::setZjmm(const uint8_t* bytes, size_t length) {
    return Replace(zjmm, bytes, length);
}

void InputSave::cleandata() {
    gddm.clear();
    branchId.clear();
    accout.clear();
    releasePassword();
    releaseauthPassword();
    releasedfjymm();
    releasezjmm();
}

}  // namespace trade
