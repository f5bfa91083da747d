// The clipboard text fields copy to and paste from. The window puts the
// system clipboard in place while it is open; elsewhere (tests, tools) a
// clipboard of the process's own memory serves, which tests may fill and
// read, or replace with their own for a while.
#pragma once

#include <memory>
#include <string>

#include "ui/image.h"

namespace ui {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual std::string text() const = 0;
    virtual void setText(const std::string& text) = 0;
    // A picture on the clipboard; a clipboard that keeps no pictures has
    // none and drops what it is given.
    virtual ImagePtr image() const { return nullptr; }
    virtual void setImage(ImagePtr) {}

    // The clipboard in use now.
    static Clipboard& Current();
};

// Text kept in memory.
class MemoryClipboard : public Clipboard {
public:
    std::string text() const override { return m_text; }
    void setText(const std::string& text) override { m_text = text; }
    ImagePtr image() const override { return m_image; }
    void setImage(ImagePtr image) override { m_image = std::move(image); }

private:
    std::string m_text;
    ImagePtr m_image;
};

// Puts a clipboard in use for its lifetime (they nest).
class ScopedClipboard {
public:
    explicit ScopedClipboard(Clipboard& clipboard);
    ~ScopedClipboard();
    ScopedClipboard(const ScopedClipboard&) = delete;
    ScopedClipboard& operator=(const ScopedClipboard&) = delete;

private:
    Clipboard* m_previous;
};

// The desktop's clipboard (Qt's application must be running).
std::unique_ptr<Clipboard> MakeSystemClipboard();

}  // namespace ui
