// The message detail pages in the screens' table: the plain page (a notice,
// a pushed message) and the page with the menu (a message of the message
// centre or of the favourites list), both made from an opener's message
// dictionary (see SetMessageDetail).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace shell {
class ScreenRegistry;
class ZavServiceLocator;
}  // namespace shell

namespace messages {

// menuItems: the item IDs of the layout's "XXMore" item, asked for each
// page.
void RegisterMessageDetailScreens(shell::ScreenRegistry& screens,
                                  shell::ZavServiceLocator& appDelegate,
                                  std::function<std::vector<std::string>()> menuItems);

}  // namespace messages
