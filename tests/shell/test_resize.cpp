// Sprite > Resize...: the list of the ROM's header sizes, and what choosing one does.

#include <QApplication>
#include <QComboBox>
#include <QInputDialog>
#include <QTest>
#include <QTimer>
#include <functional>

#include "support/fixture.h"
#include "support_window.h"

using namespace kestrel;
using kestrel::test::OpenedGame;
using kestrel::test::ReadBytes;
using kestrel::test::ScriptedUser;
using kestrel::test::ShowWindow;

namespace {

// Runs `answer` on the size list once it is open.
void WhenTheListOpens(const std::function<void(QInputDialog&)>& answer) {
    QTimer::singleShot(0, [answer] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog != nullptr);
        answer(*dialog);
    });
}

}  // namespace

class ResizeTest : public QObject {
    Q_OBJECT
  private slots:
    void listsTheSizesAndSaysWhyARefusedSizeIsNotWritten() {
        ScriptedUser idle;
        QVERIFY(!ShowWindow(idle)->mnuResize.isEnabled());

        OpenedGame o;
        QVERIFY(o.window->mnuResize.isEnabled());
        const auto before = ReadBytes(o.game.Rom());
        QStringList offered;
        WhenTheListOpens([&](QInputDialog& dialog) {
            offered = dialog.comboBoxItems();
            QCOMPARE(dialog.textValue(), QString("16x32 (current)"));
            dialog.reject();
        });
        o.window->mnuResize.trigger();
        QCOMPARE(offered, (QStringList{"16x32 (current)", "64x64"}));
        QVERIFY(o.user.messages.empty());

        // The game has no free run for sprite 0's frames 0 to 17 at 64 x 64 and their table.
        WhenTheListOpens([](QInputDialog& dialog) {
            dialog.setTextValue("64x64");
            dialog.accept();
        });
        o.window->mnuResize.trigger();
        QCOMPARE(o.user.messages.size(), std::size_t{1});
        QVERIFY2(o.user.messages[0].text.startsWith("Not enough free space for 37008 bytes"),
                 qPrintable(o.user.messages[0].text));
        QVERIFY(ReadBytes(o.game.Rom()) == before);
        QCOMPARE(o.window->lblSpriteWidth.text(), QString("16"));
    }
};

QTEST_MAIN(ResizeTest)
#include "test_resize.moc"
