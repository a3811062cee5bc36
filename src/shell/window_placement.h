#pragma once
// Where a window goes on the screen. Screens come and go between runs and differ in size and
// scale, so a place is only used when the whole window then lies inside the screen's available
// area (the part the desktop's panels leave free).

#include <QRect>
#include <QWidget>
#include <optional>
#include <vector>

namespace kestrel {

// The frame rectangle for a window of `frame` size: `saved` when the whole window lies inside
// `available` there; otherwise beside `anchor` (right of it, left of it, below, above; `gap`
// apart) at the first place that lies inside `available` and overlaps nothing of `avoid`, or
// failing that the first that lies inside; otherwise pushed (and, when larger, shrunk) into
// `available`.
QRect ChooseWindowPlace(QSize frame, const QRect& available, std::optional<QRect> anchor,
                        const std::vector<QRect>& avoid = {}, std::optional<QPoint> saved = {});

// The width of the widest frame that fits beside `anchor` (right or left of it, apart as
// PlaceWindow puts it) on its screen's available area; 0 for none.
int RoomBeside(const QWidget& anchor);

// Moves a top-level `window` by that rule on the screen of `anchor` (or its own), beside
// `anchor` and clear of the other windows in `avoid`. Before the window is first shown its frame
// is not known yet: it is taken as the anchor's, around the window's size.
void PlaceWindow(QWidget& window, const QWidget* anchor, const std::vector<const QWidget*>& avoid,
                 std::optional<QPoint> saved = {});

}  // namespace kestrel
