// The layout size table: one float per named size of the quote screens,
// set from a bundle list chosen by the screen size (unscaled) and from the
// pack's size file home/syscfg/size_set.xml (scaled by the device's rates,
// with per-device values and a fallback to the "Default" group).
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>

#include "size_keys.h"
#include "value.h"

namespace core {

class XmlElement;
class ConfigXmlDocument;

enum class SizeKey : int {
#define CORE_SIZE_BUNDLE_ENUM(k) k,
#define CORE_SIZE_ENUM(g, e) g##_##e,
#define CORE_FONT_ENUM(g, e) g##_##e, g##_##e##Bold,
    CORE_BUNDLE_SIZE_KEYS(CORE_SIZE_BUNDLE_ENUM)
        CORE_SIZE_FILE_KEYS(CORE_SIZE_ENUM, CORE_FONT_ENUM, CORE_SIZE_ENUM)
#undef CORE_SIZE_BUNDLE_ENUM
#undef CORE_SIZE_ENUM
#undef CORE_FONT_ENUM
            kCount
};

enum class SizeKind { kBundle, kSize, kFont, kFontBold, kImage };

struct SizeKeyInfo {
    const char* key;
    const char* group;    // size-file keys; "" for bundle keys
    const char* element;  // size-file keys; "" for bundle keys
    SizeKind kind;
};

inline constexpr int kSizeKeyCount = int(SizeKey::kCount);
const SizeKeyInfo& SizeKeyInfoOf(SizeKey key);
// The key of a name, or kCount.
SizeKey FindSizeKey(std::string_view name);
// The groups of the size file in reading order.
const std::vector<std::string>& SizeFileGroups();

class PositionInfo {
public:
    // Chooses the device index and reads both sources.
    PositionInfo();

    void FillPosScheme();
    void FillPosInfo(const platform::Dictionary& values);
    // Stores the value when key is a bundle-list key; true in every case.
    bool addPosWithKey(std::string_view key, float value);
    void FillSizeSet(std::string_view scheme);
    void GetSizeGroupInfo(const std::string& group, const ConfigXmlDocument& doc);
    void GetSizeValue(const std::string& key, const std::string& ivalue, const XmlElement& node,
                      const std::string& gname, const std::string& keyname);

    float Get(SizeKey key) const { return m_values[size_t(key)]; }
    void Set(SizeKey key, float value) { m_values[size_t(key)] = value; }

#define CORE_SIZE_ACCESSORS(name)                     \
    float name() const { return Get(SizeKey::name); } \
    void set##name(float v) { Set(SizeKey::name, v); }
#define CORE_SIZE_FILE_ACCESSORS(g, e) CORE_SIZE_ACCESSORS(g##_##e)
#define CORE_FONT_FILE_ACCESSORS(g, e) \
    CORE_SIZE_ACCESSORS(g##_##e) CORE_SIZE_ACCESSORS(g##_##e##Bold)
    CORE_BUNDLE_SIZE_KEYS(CORE_SIZE_ACCESSORS)
    CORE_SIZE_FILE_KEYS(CORE_SIZE_FILE_ACCESSORS, CORE_FONT_FILE_ACCESSORS,
                        CORE_SIZE_FILE_ACCESSORS)
#undef CORE_FONT_FILE_ACCESSORS
#undef CORE_SIZE_FILE_ACCESSORS
#undef CORE_SIZE_ACCESSORS

    float m_nrateindex = 0;
    float Rate_Font = 1.0f;
    float Rate_Size = 1.0f;
    float Rate_ImgSize = 1.0f;
    std::map<std::string, std::string, std::less<>> m_pdefdict;

private:
    std::array<float, kSizeKeyCount> m_values{};
};

}  // namespace core
