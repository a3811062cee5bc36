// Export Bitmap through the window's save dialog writes the same file as kestrel-cli export:
// the frame as the ROM stores it.
#include <QTest>

#include "support_canvas.h"
#include "support_game.h"
#include "support_window.h"

using namespace kestrel;
using namespace kestrel::test;

// One scenario runs in a fixed order: load, paint, export without an answer, export with No, then
// compare and cancel. The later counts of questions and requests build on the earlier steps.
class ExportTest : public QObject {
    Q_OBJECT
  private slots:
    void exportWritesWhatTheCommandLineToolWrites() {
        WindowGame game;
        TempDir out;
        ScriptedUser user;
        ShellBackends backends = user.Backends();
        // The folder is set before the window is built, because the constructor receives the
        // backends.
        backends.programFolder = game.Folder();
        frmKestrel w(StringTable::English(), backends);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.OpenRomFile(game.Rom());
        w.txtSpriteIndex.setText("1");
        w.txtSpriteFrame.setText("2");
        w.RunGo();
        // Unsaved paint is not part of the export: it reads the ROM.
        ClickAt(w.picEditTile, Cell(3, 3));
        QVERIFY(w.Changed());

        // Escape on the question exports nothing; No exports the frame as stored.
        w.mnuExportBitmap.trigger();
        // No answer is queued, so the question counts as dismissed, and the file dialog must not
        // open.
        QCOMPARE(user.messages.size(), std::size_t{1});
        QCOMPARE(user.messages[0].text,
                 QString("You have made changes to the current sprite.\r\nDo you want to save them "
                         "first? No exports the frame as it is stored in the ROM."));
        QVERIFY(user.messages[0].buttons == Buttons::YesNo);
        QVERIFY(user.fileRequests.empty());
        const auto target = out / "chosen.bmp";
        user.files = {QString::fromStdString(target.string())};
        user.answers = {Answer::No};
        w.mnuExportBitmap.trigger();
        QCOMPARE(user.fileRequests.size(), std::size_t{1});
        const FileDialogRequest& request = user.fileRequests[0];
        QVERIFY(request.kind == FileDialogRequest::Kind::Save);
        // The suggested name is made of sprite and frame number, here 1 and 2.
        QCOMPARE(request.suggestedName, QString("1_2.bmp"));
        QCOMPARE(request.filters, (QStringList{"Bitmaps (*.bmp)", "PNG image (*.png)"}));
        QCOMPARE(request.flags, 2048u);
        QCOMPARE(user.messages.size(), std::size_t{2});
        // Both exports read the ROM, so they would match even if the paint had been saved by
        // mistake. This check rules that out.
        QVERIFY(w.Changed());
        QVERIFY(w.windowTitle().endsWith(QStringLiteral(" - Exported")));

        const auto reference = out / "cli.bmp";
        const CliResult cli = RunCli({"--profile", (game.Folder() / "Sprites.ini").string(),
                                      "export", game.Rom().string(), "1", "2", reference.string()});
        QCOMPARE(cli.exitCode, 0);
        const auto written = ReadBytes(target);
        // The size is 54 bytes of BMP headers, 16 colours of 4 bytes and 512 pixels at two per
        // byte: 54 + 64 + 256 = 374.
        QCOMPARE(written.size(), std::size_t{374});
        QVERIFY(written == ReadBytes(reference));

        // Cancelling the dialog writes nothing.
        std::filesystem::remove(target);
        w.mnuExportBitmap.trigger();
        // The earlier export was removed, so a file found here could only come from this last
        // attempt.
        QVERIFY(!std::filesystem::exists(target));
    }
};

QTEST_MAIN(ExportTest)
#include "test_export.moc"
