#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pack_zip_builder.h"
#include "unzip.h"

namespace fs = std::filesystem;

namespace {

std::string Fixture(const char* name) { return std::string(CLIENT_TEST_DATA) + "/zip/" + name; }

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uLong Crc(const std::string& s) {
    return crc32(0, reinterpret_cast<const Bytef*>(s.data()), static_cast<uInt>(s.size()));
}

// A fresh folder with a destination folder inside it, removed afterwards; the
// outer folder shows whether anything escaped the destination.
class ZipFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "ziptest-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        outer_ = pattern;
        dest_ = outer_ / "dest";
        fs::create_directory(dest_);
    }
    void TearDown() override { fs::remove_all(outer_); }
    fs::path outer_, dest_;
};

struct Entry {
    std::string name;
    UnzipEntryInfo info;
    std::string data;
    bool closedClean;
};

// Reads every entry through the reader with an odd chunk size.
std::vector<Entry> ReadAll(const char* fixture) {
    std::vector<Entry> entries;
    CUnzipFile zip;
    EXPECT_TRUE(zip.OpenArchive(Fixture(fixture).c_str()));
    bool more = true;
    while (more) {
        Entry e;
        char name[MAX_PATH];
        EXPECT_TRUE(zip.GetEntryInfo(&e.info, name, sizeof(name), nullptr, 0, nullptr, 0));
        e.name = name;
        if (zip.OpenEntry()) {
            char chunk[1000];
            int n;
            while ((n = zip.ReadEntry(chunk, sizeof(chunk))) > 0) e.data.append(chunk, n);
            EXPECT_EQ(n, 0);
            e.closedClean = zip.CloseEntry();
        }
        entries.push_back(e);
        more = zip.NextEntry();
    }
    zip.CloseArchive();
    EXPECT_TRUE(zip.IsArchiveClosed());
    return entries;
}

TEST(ZipReader, WalksEntriesInCentralOrderAndInflates) {
    const std::vector<Entry> entries = ReadAll("basic.zip");
    ASSERT_EQ(entries.size(), 5u);
    const char* names[] = {"hello.txt", "empty/", "dir/sub/data.bin", "win\\path.txt", "zero.txt"};
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        EXPECT_EQ(e.name, names[i]);
        EXPECT_EQ(e.data.size(), e.info.uncompressedSize) << e.name;
        EXPECT_EQ(Crc(e.data), e.info.crc32) << e.name;
        EXPECT_TRUE(e.closedClean) << e.name;
    }
    EXPECT_EQ(entries[0].data, "Hello, archive!\n");
    EXPECT_EQ(entries[0].info.compressionMethod, 0u);
    EXPECT_EQ(entries[2].info.compressionMethod, 8u);
    EXPECT_EQ(entries[2].data.size(), 40000u);  // crosses the 16 KB read buffer
    EXPECT_GT(entries[2].info.compressedSize, 16384u);

    // 2020-06-15 12:30:44 local time, from the DOS date and time.
    struct tm t = {};
    t.tm_year = 120, t.tm_mon = 5, t.tm_mday = 15, t.tm_hour = 12, t.tm_min = 30, t.tm_sec = 44;
    t.tm_isdst = -1;
    EXPECT_EQ(entries[0].info.modificationTime, mktime(&t));
}

TEST(ZipReader, BytesBeforeTheArchiveAreCounted) {
    const std::vector<Entry> prefixed = ReadAll("prefixed.zip");
    ASSERT_EQ(prefixed.size(), 5u);
    EXPECT_EQ(prefixed[0].data, "Hello, archive!\n");
    EXPECT_TRUE(prefixed[2].closedClean);
    // Two archives back to back: the last end record wins.
    const std::vector<Entry> concat = ReadAll("concat.zip");
    ASSERT_EQ(concat.size(), 5u);
    EXPECT_EQ(concat[0].name, "hello.txt");
    EXPECT_TRUE(concat[2].closedClean);
}

TEST(ZipReader, NameCommentAndExtraBuffersAreCut) {
    CUnzipFile zip;
    ASSERT_TRUE(zip.OpenArchive(Fixture("basic.zip").c_str()));
    ASSERT_TRUE(zip.NextEntry());
    ASSERT_TRUE(zip.NextEntry());
    char name[4] = {'x', 'x', 'x', 'x'};
    ASSERT_TRUE(zip.GetEntryInfo(nullptr, name, sizeof(name), nullptr, 0, nullptr, 0));
    EXPECT_EQ(std::string(name, 4), "dir/");  // cut, no room for a NUL
    char full[64];
    ASSERT_TRUE(zip.GetEntryInfo(nullptr, full, sizeof(full), nullptr, 0, nullptr, 0));
    EXPECT_STREQ(full, "dir/sub/data.bin");
}

TEST(ZipReader, RefusesWhatItCannotRead) {
    struct Case {
        const char* fixture;
        bool opens;
        int openEntryError;  // 0: the first entry opens
    };
    const Case cases[] = {
        {"longtail.zip", false, 0},      // end record beyond the search range
        {"method12.zip", true, -103},    // unsupported method
        {"encrypted.zip", true, -103},   // encryption flag
        {"make_fixtures.py", false, 0},  // not an archive
    };
    for (const Case& c : cases) {
        CUnzipFile zip;
        EXPECT_EQ(static_cast<bool>(zip.OpenArchive(Fixture(c.fixture).c_str())), c.opens)
            << c.fixture;
        if (!c.opens) {
            EXPECT_EQ(zip.GetLastErrorCode(), -103) << c.fixture;
            continue;
        }
        EXPECT_FALSE(zip.OpenEntry()) << c.fixture;
        EXPECT_EQ(zip.GetLastErrorCode(), c.openEntryError) << c.fixture;
        char b[8];
        EXPECT_EQ(zip.ReadEntry(b, sizeof(b)), -1);
    }
    CUnzipFile missing;
    EXPECT_FALSE(missing.OpenArchive(Fixture("no-such.zip").c_str()));
}

TEST(ZipReader, CallsOutOfOrder) {
    CUnzipFile zip;
    char b[8];
    EXPECT_EQ(zip.ReadEntry(b, sizeof(b)), -1);
    EXPECT_EQ(zip.GetLastErrorCode(), -102);
    EXPECT_FALSE(zip.OpenEntry());
    EXPECT_FALSE(zip.NextEntry());
    ASSERT_TRUE(zip.OpenArchive(Fixture("basic.zip").c_str()));
    EXPECT_FALSE(zip.OpenArchive(Fixture("basic.zip").c_str()));
    ASSERT_TRUE(zip.OpenEntry());
    EXPECT_EQ(zip.ReadEntry(nullptr, 5), 0);
    EXPECT_EQ(zip.ReadEntry(b, 0), 0);
    // Opening another entry closes this one first; the archive can be closed
    // with an entry still open (and zlib's blocks are released).
    ASSERT_TRUE(zip.NextEntry());
    ASSERT_TRUE(zip.NextEntry());
    ASSERT_TRUE(zip.OpenEntry());
    EXPECT_EQ(zip.ReadEntry(b, sizeof(b)), 8);
    zip.CloseArchive();
    EXPECT_TRUE(zip.IsArchiveClosed());
    EXPECT_FALSE(zip.OpenEntry());
}

TEST(ZipReader, CrcMismatchIsReportedWhenTheEntryCloses) {
    CUnzipFile zip;
    ASSERT_TRUE(zip.OpenArchive(Fixture("badcrc.zip").c_str()));
    ASSERT_TRUE(zip.NextEntry());
    ASSERT_TRUE(zip.OpenEntry());
    std::vector<char> buf(50000);
    EXPECT_EQ(zip.ReadEntry(buf.data(), static_cast<DWORD>(buf.size())), 40000);
    EXPECT_FALSE(zip.CloseEntry());
    EXPECT_EQ(zip.GetLastErrorCode(), -105);
}

TEST_F(ZipFolder, ExtractsFilesAndFolders) {
    // Given without a final separator; '\' in entry names separates folders.
    ASSERT_TRUE(UnzipToFolder(Fixture("basic.zip").c_str(), dest_.c_str()));
    EXPECT_EQ(ReadFile(dest_ / "hello.txt"), "Hello, archive!\n");
    EXPECT_TRUE(fs::is_directory(dest_ / "empty"));
    const std::string big = ReadFile(dest_ / "dir" / "sub" / "data.bin");
    EXPECT_EQ(big.size(), 40000u);
    EXPECT_EQ(ReadFile(dest_ / "win" / "path.txt"), "backslash separator\n");
    EXPECT_TRUE(fs::is_regular_file(dest_ / "zero.txt"));
    EXPECT_EQ(fs::file_size(dest_ / "zero.txt"), 0u);

    // The same bytes as the reader delivers, whose CRC matched the archive.
    const std::vector<Entry> entries = ReadAll("basic.zip");
    EXPECT_EQ(big, entries[2].data);

    // Extracting again over the files of the first run works.
    EXPECT_TRUE(UnzipToFolder(Fixture("basic.zip").c_str(), (dest_.string() + "/").c_str()));
}

TEST_F(ZipFolder, FolderEntryMakesOnlyFolders) {
    ASSERT_TRUE(UnzipToFolder(Fixture("folders.zip").c_str(), dest_.c_str()));
    EXPECT_TRUE(fs::is_directory(dest_ / "a"));
    EXPECT_TRUE(fs::is_directory(dest_ / "a" / "b"));
    EXPECT_TRUE(fs::is_empty(dest_ / "a" / "b"));
}

TEST_F(ZipFolder, NamesLeavingTheDestinationAreRefused) {
    for (const char* fixture :
         {"slip_dotdot.zip", "slip_nested.zip", "slip_backslash.zip", "slip_absolute.zip"}) {
        EXPECT_FALSE(UnzipToFolder(Fixture(fixture).c_str(), dest_.c_str())) << fixture;
        EXPECT_EQ(ReadFile(dest_ / "ok.txt"), "Hello, archive!\n") << fixture;
        EXPECT_FALSE(fs::exists(outer_ / "evil.txt")) << fixture;
        EXPECT_FALSE(fs::exists(dest_ / "a")) << fixture;
    }
    EXPECT_FALSE(fs::exists("/tmp/evil-absolute.txt"));
}

TEST_F(ZipFolder, DamagedEntriesFailTheExtraction) {
    // The CRC mismatch fails the extraction and the bad file is not kept.
    EXPECT_FALSE(UnzipToFolder(Fixture("badcrc.zip").c_str(), dest_.c_str()));
    EXPECT_EQ(ReadFile(dest_ / "good.txt"), "Hello, archive!\n");
    EXPECT_FALSE(fs::exists(dest_ / "badcrc.txt"));

    EXPECT_FALSE(UnzipToFolder(Fixture("truncated.zip").c_str(), dest_.c_str()));
    EXPECT_FALSE(fs::exists(dest_ / "cut.bin"));

    // Refused at OpenEntry: the entry's empty output file is left.
    EXPECT_FALSE(UnzipToFolder(Fixture("method12.zip").c_str(), dest_.c_str()));
    EXPECT_EQ(fs::file_size(dest_ / "method12.bin"), 0u);
    EXPECT_FALSE(UnzipToFolder(Fixture("encrypted.zip").c_str(), dest_.c_str()));
    EXPECT_EQ(fs::file_size(dest_ / "secret.txt"), 0u);
}

// A downloaded archive that would unpack past the limits is refused before
// the entry past them is written.
TEST_F(ZipFolder, ArchivesPastTheLimitsAreRefused) {
    const std::string bomb = (outer_ / "bomb.zip").string();
    PackZipBuilder().File("first.txt", "first").Zeros("zeros.bin", 300u << 20).WriteTo(bomb);
    EXPECT_FALSE(UnzipToFolder(bomb.c_str(), dest_.c_str()));
    EXPECT_EQ(ReadFile(dest_ / "first.txt"), "first");
    EXPECT_FALSE(fs::exists(dest_ / "zeros.bin"));

    UnzipLimits limits;
    UnzipEntryInfo info{};
    info.uncompressedSize = limits.nEntryBytes;
    EXPECT_EQ(UnzipRefusal(limits, info, "a", 0, 0), "");
    EXPECT_EQ(UnzipRefusal(limits, info, "a", limits.nEntries, 0), "more than 10000 entries");
    EXPECT_NE(UnzipRefusal(limits, info, "a", 1, limits.nTotalBytes - limits.nEntryBytes + 1), "");
    EXPECT_NE(UnzipRefusal(limits, info, "a", 1, ~UINT64(0)), "") << "no wrap-around";
    info.uncompressedSize = limits.nEntryBytes + 1;
    EXPECT_NE(UnzipRefusal(limits, info, "a", 0, 0), "");
}

TEST_F(ZipFolder, MissingArchiveOrDestination) {
    EXPECT_FALSE(UnzipToFolder(Fixture("no-such.zip").c_str(), dest_.c_str()));
    EXPECT_FALSE(UnzipToFolder(Fixture("basic.zip").c_str(), (dest_ / "nope").c_str()));
    EXPECT_FALSE(UnzipToFolder(Fixture("longtail.zip").c_str(), dest_.c_str()));
}

}  // namespace
