// Picture work for uploads: bytes decoded with a limit on the stated size,
// files of more pixels than the decoding limit refused before any pixel is
// made,
// a thumbnail fitted into an exact square (aspect kept, centred band
// transparent around it), the centre square, JPEG quality against size and
// PNG round trips; picture files decoded at the size of their place; the
// photo sources and the folder picker; the cropper's confirm and cancel.
#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <functional>

#include "bmp_fixture.h"
#include "temp_folder.h"
#include "ui/image_cropper.h"
#include "ui/image_encoding.h"
#include "ui/photo_picker.h"
#include "ui/test_driver.h"

namespace {

using namespace ui;
using testsupport::BmpBytes;
using testsupport::Rgb;

std::function<Rgb(int, int)> Plain(Rgb colour) {
    return [colour](int, int) { return colour; };
}

// A PNG of one bit a pixel, all black: a few kilobytes for millions of
// pixels, a quarter of a million times fewer bytes than its pixels take
// decoded at four bytes each.
std::string OneBitPng(uint32_t width, uint32_t height) {
    auto be32 = [](uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    auto chunk = [&](const std::string& type, const std::string& data) {
        const std::string typed = type + data;
        const uLong crc =
            crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()));
        return be32(uint32_t(data.size())) + typed + be32(uint32_t(crc));
    };
    const std::string header = be32(width) + be32(height) + std::string{1, 0, 0, 0, 0};
    const std::string rows(size_t(height) * (1 + (width + 7) / 8), '\0');
    std::string packed(compressBound(uLong(rows.size())), '\0');
    uLongf packedSize = uLongf(packed.size());
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
              reinterpret_cast<const Bytef*>(rows.data()), uLong(rows.size()), 9);
    packed.resize(packedSize);
    return "\x89PNG\r\n\x1a\n" + chunk("IHDR", header) + chunk("IDAT", packed) + chunk("IEND", "");
}

// A GIF whose screen is width x height with one pixel drawn at its
// corner: its header states the frame's size, one pixel; decoded, the
// picture is the screen's size.
std::string WideScreenGif(uint16_t width, uint16_t height) {
    auto le16 = [](uint16_t v) { return std::string{char(v & 0xFF), char(v >> 8)}; };
    return "GIF89a" + le16(width) + le16(height) + std::string("\x80\0\0\0\0\0\xff\xff\xff", 9) +
           "," + le16(0) + le16(0) + le16(1) + le16(1) + std::string("\0\x02\x02\x44\x01\0;", 7);
}

TEST(PhotoTools, ThumbnailFitsThePictureIntoTheSquareCentred) {
    TestDriver driver;
    const struct {
        int w, h;
        int opaqueX, opaqueY;  // inside the drawn band
        int clearX, clearY;    // outside it (-1: the whole square is drawn)
    } cases[] = {
        {600, 600, 0, 0, -1, -1},
        {720, 360, 36, 36, 36, 10},  // a 72 x 36 band in the middle
        {360, 720, 36, 36, 10, 36},  // a 36 x 72 band in the middle
        {10, 5, 36, 20, 36, 2},      // a small picture is scaled up
    };
    for (const auto& c : cases) {
        ImagePtr image = ImageFromBytes(BmpBytes(c.w, c.h, Plain({200, 0, 0})));
        ASSERT_NE(image, nullptr) << c.w << "x" << c.h;
        ImagePtr thumb = FittedThumbnail(*image, 72, 72);
        ASSERT_NE(thumb, nullptr);
        EXPECT_EQ(thumb->PixelWidth(), 72);
        EXPECT_EQ(thumb->PixelHeight(), 72);
        EXPECT_GT(thumb->PixelAt(c.opaqueX, c.opaqueY).a, 0.99) << c.w << "x" << c.h;
        if (c.clearX >= 0) {
            EXPECT_LT(thumb->PixelAt(c.clearX, c.clearY).a, 0.01) << c.w << "x" << c.h;
        } else {
            EXPECT_GT(thumb->PixelAt(71, 71).a, 0.99);
        }
    }
    EXPECT_EQ(FittedThumbnail(*ImageFromBytes(BmpBytes(4, 4, Plain({1, 2, 3}))), 0, 72), nullptr);
}

TEST(PhotoTools, BytesDecodeOnlyAsPicturesOfAllowedSize) {
    TestDriver driver;
    EXPECT_EQ(ImageFromBytes("not a picture"), nullptr);
    EXPECT_EQ(ImageFromBytes(""), nullptr);
    // A header stating a picture wider than the limit, without its pixels.
    std::string huge = BmpBytes(1, 1, Plain({0, 0, 0}));
    const uint32_t side = kMaxEncodedImageSide + 1;
    for (int i = 0; i < 4; ++i) huge[18 + size_t(i)] = char((side >> (8 * i)) & 0xFF);
    EXPECT_EQ(ImageFromBytes(huge), nullptr);
    EXPECT_FALSE(EncodeAsPng(huge));
    // A picture wider than the limit behind a header that states less.
    ImagePtr small = ImageFromBytes(WideScreenGif(16, 8));
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->PixelWidth(), 16);
    const std::string wide = WideScreenGif(kMaxEncodedImageSide + 1, 8);
    EXPECT_EQ(ImageFromBytes(wide), nullptr);
    EXPECT_FALSE(EncodeAsPng(wide));
}

// The largest block the allocator hands out while run runs; nothing where
// the sanitizers' allocator hooks are missing (a build without them).
extern "C" __attribute__((weak)) int __sanitizer_install_malloc_and_free_hooks(
    void (*onMalloc)(const volatile void*, size_t), void (*onFree)(const volatile void*));
std::atomic<bool> g_watching{false};
std::atomic<size_t> g_largest{0};
std::optional<size_t> LargestAllocation(const std::function<void()>& run) {
    static const bool hooked =
        __sanitizer_install_malloc_and_free_hooks != nullptr &&
        __sanitizer_install_malloc_and_free_hooks(
            [](const volatile void*, size_t size) {
                if (!g_watching) return;
                size_t seen = g_largest;
                while (size > seen && !g_largest.compare_exchange_weak(seen, size)) {
                }
            },
            [](const volatile void*) {}) != 0;
    g_largest = 0;
    g_watching = hooked;
    run();
    g_watching = false;
    if (!hooked) return std::nullopt;
    return g_largest.load();
}

TEST(PhotoTools, PicturesOfMorePixelsThanTheLimitAreNotDecoded) {
    // 8192 x 8192 pixels: 256 MiB at four bytes a pixel, from a few
    // kilobytes of one-bit PNG, or from a GIF of 35 bytes whose header
    // states one pixel. The PNG is refused from its header whatever limit
    // Qt keeps (the test runs again with QT_IMAGEIO_MAXALLOC=4096, which
    // raises Qt's); the GIF's decoder is stopped by Qt's limit, which is
    // the layer's unless the environment sets another, and its picture is
    // refused in any case.
    TestDriver driver;
    TempFolder folder;
    ASSERT_GT(int64_t(8192) * 8192, kMaxDecodedImagePixels);
    const std::string png = OneBitPng(8192, 8192), gif = WideScreenGif(8192, 8192);
    ASSERT_LT(png.size(), 64u * 1024);
    std::ofstream(folder.Path() + "/huge.png", std::ios::binary) << png;
    std::ofstream(folder.Path() + "/huge.gif", std::ios::binary) << gif;
    std::ofstream(folder.Path() + "/small.png", std::ios::binary) << OneBitPng(64, 48);

    // The same kind of file within the limit decodes.
    ImagePtr decoded = Image::FromFile(folder.Path() + "/small.png");
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->PixelWidth(), 64);
    EXPECT_EQ(decoded->PixelAt(10, 10).r, 0);
    EXPECT_NE(Image::FromFileFitting(folder.Path() + "/small.png", Size{32, 32}, 1), nullptr);

    const bool qtLimitIsTheLayers = std::getenv("QT_IMAGEIO_MAXALLOC") == nullptr;
    for (const auto& [name, bytes] : {std::pair{"huge.png", png}, std::pair{"huge.gif", gif}}) {
        const std::string path = folder.Path() + "/" + name;
        const std::optional<size_t> largest = LargestAllocation([&] {
            EXPECT_EQ(Image::FromFile(path), nullptr) << name;
            EXPECT_EQ(Image::FromFileFitting(path, Size{375, 667}, 2), nullptr) << name;
            EXPECT_EQ(ImageFromBytes(bytes), nullptr) << name;
            EXPECT_FALSE(EncodeAsPng(bytes)) << name;
        });
        // Refused before decoding: no block near the size of the pixels.
        if (largest && (bytes == png || qtLimitIsTheLayers)) {
            EXPECT_LT(*largest, size_t(1) << 20) << name;
        }
    }
}

TEST(PhotoTools, CentreSquareAndEncodings) {
    TestDriver driver;
    // Blue at the left quarter, red elsewhere: the centre square is all red.
    ImagePtr wide = ImageFromBytes(BmpBytes(720, 360, [](int x, int) {
        return x < 180 ? Rgb{0, 0, 200} : Rgb{200, 0, 0};
    }));
    ASSERT_NE(wide, nullptr);
    ImagePtr square = CentreSquare(*wide);
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->PixelWidth(), 360);
    EXPECT_EQ(square->PixelHeight(), 360);
    EXPECT_GT(square->PixelAt(0, 0).r, 0.7);
    EXPECT_LT(square->PixelAt(0, 0).b, 0.1);

    // PNG keeps the pixels; JPEG shrinks with the quality on a noisy picture.
    ImagePtr noise = ImageFromBytes(BmpBytes(72, 72, testsupport::Noise(7)));
    ASSERT_NE(noise, nullptr);
    std::optional<std::string> png = EncodePng(*noise);
    ASSERT_TRUE(png);
    ImagePtr back = ImageFromBytes(*png);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->PixelAt(5, 9), noise->PixelAt(5, 9));
    std::optional<std::string> best = EncodeJpeg(*noise, 1.0), half = EncodeJpeg(*noise, 0.5);
    ASSERT_TRUE(best && half);
    EXPECT_EQ(best->substr(0, 2), "\xFF\xD8");
    EXPECT_GT(best->size(), half->size());
    ImagePtr decoded = ImageFromBytes(*half);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->PixelWidth(), 72);
}

TEST(PhotoTools, FilesDecodeAtTheSizeOfTheirPlace) {
    // A place of 375 x 667 points at 2 pixels a point: a large photo comes
    // at most 750 pixels wide with its shape and the place's point size, a
    // small one whole at its own point size (an @2x file at half its
    // pixels); files that are no picture give nothing.
    TestDriver driver;
    TempFolder folder;
    const struct {
        const char* name;
        int w, h;
        int pixelW, pixelH;
        double pointW;
    } cases[] = {
        {"big.jpg", 1600, 1200, 750, 563, 375},
        {"tall.jpg", 600, 3000, 267, 1334, 133.4},
        {"small.jpg", 300, 200, 300, 200, 300},
        {"small@2x.jpg", 300, 200, 300, 200, 150},
    };
    for (const auto& c : cases) {
        const std::string path = folder.Path() + "/" + c.name;
        ImagePtr whole = ImageFromBytes(BmpBytes(c.w, c.h, Plain({0, 120, 240})));
        ASSERT_NE(whole, nullptr);
        std::ofstream(path, std::ios::binary) << EncodeJpeg(*whole, 0.9).value();
        ImagePtr fitted = Image::FromFileFitting(path, Size{375, 667}, 2);
        ASSERT_NE(fitted, nullptr) << c.name;
        EXPECT_NEAR(fitted->PixelWidth(), c.pixelW, 1) << c.name;
        EXPECT_NEAR(fitted->PixelHeight(), c.pixelH, 1) << c.name;
        EXPECT_NEAR(fitted->size().width, c.pointW, 0.5) << c.name;
        EXPECT_EQ(fitted->name(), path);
        const Color middle = fitted->PixelAt(fitted->PixelWidth() / 2, fitted->PixelHeight() / 2);
        EXPECT_NEAR(middle.b, 240 / 255.0, 0.05) << c.name;
    }
    // A GIF whose header states one pixel and whose screen is 1600 x 8:
    // fitted all the same, at the picture's own shape.
    std::ofstream(folder.Path() + "/wide.gif", std::ios::binary) << WideScreenGif(1600, 8);
    ImagePtr wide = Image::FromFileFitting(folder.Path() + "/wide.gif", Size{375, 667}, 2);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->PixelWidth(), 750);
    EXPECT_NEAR(wide->PixelHeight(), 3.75, 1);
    EXPECT_NEAR(wide->size().width, 375, 0.5);
    std::ofstream(folder.Path() + "/broken.jpg") << "not a picture";
    EXPECT_EQ(Image::FromFileFitting(folder.Path() + "/broken.jpg", Size{375, 667}, 2), nullptr);
    EXPECT_EQ(Image::FromFileFitting(folder.Path() + "/missing.jpg", Size{375, 667}, 2), nullptr);
}

TEST(PhotoTools, SourcesAreServedByTheirPickers) {
    TestDriver driver;
    SetPhotoPicker(PhotoSource::kCamera, nullptr);
    EXPECT_FALSE(IsPhotoSourceAvailable(PhotoSource::kCamera));
    bool told = false;
    EXPECT_FALSE(PickPhoto(PhotoSource::kCamera, [&](ImagePtr) { told = true; }));
    EXPECT_FALSE(told);

    TempFolder folder;
    SetPhotoPicker(PhotoSource::kPhotoLibrary, FolderPhotoPicker(folder.Path()));
    ASSERT_TRUE(IsPhotoSourceAvailable(PhotoSource::kPhotoLibrary));
    ImagePtr picked = Image::Solid(Color::White(), {1, 1});
    EXPECT_TRUE(PickPhoto(PhotoSource::kPhotoLibrary, [&](ImagePtr p) { picked = p; }));
    EXPECT_EQ(picked, nullptr) << "an empty folder: a cancel";

    // Files that are no pictures are passed over; the first picture by name
    // is handed over.
    std::ofstream(folder.Path() + "/a.png") << "not a picture";
    std::ofstream(folder.Path() + "/b.txt") << "readme";
    std::ofstream(folder.Path() + "/c.bmp", std::ios::binary) << BmpBytes(3, 2, Plain({0, 9, 0}));
    std::ofstream(folder.Path() + "/d.bmp", std::ios::binary) << BmpBytes(5, 5, Plain({0, 9, 0}));
    PickPhoto(PhotoSource::kPhotoLibrary, [&](ImagePtr p) { picked = p; });
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(picked->PixelWidth(), 3);
    SetPhotoPicker(PhotoSource::kPhotoLibrary, nullptr);
    EXPECT_FALSE(IsPhotoSourceAvailable(PhotoSource::kPhotoLibrary));
}

TEST(PhotoTools, CropperHandsBackTheSquareOrACancelOnce) {
    TestDriver driver;
    ImagePtr tall = ImageFromBytes(BmpBytes(30, 60, Plain({0, 0, 200})));
    ImageCropController::Options options;
    options.cropFrame = Rect(0, 100, 375, 375);
    options.maxZoom = 20;
    options.confirmTitle = "确定";
    options.cancelTitle = "取消";
    for (bool confirm : {true, false}) {
        auto cropper = std::make_shared<ImageCropController>(tall, options);
        cropper->view();
        ASSERT_NE(cropper->confirmButton(), nullptr);
        EXPECT_EQ(cropper->confirmButton()->currentTitle(), "确定");
        EXPECT_EQ(cropper->cancelButton()->currentTitle(), "取消");
        int finished = 0, cancelled = 0;
        ImagePtr result;
        cropper->onFinish = [&](ImageCropController&, ImagePtr image) {
            ++finished;
            result = image;
        };
        cropper->onCancel = [&](ImageCropController&) { ++cancelled; };
        Button* button = confirm ? cropper->confirmButton() : cropper->cancelButton();
        button->sendActionsForControlEvents(kControlEventTouchUpInside);
        button->sendActionsForControlEvents(kControlEventTouchUpInside);
        EXPECT_EQ(finished, confirm ? 1 : 0);
        EXPECT_EQ(cancelled, confirm ? 0 : 1);
        if (confirm) {
            ASSERT_NE(result, nullptr);
            EXPECT_EQ(result->PixelWidth(), 30);
            EXPECT_EQ(result->PixelHeight(), 30);
        }
    }
}

}  // namespace
