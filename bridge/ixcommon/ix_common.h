// IXCommon: the screens' handle on one IX dataset.
//
// It writes a request (rows of values, then the header and field tag lines)
// and hands out its text in the plain form or in the mobile form, and it
// reads answers that arrive as IX text or as the body of a 5X-over-HTTP
// answer. Texts given to it are UTF-8; texts it hands out are decoded from
// the encoding the caller names and come back as UTF-8, or as nothing when
// they do not decode.
//
// A dataset may be bound to the cookie and cache store of a trade session:
// each request row then carries every field held in the store, and every IX
// answer read stores its fields marked for caching. The store is shared, so
// a session that replaces or drops its store never leaves a dataset reading
// freed memory.
//
// Requests are written into a buffer the codec grows with the content, up
// to the longest IX text a request may have (65,535 bytes).
//
// One object is used by one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "object/object.h"
#include "value/value.h"

class CIXCommon;
class CWtCache;

// The encodings texts are decoded from.
enum class IXTextEncoding { kUtf8, kGbk, kGb18030 };

// Who hands out the cookie and cache stores of the trade sessions (the
// session bridge).
class IXCacheProvider {
public:
    virtual ~IXCacheProvider() = default;
    // The store of the session type; null when it has none.
    virtual std::shared_ptr<CWtCache> GetTPJYCData(int sessionType, int dataType) = 0;
    // The store of the session logged in under the name; null when none.
    virtual std::shared_ptr<CWtCache> GetTPJYCData2(const std::string& sessionName,
                                                    int dataType) = 0;
};

class IXCommon : public virtual platform::Object {
public:
    // Both bounds of a request buffer and of a value read.
    static constexpr uint64_t kMaxSize = 65535;

    // A dataset without store.
    IXCommon();
    // A dataset bound to the store of the session type or name (none when
    // the provider has none).
    IXCommon(IXCacheProvider& provider, int sessionType);
    IXCommon(IXCacheProvider& provider, const std::string& sessionName);
    ~IXCommon() override;
    IXCommon(const IXCommon&) = delete;
    IXCommon& operator=(const IXCommon&) = delete;

    void Reset();

    // ---- Writing a request ----
    // Opens a request of the struct. maxBufSize (1 to 65535) is the size the
    // caller expects; the buffer grows past it when the content needs more.
    bool WriteInit(const std::string& structName, uint64_t maxBufSize);
    // Sets a field of the current row by key or by id; false for a missing
    // value, a field id past 16 bits or a field the codec refuses.
    bool SetItemValue(const std::string& key, const std::optional<std::string>& value, bool secure);
    bool SetItemValue2(uint64_t fieldID, const std::optional<std::string>& value, bool secure);
    // Puts the store's fields in the row, then ends it.
    bool AddEOL();
    bool SetEOR();
    // The request text followed by one U+0000 character.
    std::optional<std::string> GetIXStr(IXTextEncoding encoding) const;
    // The request in the mobile line form, without a final line end.
    std::optional<std::string> GetMobIXStr() const;

    // ---- Reading an answer ----
    bool ReadInitIXStr(const std::string& structName, const std::string& text);
    bool ReadInitHttp5XStr(const std::string& structName, const std::string& body);
    int64_t GetReturnNo() const;
    int64_t GetFieldNum() const;
    std::optional<std::string> GetFieldKeyAt(uint64_t column, IXTextEncoding encoding) const;
    int64_t GetFieldIDAt(uint64_t column) const;
    std::optional<platform::Dictionary> GetFieldInfoAt(uint64_t column,
                                                       IXTextEncoding encoding) const;
    std::optional<platform::Dictionary> GetFieldInfoByID(uint64_t fieldID,
                                                         IXTextEncoding encoding) const;
    std::optional<std::string> GetErrInfo(IXTextEncoding encoding) const;
    int64_t GetTotalReturn() const;
    bool MoveToLine(uint64_t row);
    bool MoveToFirst() { return MoveToLine(1); }
    bool MoveNext();
    // A value of the current row by key (any letter case), id or column;
    // at most maxRetSize - 1 bytes of it (maxRetSize 1 to 65535).
    std::optional<std::string> GetItemValue(const std::string& key, bool secure,
                                            IXTextEncoding encoding, uint64_t maxRetSize) const;
    std::optional<std::string> GetItemValue2(uint64_t fieldID, bool secure, IXTextEncoding encoding,
                                             uint64_t maxRetSize) const;
    std::optional<std::string> GetItemValue3(uint64_t column, bool secure, IXTextEncoding encoding,
                                             uint64_t maxRetSize) const;

    // ---- The dataset's name and options ----
    int64_t GetStructID() const;
    std::optional<std::string> GetStructStrID(IXTextEncoding encoding) const;
    // Only the option bits 8 to 15 change.
    bool ModifyPkgOpt(uint64_t add, uint64_t remove);
    int64_t GetPkgOpt() const;

    // The 32-bit value of a dotted version text, in decimal; "0" for none.
    static std::string UpdateVersionFormat(const std::optional<std::string>& version);

    // The bound store (tests and the logins read it).
    const std::shared_ptr<CWtCache>& Cache() const { return m_pCache; }

private:
    void Bind(std::shared_ptr<CWtCache> pCache);
    template <class Read>
    std::optional<std::string> ReadValue(IXTextEncoding encoding, uint64_t maxRetSize,
                                         Read read) const;

    std::shared_ptr<CWtCache> m_pCache;  // declared first: the dataset refers to it
    std::unique_ptr<CIXCommon> m_pIXCommon;
    bool m_bWriting = false;
    // The answer text the dataset reads in place.
    std::vector<char> m_answer;
};

// Decodes bytes of the encoding into UTF-8; nothing when they do not decode.
std::optional<std::string> DecodeIXText(std::string_view bytes, IXTextEncoding encoding);
