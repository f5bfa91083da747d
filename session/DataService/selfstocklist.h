// The self-selected stock list's own rules, apart from the service that
// synchronises it: which group names may name a list file, the size check
// and compression before an upload, unpacking a downloaded list, the
// version digest, and merging a downloaded list into the local one.
//
// A list is text, one entry per line, lines ended by CR LF.
#pragma once

#include <string>

namespace selfstock {

// Longest list (or compressed, base64-encoded list) that goes inline in an
// upload.
constexpr size_t kMaxInline = 7680;
// Lists at most this long are always sent uncompressed.
constexpr size_t kMaxPlain = 1023;
// Most bytes a list, downloaded or unpacked, may hold.
constexpr size_t kMaxList = 65535;

// A group name names a file "<group>.blk" in the user folder only when it is
// not empty and every character is one of [A-Za-z0-9_.-] (no folder
// separators, nothing that leaves the folder).
bool GroupNameNamesFile(const std::string& strGroup);

// The size check before an upload. bZip says whether the server takes
// compressed lists; it is cleared for short lists and when compression
// fails. With compression the compressed list, base64-encoded, is put in
// *pstrZip. False when the list (compressed or not) is too long to send.
bool PrepareUpload(const std::string& strList, bool* pbZip, std::string* pstrZip);

// Reverses the upload's packing: base64, then zlib. False when the text does
// not decode or unpack, or unpacks to more than kMaxList bytes.
bool UnpackDownload(const std::string& strPacked, std::string* pstrList);

// The list's version: its MD5 digest as 32 lower-case hex characters.
std::string Version(const std::string& strList);

// Normalises a list's end: trailing CRs and LFs removed, one CR LF appended.
void NormaliseEnd(std::string* pstr);
// Replaces every "\r\r" by "\r".
void CollapseDoubleCR(std::string* pstr);

// Merges a downloaded list into the local one: the local lines in their
// order, then every downloaded line of at most 14 characters whose first 16
// bytes (with its CR LF) no local line starts with. The local list is
// normalised in place as the merge reads it.
std::string Merge(std::string* pstrLocal, std::string strDownloaded);

}  // namespace selfstock
