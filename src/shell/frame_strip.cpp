/*
 * Draws two clickable rows: small pictures of the loaded sprite's frames, and the 16 colours of
 * its palette. Both widgets only read the shared document; a click emits a signal with the index
 * and leaves the change to whoever listens. The strip paints from its own 1x images, so an edit
 * shows there only after Reload or RefreshCurrent has read the frame again. The swatches keep no
 * colours and take the palette from the document at every paint.
 */
#include "shell/frame_strip.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>

#include "display/color.h"
#include "rom/frame_limits.h"

namespace kestrel {

namespace {

// Each picture fits a square of this many pixels, with a gap between them.
constexpr int kThumbSide = 48;
constexpr int kThumbGap = 6;
constexpr int kSwatchSide = 20;
constexpr int kRefreshDelayMs = 100;

// An unreadable frame becomes a null image rather than being left out, so a position in the
// strip's list stays equal to the frame number.
QImage ImageOf(const std::optional<AnimationImage>& read) {
    if (!read) {
        return {};
    }
    const AnimationImage& frame = *read;
    QImage image(frame.width, frame.height, QImage::Format_RGB32);
    for (int y = 0; y < frame.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < frame.width; ++x) {
            line[x] =
                0xFF000000u |
                static_cast<QRgb>(frame.pixels[static_cast<std::size_t>(y * frame.width + x)]);
        }
    }
    return image;
}

// Boxes repeat every 54 pixels (48 and a gap of 6), so frame 2 starts at x = 6 + 2 * 54 = 114.
QRect ThumbBox(std::size_t frame) {
    return {kThumbGap + static_cast<int>(frame) * (kThumbSide + kThumbGap), kThumbGap, kThumbSide,
            kThumbSide};
}

}  // namespace

FrameStrip::FrameStrip(QWidget* parent, const SpriteDocument& document)
    : QWidget(parent), document_(document) {
    setObjectName(QStringLiteral("frameStrip"));
}

void FrameStrip::Reload() {
    frames_.clear();
    const RomSession& session = document_.Session();
    if (session.sprite.DecodedIndex) {
        const int limit = FrameLimitOf(session, *session.sprite.DecodedIndex);
        // The limit is the last frame's number, not a count, so it is included. The counter is an
        // int because an 8-bit one would wrap at a limit of 255 and never end.
        for (int frame = 0; frame <= limit; ++frame) {
            frames_.push_back(ImageOf(AnimationFrame(session, static_cast<std::uint8_t>(frame))));
        }
    }
    // sizeHint counts the pictures, so this must follow the loop: ten frames give 10 * 54 + 6 =
    // 546 pixels.
    setFixedSize(sizeHint());
    update();
}

void FrameStrip::RefreshCurrent() {
    // A stroke tells of every tile it touches, pixel by pixel; the picture follows a few times a
    // second, not at every pixel.
    if (refreshPending_) {
        return;
    }
    refreshPending_ = true;
    // With the strip as context, Qt drops the call if the strip is destroyed first. The frame
    // number is read when the timer fires, so a frame chosen meanwhile is the one refreshed.
    QTimer::singleShot(kRefreshDelayMs, this, [this] {
        refreshPending_ = false;
        const std::uint8_t current = document_.Session().sprite.DecodedFrame;
        // A Reload during the delay may have left fewer pictures, or none.
        if (current < frames_.size()) {
            frames_[current] = ImageOf(AnimationFrame(document_.Session(), current));
            // The margin takes in the thick mark around the current frame, which lies partly
            // outside the box.
            update(ThumbBox(current).adjusted(-3, -3, 3, 3));
        }
    });
}

QSize FrameStrip::sizeHint() const {
    return {static_cast<int>(frames_.size()) * (kThumbSide + kThumbGap) + kThumbGap,
            kThumbSide + 2 * kThumbGap};
}

void FrameStrip::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    const int current = document_.Session().sprite.DecodedFrame;
    for (std::size_t i = 0; i < frames_.size(); ++i) {
        const QRect box = ThumbBox(i);
        if (!event->rect().intersects(box.adjusted(-3, -3, 3, 3))) {
            continue;
        }
        if (const QImage& image = frames_[i]; !image.isNull()) {
            // The picture keeps its proportions and is centred: 16 x 32 becomes 24 x 48, set 12
            // pixels in from the left.
            const QSize scaled = image.size().scaled(box.size(), Qt::KeepAspectRatio);
            painter.drawImage(QRect(box.topLeft() + QPoint((box.width() - scaled.width()) / 2,
                                                           (box.height() - scaled.height()) / 2),
                                    scaled),
                              image);
        }
        painter.setPen(static_cast<int>(i) == current
                           ? QPen(palette().color(QPalette::Highlight), 3)
                           : QPen(palette().color(QPalette::Mid), 1));
        // drawRect reaches one pixel past the given size, so this outline runs just outside the
        // box on all four sides.
        painter.drawRect(box.adjusted(-1, -1, 0, 0));
        painter.setPen(palette().color(QPalette::WindowText));
    }
}

void FrameStrip::mousePressEvent(QMouseEvent* event) {
    const int x = static_cast<int>(event->position().x()) - kThumbGap;
    const int frame = x / (kThumbSide + kThumbGap);
    // Division rounds towards zero, so a click in the left margin would count as frame 0 without
    // the test for x >= 0. The remainder test rejects the gaps: 53 % 54 is not below 48.
    if (event->button() == Qt::LeftButton && x >= 0 && x % (kThumbSide + kThumbGap) < kThumbSide &&
        frame < static_cast<int>(frames_.size())) {
        emit FrameChosen(frame);
    }
}

PaletteSwatches::PaletteSwatches(QWidget* parent, const SpriteDocument& document,
                                 const SpriteEditor& editor)
    : QWidget(parent), document_(document), editor_(editor) {
    setObjectName(QStringLiteral("swatches"));
    setFixedSize(sizeHint());
}

QSize PaletteSwatches::sizeHint() const {
    return {16 * kSwatchSide + 2, kSwatchSide + 2};
}

QPoint PaletteSwatches::SwatchCentre(int slot) {
    return {1 + slot * kSwatchSide + kSwatchSide / 2, 1 + kSwatchSide / 2};
}

void PaletteSwatches::ShowSelected() {
    // shown_ is what the last paint marked; starting at -1, it matches no slot until then.
    if (editor_.SelectedColor() != shown_) {
        update();
    }
}

// Swatches begin after a one-pixel border: x = 45 gives 44 / 20 = slot 2, and x = 321 gives 16,
// which is refused.
std::optional<int> PaletteSwatches::SlotAt(QPoint p) const {
    const int slot = (p.x() - 1) / kSwatchSide;
    if (p.x() < 1 || p.y() < 0 || p.y() > kSwatchSide + 1 || slot >= 16) {
        return std::nullopt;
    }
    return slot;
}

void PaletteSwatches::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    const auto& colours = document_.Session().sprite.Palette;
    for (int slot = 0; slot < 16; ++slot) {
        const QRect box(1 + slot * kSwatchSide, 1, kSwatchSide, kSwatchSide);
        painter.fillRect(box, QColor::fromRgb(static_cast<QRgb>(
                                  GbaColorToDib(colours[static_cast<std::size_t>(slot)]))));
    }
    shown_ = editor_.SelectedColor();
    const QRect selected(1 + editor_.SelectedColor() * kSwatchSide, 1, kSwatchSide - 1,
                         kSwatchSide - 1);
    // A white line inside a black one keeps the mark visible on light and dark colours alike.
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(selected.adjusted(1, 1, -1, -1));
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(selected);
}

void PaletteSwatches::mousePressEvent(QMouseEvent* event) {
    if (const auto slot = SlotAt(event->position().toPoint());
        slot && event->button() == Qt::LeftButton) {
        emit Chosen(*slot);
    }
}

// Qt delivers an ordinary press before the double click, so Chosen has already gone out for the
// slot under that press.
void PaletteSwatches::mouseDoubleClickEvent(QMouseEvent* event) {
    if (const auto slot = SlotAt(event->position().toPoint());
        slot && event->button() == Qt::LeftButton) {
        emit EditRequested(*slot);
    }
}

}  // namespace kestrel
