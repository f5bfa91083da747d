#include "ui/clipboard.h"

namespace ui {

namespace {

Clipboard* g_current = nullptr;

Clipboard& ProcessClipboard() {
    static MemoryClipboard clipboard;
    return clipboard;
}

}  // namespace

Clipboard& Clipboard::Current() { return g_current ? *g_current : ProcessClipboard(); }

ScopedClipboard::ScopedClipboard(Clipboard& clipboard) : m_previous(g_current) {
    g_current = &clipboard;
}

ScopedClipboard::~ScopedClipboard() { g_current = m_previous; }

}  // namespace ui
