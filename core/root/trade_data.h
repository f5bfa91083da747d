// The classic trade data object as the root object of the quote side uses
// it: it keeps the service locator, holds the one client state of the trade
// layer with the trade screens' colours, the background flag that refuses
// trade requests while the application is in the background, and the device
// token of remote notifications. The trade layer grows it further.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "colour.h"

namespace core {

class ZAVCoreSDKDelegate;

// The trade layer's client state: here, the grid and chart colours of the
// trade screens.
class ClientInfo {
public:
    // Loads the colours of the scheme ("white", "black", "red") from the
    // bundle's colorset.xml; a missing file or scheme leaves them as they
    // were.
    void InitColorCfg2(std::string_view scheme);

    const std::string& scheme() const { return m_scheme; }
    // The colour of a node name of colorset.xml, or null.
    const Colour* ColourNamed(std::string_view name) const;

private:
    std::string m_scheme;
    std::map<std::string, Colour, std::less<>> m_colours;
};

class EGetData {
public:
    explicit EGetData(ZAVCoreSDKDelegate* pLocator) : m_pLocator(pLocator) {}

    // Creates the single client state once; later calls do nothing.
    void InitClientInfo();
    const std::shared_ptr<ClientInfo>& clientinfos() const { return m_clientInfo; }

    ZAVCoreSDKDelegate* sdkDelegate() const { return m_pLocator; }
    bool m_bbackground() const { return m_background; }
    void setM_bbackground(bool background) { m_background = background; }

    std::string sdevicetoken;

private:
    ZAVCoreSDKDelegate* m_pLocator;
    std::shared_ptr<ClientInfo> m_clientInfo;
    bool m_background = false;
};

}  // namespace core
