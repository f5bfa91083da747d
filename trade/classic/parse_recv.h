// The table of one classic trade reply.
//
// A reply text (decoded from GB18030) succeeds when its first character is
// "0". A success that holds "\r\n" is a table: line 0 the status line, line 1
// the header of column groups "key|title|hidden|", the later lines rows of
// "|"-ended cells; text after the last "\r\n" is one more row. Any other
// reply is an error line "sign|number|message|". Cells are found by row and
// field number; a missing cell reads as the empty text.
//
// On top of the table sit the display reads of the trade lists (colours of
// buy/sell flags, profits and currencies, the extra items of a list row, the
// running fund summary): parse_recv_items.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "colour.h"
#include "fund_summary.h"
#include "value.h"

namespace trade {

// One column of the header.
struct RecvField {
    int m_dwFieldId = 0;
    std::string m_sFieldName;
    int m_cFieldType = 0;  // the header carries no type
    bool m_bvisible = true;
    int index = 0;          // position among all header groups: the cell index
    int nvisibleindex = 0;  // position among the visible columns; 0 when hidden
    int maxwidth = 0;       // widest title or cell, in points at 20-point type
};

// An item of a list row: a text or a colour.
using RowItem = std::variant<std::string, core::Colour>;
using RowItems = std::vector<RowItem>;

// What the shareholder rows of a list read of the logged-in client state.
class ClientAccountView {
public:
    virtual ~ClientAccountView() = default;
    // "(主)" for the main shareholder account of that code, else "".
    virtual std::string MainGdMark(std::string_view gddm) const = 0;
    // The market name of a shareholder account type.
    virtual std::string WtTypeName(int wttype) const = 0;
    // The client's fund account.
    virtual std::string FundAccount() const = 0;
};

class ParseRecv {
public:
    // The messages of the two replies that cannot be read.
    static constexpr const char kNoReplyText[] = "应答包处理失败";
    static constexpr const char kBadErrorText[] = "应答包错误信息处理失败";

    // Parses one reply; 0 when a table or an error line was read, 3 when
    // there was no text or the error line was malformed. nullptr: no text.
    int parseit2(const std::string* pText);
    int parseit2(std::string_view text) {
        const std::string copy(text);
        return parseit2(&copy);
    }

    // The cell of a row under a field number; "" when there is none.
    std::string getFieldData(int row, int field) const {
        return std::string(FieldView(row, field));
    }
    // The same without a copy; valid while the table lives.
    std::string_view FieldView(int row, int field) const;
    // The column's visible index, or -1 when no column has the field.
    int getZavIdIndex(int field) const;
    // The column of a field number (the later one of equal numbers), or null.
    const RecvField* Column(int field) const;
    // Sets the error triple of a reply that could not be handled.
    void generror();

    // ---- Display reads (parse_recv_items.cpp) -------------------------------
    static core::Colour GetUIColorFromMmbz(std::string_view flag);
    static core::Colour GetUIColorFromfdyk(double value);
    static core::Colour GetUIColorFromBZ(int currency);
    static core::Colour GetUIColorFromJjbs(int value);
    static core::Colour GetUIColorFromDisplayColor(int colour);
    static std::string GetBzStr(int currency);
    // Appends the row's display items for a query index.
    RowItems& getItemData(RowItems& items, int row, int query) const;
    // As getItemData for lists that may leave rows out: *pFlag in, non-zero,
    // asks to leave out rows whose field 168 is 0; out, 1 keeps the row.
    RowItems& getItemData1(RowItems& items, int row, int query, uint8_t* pFlag) const;
    // Shareholder (2) and fund rows (10, 69, 81); the fund rows add into
    // the holder's summary when one is given.
    RowItems& getItemData2(RowItems& items, int row, int query, const ClientAccountView* pClient,
                           ZjgfInfoClass* pHolder) const;
    // ---- Renderings for the trade web pages (parse_recv_json.cpp) -------------
    // keys[i] → values[i]; empty when the key list is empty or the lengths differ.
    static platform::Dictionary transData2JsonString(const std::vector<std::string>& values,
                                                     const std::vector<std::string>& keys);
    // An array: the columns' hidden flags ("0"/"1") and titles by "F<field>",
    // then one object per row of every column's cell.
    static std::string getJsonStringFromData(const ParseRecv& parser);
    // The local-storage key a page keeps the answer of a function under; "".
    static std::string isWriteToJs(int funcID);
    // Zeroes every byte of a GBK buffer that does not start a whole character.
    static bool cleanHalfCharacter(uint8_t* pBuffer, size_t length);

    bool IsTimeOut() const { return false; }
    bool IsTimeOut2() const { return false; }

    // ---- The table -----------------------------------------------------------
    bool bsucflag = false;
    bool bcompressed = false;
    bool bencrypted = false;
    bool btipflag = true;  // show a failed reply's error to the user
    int nreqindex = 0;
    int m_nqsid = 0;           // broker number, set before getItemData2
    bool bHasData = false;     // the row list was made (a success reply)
    bool bHasColumns = false;  // the header was read
    // The rows: cell i of a row belongs to the header's column i.
    size_t CellCount(int row) const;
    std::string_view Cell(int row, size_t i) const;
    std::vector<RecvField> sFieldColstr;
    int16_t nrownum = 0;
    int16_t ncolnum = 0;
    std::string psErrorSign, psErrorNum, psErrorData;

private:
    void ReadHeader(std::string_view line);
    void ReadRow(std::string_view line, size_t offset);
    void ReadErrorLine(std::string_view text, int* pResult);
    void SetError(const char* pszMessage);

    // Field number → position in sFieldColstr.
    std::unordered_map<int, size_t> m_coldict;
    // The rows are kept as the reply's own text and the place of each cell
    // in it, so that a reply of many rows costs a few allocations, not one
    // for each row; copies of a table stay valid.
    // A row's cells follow each other, each ended by its "|": a cell is known
    // by the place of its "|", and a row by the place of its first cell.
    std::string m_text;
    std::vector<uint32_t> m_cellEnds;    // the "|" of each cell, row after row
    std::vector<uint32_t> m_rowStarts;   // first cell of each row, then the end
    std::vector<uint32_t> m_rowOffsets;  // where each row's text starts
};

// The width of a text on one line in the 20-point system font, in points:
// 11 for each character below U+0080, 20 for each other one.
int TextWidth20(std::string_view text);

}  // namespace trade
