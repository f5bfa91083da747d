#include "parse_recv.h"

#include <algorithm>
#include <cstdint>

#include "value.h"

namespace trade {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// The integer value of a text as the reply's numbers are read: leading
// blanks, an optional sign, decimal digits up to the first other character.
int LeadingInt(std::string_view text) {
    const int64_t n = platform::TextIntegerValue(text);
    return n > INT32_MAX ? INT32_MAX : n < INT32_MIN ? INT32_MIN : int(n);
}

}  // namespace

int TextWidth20(std::string_view text) {
    int width = 0;
    for (unsigned char c : text) {
        if (c < 0x80) {
            width += 11;
        } else if ((c & 0xC0) != 0x80) {
            width += 20;  // the lead byte of a wider character
        }
    }
    return width;
}

void ParseRecv::SetError(const char* pszMessage) {
    psErrorSign = "S";
    psErrorNum = "-104";
    psErrorData = pszMessage;
}

void ParseRecv::generror() { SetError(kNoReplyText); }

int ParseRecv::parseit2(const std::string* pText) {
    if (pText == nullptr) {
        generror();
        return 3;
    }
    const std::string_view text(*pText);
    bsucflag = !text.empty() && text[0] == '0';
    nrownum = 0;
    ncolnum = 0;
    m_cellEnds.clear();
    m_rowStarts.assign(1, 0);
    m_rowOffsets.clear();
    bHasData = bsucflag;
    if (bsucflag) m_text.assign(text);
    if (!bsucflag || text.find(kLineEnd) == std::string_view::npos) {
        int result = 0;
        ReadErrorLine(text, &result);
        return result;
    }
    // One row a line: the vector is sized once.
    size_t lines = 0;
    for (size_t at = text.find(kLineEnd); at != std::string_view::npos;
         at = text.find(kLineEnd, at + kLineEnd.size())) {
        ++lines;
    }
    m_rowStarts.reserve(lines + 1);
    m_rowOffsets.reserve(lines);
    m_cellEnds.reserve(size_t(std::count(text.begin(), text.end(), '|')));
    size_t start = 0;
    for (int line = 0;; ++line) {
        const size_t end = text.find(kLineEnd, start);
        if (end == std::string_view::npos) {
            // Text behind the last line end is one more row.
            if (start < text.size()) ReadRow(text.substr(start), start);
            return 0;
        }
        const std::string_view content = text.substr(start, end - start);
        if (line == 1) {
            ReadHeader(content);
        } else if (line > 1) {
            ReadRow(content, start);
        }
        start = end + kLineEnd.size();
    }
}

void ParseRecv::ReadHeader(std::string_view line) {
    sFieldColstr.clear();
    m_coldict.clear();
    bHasColumns = true;
    int visible = 0;
    size_t pos = 0;
    while (line.find('|', pos) != std::string_view::npos) {
        RecvField column;
        column.index = ncolnum;
        if (ncolnum < INT16_MAX) ++ncolnum;
        const size_t keyEnd = line.find('|', pos);
        const std::string_view key = line.substr(pos, keyEnd - pos);
        column.m_dwFieldId = key.empty() ? 0 : LeadingInt(key.substr(1));
        if (column.m_dwFieldId == 0 && key == "sKHH") column.m_dwFieldId = 120;

        const size_t titleEnd = line.find('|', keyEnd + 1);
        if (titleEnd == std::string_view::npos) return;  // no title: the header ends
        column.m_sFieldName = std::string(line.substr(keyEnd + 1, titleEnd - keyEnd - 1));
        column.maxwidth = TextWidth20(column.m_sFieldName);

        const size_t flagEnd = line.find('|', titleEnd + 1);
        if (flagEnd == std::string_view::npos) return;  // group without its third "|"
        column.m_bvisible = LeadingInt(line.substr(titleEnd + 1, flagEnd - titleEnd - 1)) == 0;

        const bool bLast = flagEnd + 1 == line.size();
        // Text behind the group without a further "|" drops the group.
        if (!bLast && line.find('|', flagEnd + 1) == std::string_view::npos) return;
        if (column.m_bvisible) column.nvisibleindex = visible++;
        m_coldict[column.m_dwFieldId] = sFieldColstr.size();
        sFieldColstr.push_back(std::move(column));
        if (bLast) return;
        pos = flagEnd + 1;
    }
}

void ParseRecv::ReadRow(std::string_view line, size_t offset) {
    const size_t first = m_cellEnds.size();
    size_t pos = 0;
    for (size_t bar = line.find('|'); bar != std::string_view::npos; bar = line.find('|', pos)) {
        const size_t index = m_cellEnds.size() - first;
        if (index < sFieldColstr.size()) {
            RecvField& column = sFieldColstr[index];
            const int width = TextWidth20(line.substr(pos, bar - pos));
            if (width > column.maxwidth) column.maxwidth = width;
        }
        m_cellEnds.push_back(uint32_t(offset + bar));
        pos = bar + 1;
    }
    if (m_cellEnds.size() == first) return;
    m_rowOffsets.push_back(uint32_t(offset));
    m_rowStarts.push_back(uint32_t(m_cellEnds.size()));
    // The count is 16-bit; longer replies keep their rows but stop counting.
    if (nrownum < INT16_MAX) ++nrownum;
}

size_t ParseRecv::CellCount(int row) const {
    if (row < 0 || size_t(row) + 1 >= m_rowStarts.size()) return 0;
    return m_rowStarts[size_t(row) + 1] - m_rowStarts[size_t(row)];
}

std::string_view ParseRecv::Cell(int row, size_t i) const {
    if (i >= CellCount(row)) return {};
    const size_t cell = m_rowStarts[size_t(row)] + i;
    const size_t start = i == 0 ? m_rowOffsets[size_t(row)] : m_cellEnds[cell - 1] + 1;
    return std::string_view(m_text).substr(start, m_cellEnds[cell] - start);
}

void ParseRecv::ReadErrorLine(std::string_view text, int* pResult) {
    const size_t first = text.find('|');
    if (first == std::string_view::npos) {
        SetError(kBadErrorText);
        *pResult = 3;
        return;
    }
    psErrorSign = std::string(text.substr(0, first));
    const size_t second = text.find('|', first + 1);
    if (second == std::string_view::npos) {
        SetError(kBadErrorText);
        *pResult = 3;
        return;
    }
    psErrorNum = std::string(text.substr(first + 1, second - first - 1));
    const size_t third = text.find('|', second + 1);
    psErrorData =
        std::string(third == std::string_view::npos ? text.substr(second + 1)
                                                    : text.substr(second + 1, third - second - 1));
    *pResult = 0;
}

const RecvField* ParseRecv::Column(int field) const {
    const auto it = m_coldict.find(field);
    return it == m_coldict.end() ? nullptr : &sFieldColstr[it->second];
}

std::string_view ParseRecv::FieldView(int row, int field) const {
    const RecvField* pColumn = Column(field);
    return pColumn == nullptr ? std::string_view() : Cell(row, size_t(pColumn->index));
}

int ParseRecv::getZavIdIndex(int field) const {
    const RecvField* pColumn = Column(field);
    return pColumn == nullptr ? -1 : pColumn->nvisibleindex;
}

}  // namespace trade
