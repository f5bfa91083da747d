// The bounded little-endian reader: values, the end of the buffer at every
// width, and the sticky failure flag.
#include <cstdint>
#include <cstring>
#include <limits>

#include "bytereader.h"

namespace {

const BYTE kBytes[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0xF9, 0xFA, 0xFB, 0xFC};

TEST(ByteReader, ReadsLittleEndianValuesInOrder) {
    CByteReader r(kBytes, sizeof(kBytes));
    BYTE b = 0;
    WORD w = 0;
    DWORD d = 0;
    UINT64 q = 0;
    ASSERT_TRUE(r.U8(&b));
    ASSERT_TRUE(r.U16(&w));
    ASSERT_TRUE(r.U32(&d));
    EXPECT_EQ(b, 0x01);
    EXPECT_EQ(w, 0x0302);
    EXPECT_EQ(d, 0x07060504u);
    EXPECT_EQ(r.Position(), 7u);
    EXPECT_EQ(r.Left(), 5u);
    ASSERT_TRUE(r.Seek(4));
    ASSERT_TRUE(r.U64(&q));
    EXPECT_EQ(q, 0xFCFBFAF908070605ull);  // top bytes above 0x7F keep their bits
    EXPECT_EQ(r.Left(), 0u);
    EXPECT_FALSE(r.Failed());

    EXPECT_EQ(r.U16At(8), 0xFAF9);
    EXPECT_EQ(r.U32At(8), 0xFCFBFAF9u);
    EXPECT_EQ(r.U64At(0), 0x0807060504030201ull);
    EXPECT_EQ(r.U8At(11), 0xFC);
    EXPECT_FALSE(r.Failed());

    // The unchecked loads the record readers use read the same values.
    EXPECT_EQ(CByteReader::LoadU16(kBytes + 8), 0xFAF9);
    EXPECT_EQ(CByteReader::LoadU32(kBytes + 8), 0xFCFBFAF9u);
    EXPECT_EQ(CByteReader::LoadU64(kBytes + 4), 0xFCFBFAF908070605ull);
}

// Each width, sequential and at an offset, one byte short of the end and
// exactly at it: a short read consumes nothing, leaves its output alone, and
// the flag stays set for the reads that follow.
TEST(ByteReader, ShortInputAtEveryWidthFailsWithoutReadingPastTheEnd) {
    struct Case {
        size_t width;
        UINT64 wantAtEnd;  // the value when it ends exactly at the buffer's end
    };
    const Case cases[] = {{1, 0xFC}, {2, 0xFCFB}, {4, 0xFCFBFAF9u}, {8, 0xFCFBFAF908070605ull}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        // A copy on the heap exactly as long as the data, so a read past its
        // end is caught by the address sanitizer too.
        auto* data = new BYTE[sizeof(kBytes)];
        std::memcpy(data, kBytes, sizeof(kBytes));
        const size_t n = sizeof(kBytes);
        auto read = [&](CByteReader& r, UINT64* v) -> bool {
            switch (c.width) {
                case 1: {
                    BYTE x = 0x5A;
                    bool ok = r.U8(&x);
                    *v = x;
                    return ok;
                }
                case 2: {
                    WORD x = 0x5A5A;
                    bool ok = r.U16(&x);
                    *v = x;
                    return ok;
                }
                case 4: {
                    DWORD x = 0x5A5A5A5A;
                    bool ok = r.U32(&x);
                    *v = x;
                    return ok;
                }
                default:
                    return r.U64(v);
            }
        };
        auto at = [&](CByteReader& r, size_t offset) -> UINT64 {
            switch (c.width) {
                case 1:
                    return r.U8At(offset);
                case 2:
                    return r.U16At(offset);
                case 4:
                    return r.U32At(offset);
                default:
                    return r.U64At(offset);
            }
        };

        CByteReader exact(data, n);
        ASSERT_TRUE(exact.Seek(n - c.width));
        UINT64 v = 0;
        EXPECT_TRUE(read(exact, &v));
        EXPECT_EQ(v, c.wantAtEnd);
        EXPECT_EQ(at(exact, n - c.width), c.wantAtEnd);
        EXPECT_FALSE(exact.Failed());

        CByteReader shortOne(data, n);
        ASSERT_TRUE(shortOne.Seek(n - c.width + 1));
        v = 0x5A5A5A5A5A5A5A5Aull;
        EXPECT_FALSE(read(shortOne, &v));
        EXPECT_EQ(v & (std::numeric_limits<UINT64>::max() >> (64 - 8 * c.width)),
                  0x5A5A5A5A5A5A5A5Aull >> (64 - 8 * c.width));
        EXPECT_EQ(shortOne.Position(), n - c.width + 1);
        EXPECT_TRUE(shortOne.Failed());
        EXPECT_TRUE(shortOne.Seek(0));
        EXPECT_TRUE(shortOne.Failed());  // sticky

        CByteReader offsets(data, n);
        EXPECT_EQ(at(offsets, n - c.width + 1), 0u);
        EXPECT_TRUE(offsets.Failed());
        CByteReader huge(data, n);
        EXPECT_EQ(at(huge, std::numeric_limits<size_t>::max() - 1), 0u);  // offset + width wraps
        EXPECT_TRUE(huge.Failed());

        CByteReader empty(data, 0);
        EXPECT_FALSE(read(empty, &v));
        EXPECT_EQ(at(empty, 0), 0u);
        delete[] data;
    }
}

TEST(ByteReader, BytesTakeSkipAndSeekStayWithinTheBuffer) {
    CByteReader r(kBytes, sizeof(kBytes));
    BYTE out[16] = {0xEE, 0xEE, 0xEE, 0xEE};
    ASSERT_TRUE(r.Bytes(out, 3));
    EXPECT_EQ(out[2], 0x03);
    EXPECT_EQ(r.Take(2, 2), kBytes + 3);
    EXPECT_EQ(r.Position(), 7u);
    EXPECT_TRUE(r.Bytes(out, 0));
    EXPECT_EQ(r.Take(0), kBytes + 7);
    EXPECT_FALSE(r.Failed());

    // Counts from outside: a product that wraps must not pass the check.
    EXPECT_EQ(r.Take(UINT64(1) << 63, 2), nullptr);
    EXPECT_EQ(r.Take(std::numeric_limits<UINT64>::max(), 1), nullptr);
    EXPECT_EQ(r.Take(6), nullptr);
    EXPECT_EQ(r.Position(), 7u);
    EXPECT_TRUE(r.Failed());

    CByteReader s(kBytes, sizeof(kBytes));
    EXPECT_FALSE(s.Bytes(out, 13));
    EXPECT_EQ(out[0], 0x01);  // untouched by the failed copy
    EXPECT_FALSE(s.Skip(13));
    EXPECT_TRUE(s.Skip(12));
    EXPECT_EQ(s.Left(), 0u);
    EXPECT_FALSE(s.Seek(13));
    EXPECT_TRUE(s.Seek(12));

    CByteReader none(nullptr, 100);  // no data: nothing to read whatever the size
    EXPECT_EQ(none.Size(), 0u);
    EXPECT_FALSE(none.Skip(1));
    EXPECT_EQ(none.U32At(0), 0u);
}

}  // namespace
