// The window's photo picker: Qt's file dialog for a picture file.
#include <QFileDialog>
#include <QString>

#include "files/atomic_file.h"
#include "ui/image_encoding.h"
#include "ui/photo_picker.h"
#include "ui/qt_painter_context.h"

namespace ui {

PhotoPicker FileDialogPhotoPicker() {
    return [](std::function<void(ImagePtr)> done) {
        EnsureQtApplication(false);
        const QString path = QFileDialog::getOpenFileName(
            nullptr, QString(), QString(),
            QStringLiteral("Pictures (*.png *.jpg *.jpeg *.bmp *.gif)"));
        if (path.isEmpty()) {
            done(nullptr);
            return;
        }
        std::optional<std::string> bytes = platform::ReadWholeFile(path.toStdString());
        done(bytes ? ImageFromBytes(*bytes) : nullptr);
    };
}

}  // namespace ui
