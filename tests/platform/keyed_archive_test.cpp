// Keyed archives: records written by name and read back in both property
// list forms, nested records and arrays of them, the 32-bit reading of a
// 16-bit field, missing keys, and archives of another class or damaged.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "archive/keyed_archive.h"
#include "temp_folder.h"

namespace {

using namespace platform;

// An indicator definition: 16-bit fields written as 32-bit integers and
// cut back to 16 bits when read.
struct Indicator {
    std::string name;
    int16_t type = 0;
    int16_t param1 = 0;
    int16_t min4 = 0;
    void encodeWithCoder(KeyedArchiver& coder) const {
        coder.encodeObject(name, "Zbxxmxzbname");
        coder.encodeInt32(type, "Zbxxmxzbtype");
        coder.encodeInt32(param1, "ZbxxmxzbParam1");
        coder.encodeInt32(min4, "ZbxxmxzbMin4");
    }
    static Indicator initWithCoder(const KeyedUnarchiver& coder) {
        Indicator i;
        i.name = coder.decodeObjectForKey("Zbxxmxzbname").StringValue();
        i.type = int16_t(coder.decodeInt32ForKey("Zbxxmxzbtype"));
        i.param1 = int16_t(coder.decodeInt32ForKey("ZbxxmxzbParam1"));
        i.min4 = int16_t(coder.decodeInt32ForKey("ZbxxmxzbMin4"));
        return i;
    }
};

// A table of trading sessions holding its entries and its main one.
struct Sessions {
    std::vector<std::string> times;
    Indicator main;
    double saved = 0;
    bool query = false;
    void encodeWithCoder(KeyedArchiver& coder) const {
        Array list;
        for (const auto& t : times) list.emplace_back(t);
        coder.encodeObject(Value(std::move(list)), "TimecfgTimeArray");
        coder.encodeRecord(main, "main");
        coder.encodeDouble(saved, "saveDate");
        coder.encodeBool(query, "query");
    }
    static Sessions initWithCoder(const KeyedUnarchiver& coder) {
        Sessions s;
        for (const Value& t : coder.decodeObjectForKey("TimecfgTimeArray").Elements())
            s.times.push_back(t.StringValue());
        s.main = coder.decodeRecordForKey<Indicator>("main").value_or(Indicator{});
        s.saved = coder.decodeDoubleForKey("saveDate");
        s.query = coder.decodeBoolForKey("query");
        return s;
    }
};

TEST(KeyedArchive, RecordsRoundTripInBothForms) {
    TempFolder folder;
    Sessions s{{"570", "690", "780", "900"}, {"MACD", 3, -1, 7}, 1709210096.5, true};
    for (PlistFormat format : {PlistFormat::kBinary, PlistFormat::kXml}) {
        const std::string path = folder / (format == PlistFormat::kXml ? "s.xml" : "s.bin");
        ASSERT_TRUE(ArchiveRootObjectToFile(s, "Sessions", path, format));
        auto back = UnarchiveObjectWithFile<Sessions>(path, "Sessions");
        ASSERT_TRUE(back);
        EXPECT_EQ(back->times, s.times);
        EXPECT_EQ(back->main.name, "MACD");
        EXPECT_EQ(back->main.type, 3);
        EXPECT_EQ(back->main.param1, -1);  // sign kept through 32 bits
        EXPECT_EQ(back->main.min4, 7);
        EXPECT_DOUBLE_EQ(back->saved, s.saved);
        EXPECT_TRUE(back->query);
    }
}

TEST(KeyedArchive, NarrowReadsAndMissingKeys) {
    // 70000 stored under a 16-bit field reads back as its low 16 bits, and
    // a key that is not there reads as 0, leaving the others as stored.
    Dictionary stored{{"Zbxxmxzbname", "KDJ"}, {"ZbxxmxzbParam1", 70000}, {"Zbxxmxzbtype", 9}};
    auto bytes = ArchiveDictionary(stored, "Zbxxmx");
    ASSERT_TRUE(bytes);
    auto dict = UnarchiveDictionary(*bytes, "Zbxxmx");
    ASSERT_TRUE(dict);
    KeyedUnarchiver coder(*dict);
    Indicator i = Indicator::initWithCoder(coder);
    EXPECT_EQ(i.param1, 4464);
    EXPECT_EQ(i.type, 9);
    EXPECT_EQ(i.min4, 0);
    EXPECT_FALSE(coder.containsValueForKey("ZbxxmxzbMin4"));
    EXPECT_TRUE(coder.decodeObjectForKey("ZbxxmxzbMin4").IsNull());
    EXPECT_FALSE(coder.decodeRecordForKey<Indicator>("Zbxxmxzbname"));
}

TEST(KeyedArchive, OtherClassesAndDamagedFilesReadAsNothing) {
    TempFolder folder;
    const std::string path = folder / "zb.plist";
    ASSERT_TRUE(ArchiveRootObjectToFile(Indicator{"RSI", 1, 6, 0}, "Zbxxmx", path));
    EXPECT_FALSE(UnarchiveObjectWithFile<Indicator>(path, "Timecfgmx"));
    EXPECT_TRUE(UnarchiveObjectWithFile<Indicator>(path, "Zbxxmx"));

    std::ifstream in(path, std::ios::binary);
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string bytes = whole.str();
    EXPECT_FALSE(UnarchiveDictionary(bytes.substr(0, bytes.size() / 2), "Zbxxmx"));
    // A plain property list is no archive, nor is one of another version.
    auto plain = WritePropertyList(Value(Dictionary{{"$top", Dictionary{}}}), PlistFormat::kXml);
    EXPECT_FALSE(UnarchiveDictionary(*plain, "Zbxxmx"));
    auto future = WritePropertyList(Value(Dictionary{{"$archiver", "KeyedArchive"},
                                                     {"$version", 2},
                                                     {"$class", "Zbxxmx"},
                                                     {"$top", Dictionary{}}}),
                                    PlistFormat::kXml);
    EXPECT_FALSE(UnarchiveDictionary(*future, "Zbxxmx"));
    EXPECT_FALSE(UnarchiveObjectWithFile<Indicator>(folder / "missing.plist", "Zbxxmx"));
}

}  // namespace
