/*
 * Plays the loaded sprite's frames in a window of its own, stepping a sequence by timer and
 * drawing each frame at the chosen zoom. LoadFrames caches the pictures of the frames other than
 * the decoded one, and ShowFrame picks between that cache and the live buffers. The window
 * observes the document but ignores its changes while hidden, so showing it reloads everything.
 * The playing state is kept apart from the timer, which is started only while the window is
 * visible.
 */
#include "shell/animation_preview.h"

#include <QImage>
#include <QPixmap>

#include "display/drawing.h"
#include "rom/frame_limits.h"
#include "shell/frame_picture.h"

namespace kestrel {

namespace {

constexpr int kDefaultZoom = 2;
constexpr int kLargestZoom = 8;

QString Text(const StringTable& strings, std::uint16_t id) {
    return QString::fromStdString(strings.Text(id));
}

}  // namespace

AnimationPreview::AnimationPreview(QWidget* owner, SpriteDocument& document,
                                   const StringTable& strings)
    : QWidget(owner, Qt::Window), document_(document), strings_(strings) {
    setObjectName(QStringLiteral("frmAnimation"));
    setWindowTitle(Text(strings_, 1507));
    picFrame.setObjectName(QStringLiteral("picFrame"));
    picFrame.setAlignment(Qt::AlignCenter);
    picFrame.setMinimumSize(64 * kDefaultZoom, 64 * kDefaultZoom);
    lblFrameNumber.setObjectName(QStringLiteral("lblFrameNumber"));
    lblFrameNumber.setAlignment(Qt::AlignCenter);
    cmdPlay.setObjectName(QStringLiteral("cmdPlay"));
    lblSpeed.setObjectName(QStringLiteral("lblSpeed"));
    lblSpeed.setText(Text(strings_, 1512));
    txtSpeed.setObjectName(QStringLiteral("txtSpeed"));
    txtSpeed.setRange(kMinAnimationFps, kMaxAnimationFps);
    // Set before the signals are connected below, so the starting values do not run the handlers
    // on a half-built window.
    txtSpeed.setValue(sequence_.Fps());
    lblZoom.setObjectName(QStringLiteral("lblZoom"));
    lblZoom.setText(Text(strings_, 1857));
    txtZoom.setObjectName(QStringLiteral("txtZoom"));
    txtZoom.setRange(1, kLargestZoom);
    txtZoom.setSuffix(QStringLiteral("x"));
    txtZoom.setValue(kDefaultZoom);
    timer.setObjectName(QStringLiteral("timer"));
    timer.setInterval(sequence_.IntervalMs());

    layout_.addWidget(&picFrame, 1);
    layout_.addWidget(&lblFrameNumber);
    controls_.addWidget(&cmdPlay);
    controls_.addWidget(&lblSpeed);
    controls_.addWidget(&txtSpeed);
    controls_.addWidget(&lblZoom);
    controls_.addWidget(&txtZoom);
    layout_.addLayout(&controls_);

    connect(&timer, &QTimer::timeout, this, &AnimationPreview::Tick);
    connect(&cmdPlay, &QPushButton::clicked, this, [this] { SetPlaying(!playing_); });
    connect(&txtSpeed, &QSpinBox::valueChanged, this, [this](int fps) {
        sequence_.SetFps(fps);
        // A new speed takes effect on the timer at once and does not change whether it is running.
        timer.setInterval(sequence_.IntervalMs());
    });
    connect(&txtZoom, &QSpinBox::valueChanged, this, [this](int zoom) {
        picFrame.setMinimumSize(64 * zoom, 64 * zoom);
        ShowFrame();
        // Smaller as well as larger: the window fits the picture it shows.
        picFrame.resize(picFrame.minimumSize());
        adjustSize();
    });
    // The window is not visible yet, so this only records the state and sets the button's text;
    // showEvent starts the timer.
    SetPlaying(true);
    document_.AddObserver(*this);
}

AnimationPreview::~AnimationPreview() {
    // Without this the document would go on notifying a destroyed window.
    document_.RemoveObserver(*this);
    // The layout must not delete the row of controls it holds: this window owns it.
    layout_.removeItem(&controls_);
}

// Records what the user wants even while hidden, and runs the timer only when the window is
// visible as well.
void AnimationPreview::SetPlaying(bool playing) {
    playing_ = playing;
    cmdPlay.setText(Text(strings_, playing_ ? 1509 : 1508));
    if (playing_ && isVisible()) {
        timer.start();
    } else {
        timer.stop();
    }
}

void AnimationPreview::showEvent(QShowEvent* event) {
    LoadFrames();
    ShowFrame();
    // Qt already reports the window as visible here, so a preview that was playing starts its
    // timer again and a paused one stays paused.
    SetPlaying(playing_);
    QWidget::showEvent(event);
}

void AnimationPreview::hideEvent(QHideEvent* event) {
    // Stops the timer directly instead of through SetPlaying, so playing_ survives and the next
    // show can resume.
    timer.stop();
    QWidget::hideEvent(event);
}

void AnimationPreview::LoadFrames() {
    const RomSession& session = document_.Session();
    const LoadedSprite& sprite = session.sprite;
    frames_.clear();
    if (!sprite.DecodedIndex) {
        // With nothing decoded the cache stays empty and the sequence is held to a limit of 0.
        sequence_.SetLimit(0);
        return;
    }
    sequence_.SetLimit(FrameLimitOf(session, *sprite.DecodedIndex));
    // The limit is the last frame's number, not a count: a limit of 3 loads frames 0 to 3. Each is
    // pushed in order, so a frame's number is also its index in frames_.
    for (int frame = 0; frame <= sequence_.Limit(); ++frame) {
        // The decoded frame gets an empty place that keeps the indexes aligned; ShowFrame draws
        // that one from the buffers instead.
        frames_.push_back(frame == sprite.DecodedFrame
                              ? std::nullopt
                              : AnimationFrame(session, static_cast<std::uint8_t>(frame)));
    }
}

void AnimationPreview::ShowFrame() {
    const int frame = sequence_.Frame();
    const LoadedSprite& sprite = document_.Session().sprite;
    // The current frame is drawn from the buffers at every step, so its unsaved paint shows.
    const std::optional<AnimationImage> image =
        sprite.DecodedIndex && frame == sprite.DecodedFrame
            ? AnimationFrame(document_.Session(), static_cast<std::uint8_t>(frame))
            : (static_cast<std::size_t>(frame) < frames_.size()
                   ? frames_[static_cast<std::size_t>(frame)]
                   : std::nullopt);
    // A frame without a picture clears the old one and shows its number in another text, so the
    // previous frame is not mistaken for it.
    if (!image) {
        picFrame.setPixmap(QPixmap());
        lblFrameNumber.setText(Text(strings_, 1511).arg(frame));
        return;
    }
    const QImage picture = FramePicture(*image);
    // Fast transformation repeats pixels without blending, which keeps their edges sharp when
    // enlarged. At zoom 2 a 64 by 64 frame becomes 128 by 128.
    picFrame.setPixmap(QPixmap::fromImage(picture.scaled(
        picture.size() * txtZoom.value(), Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    lblFrameNumber.setText(Text(strings_, 1510).arg(frame));
}

void AnimationPreview::Tick() {
    sequence_.Advance();
    ShowFrame();
}

void AnimationPreview::DocumentChanged(const DocumentChange& change) {
    // Nothing is lost by skipping changes while hidden, because showEvent loads the frames afresh.
    if (!isVisible()) {
        return;
    }
    switch (change.what) {
        case DocumentChange::What::Frame:
        case DocumentChange::What::Palette:
            // A new frame can change the limit and the empty place in the cache, and a palette
            // change concerns the cached pictures too, so both rebuild the whole list.
            LoadFrames();
            ShowFrame();
            break;
        case DocumentChange::What::Pixels:
            // While playing, the next step shows the paint; a paused preview shows it now.
            if (!playing_ && sequence_.Frame() == document_.Session().sprite.DecodedFrame) {
                ShowFrame();
            }
            break;
        // These do not redraw the preview. They are listed without a default so that a compiler
        // can warn when a new kind of change is not handled.
        case DocumentChange::What::ChangedFlag:
        case DocumentChange::What::History:
        case DocumentChange::What::Opened:
        case DocumentChange::What::Saved:
        case DocumentChange::What::Rom:
        case DocumentChange::What::Options:
        case DocumentChange::What::Header:
            break;
    }
}

}  // namespace kestrel
