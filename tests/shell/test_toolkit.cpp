// The thin layer over Qt: file dialogs, localisation, picture boxes, text boxes.
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "display/field_value.h"
#include "shell/common_dialog.h"
#include "shell/localize_form.h"
#include "shell/picture_box.h"
#include "shell/text_box.h"

using namespace kestrel;

// Tests each wrapper alone, with no main window or ROM. The file dialog wrapper gets a lambda in
// place of a real dialog, so the tests can inspect the request and choose the answer. The picture
// and text boxes are real widgets that receive simulated mouse and key input. Mouse signals are
// written into a list of strings, so one comparison covers their order, button and coordinates.
class ToolkitTest : public QObject {
    Q_OBJECT
  private slots:
    // The input is a flat list of label and pattern pairs split by bars, and each pair becomes one
    // entry. A bar at the end must not produce an extra empty entry.
    void filterConversionWithAndWithoutTrailingBar() {
        const QStringList expected{"Bitmaps (*.bmp)"};
        QCOMPARE(clsCommonDialog::ConvertFilter("Bitmaps (*.bmp)|*.bmp|"), expected);
        QCOMPARE(clsCommonDialog::ConvertFilter("Bitmaps (*.bmp)|*.bmp"), expected);
        // The patterns in the result are separated by spaces, where the input has commas in the
        // label and semicolons in the pattern part.
        QCOMPARE(clsCommonDialog::ConvertFilter(
                     "GameBoy Advance ROMs (*.gba, *.agb, *.bin)|*.gba;*.agb;*.bin|"),
                 QStringList{"GameBoy Advance ROMs (*.gba *.agb *.bin)"});
        // A label without a pattern in brackets, such as Text, gets its pattern added. One that
        // already shows it, such as All Files, doesn't get it twice.
        QCOMPARE(clsCommonDialog::ConvertFilter("All Files (*.*)|*.*|Text|*.txt|"),
                 (QStringList{"All Files (*.*)", "Text (*.txt)"}));
    }

    void showOpenRemembersTheLastChosenPath() {
        std::vector<FileDialogRequest> seen;
        // The path is over 300 characters long, with a space inside and one at the end, so any
        // cutting or trimming would show. The empty second answer stands for Cancel.
        QStringList answers{"/a/very/long/" + QString(300, 'x') + "/rom .gba ", ""};
        clsCommonDialog dialog([&](const FileDialogRequest& r) {
            seen.push_back(r);
            return answers.takeFirst();
        });
        const QString longPath = "/a/very/long/" + QString(300, 'x') + "/rom .gba ";
        QCOMPARE(dialog.ShowOpen(nullptr, "Open ROM file...", "", "Bitmaps (*.bmp)|*.bmp", 6148),
                 longPath);
        QCOMPARE(seen[0].initialPath, QString());
        QCOMPARE(seen[0].title, QString("Open ROM file..."));
        QCOMPARE(seen[0].flags, 6148u);
        // Cancelling the second time keeps the first path, which was the initial folder.
        QCOMPARE(dialog.ShowOpen(nullptr, "t", "", "Bitmaps (*.bmp)|*.bmp", 6148), QString());
        // The path chosen in the first call is where the second dialog starts, although the caller
        // passed no such path.
        QCOMPARE(seen[1].initialPath, longPath);
        QCOMPARE(dialog.FileName(), longPath);
    }

    void showSaveSuggestsTheNameAndForgetsNothing() {
        FileDialogRequest seen;
        clsCommonDialog dialog([&](const FileDialogRequest& r) {
            seen = r;
            return QString("/tmp/12_3");
        });
        // The chosen name has no extension and comes back as it is, even though both the filter
        // and the suggested name say .bmp.
        QCOMPARE(dialog.ShowSave("Bitmaps (*.bmp)|*.bmp|", nullptr, "12_3.bmp", 2048),
                 QString("/tmp/12_3"));
        QVERIFY(seen.kind == FileDialogRequest::Kind::Save);
        QCOMPARE(seen.suggestedName, QString("12_3.bmp"));
        QCOMPARE(seen.flags, 2048u);
        // Saving leaves the remembered path alone. It belongs to ShowOpen, which hasn't been
        // called on this object.
        QCOMPARE(dialog.FileName(), QString());
    }

    void localizeFormSetsWhatItCanAndLeavesTheRest() {
        // Each line of the table is a number, a tab and the text.
        const StringTable strings =
            StringTable::Parse("xx", "1\tFile\n1001\tLoaded ROM\n2\tOpen\n");
        // The parent is declared before its children on the stack, so the children are destroyed
        // first and leave its child list. Otherwise it would try to delete them.
        QWidget window;
        SetTag(&window, 1001);
        QLabel good("laid out", &window);
        SetTag(&good, 1001);
        QGroupBox frame("frame", &window);
        SetTag(&frame, 1001);
        QPushButton button("button", &window);
        SetTag(&button, 2);
        QLineEdit edit("edit", &window);
        // The tag is a valid one, but a line edit holds user text, so its content must stay as it
        // is.
        SetTag(&edit, 1001);
        QLabel empty("empty", &window);
        QLabel nonNumeric("letters", &window);
        nonNumeric.setProperty(kTagProperty, "abc");
        QLabel unknown("unknown", &window);
        SetTag(&unknown, 4242);
        QLabel tooLarge("large", &window);
        // 65537 cut to 16 bits would be 1, which is in the table as File. The label has to keep
        // its text, so the number must not wrap round.
        SetTag(&tooLarge, 65536 + 1);
        QMenu menu(&window);
        QAction item("item", &window);
        SetHelpContextID(&item, 2);
        QAction noId("Readme", &window);
        // A menu's title is the text of its menuAction(), so the number is set there. Actions are
        // looked up by this ID, where widgets use the tag.
        SetHelpContextID(menu.menuAction(), 1);

        LocalizeForm(&window, strings);

        QCOMPARE(window.windowTitle(), QString("Loaded ROM"));
        QCOMPARE(good.text(), QString("Loaded ROM"));
        QCOMPARE(frame.title(), QString("Loaded ROM"));
        QCOMPARE(button.text(), QString("Open"));
        QCOMPARE(edit.text(), QString("edit"));
        QCOMPARE(empty.text(), QString("empty"));
        QCOMPARE(nonNumeric.text(), QString("letters"));
        QCOMPARE(unknown.text(), QString("unknown"));
        QCOMPARE(tooLarge.text(), QString("large"));
        QCOMPARE(item.text(), QString("Open"));
        QCOMPARE(noId.text(), QString("Readme"));
        QCOMPARE(menu.menuAction()->text(), QString("File"));
    }

    void pictureBoxScalesEachPixelToASolidBlock() {
        PictureBox box(nullptr);
        // Two source pixels across 16 and two down 32 make each block 8 wide and 16 high.
        box.resize(16, 32);
        // 2 x 2 source: red, green / blue, white.
        const std::vector<std::int32_t> pixels{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
        box.DrawPixels(pixels, 2, 2);
        const QImage& image = box.Image();
        QCOMPARE(image.size(), QSize(16, 32));
        // Checks two opposite corners of each block. (7, 15) is the last point of the red one and
        // (8, 0) the first of the green, so blending or an edge off by one would show. The source
        // has no alpha, and the image reports it as fully opaque.
        const struct {
            QPoint at;
            QRgb colour;
        } expect[] = {{{0, 0}, 0xFFFF0000},   {{7, 15}, 0xFFFF0000}, {{8, 0}, 0xFF00FF00},
                      {{15, 15}, 0xFF00FF00}, {{0, 16}, 0xFF0000FF}, {{7, 31}, 0xFF0000FF},
                      {{8, 16}, 0xFFFFFFFF},  {{15, 31}, 0xFFFFFFFF}};
        for (const auto& e : expect) {
            QCOMPARE(image.pixel(e.at), e.colour);
        }
        // A size of 0 keeps what was drawn.
        box.DrawPixels({}, 0, 2);
        QCOMPARE(box.Image().pixel(0, 0), 0xFFFF0000u);
    }

    void pictureBoxEventsComeInTheOrderPressReleaseClick() {
        PictureBox box(nullptr);
        box.resize(128, 128);
        box.show();
        // Waits until the window system has really shown the box before any mouse input is sent.
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QStringList seen;
        connect(&box, &PictureBox::MouseDown, [&](int b, float x, float y) {
            seen << QString("down %1 %2 %3").arg(b).arg(x).arg(y);
        });
        connect(&box, &PictureBox::MouseUp, [&](int b, float x, float y) {
            seen << QString("up %1 %2 %3").arg(b).arg(x).arg(y);
        });
        connect(&box, &PictureBox::MouseMove, [&](int b, float x, float y) {
            seen << QString("move %1 %2 %3").arg(b).arg(x).arg(y);
        });
        connect(&box, &PictureBox::Click, [&] { seen << "click"; });
        // The mouse goes to a new point before each click, so that each round begins with a move
        // of its own.
        QTest::mouseMove(&box, QPoint(20, 30));
        QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(20, 30));
        QTest::mouseMove(&box, QPoint(5, 6));
        QTest::mouseClick(&box, Qt::RightButton, {}, QPoint(5, 6));
        QTest::mouseMove(&box, QPoint(7, 8));
        QTest::mouseClick(&box, Qt::MiddleButton, {}, QPoint(7, 8));
        // The button numbers are 1 for left, 2 for right and 4 for middle, and a move with no
        // button held reports 0. Only the left button ends in a click, and that comes after its
        // release.
        const QStringList expected{"move 0 20 30", "down 1 20 30", "up 1 20 30", "click",
                                   "move 0 5 6",   "down 2 5 6",   "up 2 5 6",   "move 0 7 8",
                                   "down 4 7 8",   "up 4 7 8"};
        QVERIFY2(seen == expected, qPrintable(seen.join(", ")));
    }

    void movesOutsideReachTheBoxWhileItsButtonIsHeld() {
        QWidget window;
        window.resize(300, 200);
        PictureBox box(&window);
        box.setGeometry(10, 10, 128, 128);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QStringList seen;
        connect(&box, &PictureBox::MouseMove, [&](int b, float x, float y) {
            seen << QString("move %1 %2 %3").arg(b).arg(x).arg(y);
        });
        connect(&box, &PictureBox::Click, [&] { seen << "click"; });
        QTest::mouseMove(&box, QPoint(100, 50));
        QTest::mousePress(&box, Qt::LeftButton, {}, QPoint(100, 50));
        // x 200 lies outside the box, which is 128 wide, yet at 210 still inside the window. The
        // move must arrive at the box with button 1 and unclipped coordinates.
        QTest::mouseMove(&box, QPoint(200, 60));
        QTest::mouseRelease(&box, Qt::LeftButton, {}, QPoint(200, 60));
        // Released outside: no click.
        QCOMPARE(seen, (QStringList{"move 0 100 50", "move 1 200 60"}));
    }

    void textBoxFiltersKeysAndReportsEveryChange() {
        TextBox box(nullptr, 3);
        box.SetKeyFilter(PassesNumberKey);
        QSignalSpy changes(&box, &TextBox::Change);
        box.setText("1");
        // Text set by the program counts as a change too, not just typing.
        QCOMPARE(changes.count(), 1);
        box.show();
        box.setFocus();
        box.end(false);
        // Of these keys, 2 and 3 get in after the 1. The filter drops a and -, and by the time .
        // and 4 arrive the limit of 3 characters is reached.
        QTest::keyClicks(&box, "2a-3.4");
        QCOMPARE(box.text(), QString("123"));
        // Editing keys have to get past the number filter although they aren't digits.
        QTest::keyClick(&box, Qt::Key_Backspace);
        QCOMPARE(box.text(), QString("12"));
        // Moves the cursor between 1 and 2, so that Delete has the 2 in front of it to remove.
        QTest::keyClick(&box, Qt::Key_Left);
        QTest::keyClick(&box, Qt::Key_Delete);
        QCOMPARE(box.text(), QString("1"));
        // Pasted text passes the filter, up to the field's length.
        box.setText("");
        box.insert("12ab");
        QCOMPARE(box.text(), QString("12a"));
    }
};

QTEST_MAIN(ToolkitTest)
#include "test_toolkit.moc"
