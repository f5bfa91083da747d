// Property lists written here are read back by libplist's own command-line
// tool (plistutil) in both forms, and what it writes reads back here to the
// same values; user defaults survive a reload through their file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "property_list.h"
#include "temp_folder.h"
#include "user_defaults.h"

namespace {

using platform::Array;
using platform::Data;
using platform::Dictionary;
using platform::PlistFormat;
using platform::Value;

Value Sample() {
    return Dictionary{
        {"zeta", "first key stays first"},
        {"text", "\xE4\xB8\xAD\xE6\x96\x87 <&> \"quoted\""},
        {"count", 42},
        {"negative", -7},
        {"big", 9223372036854775807LL},
        {"ratio", 0.25},
        {"yes", true},
        {"no", false},
        {"bytes", Data{0x00, 0xFF, 0x10, 0x80}},
        {"list", Array{1, "two", Array{}, Dictionary{}}},
        {"nested", Dictionary{{"b", 1}, {"a", 2}}},
    };
}

int Shell(const std::string& command) { return std::system((command + " 2>/dev/null").c_str()); }

TEST(PropertyList, BothFormsReadBackByPlistutilAndHere) {
    TempFolder folder;
    const Value sample = Sample();
    for (PlistFormat format : {PlistFormat::kXml, PlistFormat::kBinary}) {
        const std::string written = folder / "written.plist";
        ASSERT_TRUE(platform::WritePropertyListFile(written, sample, format));
        EXPECT_EQ(*platform::ReadPropertyListFile(written), sample);

        // plistutil turns it into the other form; this reader reads that.
        const char* other = format == PlistFormat::kXml ? "bin" : "xml";
        const std::string converted = folder / "converted.plist";
        ASSERT_EQ(Shell("plistutil -i " + written + " -o " + converted + " -f " + other), 0);
        const auto back = platform::ReadPropertyListFile(converted);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, sample) << back->Description();
        EXPECT_EQ(back->Dict().At(0).first, "zeta") << "order kept through the tool";
    }
    const std::string xml = platform::WritePropertyList(sample, PlistFormat::kXml).value_or("");
    EXPECT_NE(xml.find("<integer>-7</integer>"), std::string::npos);
    EXPECT_NE(xml.find("&lt;&amp;&gt;"), std::string::npos);
    EXPECT_EQ(platform::WritePropertyList(sample, PlistFormat::kBinary).value_or("").substr(0, 8),
              "bplist00");
}

TEST(PropertyList, RefusesWhatItCannotHoldAndGarbage) {
    const Value refused[] = {
        Dictionary{{"null", Value()}},
        Array{18446744073709551615ULL},
        Array{std::string("nul\0inside", 10)},
        Array{"\xC3"},
    };
    for (const Value& value : refused)
        EXPECT_FALSE(platform::WritePropertyList(value, PlistFormat::kXml).has_value())
            << value.Description();
    EXPECT_FALSE(platform::ReadPropertyList("").has_value());
    EXPECT_FALSE(platform::ReadPropertyList("not a property list").has_value());
    EXPECT_FALSE(platform::ReadPropertyList("bplist00garbage").has_value());
    EXPECT_FALSE(platform::ReadPropertyListFile("/nonexistent/x.plist").has_value());
    // A key where a value belongs reads as text; a NUL byte is refused
    // before the library's own checks would stop the process.
    const auto stray =
        platform::ReadPropertyList("<plist version=\"1.0\"><array><key>k</key></array></plist>");
    ASSERT_TRUE(stray.has_value());
    EXPECT_EQ(stray->Description(), "[\"k\"]");
    using namespace std::string_literals;
    const auto withNul = platform::ReadPropertyList(
        "<plist version=\"1.0\"><array><string>a\0b</string></array></plist>"s);
    EXPECT_FALSE(withNul.has_value()) << "XML cannot hold a NUL character";
    // A binary list whose key "kx" is patched to "k\0".
    std::string binary =
        platform::WritePropertyList(Dictionary{{"kx", 1}}, PlistFormat::kBinary).value();
    const size_t key = binary.find("\x52kx");
    ASSERT_NE(key, std::string::npos);
    ASSERT_TRUE(platform::ReadPropertyList(binary).has_value());
    binary[key + 2] = '\0';
    EXPECT_FALSE(platform::ReadPropertyList(binary).has_value());
}

TEST(UserDefaults, ValuesSurviveAReloadOnlyOnceSynchronized) {
    TempFolder folder;
    const std::string path = folder / "defaults.plist";
    platform::UserDefaults defaults(path);
    EXPECT_EQ(defaults.Get("LastUser").StringValue(), "");
    EXPECT_EQ(defaults.Get("Launches").IntegerValue(), 0);
    defaults.Set("LastUser", "guest");
    defaults.Set("Launches", 3);
    defaults.Set("Gone", true);
    defaults.Remove("Gone");
    ASSERT_TRUE(defaults.Synchronize());

    defaults.Set("Launches", 4);  // not written yet
    platform::UserDefaults other(path);
    EXPECT_EQ(other.Get("LastUser").StringValue(), "guest");
    EXPECT_EQ(other.Get("Launches").IntegerValue(), 3);
    EXPECT_FALSE(other.All().Contains("Gone"));
    defaults.Reload();
    EXPECT_EQ(defaults.Get("Launches").IntegerValue(), 3) << "unwritten changes are dropped";

    // A store whose folder cannot take the file reports it and keeps its values.
    platform::UserDefaults lost(folder / "missing/defaults.plist");
    lost.Set("a", 1);
    EXPECT_FALSE(lost.Synchronize());
    EXPECT_EQ(lost.Get("a").IntegerValue(), 1);
}

}  // namespace
