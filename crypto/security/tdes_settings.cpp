// Process-wide derivation key and default key text of the DES family.
#include "tdes_settings.h"

#include <cstring>
#include <mutex>

namespace {

constexpr char kDefaultDerivationKey[] = "DESKEY01DESKEY02DESKEY03";
constexpr char kDefaultKeyText[] = "set-own-key";

struct DesSettings {
    std::mutex lock;
    BYTE derivationKey[kDesDerivationKeyLength];
    char defaultKeyText[kDesMaxKeyText + 1];

    DesSettings() {
        memcpy(derivationKey, kDefaultDerivationKey, kDesDerivationKeyLength);
        strcpy(defaultKeyText, kDefaultKeyText);
    }
};

DesSettings& Settings() {
    static DesSettings settings;
    return settings;
}

}  // namespace

void DesSetDerivationKey(const BYTE* key) {
    DesSettings& s = Settings();
    std::lock_guard<std::mutex> guard(s.lock);
    memcpy(s.derivationKey, key ? key : (const BYTE*)kDefaultDerivationKey,
           kDesDerivationKeyLength);
}

void DesGetDerivationKey(BYTE* key) {
    DesSettings& s = Settings();
    std::lock_guard<std::mutex> guard(s.lock);
    memcpy(key, s.derivationKey, kDesDerivationKeyLength);
}

void DesSetDefaultKeyText(LPCSTR text) {
    DesSettings& s = Settings();
    std::lock_guard<std::mutex> guard(s.lock);
    if (text == nullptr) text = kDefaultKeyText;
    size_t n = strnlen(text, kDesMaxKeyText);
    memcpy(s.defaultKeyText, text, n);
    s.defaultKeyText[n] = '\0';
}

void DesGetDefaultKeyText(char* text) {
    DesSettings& s = Settings();
    std::lock_guard<std::mutex> guard(s.lock);
    strcpy(text, s.defaultKeyText);
}
