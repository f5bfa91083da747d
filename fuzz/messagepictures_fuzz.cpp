// The message detail page's pictures on any text. The first byte picks the
// reader, the rest is the text:
//   0  a message's ID, a line break, and its answer's picture list: the
//      names as the message centre reads them, each checked as the page
//      checks a server's name before it downloads, and the local file
//      names of the message's pictures with their script calls;
//   1  a request of the page's template, as the tapped picture it names.
// A name taken names a file of the picture folder: no "/", no "..".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "message_detail_text.h"
#include "zav_message_content.h"

namespace {

bool Plain(std::string_view name) {
    return !name.empty() && name.find('/') == std::string_view::npos &&
           name.find("..") == std::string_view::npos && name.find('\\') == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0) {
        const size_t end = text.find('\n');
        const std::string messageID = text.substr(0, end);
        const std::vector<std::string> names =
            messages::ImageURLs(end == std::string::npos ? std::string() : text.substr(end + 1));
        for (size_t i = 0; i < names.size(); ++i) {
            if (messages::IsPlainRemotePictureName(names[i]) && !Plain(names[i])) __builtin_trap();
            if (std::optional<std::string> file = messages::PictureFileName(messageID, i)) {
                if (!Plain(*file)) __builtin_trap();
                (void)messages::AddImageCall(*file, names[i]);
            }
        }
    } else if (std::optional<std::string> file = messages::TappedPictureFile(text)) {
        if (!Plain(*file)) __builtin_trap();
    }
    return 0;
}
