// The loopback server's own byte reader: fields in order, blocks, and the
// reads at an offset, none of which may run past the end of the range.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "loopback/bytes.h"

namespace {

using loopback::ByteReader;
using loopback::Bytes;

TEST(LoopbackByteReader, FieldsAndBlocksStopAtTheEnd) {
    const Bytes data = {0x01, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0x02, 0x00, 0xAA, 0xBB, 0x05};
    ByteReader r(data);
    uint8_t b = 0;
    uint16_t w = 0;
    uint32_t d = 0;
    Bytes block;
    ASSERT_TRUE(r.U8(&b));
    ASSERT_TRUE(r.U16(&w));
    ASSERT_TRUE(r.U32(&d));
    ASSERT_TRUE(r.Block(&block));
    EXPECT_EQ(b, 0x01);
    EXPECT_EQ(w, 0x1234);
    EXPECT_EQ(d, 0x12345678u);
    EXPECT_EQ(block, (Bytes{0xAA, 0xBB}));
    EXPECT_EQ(r.left(), 1u);
    EXPECT_FALSE(r.U16(&w));  // one byte left
    EXPECT_EQ(r.left(), 1u);

    // A block that claims more than is left is refused and not consumed.
    const Bytes bad = {0x05, 0x00, 0x01};
    ByteReader rb(bad);
    EXPECT_FALSE(rb.Block(&block));
    EXPECT_EQ(rb.left(), 3u);
}

TEST(LoopbackByteReader, OffsetReadsGiveZeroUnlessWhollyInside) {
    // Heap storage exactly as long as the data, so a read past its end is
    // caught by the address sanitizer as well.
    const Bytes data = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0xF8};
    struct Case {
        size_t at;
        uint64_t u8, u16, u32, u64;
    };
    const Case cases[] = {
        {0, 0x01, 0x0201, 0x04030201u, 0xF807060504030201ull},
        {4, 0x05, 0x0605, 0xF8070605u, 0},
        {5, 0x06, 0x0706, 0, 0},
        {6, 0x07, 0xF807, 0, 0},
        {7, 0xF8, 0, 0, 0},
        {8, 0, 0, 0, 0},
        {std::numeric_limits<size_t>::max() - 1, 0, 0, 0, 0},  // offset + width wraps
    };
    ByteReader r(data);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        EXPECT_EQ(r.U8At(c.at), c.u8);
        EXPECT_EQ(r.U16At(c.at), c.u16);
        EXPECT_EQ(r.U32At(c.at), c.u32);
        EXPECT_EQ(r.U64At(c.at), c.u64);
    }
    // Offsets count from the start whatever has been read.
    uint16_t w = 0;
    ASSERT_TRUE(r.U16(&w));
    EXPECT_EQ(r.U32At(0), 0x04030201u);
    EXPECT_EQ(r.left(), 6u);

    const Bytes empty;
    EXPECT_EQ(ByteReader(empty).U8At(0), 0u);
}

}  // namespace
