#pragma once
// The frame editor's tools and view toggles as small pictures drawn in code: the bars' icons,
// and the canvas's cursors, which add cross hairs whose centre (the hot spot) is the pixel the
// tool will change.

#include <QCursor>
#include <QIcon>

#include "display/frame_tools.h"

namespace kestrel {

// The tool's picture in a square of kToolIconSide pixels.
QIcon ToolIcon(FrameTool tool);
// Drawn in screen pixels at `devicePixelRatio` (the canvas's screen), so that it keeps its size
// beside the rest of the window on a scaled screen.
QCursor ToolCursor(FrameTool tool, qreal devicePixelRatio);

// What the view bar's toggles add to the canvas.
enum class ViewLayer { PixelGrid, TileGrid, Checkerboard, OnionSkin };
QIcon LayerIcon(ViewLayer layer);

inline constexpr int kToolIconSide = 16;
// Where the cross hairs meet in the cursor's picture, in the window's pixels.
inline constexpr QPoint kToolCursorHotSpot(7, 7);

}  // namespace kestrel
