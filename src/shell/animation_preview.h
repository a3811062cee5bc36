#pragma once
// The animation preview: a small window that plays the sprite's frames in a loop, at 2x unless
// another zoom (1x to 8x) is chosen. Its timer runs only while the window is shown and playing.

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <optional>
#include <vector>

#include "display/animation.h"
#include "display/sprite_document.h"
#include "rom/string_table.h"

namespace kestrel {

class AnimationPreview : public QWidget, private DocumentObserver {
    Q_OBJECT
  public:
    AnimationPreview(QWidget* owner, SpriteDocument& document, const StringTable& strings);
    ~AnimationPreview() override;

    const AnimationSequence& Sequence() const { return sequence_; }
    bool Playing() const { return playing_; }
    // The timer's step: the next frame.
    void Tick();

    // The controls, by name.
    QLabel picFrame{this};
    QLabel lblFrameNumber{this};
    QPushButton cmdPlay{this};
    QLabel lblSpeed{this};
    QSpinBox txtSpeed{this};
    QLabel lblZoom{this};
    QSpinBox txtZoom{this};  // 1x to 8x
    QTimer timer{this};

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void DocumentChanged(const DocumentChange& change) override;
    // Reads the frames other than the current one again.
    void LoadFrames();
    void ShowFrame();
    void SetPlaying(bool playing);

    SpriteDocument& document_;
    const StringTable& strings_;
    AnimationSequence sequence_;
    std::vector<std::optional<AnimationImage>> frames_;
    bool playing_ = true;
    QVBoxLayout layout_{this};
    QHBoxLayout controls_;
};

}  // namespace kestrel
