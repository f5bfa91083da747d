// The find page's feature list as the quote server sends it: the answer to
// the info-text request carries, after 4 bytes, the length of a GB18030
// text and the text, an XML file of "Items" (the page items) each holding
// "Item" features. Kept apart from the page's drawing so that the reading
// of the answer can be checked on its own.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "value.h"

namespace shell {

// The page item the find page shows.
inline constexpr char kFindPageID[] = "SERV_JH";

// One feature as the file gives it; `isNew` from its RunParam at the
// moment of reading.
struct FindFeature {
    std::string itemID, imageName, title, type, runTag, runParam;
    bool hidden = false;
    bool isNew = false;
};

// What an answer holds. `unreadable` when it has no text at all (shorter
// than its head or a length of 0): the page says so. Otherwise, when the
// text decodes: the ID and title of the find page's item (of the last page
// item when none is the find page's), `found` when the find page's item is
// there, and its features in file order. Nothing for a text that does not
// decode, which changes nothing. The length counts only as far as the
// bytes that arrived.
struct FindPageAnswer {
    bool unreadable = false;
    bool found = false;
    std::string itemID, title;
    std::vector<FindFeature> features;
};
std::optional<FindPageAnswer> ReadFindPageAnswer(const platform::Data& data, double now);

// Whether a feature's RunParam ("…:yyyyMMdd;…:days") marks it new at the
// moment now (seconds since 1970): at most that many whole days after its
// release date, counted in GMT.
bool IsNewFindFeature(const std::string& runParam, double now);

}  // namespace shell
