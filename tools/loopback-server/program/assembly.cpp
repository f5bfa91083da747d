#include "assembly.h"

#include "control.h"
#include "demo_tables.h"
#include "loopback/social_services.h"

namespace lbprogram {
namespace {

// How long after a user's login its --login-message is pushed.
constexpr int kLoginMessageDelayMs = 1000;

loopback::InetConfig InetConfigOf(const Options& options) {
    loopback::InetConfig config;
    config.data_folder = options.data_folder;
    config.keys.renew = options.renew_keys;
    return config;
}

loopback::Http5xConfig HttpConfigOf(const Options& options, loopback::InetServer& inet) {
    loopback::Http5xConfig config;
    config.data_folder = options.data_folder;
    config.renew_keys = options.renew_keys;
    // The trade server's key is signed by the same test root key as the
    // INET server's, so clients that trust loopback.pfx trust both.
    config.sign_key = [&inet](const loopback::Bytes& key) { return inet.keys().Sign(key); };
    return config;
}

loopback::ShellServiceSettings ShellSettingsOf(const Options& options) {
    loopback::ShellServiceSettings settings;
    settings.data_folder = options.data_folder;
    loopback::ParseClientUpgrade(options.client_upgrade, &settings.upgrade);
    return settings;
}

loopback::TradeSimConfig TradeConfigOf(const Options& options) {
    loopback::TradeSimConfig config;
    config.data_folder = options.data_folder;
    config.always_open = options.trade_always_open;
    return config;
}

}  // namespace

Assembly::Assembly(const Options& options)
    : inet(InetConfigOf(options)),
      http(HttpConfigOf(options, inet)),
      shell(inet, ShellSettingsOf(options)),
      one_key(std::make_shared<loopback::OneKeyBindings>()),
      message_centre(inet, shell, options.data_folder, shell.settings().notice),
      feedback(inet, options.data_folder),
      trade_market(options.market_seed),
      trade(TradeConfigOf(options), trade_market),
      chat(inet, shell, options.data_folder),
      conversation(inet, chat, options.data_folder) {
    // The app shell's services (its logins are the INET server's own).
    shell.Register();
    // The one-account user's bound social and trade accounts.
    loopback::AddSocialServices(inet);
    // The one-key registration; the control service reports its messages.
    loopback::AddOneKeyServices(inet, one_key);
    message_centre.Register();
    feedback.Register();
    // A user's login gives the connection that user's own messages; with
    // --login-message the user also gets a message of its own, kept for
    // its content request and pushed to that connection a while after
    // the answer: a client's session takes pushes only once it has taken
    // the login's answer, and a push right behind it may come first.
    inet.SetUserLoginHook([this, title = options.login_message](uint64_t connection,
                                                                const std::string& account) {
        message_centre.SignIn(connection, account);
        if (title.empty()) return;
        loopback::ServerMessage message;
        message.id = "login-" + account;
        message.title = title;
        message.abstract = title;
        message.text1 = title;
        message.owner = account;
        inet.server().PostAfter(kLoginMessageDelayMs,
                                [this, message, connection] { shell.Push(message, connection); });
    });
    // One streak of wrong passwords per account, whichever server's login
    // checks it.
    trade.SetLoginThrottle(inet.accounts().throttle());
    trade.Register(http);
    // The chat service on the server session's connections.
    chat.Register();
    conversation.Register();
    AddControlService(inet, http, shell, trade, options.data_folder, &chat, one_key.get(),
                      &message_centre);
    AddDemoTables(inet, http);
    if (options.market) {
        loopback::MarketConfig market_config;
        market_config.seed = options.market_seed;
        market =
            std::make_unique<loopback::MarketService>(inet, market_config, options.data_folder);
    }
}

Assembly::~Assembly() {
    http.Stop();
    inet.Stop();
}

std::vector<loopback::ServiceEntry> Assembly::Registry() const {
    std::vector<loopback::ServiceEntry> all = inet.Registry();
    const std::vector<loopback::ServiceEntry> trades = http.Registry();
    all.insert(all.end(), trades.begin(), trades.end());
    return all;
}

}  // namespace lbprogram
