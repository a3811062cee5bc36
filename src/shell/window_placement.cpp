/*
 * Picks a frame rectangle for a window and moves the window there. PlaceWindow chooses the screen,
 * works out the frame around the window's size and gathers the visible windows to avoid.
 * ChooseWindowPlace then decides with plain rectangles, and Inside forces a place into the
 * available area when nothing fits. These rectangles include title bar and border.
 */
#include "shell/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace kestrel {

namespace {

constexpr int kGap = 8;
constexpr QMargins kUnknownBorder(4, 32, 4, 4);

// Shrinks first, so that the upper bound of each clamp cannot fall below the lower one, which
// std::clamp forbids. With available x from 0 to 1919 and a width of 800, left is held to 0
// through 1120.
QRect Inside(QRect place, const QRect& available) {
    place.setSize(place.size().boundedTo(available.size()));
    place.moveLeft(
        std::clamp(place.left(), available.left(), available.right() - place.width() + 1));
    place.moveTop(
        std::clamp(place.top(), available.top(), available.bottom() - place.height() + 1));
    return place;
}

const QScreen* ScreenOf(const QWidget* widget) {
    const QScreen* screen = widget != nullptr ? widget->screen() : nullptr;
    return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

}  // namespace

QRect ChooseWindowPlace(QSize frame, const QRect& available, std::optional<QRect> anchor,
                        const std::vector<QRect>& avoid, std::optional<QPoint> saved) {
    if (saved && available.contains(QRect(*saved, frame))) {
        return QRect(*saved, frame);
    }
    if (anchor) {
        const QRect& a = *anchor;
        // QRect's right() is left + width - 1, hence the + 1: an anchor at x 100 that is 300 wide
        // ends at 399, and the window starts at 408 with 8 free pixels between.
        const QRect candidates[] = {
            QRect(QPoint(a.right() + 1 + kGap, a.top()), frame),
            QRect(QPoint(a.left() - kGap - frame.width(), a.top()), frame),
            QRect(QPoint(a.left(), a.bottom() + 1 + kGap), frame),
            QRect(QPoint(a.left(), a.top() - kGap - frame.height()), frame),
        };
        const auto fits = [&](const QRect& place) { return available.contains(place); };
        const auto clear = [&](const QRect& place) {
            return std::ranges::none_of(avoid, [&](const QRect& r) { return r.intersects(place); });
        };
        for (const QRect& place : candidates) {
            if (fits(place) && clear(place)) {
                return place;
            }
        }
        // Overlapping a window in `avoid` is preferred to leaving the available area.
        for (const QRect& place : candidates) {
            if (fits(place)) {
                return place;
            }
        }
        // No side has room: the place to the right is pushed back in and may cover the anchor.
        return Inside(candidates[0], available);
    }
    return Inside(QRect(saved.value_or(available.topLeft()), frame), available);
}

int RoomBeside(const QWidget& anchor) {
    const QRect free = ScreenOf(&anchor)->availableGeometry();
    const QRect a = anchor.frameGeometry();
    // The widest frame ChooseWindowPlace would still accept: with free space up to x 1919 and an
    // anchor ending at 999, that is 912, from 1008 through 1919. The 0 stands in when neither side
    // has more than the gap.
    return std::max({free.right() - a.right() - kGap, a.left() - free.left() - kGap, 0});
}

void PlaceWindow(QWidget& window, const QWidget* anchor, const std::vector<const QWidget*>& avoid,
                 std::optional<QPoint> saved) {
    // A kept place names its own screen, when it lies on one.
    const QScreen* screen = saved ? QGuiApplication::screenAt(*saved) : nullptr;
    if (screen == nullptr) {
        screen = ScreenOf(anchor != nullptr ? anchor : &window);
    }
    const QRect available = screen->availableGeometry();
    // The frame's border and title bar: the window's own once shown, the anchor's until then.
    const QWidget& framed = window.isVisible() || anchor == nullptr ? window : *anchor;
    QMargins border(framed.geometry().left() - framed.frameGeometry().left(),
                    framed.geometry().top() - framed.frameGeometry().top(),
                    framed.frameGeometry().right() - framed.geometry().right(),
                    framed.frameGeometry().bottom() - framed.geometry().bottom());
    // A window never shown has no frame yet: room for at least a usual title bar and border, so
    // that the whole window still fits once the window manager frames it. The anchor's own is
    // not enough: managers give a resizable window a grip that a fixed-size one lacks.
    if (!window.isVisible()) {
        border = QMargins(std::max(border.left(), kUnknownBorder.left()),
                          std::max(border.top(), kUnknownBorder.top()),
                          std::max(border.right(), kUnknownBorder.right()),
                          std::max(border.bottom(), kUnknownBorder.bottom()));
    }
    const QSize frame = window.size().grownBy(border);
    std::vector<QRect> others;
    for (const QWidget* other : avoid) {
        // The window's own old place must not count as taken, and a hidden window takes no room.
        if (other != nullptr && other != &window && other->isVisible()) {
            others.push_back(other->frameGeometry());
        }
    }
    const QRect place = ChooseWindowPlace(
        frame, available, anchor != nullptr ? std::optional(anchor->frameGeometry()) : std::nullopt,
        others, saved);
    if (place.size() != frame) {
        // resize counts without the frame, so the border added above comes off again; move takes
        // the frame's corner.
        window.resize(place.size().shrunkBy(border));
    }
    window.move(place.topLeft());
}

}  // namespace kestrel
