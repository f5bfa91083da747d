// The code scanners in the client's frame, the camera's frame a fixture
// picture drawn here with libqrencode: the QR-only scanner reads a code in
// its scan frame and hands the text to its receiver as it stands, and does
// not read one outside it; the other scanner reads anywhere; the back
// button hands nothing; the scan line's sweep to its exact ticks.
#include <qrencode.h>

#include <fstream>

#include "device/device_info.h"
#include "scan_view_controller.h"
#include "settings_fixture.h"
#include "temp_folder.h"
#include "ui/camera_feed.h"
#include "zav_tools.h"

namespace settingstest {
namespace {

struct Receiver : settings::PassValueReceiver {
    std::vector<std::optional<std::string>> values;
    void passValue(const std::optional<std::string>& value) override { values.push_back(value); }
};

class ScannerTest : public SettingsTest {
protected:
    void TearDown() override {
        ui::SetCameraPicture("");
        platform::SetSystemVersion("");
        SettingsTest::TearDown();
    }
    // A white picture of the screen's size in points with the text's QR
    // code at (x, y), written as a grey PGM file.
    std::string Picture(const std::string& text, int x, int y) {
        const int width = 375, height = 667, scale = 4;
        std::vector<uint8_t> pixels(size_t(width) * height, 255);
        QRcode* code = QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_M);
        for (int row = 0; row < code->width; ++row)
            for (int col = 0; col < code->width; ++col)
                if (code->data[row * code->width + col] & 1)
                    for (int dy = 0; dy < scale; ++dy)
                        for (int dx = 0; dx < scale; ++dx)
                            pixels[size_t(y + row * scale + dy) * width +
                                   size_t(x + col * scale + dx)] = 0;
        QRcode_free(code);
        const std::string path = m_pictures.Path() + "/frame" + std::to_string(++m_count) + ".pgm";
        std::ofstream out(path, std::ios::binary);
        out << "P5\n" << width << " " << height << "\n255\n";
        out.write(reinterpret_cast<const char*>(pixels.data()), std::streamsize(pixels.size()));
        return path;
    }
    settings::CodeScanController* Open(const char* systemVersion, const std::string& picture) {
        platform::SetSystemVersion(systemVersion);
        ui::SetCameraPicture(picture);
        m_screen =
            settings::CreateZavToolsController(settings::kScannerName, "", &locator(), nullptr);
        auto* scanner = dynamic_cast<settings::CodeScanController*>(m_screen.get());
        if (!scanner) return nullptr;
        scanner->setPassValueDelegate(&m_receiver);
        currentTab()->pushViewController(m_screen, true);
        Settle();
        return scanner;
    }

    std::shared_ptr<ui::ViewController> m_screen;  // kept past its pop
    TempFolder m_pictures;
    int m_count = 0;
    Receiver m_receiver;
};

TEST_F(ScannerTest, TheQrScannerReadsInsideItsFrameAndHandsTheTextOn) {
    const std::string url = "https://example.test/a/b:8080";
    settings::CodeScanController* scanner = Open("9.0", Picture(url, 100, 150));
    ASSERT_NE(dynamic_cast<settings::AVScanViewController*>(scanner), nullptr);
    EXPECT_EQ(m_receiver.values, (std::vector<std::optional<std::string>>{url}));
    EXPECT_NE(Top(), scanner);

    // Outside the scan frame the code is not read: the scanner stays.
    scanner = Open("9.0", Picture("中文", 60, 420));
    ASSERT_NE(scanner, nullptr);
    EXPECT_EQ(m_receiver.values.size(), 1u);
    EXPECT_EQ(Top(), scanner);
    EXPECT_TRUE(scanner->isLineRunning());
    Back();
    EXPECT_EQ(m_receiver.values.back(), std::nullopt);
    EXPECT_EQ(m_receiver.values.size(), 2u);
    EXPECT_NE(Top(), scanner);
}

TEST_F(ScannerTest, TheOtherScannerReadsAnywhere) {
    settings::CodeScanController* scanner = Open("6.1", Picture("中文二维码", 60, 420));
    ASSERT_NE(dynamic_cast<settings::ScanViewController*>(scanner), nullptr);
    EXPECT_EQ(m_receiver.values, (std::vector<std::optional<std::string>>{"中文二维码"}));
}

TEST_F(ScannerTest, TheScanLineSweepsDownAndJumpsBack) {
    // A scanner's ticks counted by hand from a fresh line (its timer's
    // ticks come only while the clock moves).
    auto screen =
        settings::CreateZavToolsController(settings::kScannerName, "", &locator(), nullptr);
    auto* scanner = dynamic_cast<settings::CodeScanController*>(screen.get());
    ASSERT_NE(scanner, nullptr);
    scanner->view();
    EXPECT_TRUE(scanner->isLineRunning());
    EXPECT_EQ(scanner->line()->frame().y(), 10);
    scanner->animation();
    EXPECT_EQ(scanner->line()->frame().y(), 12);
    for (int tick = 2; tick <= 130; ++tick) scanner->animation();
    EXPECT_EQ(scanner->line()->frame().y(), 270);
    scanner->animation();
    EXPECT_EQ(scanner->line()->frame().y(), 10);
    scanner->animation();
    EXPECT_EQ(scanner->line()->frame().y(), 12);
}

}  // namespace
}  // namespace settingstest
