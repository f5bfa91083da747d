// The self-selected stock list's rules by tables: which group names name a
// file, the size check over generated lists of 1,023, 1,024 and 7,681
// bytes, unpacking, and merges in both directions.
#include <gtest/gtest.h>

#include <zlib.h>

#include <random>

#include "selfstock_lists.h"
#include "selfstocklist.h"

namespace {

// One line over and over.
std::string Repeated(size_t nBytes) {
    std::string str;
    while (str.size() < nBytes) str += "SZ000001\r\n";
    return str;
}

// A list that does not compress: random letters.
std::string RandomList(size_t nBytes) {
    std::mt19937 rng(7);
    std::string str(nBytes, 'a');
    for (char& c : str) c = (char)('A' + rng() % 52);
    return str;
}

TEST(SelfStockList, GroupNamesThatNameAFile) {
    for (const char* lpsz : {"zxg", "ZXG_2", "a.b-c", "0"})
        EXPECT_TRUE(selfstock::GroupNameNamesFile(lpsz)) << lpsz;
    for (const char* lpsz : {"", "../zxg", "a/b", "a\\b", "zxg ", "自选", "a:b", "~x"})
        EXPECT_FALSE(selfstock::GroupNameNamesFile(lpsz)) << lpsz;
}

TEST(SelfStockList, SizeCheckOverGeneratedLists) {
    struct Case {
        std::string strList;
        bool bZipAllowed, bOk, bZipped;
    };
    const Case cases[] = {
        {MakeStockList(1023), true, true, false},  // short lists go plain
        {MakeStockList(1024), true, true, true},   // one byte more: compressed when allowed
        {MakeStockList(1024), false, true, false},
        {MakeStockList(7680), false, true, false},   // the longest plain list
        {MakeStockList(7681), true, true, true},     // compresses well below the limit
        {MakeStockList(7681), false, false, false},  // too long without compression
        {RandomList(9000), true, false, true},       // compressed, still too long
        {Repeated(70000), true, true, true},         // longer than a list may be, but tiny packed
    };
    for (const Case& c : cases) {
        bool bZip = c.bZipAllowed;
        std::string strZip;
        EXPECT_EQ(c.bOk, selfstock::PrepareUpload(c.strList, &bZip, &strZip))
            << c.strList.size() << " zip " << c.bZipAllowed;
        EXPECT_EQ(c.bZipped, bZip) << c.strList.size();
        if (c.bOk && c.bZipped) {
            std::string strBack;
            if (c.strList.size() <= selfstock::kMaxList) {
                ASSERT_TRUE(selfstock::UnpackDownload(strZip, &strBack));
                EXPECT_EQ(c.strList, strBack);
            } else {
                // Unpacking refuses a list longer than a list may be, rather than cut it.
                EXPECT_FALSE(selfstock::UnpackDownload(strZip, &strBack));
            }
        }
    }
    EXPECT_EQ(1023u, MakeStockList(1023).size());
    EXPECT_EQ(1024u, MakeStockList(1024).size());
    EXPECT_EQ(7681u, MakeStockList(7681).size());
}

TEST(SelfStockList, UnpackRefusesWhatIsNotAPackedList) {
    std::string str;
    for (const char* lpsz : {"", "!!!!", "AAAA", "eJzLSM3JyQcABiwCFQ=="}) {
        const bool bOk = selfstock::UnpackDownload(lpsz, &str);
        EXPECT_EQ(std::string(lpsz) == "eJzLSM3JyQcABiwCFQ==", bOk) << lpsz;
    }
    EXPECT_EQ("hello", str);
}

TEST(SelfStockList, VersionIsTheLowerCaseDigest) {
    EXPECT_EQ("d41d8cd98f00b204e9800998ecf8427e", selfstock::Version(""));
    EXPECT_EQ("900150983cd24fb0d6963f7d28e17f72", selfstock::Version("abc"));
}

TEST(SelfStockList, MergesBothWays) {
    struct Case {
        const char* lpszLocal;
        const char* lpszDown;
        const char* lpszMerged;
        const char* lpszLocalAfter;
    };
    const Case cases[] = {
        // local order kept, missing server lines appended
        {"A\r\nB\r\n", "B\r\nC\r\n", "A\r\nB\r\nC\r\n", "A\r\nB\r\n"},
        // the other way round, and ends normalised
        {"B\r\nC", "A\r\nB\r\n\r\n", "B\r\nC\r\nA\r\n", "B\r\nC\r\n"},
        // nothing new
        {"A\r\nB\r\n", "A\r\n", "A\r\nB\r\n", "A\r\nB\r\n"},
        // a server line of 14 characters is appended, one of 15 never
        {"A\r\n", "12345678901234\r\n123456789012345\r\n", "A\r\n12345678901234\r\n", "A\r\n"},
        // "\r\r" in the local list collapses
        {"A\r\r\nB\r\n", "C\r\n", "A\r\nB\r\nC\r\n", "A\r\nB\r\n"},
        // long local lines are matched by their first 16 bytes
        {"SH600000 name one\r\n", "SH600000\r\n", "SH600000 name one\r\nSH600000\r\n",
         "SH600000 name one\r\n"},
    };
    for (const Case& c : cases) {
        std::string strLocal = c.lpszLocal;
        EXPECT_EQ(c.lpszMerged, selfstock::Merge(&strLocal, c.lpszDown)) << c.lpszLocal;
        EXPECT_EQ(c.lpszLocalAfter, strLocal) << c.lpszLocal;
    }
}

}  // namespace
