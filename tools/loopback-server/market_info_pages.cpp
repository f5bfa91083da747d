// The stock page's information files: its list names each item's text by
// "infoshop/files/<yyyymm>/" followed by the item's file name, the month
// folder of the item's date. The answer is the information file answer of
// that file name, so the page reads the same texts as every other client.
#include <cctype>

#include "market_records.h"

namespace loopback {

namespace {

constexpr char kInfoShopFolder[] = "infoshop/files/";
constexpr size_t kMonthDigits = 6;
constexpr size_t kPathAt = 14;
constexpr size_t kPathField = 100;

// The file name after "infoshop/files/<six digits>/", or the whole name
// when it does not start so.
std::string FileInMonthFolder(const std::string& name) {
    const std::string folder = kInfoShopFolder;
    if (name.compare(0, folder.size(), folder) != 0) return name;
    const size_t month = folder.size();
    if (name.size() <= month + kMonthDigits || name[month + kMonthDigits] != '/') return name;
    for (size_t i = 0; i < kMonthDigits; ++i)
        if (!std::isdigit(static_cast<unsigned char>(name[month + i]))) return name;
    return name.substr(month + kMonthDigits + 1);
}

}  // namespace

std::optional<Bytes> InfoShopFileAnswer(const MarketModel& model, const Bytes& request,
                                        int64_t wall_millis) {
    if (request.size() < kPathAt + kPathField) return std::nullopt;
    const std::string name = FieldText(request, kPathAt, kPathField);
    const std::string file = FileInMonthFolder(name);
    if (file == name) return InfoFileAnswer(model, request, wall_millis);
    Bytes rewritten = request;
    std::fill(rewritten.begin() + kPathAt, rewritten.begin() + kPathAt + kPathField, 0);
    std::copy(file.begin(), file.begin() + std::min(file.size(), kPathField - 1),
              rewritten.begin() + kPathAt);
    return InfoFileAnswer(model, rewritten, wall_millis);
}

}  // namespace loopback
