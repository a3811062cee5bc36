/*
 * Puts string table texts into a window that is already built. SetTag and SetHelpContextID store
 * the IDs as dynamic properties on widgets and actions, and LocalizeForm later reads them back, so
 * an ID set after that call has no effect until the next one. Both kinds of ID go through TextOf,
 * which returns nothing for an unusable ID so that the caller leaves the caption alone.
 */
#include "shell/localize_form.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <optional>

namespace kestrel {
namespace {

std::optional<QString> TextOf(const StringTable& strings, const QVariant& key) {
    bool ok = false;
    const uint id = key.toString().toUInt(&ok);
    // The range is tested before the cast to 16 bits: 65537 would otherwise wrap to 1 and fetch
    // another text. A property that was never set reads as an empty string, which fails the
    // conversion.
    if (!ok || id == 0 || id > 0xFFFF) {
        return std::nullopt;
    }
    const auto text = strings.Find(static_cast<std::uint16_t>(id));
    if (!text) {
        return std::nullopt;
    }
    return QString::fromStdString(*text);
}

}  // namespace

void SetTag(QObject* object, int id) {
    object->setProperty(kTagProperty, QString::number(id));
}

void SetHelpContextID(QObject* action, int id) {
    action->setProperty(kHelpContextIdProperty, id);
}

void LocalizeForm(QWidget* window, const StringTable& strings) {
    if (const auto caption = TextOf(strings, window->property(kTagProperty))) {
        window->setWindowTitle(*caption);
    }
    // The search covers nested children too, so controls inside group boxes are reached.
    for (QWidget* control : window->findChildren<QWidget*>()) {
        const auto text = TextOf(strings, control->property(kTagProperty));
        if (!text) {
            continue;
        }
        if (auto* label = qobject_cast<QLabel*>(control)) {
            label->setText(*text);
            if (label->property(kAutoSizeProperty).toBool()) {
                // A right-aligned caption keeps its right edge beside its value.
                const int right = label->geometry().right();
                label->adjustSize();
                if (label->alignment() & Qt::AlignRight) {
                    // The right edge has to be read before adjustSize() changes the width. QRect's
                    // right() is x + width - 1, hence the + 1: a label at x 100 with width 40 has
                    // its right edge at 139; grown to 60 it moves to 80, and 80 + 60 - 1 is 139
                    // again.
                    label->move(right - label->width() + 1, label->y());
                }
            }
        } else if (auto* frame = qobject_cast<QGroupBox*>(control)) {
            frame->setTitle(*text);
        } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            // Push buttons and check boxes; other kinds keep their texts.
            if (qobject_cast<QPushButton*>(button) || qobject_cast<QCheckBox*>(button)) {
                button->setText(*text);
            }
        }
    }
    for (QAction* action : window->findChildren<QAction*>()) {
        const QVariant id = action->property(kHelpContextIdProperty);
        // An action without the property, or with 0, is passed over before any lookup.
        if (!id.isValid() || id.toInt() == 0) {
            continue;
        }
        if (const auto text = TextOf(strings, id)) {
            action->setText(*text);
        }
    }
}

}  // namespace kestrel
