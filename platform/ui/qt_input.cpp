#include "ui/qt_input.h"

#include <QCoreApplication>
#include <QInputMethodEvent>

#include "ui/input_event.h"

namespace ui {

Qt::KeyboardModifiers QtModifiersOf(unsigned modifiers) {
    Qt::KeyboardModifiers held;
    if (modifiers & kModifierShift) held |= Qt::ShiftModifier;
    if (modifiers & kModifierControl) held |= Qt::ControlModifier;
    if (modifiers & kModifierAlt) held |= Qt::AltModifier;
    if (modifiers & kModifierMeta) held |= Qt::MetaModifier;
    return held;
}

void SendInputMethodEvent(QObject* target, const std::string& composing, int cursor,
                          const std::string& commit) {
    const QString preedit = QString::fromStdString(composing);
    // The cursor attribute counts UTF-16 units.
    int units = 0;
    for (int i = 0; i < cursor && units < preedit.size(); ++i)
        units += preedit[units].isHighSurrogate() ? 2 : 1;
    QList<QInputMethodEvent::Attribute> attributes{
        {QInputMethodEvent::Cursor, units, 1, QVariant()}};
    QInputMethodEvent event(preedit, attributes);
    event.setCommitString(QString::fromStdString(commit));
    QCoreApplication::sendEvent(target, &event);
}

}  // namespace ui
