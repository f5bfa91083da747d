// The quote column sets of home/config/domaincol.xml: which columns a quote
// list shows, their field IDs and widths, the field mask of its requests,
// its first sort column and whether the columns keep their declared widths.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace core {

struct multiHqmx {
    std::string name;
    int64_t width = 0;
    int64_t colID = 0;
};

struct multiHqInfo {
    std::string nodeName;
    int64_t sortColID = 0;
    uint32_t ulMask = 0;
    std::vector<std::shared_ptr<multiHqmx>> hqmxArray;
    bool scrollflag = false;
};

class MultiHqXmlUtil {
public:
    // Creates the table and loads it.
    MultiHqXmlUtil() { loadMutihqInfoXml(); }

    // Replaces the table by the file's sets; always false.
    bool loadMutihqInfoXml();
    // The first set of that ID, or null.
    std::shared_ptr<multiHqInfo> getMultiHQInfoWithID(std::string_view id) const;
    std::vector<std::string> getColArrayWithID(std::string_view id) const;
    std::vector<int32_t> getColSortIDArrayWithID(std::string_view id) const;
    // Display widths on the current main screen.
    std::vector<int32_t> getColWidthArrayWithID(std::string_view id) const;

    std::vector<std::shared_ptr<multiHqInfo>> multiHqXmlArray;
};

}  // namespace core
