// The colour sets: every group of the white and the black skin colour files,
// read once per process, answering a colour by group and element in the
// current scheme (ZavUtil's skin scheme number: 0 white, else black).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "colour.h"

namespace core {

class ZavColorSet {
public:
    using Group = std::map<std::string, Colour, std::less<>>;
    using Table = std::map<std::string, Group, std::less<>>;

    // The process's instance, made (and both files read) on the first call.
    static ZavColorSet& sharedInstance();
    // A fresh instance that reads both files now (tests).
    ZavColorSet();

    void initBlackXML();
    void initWhiteXML();
    // The colour in the current scheme's table; never empty.
    Colour GetColor(std::string_view group, std::string_view attr) const;
    // The same in the table the caller chooses: 0 white, else black.
    Colour GetColor(std::string_view group, std::string_view attr, uint64_t type) const;

    const Table& m_BlackDict() const { return m_black; }
    const Table& m_WhiteDict() const { return m_white; }

private:
    Table m_black;
    Table m_white;
};

}  // namespace core
