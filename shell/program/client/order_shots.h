// The order screen's states a --shots run pictures once it has logged into
// a trade account: the book of the share shown, the confirmation of a limit
// buy at the best ask, and the result of that order once the server took it.
// Each does nothing without an account of normal trading.
#pragma once

namespace ui {
class ViewController;
}

namespace client {

// Waits (bounded) until the order screen shows the share's quote and the
// quantity the account can buy.
void WaitForOrderBook(ui::ViewController& screen);
// Then takes the best ask as the price and 100 shares, and taps the buy
// button: the confirmation shows.
void AskToBuyAtTheAsk(ui::ViewController& screen);
// Then confirms, and waits (bounded) for the result.
void BuyAtTheAsk(ui::ViewController& screen);
// Closes the confirmation or result the window still shows.
void CloseOrderAlerts(ui::ViewController& screen);

}  // namespace client
