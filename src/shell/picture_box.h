#pragma once
// A picture box: a persistent image the size of the box that views draw into with one scaled
// copy, plus the box's mouse events in the order press, release, click. Positions are in the
// box's pixels; while a button pressed on the box is held, moves outside it still arrive here
// (Qt's implicit mouse grab).

#include <QColor>
#include <QImage>
#include <QWidget>
#include <cstdint>
#include <span>

namespace kestrel {

class PictureBox : public QWidget {
    Q_OBJECT
  public:
    explicit PictureBox(QWidget* parent);

    // Copies a row-major image of DIB pixels (0x00RRGGBB) scaled over the whole box: each
    // source pixel becomes a solid block, nothing is blended. A width or height of 0 keeps
    // the image as it is.
    void DrawPixels(std::span<const std::int32_t> pixels, int width, int height);
    // Fills the persistent image with the background colour.
    void Clear();
    void SetBackColor(QColor color);
    QColor BackColor() const { return backColor_; }
    const QImage& Image() const { return image_; }

  signals:
    // Button codes: 1 left, 2 right, 4 middle.
    void MouseDown(int button, float x, float y);
    void MouseUp(int button, float x, float y);
    void MouseMove(int button, float x, float y);
    void Click();
    // The second press of a double click with the left button, after its MouseDown.
    void DblClick();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    void FitImage();

    QImage image_;
    QColor backColor_;
};

}  // namespace kestrel
