// The desktop's clipboard through Qt.
#include <QClipboard>
#include <QGuiApplication>

#include "ui/clipboard.h"

namespace ui {

namespace {

class SystemClipboard : public Clipboard {
public:
    std::string text() const override { return QGuiApplication::clipboard()->text().toStdString(); }
    void setText(const std::string& text) override {
        QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    }
};

}  // namespace

std::unique_ptr<Clipboard> MakeSystemClipboard() { return std::make_unique<SystemClipboard>(); }

}  // namespace ui
