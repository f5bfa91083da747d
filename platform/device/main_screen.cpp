#include "main_screen.h"

#include <mutex>

namespace platform {
namespace {

std::mutex g_lock;
MainScreen g_screen;

}  // namespace

MainScreen GetMainScreen() {
    std::lock_guard<std::mutex> guard(g_lock);
    return g_screen;
}

void SetMainScreen(const MainScreen& screen) {
    std::lock_guard<std::mutex> guard(g_lock);
    g_screen = screen;
}

}  // namespace platform
