// The social services' web client over the platform layer's Qt Network
// connection, against the same canned HTTPS server as the libcurl
// reference: bodies read whole, failures giving nothing, https only.
#include "canned_https_server.h"
#include "ui/network_connection.h"

namespace {

using namespace shell;

TEST_F(CannedServer, QtConnectionReadsBodiesWholeAndFailuresGiveNothing) {
    ui::NetworkUrlConnection qt;
    CheckWebClient(qt);
}

}  // namespace
