#include "msg_body.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "kw_utils.h"
#include "markup_text.h"
#include "utf16_text.h"

namespace chat {
namespace {

// The text with the characters XML 1.0 cannot carry left out: the C0
// controls other than tab, line feed and carriage return, and the
// non-characters U+FFFE and U+FFFF (UTF-8 EF BF BE and EF BF BF). Bytes that
// are no UTF-8 stay as they are.
std::string XmlCarried(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') continue;
        if (c == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
            (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE) {
            i += 2;
            continue;
        }
        out.push_back(char(c));
    }
    return out;
}

// A CDATA section of a carried text; a "]]>" in it is split across two.
std::string Cdata(std::string_view carried) {
    std::string out = "<![CDATA[";
    for (size_t i = 0; i < carried.size(); ++i) {
        if (carried.compare(i, 3, "]]>") == 0) {
            out += "]]]]><![CDATA[>";
            i += 2;
            continue;
        }
        out.push_back(carried[i]);
    }
    return out + "]]>";
}

// The value with what XML cannot carry left out, escaped for a quoted
// attribute.
std::string Attr(std::string_view value) { return MarkupEscaped(XmlCarried(value)); }

std::string ImageElement(std::string_view type, std::string_view name, std::string_view pos) {
    return "<image TYPE=\"" + Attr(type) + "\" NAME=\"" + Attr(name) + "\" POS=\"" + Attr(pos) +
           "\" />";
}

// ---- Lenient reading ---------------------------------------------------------

void AppendUtf8(std::string& out, unsigned long cp) {
    std::u16string units;
    if (cp >= 0x10000 && cp <= 0x10FFFF) {
        cp -= 0x10000;
        units = {char16_t(0xD800 + (cp >> 10)), char16_t(0xDC00 + (cp & 0x3FF))};
    } else if (cp < 0x10000 && cp != 0) {
        units = {char16_t(cp)};
    } else {
        units = {char16_t(0xFFFD)};
    }
    out += ToUtf8(units);
}

// Character data with the five named entities and numeric references
// resolved; an entity that does not read stays as it is.
std::string Unescape(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out.push_back(text[i]);
            continue;
        }
        const size_t semi = text.find(';', i);
        if (semi == std::string_view::npos || semi - i > 10) {
            out.push_back('&');
            continue;
        }
        const std::string_view name = text.substr(i + 1, semi - i - 1);
        if (name == "lt")
            out += '<';
        else if (name == "gt")
            out += '>';
        else if (name == "amp")
            out += '&';
        else if (name == "quot")
            out += '"';
        else if (name == "apos")
            out += '\'';
        else if (name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            const std::string digits(name.substr(hex ? 2 : 1));
            char* end = nullptr;
            const unsigned long cp = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
            if (digits.empty() || *end != '\0') {
                out.push_back('&');
                continue;
            }
            AppendUtf8(out, cp);
        } else {
            out.push_back('&');
            continue;
        }
        i = semi;
    }
    return out;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsNameChar(char c) { return !IsSpace(c) && c != '/' && c != '>' && c != '=' && c != '<'; }

class Reader {
public:
    explicit Reader(std::string_view text) : m_text(text) {}

    // None when the body ends before its root does: a body cut short does
    // not read at all.
    std::optional<std::vector<BodyElement>> Read() {
        // Passes over a declaration, comments and anything before the root.
        for (;;) {
            const size_t lt = m_text.find('<', m_at);
            if (lt == std::string_view::npos) return std::nullopt;
            m_at = lt;
            if (Skip("<?", "?>") || Skip("<!--", "-->") || Skip("<!", ">")) {
                if (m_cut) return std::nullopt;
                continue;
            }
            break;
        }
        BodyElement root;
        bool empty = false;
        if (!StartTag(root, &empty)) return std::nullopt;
        std::vector<BodyElement> children;
        if (empty) return children;
        for (;;) {
            const size_t lt = m_text.find('<', m_at);
            if (lt == std::string_view::npos) return std::nullopt;  // an unclosed root
            m_at = lt;
            if (Skip("<!--", "-->") || Skip("<?", "?>")) {
                if (m_cut) return std::nullopt;
                continue;
            }
            if (m_text.compare(m_at, 2, "</") == 0) {  // the root's end
                if (m_text.find('>', m_at) == std::string_view::npos) return std::nullopt;
                return children;
            }
            BodyElement child;
            bool childEmpty = false;
            if (!StartTag(child, &childEmpty)) return std::nullopt;
            if (!childEmpty) {
                std::optional<std::string> text = Content();
                if (!text) return std::nullopt;
                child.text = std::move(*text);
            }
            children.push_back(std::move(child));
        }
    }

private:
    // Passes over a construct from `open` to `close`; one without its close
    // runs to the end and marks the body as cut.
    bool Skip(std::string_view open, std::string_view close) {
        if (m_text.compare(m_at, open.size(), open) != 0) return false;
        const size_t end = m_text.find(close, m_at + open.size());
        if (end == std::string_view::npos) m_cut = true;
        m_at = end == std::string_view::npos ? m_text.size() : end + close.size();
        return true;
    }

    // Reads "<name attrs>" or "<name attrs/>" at m_at.
    bool StartTag(BodyElement& element, bool* empty) {
        size_t i = m_at + 1;
        const size_t nameStart = i;
        while (i < m_text.size() && IsNameChar(m_text[i])) ++i;
        if (i == nameStart) return false;
        element.name = std::string(m_text.substr(nameStart, i - nameStart));
        for (;;) {
            while (i < m_text.size() && IsSpace(m_text[i])) ++i;
            if (i >= m_text.size()) return false;
            if (m_text[i] == '>') {
                *empty = false;
                m_at = i + 1;
                return true;
            }
            if (m_text[i] == '/') {
                ++i;
                while (i < m_text.size() && IsSpace(m_text[i])) ++i;
                if (i < m_text.size() && m_text[i] == '>') {
                    *empty = true;
                    m_at = i + 1;
                    return true;
                }
                continue;
            }
            const size_t attrStart = i;
            while (i < m_text.size() && IsNameChar(m_text[i])) ++i;
            if (i == attrStart) return false;
            const std::string attr(m_text.substr(attrStart, i - attrStart));
            while (i < m_text.size() && IsSpace(m_text[i])) ++i;
            std::string value;
            if (i < m_text.size() && m_text[i] == '=') {
                ++i;
                while (i < m_text.size() && IsSpace(m_text[i])) ++i;
                if (i < m_text.size() && (m_text[i] == '"' || m_text[i] == '\'')) {
                    const char quote = m_text[i];
                    const size_t close = m_text.find(quote, i + 1);
                    if (close == std::string_view::npos) return false;
                    value = Unescape(m_text.substr(i + 1, close - i - 1));
                    i = close + 1;
                } else {
                    // An unquoted value runs to a blank, "/>" or ">".
                    const size_t valueStart = i;
                    while (i < m_text.size() && !IsSpace(m_text[i]) && m_text[i] != '>' &&
                           !(m_text[i] == '/' && i + 1 < m_text.size() && m_text[i + 1] == '>'))
                        ++i;
                    value = Unescape(m_text.substr(valueStart, i - valueStart));
                }
            }
            element.attrs.emplace(attr, std::move(value));
        }
    }

    // The character data of an element up to its end tag; nested elements
    // are passed over with their content. None when the body ends first.
    std::optional<std::string> Content() {
        std::string text;
        int depth = 0;
        while (m_at < m_text.size()) {
            if (m_text.compare(m_at, 9, "<![CDATA[") == 0) {
                const size_t end = m_text.find("]]>", m_at + 9);
                if (end == std::string_view::npos) return std::nullopt;
                if (depth == 0) text += m_text.substr(m_at + 9, end - m_at - 9);
                m_at = end + 3;
                continue;
            }
            if (Skip("<!--", "-->")) {
                if (m_cut) return std::nullopt;
                continue;
            }
            if (m_text.compare(m_at, 2, "</") == 0) {
                const size_t gt = m_text.find('>', m_at);
                if (gt == std::string_view::npos) return std::nullopt;
                m_at = gt + 1;
                if (depth == 0) return text;
                --depth;
                continue;
            }
            if (m_text[m_at] == '<') {
                BodyElement nested;
                bool empty = false;
                if (!StartTag(nested, &empty)) {
                    ++m_at;
                    continue;
                }
                if (!empty) ++depth;
                continue;
            }
            const size_t lt = m_text.find('<', m_at);
            const size_t stop = lt == std::string_view::npos ? m_text.size() : lt;
            if (depth == 0) text += Unescape(m_text.substr(m_at, stop - m_at));
            m_at = stop;
        }
        return std::nullopt;
    }

    std::string_view m_text;
    size_t m_at = 0;
    bool m_cut = false;  // a comment, declaration or the like ran to the end
};

std::string AttrOf(const BodyElement& e, const char* name) {
    auto it = e.attrs.find(name);
    return it != e.attrs.end() ? it->second : std::string();
}

// The decimal number at the start of a value, read as strtol reads it
// (leading blanks, a sign, the digits up to the first other character; no
// digits read as 0); none when it does not fit a 64-bit integer.
std::optional<int64_t> NumberOf(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    if (i < text.size() && text[i] == '+') ++i;
    int64_t value = 0;
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    const std::from_chars_result r = std::from_chars(first, last, value);
    if (r.ec == std::errc::result_out_of_range) return std::nullopt;
    return r.ec == std::errc() ? value : 0;
}

}  // namespace

std::string AssembleTextBody(std::string_view typedText) {
    // The places of the emoji count in the text that is sent, so what XML
    // cannot carry goes first.
    const std::string carried = XmlCarried(typedText);
    const std::string_view typed = carried;
    const EmojiTable& codes = KwUtils::emojiCStrToNumDict();
    std::string working;
    std::string images;
    size_t at = 0;
    size_t units = 0;  // UTF-16 units of `working`
    for (;;) {
        const EmojiMatch m = FindEmojiCode(typed, at);
        const size_t stop = m.offset == std::string_view::npos ? typed.size() : m.offset;
        const std::string_view plain = typed.substr(at, stop - at);
        working += plain;
        units += Utf16Length(plain);
        if (m.offset == std::string_view::npos) break;
        const std::string_view code = typed.substr(m.offset, m.length);
        auto it = codes.find(code);
        const int64_t number = it != codes.end() ? NumberOf(it->second).value_or(0) : 0;
        images += "<image TYPE=\"0\" NAME=\"" + std::to_string(number - 1) + "\" POS=\"" +
                  std::to_string(units) + "\" />";
        working += ' ';
        ++units;
        at = m.offset + m.length;
    }
    return "<msg><text>" + Cdata(working) + "</text>" + images + "</msg>";
}

std::string AssembleFileBody(std::string_view type, std::string_view fileName) {
    return "<msg><text>" + Cdata(" ") + "</text>" + ImageElement(type, fileName, "0") + "</msg>";
}

std::optional<std::vector<BodyElement>> ReadBody(std::string_view body) {
    return Reader(body).Read();
}

ReadMessage ReadMessageBody(std::string_view body, bool xml) {
    ReadMessage msg;
    if (!xml) {
        msg.textContent = std::string(body);
        return msg;
    }
    std::vector<BodyElement> children = ReadBody(body).value_or(std::vector<BodyElement>());
    struct Emoji {
        std::string code;
        size_t pos;
    };
    std::vector<Emoji> emoji;
    const EmojiTable& numbers = KwUtils::emojiNumToCStrDict();
    for (const BodyElement& e : children) {
        if (e.name == "text") {
            msg.textContent = e.text;
            msg.msgType = "0";
        } else if (e.name == "image") {
            // A TYPE past any integer is still no 0: a picture.
            if (NumberOf(AttrOf(e, "TYPE")).value_or(1) != 0) {
                msg.imageContent = AttrOf(e, "NAME");
                msg.msgType = "1";
            } else {
                msg.msgType = "0";
                // An emoji whose number or place does not fit a 64-bit
                // integer is left out.
                const std::optional<int64_t> name = NumberOf(AttrOf(e, "NAME"));
                const std::optional<int64_t> pos = NumberOf(AttrOf(e, "POS"));
                if (!name || *name == INT64_MAX || !pos || *pos < 0) continue;
                char key[32];
                std::snprintf(key, sizeof(key), "%03lld", static_cast<long long>(*name + 1));
                auto it = numbers.find(std::string_view(key));
                emoji.push_back(
                    {it != numbers.end() ? it->second : std::string(), size_t(*pos)});
            }
        } else if (e.name == "voice") {
            msg.voiceContent = AttrOf(e, "NAME");
            msg.strVoiceTime = AttrOf(e, "TIME");
            msg.msgType = "2";
        }
    }
    if (children.size() == 2 && msg.textContent != " " && msg.msgType == "1") msg.msgType = "3";
    if (!emoji.empty()) {
        // Each blank gives way to its code; later positions move by what the
        // codes before them added (or, for an empty code, took away). A place
        // past the text as received is none.
        std::u16string text = ToUtf16(msg.textContent);
        const size_t received = text.size();
        ptrdiff_t offset = 0;
        for (const Emoji& e : emoji) {
            const std::u16string code = ToUtf16(e.code);
            if (e.pos >= received) continue;
            const ptrdiff_t at = offset + ptrdiff_t(e.pos);
            if (at < 0 || size_t(at) >= text.size()) continue;
            text.replace(size_t(at), 1, code);
            offset += ptrdiff_t(code.size()) - 1;
        }
        msg.textContent = ToUtf8(text);
    }
    return msg;
}

}  // namespace chat
