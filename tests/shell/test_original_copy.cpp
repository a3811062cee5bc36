// The window keeps the ROM's original beside it unless Options > Keep Original Copy is off
// (remembered between runs), and asks before writing over a file another program changed.
#include <fcntl.h>
#include <sys/stat.h>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include "shell/message_box.h"
#include "support_canvas.h"
#include "support_game.h"
#include "support_window.h"

using namespace kestrel;
using namespace kestrel::test;

// Edits a pixel through the canvas, triggers Save and then judges the result by the bytes on disk.
// Questions from the window are answered from a queue in the scripted user, which has to be filled
// before the action that asks. The last test goes the other way: it runs the real Qt message box
// behind that interface and presses its buttons from a timer.
class OriginalCopyTest : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test calls init before each test function. The first test leaves the option switched off
    // in the persistent settings, and without this the next test or the next run would start from
    // that value.
    void init() { QSettings().remove(QStringLiteral("options/keepOriginal")); }

    void keptByDefaultAndTheChoiceIsRemembered() {
        std::filesystem::path original;
        {
            // The inner scope destroys this window before the settings are read. The window opened
            // after it then stands for a second run of the program.
            OpenedGame o;
            frmKestrel& w = *o.window;
            QVERIFY(w.mnuKeepOriginal.isCheckable());
            QVERIFY(w.mnuKeepOriginal.isChecked());
            original = o.game.Rom().string() + ".orig";
            const auto before = ReadBytes(o.game.Rom());
            // Saving needs a change to write, and one clicked canvas cell is enough to make the
            // ROM bytes differ.
            ClickAt(w.picEditTile, Cell(2, 0));
            w.mnuSave.trigger();
            QVERIFY(ReadBytes(o.game.Rom()) != before);
            // The copy must hold the bytes from before the save, not those just written.
            QCOMPARE(ReadBytes(original), before);

            w.mnuKeepOriginal.trigger();
            QVERIFY(!w.mnuKeepOriginal.isChecked());
        }
        QCOMPARE(QSettings().value(QStringLiteral("options/keepOriginal")).toBool(), false);
        OpenedGame o;
        QVERIFY(!o.window->mnuKeepOriginal.isChecked());
        ClickAt(o.window->picEditTile, Cell(2, 0));
        o.window->mnuSave.trigger();
        QVERIFY(o.user.messages.empty());
        QVERIFY(!std::filesystem::exists(o.game.Rom().string() + ".orig"));
    }

    void aFileChangedByAnotherProgramIsNotSavedOverWithoutAsking() {
        OpenedGame o;
        frmKestrel& w = *o.window;
        ClickAt(w.picEditTile, Cell(2, 0));
        QVERIFY(w.Changed());
        auto theirs = ReadBytes(o.game.Rom());
        // The byte packs two pixels of 4 bits, the low half first: 0x5A gives pixel 0 the value
        // 0xA. That is the value the canvas has to show after the reload.
        theirs[static_cast<std::size_t>(o.game.GraphicsOffset(0, 0))] = 0x5A;
        WriteBytes(o.game.Rom(), theirs);
        // UTIME_OMIT leaves the access time alone. The modification time is set to a distant fixed
        // value, so it differs even where the file system's clock is too coarse to separate two
        // quick writes.
        const struct timespec later[2] = {{0, UTIME_OMIT}, {2000000000, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, o.game.Rom().c_str(), later, 0), 0);

        o.user.answers = {Answer::Reload};
        w.mnuSave.trigger();
        QCOMPARE(o.user.messages.size(), std::size_t{1});
        const MessageBoxRequest& asked = o.user.messages[0];
        QVERIFY(asked.buttons == Buttons::ReloadSaveAnywayCancel);
        QCOMPARE(
            asked.text,
            QString("The ROM file has been changed by another program since Kestrel read it."));
        // Only two captions are handed over for three buttons. The text of Cancel comes from the
        // box itself, as the next test shows.
        QCOMPARE(asked.captions, (QStringList{"Reload", "Save Anyway"}));
        // Reload drops the pending edit: the other program's bytes stay in the file, and the
        // window no longer counts as changed.
        QCOMPARE(ReadBytes(o.game.Rom()), theirs);
        QVERIFY(!w.Changed());
        QCOMPARE(o.Pixel(0), 0xA);
    }

    void theQuestionBoxOffersReloadSaveAnywayAndCancel() {
        const struct {
            const char* press;  // the caption of the button pressed; nullptr: Escape
            Answer answer;
        } cases[] = {{"Reload", Answer::Reload},
                     {"Save Anyway", Answer::SaveAnyway},
                     {nullptr, Answer::Cancel}};
        for (const auto& c : cases) {
            QStringList captions;
            // Queued before the box opens and run by the box's own event loop, when it is the
            // active modal widget. The captures by reference hold because the call below blocks
            // until the box closes.
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                QVERIFY(box != nullptr);
                QPushButton* pressed = nullptr;
                for (QAbstractButton* button : box->buttons()) {
                    // Drops the mnemonic marks that a platform may add to button texts. text()
                    // returns a copy, so the button keeps its own.
                    captions << button->text().remove('&');
                    if (c.press != nullptr && button->text().remove('&') == c.press) {
                        pressed = qobject_cast<QPushButton*>(button);
                    }
                }
                if (pressed != nullptr) {
                    pressed->click();
                } else {
                    QTest::keyClick(box, Qt::Key_Escape);
                }
            });
            const Answer answer = QtMessageBoxBackend()(
                {nullptr, Message::Icon::Warning, QStringLiteral("?"),
                 Buttons::ReloadSaveAnywayCancel, {QStringLiteral("Reload"),
                                                   QStringLiteral("Save Anyway")}});
            QVERIFY(answer == c.answer);
            // The order of the buttons depends on the platform, so the captions are sorted before
            // comparing.
            captions.sort();
            QCOMPARE(captions, (QStringList{"Cancel", "Reload", "Save Anyway"}));
        }
    }
};

QTEST_MAIN(OriginalCopyTest)
#include "test_original_copy.moc"
