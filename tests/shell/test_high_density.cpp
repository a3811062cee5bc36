// On a screen scaled by 2 the window scales as a whole, and the pixel views stay crisp: every
// image pixel is a solid block of whole screen pixels, with no blending between neighbours.
#include <QApplication>
#include <QScreen>
#include <QTest>

#include "shell/tool_pictures.h"
#include "support_window.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

constexpr int kScale = 2;

// True when every `block` x `block` square of `image` (from its top left), except those
// `skip` names, holds one colour, and the squares do not all share the same one.
template <typename Skip>
bool SolidBlocks(const QImage& image, int block, Skip skip, QString& why) {
    QRgb first = 0;
    bool varied = false;
    for (int by = 0; by + block <= image.height(); by += block) {
        for (int bx = 0; bx + block <= image.width(); bx += block) {
            if (skip(bx / block, by / block)) {
                continue;
            }
            const QRgb colour = image.pixel(bx, by);
            for (int y = by; y < by + block; ++y) {
                for (int x = bx; x < bx + block; ++x) {
                    if (image.pixel(x, y) != colour) {
                        why = QStringLiteral("block at %1, %2 is blended at %3, %4")
                                  .arg(bx)
                                  .arg(by)
                                  .arg(x)
                                  .arg(y);
                        return false;
                    }
                }
            }
            if (bx == 0 && by == 0) {
                first = colour;
            }
            varied = varied || colour != first;
        }
    }
    why = QStringLiteral("every block has the same colour");
    return varied;
}

}  // namespace

class HighDensityTest : public QObject {
    Q_OBJECT
  private slots:
    void windowScalesAsAWhole() {
        OpenedGame o;
        const QImage shot = o.window->grab().toImage();
        QCOMPARE(shot.devicePixelRatio(), double(kScale));
        QCOMPARE(shot.size(), o.window->size() * kScale);
        // The layout itself is in the same logical pixels as on a plain screen.
        QCOMPARE(o.window->picEditTile.size(), QSize(128, 128));
    }

    void frameViewShowsEachPixelAsASolidBlock() {
        OpenedGame o;
        const QImage view = o.window->picViewSprite.grab().toImage();
        QCOMPARE(view.size(), QSize(16, 32) * 2 * kScale);  // shown at twice its size
        // The red mark of the selected tile (tile 0) lies over its pixels' edges.
        const auto inSelectedTile = [](int x, int y) { return x < 8 && y < 8; };
        QString why;
        QVERIFY2(SolidBlocks(view, 2 * kScale, inSelectedTile, why), qPrintable(why));
    }

    void canvasShowsEachCellAsASolidBlock() {
        OpenedGame o;
        o.window->mnuGridsDrawingCanvas.trigger();  // the grid lines lie over the cells' edges
        const QImage canvas = o.window->picEditTile.grab().toImage();
        QCOMPARE(canvas.size(), QSize(128, 128) * kScale);
        // The canvas outline frames the outer cells.
        const auto onOutline = [](int x, int y) { return x == 0 || y == 0 || x == 7 || y == 7; };
        QString why;
        QVERIFY2(SolidBlocks(canvas, 16 * kScale, onOutline, why), qPrintable(why));
    }

    // The frame editor on the halved screen: it opens at a zoom that leaves room for its bars,
    // strip and swatches, and the whole window lies on the screen.
    void frameEditorLiesInsideTheScreen() {
        OpenedGame o;
        o.window->mnuFrameEditor.trigger();
        FrameEditor* editor = o.window->FrameEditorWindow();
        QVERIFY(editor != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        const QRect free = editor->screen()->availableGeometry();
        QVERIFY2(free.contains(editor->frameGeometry()),
                 qPrintable(QStringLiteral("%1 x %2 at %3, %4 on %5 x %6")
                                .arg(editor->frameGeometry().width())
                                .arg(editor->frameGeometry().height())
                                .arg(editor->frameGeometry().x())
                                .arg(editor->frameGeometry().y())
                                .arg(free.width())
                                .arg(free.height())));
        QVERIFY(editor->Input().Zoom() < 16);
        o.user.answers.push_back(Answer::No);
    }

    // Each tool's cursor is drawn in screen pixels, as large beside the window as on a plain
    // screen, and its hot spot (in the window's pixels) lies on the open centre of the cross
    // hairs, whose black arms are 4 window pixels from it.
    void toolCursorsAreDrawnInScreenPixels() {
        OpenedGame o;
        o.window->mnuFrameEditor.trigger();
        FrameEditor* editor = o.window->FrameEditorWindow();
        QVERIFY(editor != nullptr);
        QCOMPARE(editor->canvas.devicePixelRatioF(), double(kScale));
        for (QAction* tool : editor->toolActions) {
            tool->trigger();
            const QCursor cursor = editor->canvas.cursor();
            QCOMPARE(cursor.shape(), Qt::BitmapCursor);
            const QPixmap picture = cursor.pixmap();
            QCOMPARE(picture.devicePixelRatio(), double(kScale));
            QCOMPARE(picture.size(), QSize(32, 32) * kScale);
            QCOMPARE(cursor.hotSpot(), kToolCursorHotSpot);
            const QImage pixels = picture.toImage();
            const QPoint hot = cursor.hotSpot() * kScale;
            QCOMPARE(qAlpha(pixels.pixel(hot)), 0);
            for (const QPoint arm : {QPoint(0, 4), QPoint(0, -4), QPoint(4, 0), QPoint(-4, 0)}) {
                QVERIFY2(pixels.pixel(hot + arm * kScale) == qRgb(0, 0, 0),
                         qPrintable(tool->toolTip()));
            }
        }
        o.user.answers.push_back(Answer::No);
    }
};

int main(int argc, char** argv) {
    // Before the application exists: Qt reads the factor once, as it does from the desktop.
    qputenv("QT_SCALE_FACTOR", QByteArray::number(kScale));
    QApplication app(argc, argv);
    HighDensityTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_high_density.moc"
