// The skin colour table: one colour property per named screen element,
// filled from the scheme's colour dictionary (a bundle property list) and
// the scheme's skin colour file (home/skin/<scheme>/color_set.xml), and the
// rule that picks the rising, falling or unchanged colour of a price under
// the red/green reversal.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "colour.h"
#include "colour_keys.h"
#include "value.h"

namespace core {

class ConfigXmlDocument;

enum class ColourProperty : int {
#define CORE_COLOUR_SKIN_ENUM(g, e) g##_##e,
#define CORE_COLOUR_DICT_ENUM(k) k,
#define CORE_COLOUR_RENAMED_ENUM(k, p) p,
    CORE_SKIN_COLOUR_KEYS(CORE_COLOUR_SKIN_ENUM) CORE_DICT_COLOUR_KEYS(CORE_COLOUR_DICT_ENUM)
        CORE_DICT_RENAMED_COLOUR_KEYS(CORE_COLOUR_RENAMED_ENUM)
#undef CORE_COLOUR_SKIN_ENUM
#undef CORE_COLOUR_DICT_ENUM
#undef CORE_COLOUR_RENAMED_ENUM
            kCount
};

inline constexpr int kColourPropertyCount = int(ColourProperty::kCount);

// The names of the skin groups in reading order.
const std::vector<std::string>& SkinColourGroups();
// The skin key ("ZXGrid_PriceColor") and dictionary key of each property;
// a property has one of the two, the other is empty.
std::string_view SkinKeyOf(ColourProperty p);
std::string_view DictionaryKeyOf(ColourProperty p);
std::string_view PropertyName(ColourProperty p);

class ColourInfo {
public:
    // Loads scheme 0: the dictionary "colourInfo" and the skin "white".
    ColourInfo();

    // Reads the bundle dictionary of that resource name and type "dict".
    void fillScehme(std::string_view resourceName);
    // Applies a dictionary of colour texts, then the reversal when its flag
    // is 1.
    void fillColorInfo(const platform::Dictionary& colours);
    // Loads the skin colour file of "white", "black" or "red".
    void FillColorSet(std::string_view skinName);
    // Loads one group of a parsed skin colour file.
    void GetNodeColor(std::string_view group, const ConfigXmlDocument& doc);
    // Stores a colour under a dictionary key; false for any other key.
    bool addColorWithKey(std::string_view key, const Colour& colour);
    // Stores a colour under a skin key; "Default_" keys also go into the
    // defaults map. Other keys are ignored.
    void addColorWithKey2(std::string_view key, const Colour& colour);

    // The colour of a movement (0 rose, 1 fell, 2 unchanged, 3 fell in the
    // stock page header) for the element named by key.
    std::optional<Colour> GetUpDownColor(std::string_view key, int32_t flag) const;
    // Exchanges the rising and falling colour pairs.
    void reverse_redgreen();
    int breverse_redgreen() const { return m_breverse_redgreen; }
    void setBreverse_redgreen(int flag) { m_breverse_redgreen = flag; }

    const std::optional<Colour>& Get(ColourProperty p) const { return m_colours[size_t(p)]; }
    void Set(ColourProperty p, std::optional<Colour> colour) { m_colours[size_t(p)] = colour; }
    void setStateBar_Color(const Colour& colour) { Set(ColourProperty::stateBar_Color, colour); }

#define CORE_COLOUR_GETTER(name) \
    const std::optional<Colour>& name() const { return Get(ColourProperty::name); }
#define CORE_COLOUR_SKIN_GETTER(g, e) CORE_COLOUR_GETTER(g##_##e)
#define CORE_COLOUR_RENAMED_GETTER(k, p) CORE_COLOUR_GETTER(p)
    CORE_SKIN_COLOUR_KEYS(CORE_COLOUR_SKIN_GETTER)
    CORE_DICT_COLOUR_KEYS(CORE_COLOUR_GETTER)
    CORE_DICT_RENAMED_COLOUR_KEYS(CORE_COLOUR_RENAMED_GETTER)
#undef CORE_COLOUR_SKIN_GETTER
#undef CORE_COLOUR_RENAMED_GETTER
#undef CORE_COLOUR_GETTER

    // The follow-price keys and the "Default" colours of the last skin file.
    const std::vector<std::string>& m_pdictarr() const { return m_followKeys; }
    const std::map<std::string, Colour, std::less<>>& m_pdefdict() const { return m_defaults; }

private:
    bool IsFollowKey(std::string_view key) const;

    std::array<std::optional<Colour>, kColourPropertyCount> m_colours;

public:
    // Identification that nothing sets or reads.
    std::string theNamme;
    int64_t theID = 0;

private:
    int m_breverse_redgreen = 0;
    std::vector<std::string> m_followKeys;
    std::map<std::string, Colour, std::less<>> m_defaults;
};

}  // namespace core
