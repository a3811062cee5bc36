// What the main window shows of its state without a question: the title with the open ROM and
// the modified mark, the confirmation of a file command, the two swatches, and the navigator's
// keys; and the questions' message boxes, whose Escape never throws paint away.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "display/color.h"
#include "support_canvas.h"
#include "support_game.h"
#include "support_window.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

QColor ScreenColourOf(std::int16_t gba) {
    const auto screen = static_cast<std::uint32_t>(GbaColorToRgb(gba));
    return QColor(screen & 0xFF, (screen >> 8) & 0xFF, (screen >> 16) & 0xFF);
}

}  // namespace

class WindowStateTest : public QObject {
    Q_OBJECT
  private slots:
    void theTitleNamesTheRomAndMarksUnsavedPaint() {
        ScriptedUser user;
        auto window = ShowWindow(user);
        QCOMPARE(window->windowTitle(), QStringLiteral("Kestrel"));
        QVERIFY(!window->isWindowModified());

        OpenedGame o;
        frmKestrel& w = *o.window;
        const QString named = QStringLiteral("Kestrel - %1 [*]")
                                  .arg(QString::fromStdString(o.game.Rom().filename().string()));
        QCOMPARE(w.windowTitle(), named);
        QVERIFY(!w.isWindowModified());
        ClickAt(w.picEditTile, Cell(1, 1));
        QVERIFY(w.isWindowModified());

        // Save confirms itself in the title for a moment, then the title is plain again.
        w.mnuSave.trigger();
        QVERIFY(!w.isWindowModified());
        QCOMPARE(w.windowTitle(), named + QStringLiteral(" - Saved"));
        QTRY_COMPARE_WITH_TIMEOUT(w.windowTitle(), named, 4 * frmKestrel::kConfirmationMs);
    }

    void theSwatchesShowTheirColoursFromTheStartAndFollowEdits() {
        OpenedGame o;
        frmKestrel& w = *o.window;
        QCOMPARE(w.lblPaletteIndex.text(), QStringLiteral("Index: 00"));
        QCOMPARE(w.picSelectedColor.BackColor(), ScreenColourOf(w.Session().sprite.Palette[0]));

        // The Mouse Over swatch follows an edit of the colour last under the mouse.
        QTest::mouseMove(&w.picSelectPalette, QPoint(8, 8 + 16 * 3));
        QCOMPARE(w.picMouseOverColor.BackColor(), ScreenColourOf(w.Session().sprite.Palette[6]));
        ClickAt(w.picSelectPalette, QPoint(8, 8 + 16 * 3));
        o.user.colours = {QColor(255, 0, 0)};
        w.mnuEditColor.trigger();
        QCOMPARE(w.picMouseOverColor.BackColor(), QColor(255, 0, 0));
        QCOMPARE(w.picSelectedColor.BackColor(), QColor(255, 0, 0));
    }

    void enterRunsGoAndCtrlASelectsTheField() {
        OpenedGame o;
        frmKestrel& w = *o.window;
        for (TextBox* field : {&w.txtSpriteIndex, &w.txtSpriteFrame}) {
            field->setFocus();
            field->setText(QStringLiteral("3"));
            field->deselect();
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QCOMPARE(field->selectedText(), QStringLiteral("3"));
            QCOMPARE(field->text(), QStringLiteral("3"));
            QTest::keyClick(field, Qt::Key_Return);
        }
        // Go ran for each: sprite 3, at the frame the field shows after Go's cap.
        QCOMPARE(w.lblSpriteNumber.text(), QStringLiteral("3"));
        const int frame = w.txtSpriteFrame.text().toInt();
        QVERIFY(frame > 0);
        QCOMPARE(int(w.Session().sprite.DecodedFrame), frame);
    }

    void escapeOrClosingAYesNoQuestionAnswersCancel() {
        const struct {
            const char* press;  // the button clicked; nullptr: Escape; "close": the close box
            Answer answer;
        } cases[] = {{"&Yes", Answer::Yes},
                     {"&No", Answer::No},
                     {nullptr, Answer::Cancel},
                     {"close", Answer::Cancel}};
        for (const auto& c : cases) {
            QStringList shown;
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                QVERIFY(box != nullptr);
                for (QAbstractButton* button : box->buttons()) {
                    if (!button->isHidden()) {
                        shown << button->text().remove('&');
                    }
                }
                if (c.press == nullptr) {
                    QTest::keyClick(box, Qt::Key_Escape);
                } else if (QByteArray(c.press) == "close") {
                    box->close();
                } else {
                    for (QAbstractButton* button : box->buttons()) {
                        if (button->text() == QString::fromLatin1(c.press)) {
                            button->click();
                        }
                    }
                }
            });
            const Answer answer = QtMessageBoxBackend()(
                {nullptr, Message::Icon::Warning, QStringLiteral("?"), Buttons::YesNo, {}});
            QVERIFY(answer == c.answer);
            shown.sort();
            QCOMPARE(shown, (QStringList{"No", "Yes"}));
        }
    }
};

QTEST_MAIN(WindowStateTest)
#include "test_window_state.moc"
