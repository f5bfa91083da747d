// zbar on pictures the tests draw: QR codes made with libqrencode (a plain
// web address, UTF-8 Chinese text) read by both scanners' settings, a code
// outside the rect of interest not read, an EAN-13 bar code read only by
// the scanner that reads every default kind, never by the QR-only one.
#include <gtest/gtest.h>
#include <qrencode.h>

#include <iterator>
#include <string>

#include "code_reader.h"

namespace {

using settings::CodeKinds;
using settings::FrameRegion;
using settings::GreyFrame;
using settings::ReadCode;

GreyFrame White(int width, int height) {
    return GreyFrame{width, height, std::vector<uint8_t>(size_t(width) * size_t(height), 255)};
}

// Draws the text's QR code with its top-left module at (x, y), `scale`
// pixels a module.
void DrawQr(GreyFrame& frame, const std::string& text, int x, int y, int scale = 4) {
    QRcode* code = QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_M);
    ASSERT_NE(code, nullptr);
    for (int row = 0; row < code->width; ++row)
        for (int col = 0; col < code->width; ++col)
            if (code->data[row * code->width + col] & 1)
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx)
                        frame.pixels[size_t(y + row * scale + dy) * size_t(frame.width) +
                                     size_t(x + col * scale + dx)] = 0;
    QRcode_free(code);
}

// Draws the EAN-13 bar code of 12 digits (the check digit is added).
void DrawEan13(GreyFrame& frame, std::string digits, int x, int y, int height, int scale = 3) {
    static const char* L[] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                              "0110001", "0101111", "0111011", "0110111", "0001011"};
    static const char* G[] = {"0100111", "0110011", "0011011", "0100001", "0011101",
                              "0111001", "0000101", "0010001", "0001001", "0010111"};
    static const char* R[] = {"1110010", "1100110", "1101100", "1000010", "1011100",
                              "1001110", "1010000", "1000100", "1001000", "1110100"};
    static const char* parity[] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                   "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};
    int sum = 0;
    for (size_t i = 0; i < 12; ++i) sum += (digits[i] - '0') * (i % 2 ? 3 : 1);
    digits += char('0' + (10 - sum % 10) % 10);
    std::string bits = "101";
    const char* pattern = parity[digits[0] - '0'];
    for (int i = 1; i <= 6; ++i) bits += (pattern[i - 1] == 'L' ? L : G)[digits[size_t(i)] - '0'];
    bits += "01010";
    for (int i = 7; i <= 12; ++i) bits += R[digits[size_t(i)] - '0'];
    bits += "101";
    for (size_t b = 0; b < bits.size(); ++b)
        if (bits[b] == '1')
            for (int row = y; row < y + height; ++row)
                for (int dx = 0; dx < scale; ++dx)
                    frame.pixels[size_t(row) * size_t(frame.width) + size_t(x) + b * size_t(scale) +
                                 size_t(dx)] = 0;
}

TEST(CodeReader, ReadsQrTextsWithBothScannersSettings) {
    for (const std::string text : {"https://example.test/path:8080/a.b", "中文二维码：测试"}) {
        GreyFrame frame = White(400, 400);
        DrawQr(frame, text, 100, 100);
        for (CodeKinds kinds : {CodeKinds::kQrOnly, CodeKinds::kDefaultButInterleaved25}) {
            const auto reading = ReadCode(frame, kinds);
            EXPECT_TRUE(reading.found) << text;
            EXPECT_EQ(reading.text.value_or("<none>"), text);
        }
    }
    EXPECT_FALSE(ReadCode(White(100, 100), CodeKinds::kQrOnly).found);
    EXPECT_FALSE(ReadCode(GreyFrame{}, CodeKinds::kQrOnly).found);
}

TEST(CodeReader, TheRectOfInterestHidesACodeOutsideIt) {
    GreyFrame frame = White(640, 480);
    DrawQr(frame, "outside", 420, 200);
    EXPECT_FALSE(ReadCode(frame, CodeKinds::kQrOnly, FrameRegion{20, 20, 300, 300}).found);
    EXPECT_EQ(ReadCode(frame, CodeKinds::kQrOnly, FrameRegion{380, 160, 260, 300}).text, "outside");
    // A region reaching past the frame is cut to it.
    EXPECT_EQ(ReadCode(frame, CodeKinds::kQrOnly, FrameRegion{380, 160, 900, 900}).text, "outside");
}

TEST(CodeReader, ReadsAnEan13BarCodeOnlyWhenNotRestrictedToQr) {
    GreyFrame frame = White(480, 200);
    DrawEan13(frame, "400638133393", 60, 40, 120);
    EXPECT_FALSE(ReadCode(frame, CodeKinds::kQrOnly).found);
    EXPECT_EQ(ReadCode(frame, CodeKinds::kDefaultButInterleaved25).text.value_or("<none>"),
              "4006381333931");
}

TEST(CodeReader, AFrameNoScannerReadsLeavesNothingBehind) {
    // Code-like marks, two pixels a mark, that neither scanner reads; zbar's
    // SQ Code decoder left three blocks behind for them (the leak check at
    // the end of the run reports any).
    const char* marks[] = {
        ".................................", ".................................",
        ".................................", ".................................",
        "....#######.####.####.##.##....#.", "....##...........##.###.#.#......",
        ".................................", ".......................###.##...#",
        "..#..#.........#..####....#..##.#", "##...#........#...#.....#.####.#.",
        ".###.#...........##.#..#.#.#..###", "###...................###.#...#..",
        ".###.#........#######.#.###...#.#", ".####.........#.....#.#...###.#..",
        ".#.##.........#.###.#..#.#...####", "##.#.#........#.###.#.#...##..#..",
        "##..##........#.###.#.##.###.#..#", "..###.........#.....#..##.#.#..#.",
        "#.#.....#..##.........#######.##.", ".....#.##.####...................",
        ".................................", ".................................",
        ".................................", "...###.#.........................",
    };
    GreyFrame frame = White(66, 66);
    for (size_t row = 0; row < std::size(marks); ++row)
        for (size_t col = 0; marks[row][col] != '\0'; ++col)
            if (marks[row][col] == '#')
                for (size_t dy = 0; dy < 2; ++dy)
                    for (size_t dx = 0; dx < 2; ++dx)
                        frame.pixels[(row * 2 + dy) * 66 + col * 2 + dx] = 0;
    for (CodeKinds kinds : {CodeKinds::kQrOnly, CodeKinds::kDefaultButInterleaved25})
        EXPECT_FALSE(ReadCode(frame, kinds).found);
}

}  // namespace
