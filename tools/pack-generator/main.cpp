// pack-generator OUT [--build-date YYYYMMDD]: writes the configuration pack
// into OUT/home and the application bundle's resources into OUT/bundle, from
// the tables in code. Dates in the pack (the US summer time) are those of the
// build date: today by default, or SOURCE_DATE_EPOCH for reproducible builds.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

#include "pack_file_list.h"
#include "pack_writer.h"

namespace {

int Today() {
    time_t now = time(nullptr);
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch != nullptr && *epoch != '\0')
        now = static_cast<time_t>(std::strtoll(epoch, nullptr, 10));
    tm parts{};
    gmtime_r(&now, &parts);
    return (parts.tm_year + 1900) * 10000 + (parts.tm_mon + 1) * 100 + parts.tm_mday;
}

// A YYYYMMDD text of a plausible date, or 0.
int ParseDate(const char* text) {
    if (std::strlen(text) != 8) return 0;
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (*end != '\0') return 0;
    const int month = static_cast<int>(value / 100 % 100), day = static_cast<int>(value % 100);
    if (value < 19700101 || month < 1 || month > 12 || day < 1 || day > 31) return 0;
    return static_cast<int>(value);
}

}  // namespace

int main(int argc, char** argv) {
    int buildDate = Today();
    if (argc == 4 && std::strcmp(argv[2], "--build-date") == 0) buildDate = ParseDate(argv[3]);
    if ((argc != 2 && argc != 4) || buildDate == 0) {
        std::fprintf(stderr, "usage: pack-generator OUTPUT-FOLDER [--build-date YYYYMMDD]\n");
        return 2;
    }
    pack::Output out{std::string(argv[1]) + "/home", std::string(argv[1]) + "/bundle", buildDate};
    pack::WriteSkinPack(out);
    pack::WriteColourFiles(out);
    pack::WriteImagePack(out);
    pack::WriteTradeImages(out);
    pack::WriteFrameImages(out);
    pack::WriteLayoutImages(out);
    pack::WriteAccountImages(out);
    pack::WriteOneKeyImages(out);
    pack::WriteSystemHeadPhotos(out);
    pack::WriteAccountManagerImages(out);
    pack::WriteSizePack(out);
    pack::WriteMarketPack(out);
    pack::WriteSystemPack(out);
    pack::WriteUserPack(out);
    pack::WriteLayoutPack(out);
    pack::WriteWebPack(out);
    pack::WriteTradePack(out);
    pack::WriteTradeSearchPack(out);
    pack::WriteTradeWebPages(out);
    pack::WriteNewsWebPages(out);
    pack::WriteNewsImages(out);
    pack::WriteArticleMenuImages(out);
    pack::WriteCancelImages(out);
    pack::WriteChatPack(out);
    pack::WriteChatInputImages(out);
    pack::WriteChatBubbleImages(out);
    pack::WriteChatTitleImages(out);
    pack::WriteSettingsImages(out);
    pack::WriteServerToolImages(out);
    pack::WriteMessageImages(out);
    pack::WriteTraditionalTable(out);
    // Last, the list of every file written above with its size and digest,
    // against which the client checks its installed copy.
    const std::optional<std::string> list = core::PackFileListOf(argv[1]);
    if (!list) {
        std::fprintf(stderr, "pack-generator: cannot read back %s\n", out.home.c_str());
        return 1;
    }
    pack::WriteOut(std::string(argv[1]) + "/" + core::kPackFileListPath, *list);
    return 0;
}
