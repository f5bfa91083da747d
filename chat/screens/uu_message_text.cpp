#include "screens/uu_message_text.h"

#include <algorithm>

#include "emoji/kw_utils.h"

namespace chat {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
bool IsWordChar(char c) { return IsDigit(c) || IsAsciiLetter(c) || c == '_'; }
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
bool IsHostChar(char c) { return IsDigit(c) || IsAsciiLetter(c) || c == '-' || c == '.'; }
bool IsPathChar(char c) {
    return IsDigit(c) || IsAsciiLetter(c) ||
           std::string_view("/-._?,'+&%$=~*!():@\\").find(c) != std::string_view::npos;
}
bool StartsWithNoCase(std::string_view text, size_t at, std::string_view word) {
    if (text.size() - at < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if ((text[at + i] | 0x20) != word[i]) return false;
    return true;
}

// A numbered line of a robot answer at `at`: one or two digits, a point,
// one or two blanks, and the rest of the line. Its length, or 0.
size_t RobotLineAt(std::string_view text, size_t at) {
    for (size_t digits = 2; digits >= 1; --digits) {
        size_t i = at;
        size_t n = 0;
        while (n < digits && i < text.size() && IsDigit(text[i])) ++i, ++n;
        if (n != digits || i >= text.size() || text[i] != '.') continue;
        ++i;
        size_t blanks = 0;
        while (blanks < 2 && i < text.size() && IsBlank(text[i])) ++i, ++blanks;
        if (blanks == 0) continue;
        while (i < text.size() && text[i] != '\n' && text[i] != '\r') ++i;
        return i - at;
    }
    return 0;
}

// A web address at `at`: http or https "://" at a word's start, the host,
// an optional port and an optional path. Its length, or 0.
size_t WebAddressAt(std::string_view text, size_t at) {
    if (at > 0 && IsWordChar(text[at - 1])) return 0;
    if (!StartsWithNoCase(text, at, "http")) return 0;
    size_t i = at + 4;
    if (i < text.size() && (text[i] | 0x20) == 's') ++i;
    if (text.substr(i, 3) != "://") return 0;
    i += 3;
    const size_t host = i;
    while (i < text.size() && IsHostChar(text[i])) ++i;
    if (i == host) return 0;
    if (i + 1 < text.size() && text[i] == ':' && IsDigit(text[i + 1])) {
        ++i;
        while (i < text.size() && IsDigit(text[i])) ++i;
    }
    if (i < text.size() && text[i] == '/')
        while (i < text.size() && IsPathChar(text[i])) ++i;
    return i - at;
}

}  // namespace

std::vector<MessageRun> ParseMessageRuns(std::string_view text, bool robotConversation) {
    std::vector<MessageRun> runs;
    const auto& table = KwUtils::emojiCStrToNumDict();
    for (size_t from = 0;;) {
        const EmojiMatch match = FindEmojiCode(text, from);
        if (match.offset == std::string_view::npos) break;
        MessageRun run{MessageRun::Kind::kEmoji, match.offset, match.length, {}};
        std::string code(text.substr(match.offset, match.length));
        auto found = table.find(code);
        if (found == table.end()) {
            // The table keys OK and NO in capitals; the pattern takes any case.
            std::string upper = code;
            std::transform(upper.begin(), upper.end(), upper.begin(),
                           [](unsigned char c) { return char(std::toupper(c)); });
            found = table.find(upper);
        }
        if (found != table.end()) run.data = found->second;
        runs.push_back(std::move(run));
        from = match.offset + match.length;
    }
    for (size_t at = 0; at < text.size();) {
        const size_t length = robotConversation ? RobotLineAt(text, at) : WebAddressAt(text, at);
        if (length == 0) {
            ++at;
            continue;
        }
        runs.push_back({MessageRun::Kind::kLink, at, length, std::string(text.substr(at, length))});
        at += length;
    }
    std::stable_sort(runs.begin(), runs.end(),
                     [](const MessageRun& a, const MessageRun& b) { return a.offset < b.offset; });
    return runs;
}

std::optional<std::string> RobotQuestionOfLine(std::string_view line) {
    // The pieces between single blanks: "1." "question" ...
    size_t blank = line.find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    const size_t start = blank + 1;
    const size_t next = line.find(' ', start);
    std::string piece(line.substr(start, next == std::string_view::npos ? next : next - start));
    // A second blank right after the first leaves an empty piece: there is
    // no question to send.
    if (piece.empty()) return std::nullopt;
    return piece;
}

}  // namespace chat
