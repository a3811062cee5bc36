#include "x_cursor_image.h"

// Last: Xlib's macros (None, Bool, Status) would clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace kestrel::test {

std::optional<ShownCursor> CursorOnTheXServer() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return std::nullopt;
    }
    std::optional<ShownCursor> shown;
    int event = 0;
    int error = 0;
    if (XFixesQueryExtension(display, &event, &error)) {
        if (XFixesCursorImage* cursor = XFixesGetCursorImage(display); cursor != nullptr) {
            QImage picture(cursor->width, cursor->height, QImage::Format_ARGB32_Premultiplied);
            for (int y = 0; y < cursor->height; ++y) {
                for (int x = 0; x < cursor->width; ++x) {
                    // One pixel per unsigned long, ARGB in its low 32 bits.
                    picture.setPixel(x, y,
                                     static_cast<QRgb>(cursor->pixels[y * cursor->width + x]));
                }
            }
            shown = ShownCursor{picture, QPoint(cursor->xhot, cursor->yhot)};
            XFree(cursor);
        }
    }
    XCloseDisplay(display);
    return shown;
}

}  // namespace kestrel::test
