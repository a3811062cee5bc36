#pragma once
// Line and rectangle shapes laid over a picture box: grid lines, outlines and the selected-tile
// marker. They let every mouse event through to the box beneath them.

#include <QColor>
#include <QWidget>

namespace kestrel {

class Shape : public QWidget {
    Q_OBJECT
  public:
    enum class Kind { Line, Rectangle };
    // A line is a 1-pixel-wide strip: give it a width or a height of 1.
    Shape(QWidget* parent, Kind kind, QRect geometry, QColor color);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Kind kind_;
    QColor color_;
};

}  // namespace kestrel
