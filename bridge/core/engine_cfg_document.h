// The engine configuration XML as the bridge's address queries read it:
// parsed once with the base runtime's XML reader, the one the engine reads it
// with, and kept. The declared gb2312 encoding is replaced by UTF-8, since
// the text has been decoded already.
#pragma once

#include <memory>
#include <string>

#include "value/value.h"

class EngineCfgDocument {
public:
    EngineCfgDocument();
    ~EngineCfgDocument();
    EngineCfgDocument(const EngineCfgDocument&) = delete;
    EngineCfgDocument& operator=(const EngineCfgDocument&) = delete;

    bool IsLoaded() const { return m_pDoc != nullptr; }
    // Parses the text unless a document is kept already; false when the text
    // is empty or does not parse (nothing is kept then).
    bool Load(const std::string& text);

    // {"ip", "port"} of the host of the cluster, or null.
    platform::Value HostAddress(int nClusterID, int nHostID) const;
    // Every host of the first cluster with the id that has both an address
    // and a port, in document order; null when there is no such cluster.
    platform::Value ClusterAddresses(int nClusterID) const;

private:
    struct Doc;
    std::unique_ptr<Doc> m_pDoc;
};
