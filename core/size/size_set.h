// The size set: every group and element of home/syscfg/size_set.xml, kept
// as read and answered on demand, scaled for the device's screen class.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace core {

class ZavSizeSet {
public:
    using Node = std::map<std::string, std::string, std::less<>>;  // Ivalue... -> text
    using Group = std::map<std::string, Node, std::less<>>;

    // The process's instance, made (and the file read) on the first call.
    static ZavSizeSet& sharedInstance();
    // A fresh instance that reads the file now (tests).
    ZavSizeSet() { initXML(); }

    void initXML();
    double GetFValue(std::string_view group, std::string_view attr, double em0, double em1,
                     double em2, double em3) const;
    double GetFont(std::string_view group, std::string_view attr) const {
        return GetFValue(group, attr, font_em0, font_em1, font_em2, font_em3);
    }
    double GetSize(std::string_view group, std::string_view attr) const {
        return GetFValue(group, attr, size_em0, size_em1, size_em2, size_em3);
    }
    double GetImgSize(std::string_view group, std::string_view attr) const {
        return GetFValue(group, attr, imgsize_em0, imgsize_em1, imgsize_em2, imgsize_em3);
    }

    std::map<std::string, Group, std::less<>> m_IValueDict;
    double font_em0 = 0, font_em1 = 0, font_em2 = 0, font_em3 = 0;
    double size_em0 = 0, size_em1 = 0, size_em2 = 0, size_em3 = 0;
    double imgsize_em0 = 0, imgsize_em1 = 0, imgsize_em2 = 0, imgsize_em3 = 0;
};

}  // namespace core
