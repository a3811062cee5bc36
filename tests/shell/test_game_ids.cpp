// The window on a game whose pointer table numbers its sprites differently from their slots:
// the Game ID line, Options > Index by Game ID (kept between runs) and View > Sprite List.
#include <QSettings>
#include <QTest>
#include <algorithm>
#include <functional>

#include "support/fixture.h"
#include "support/synthetic_game.h"
#include "support_shuffled_window.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

// Reads the option through a QSettings of its own, so it sees what was stored and not the state of
// a menu item. A missing key counts as off.
bool StoredIndexByGameId() {
    QSettings settings;
    return settings.value("options/indexByGameId", false).toBool();
}

}  // namespace

class GameIdsTest : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test calls init() before each test. The option outlives a window, so one test that leaves
    // it on would change the numbering the next one starts with; removing the key also lets each
    // test start from the default.
    void init() {
        QSettings settings;
        settings.remove("options/indexByGameId");
    }

    void gameIdLineFollowsTheProfile() {
        {
            ShuffledWindow s;
            frmKestrel& w = *s.window;
            QVERIFY(w.Label17.isVisible());
            QCOMPARE(w.Label17.text(), QStringLiteral("Game ID:"));
            QCOMPARE(w.lblGameId.text(), QStringLiteral("0"));
            QVERIFY(w.mnuIndexByGameId.isEnabled());
            QVERIFY(w.mnuSpriteList.isEnabled());
            s.Go("2", "0");
            QCOMPARE(w.lblSpriteNumber.text(), QStringLiteral("2"));
            // Two entries of the pointer table lead to slot 2, so both game IDs are listed; slot 3
            // below has none and shows a dash.
            QCOMPARE(w.lblGameId.text(), QStringLiteral("1, 5"));
            s.Go("3", "0");
            QCOMPARE(w.lblGameId.text(), QStringLiteral("-"));
        }
        // The same window on a game without the separate numbering: the line is hidden and the
        // option disabled, and opening it raises no message.
        ShuffledWindow plain(false);
        QVERIFY(!plain.window->Label17.isVisible());
        QVERIFY(!plain.window->lblGameId.isVisible());
        QVERIFY(!plain.window->mnuIndexByGameId.isEnabled());
        QVERIFY(plain.user.messages.empty());
    }

    void gameIdLineFitsBothLayouts() {
        ShuffledWindow s;
        frmKestrel& w = *s.window;
        // Normal layout: the rows down to "Height:" show, one under the other.
        const QWidget* rows[] = {&w.Label2, &w.Label17, &w.Picture2, &w.Label12, &w.Label13};
        // Compares neighbours, so five rows give four pairs; i + 1 keeps the last pair inside the
        // array.
        for (std::size_t i = 0; i + 1 < std::size(rows); ++i) {
            // QRect::bottom() is the last pixel row inside the rectangle, so "less than" allows
            // rows that touch but none that overlap. A row at 0 with height 20 has bottom 19, and
            // the next may start at 20.
            QVERIFY(rows[i]->geometry().bottom() < rows[i + 1]->geometry().top());
        }
        QVERIFY(w.lblSpriteHeight.geometry().bottom() < w.grpSpriteHeader1.height() - 1);
        // In the normal layout this label starts at or below the height of the box, out of its
        // reach.
        QVERIFY(w.Label15.y() >= w.grpSpriteHeader1.height());
        // Expert mode shows more rows in the same box, so the box has to grow with them while the
        // Game ID line stays.
        w.mnuExpertMode.trigger();
        QVERIFY(w.Label3.geometry().top() > w.Label13.geometry().bottom());
        QVERIFY(w.lblUnknownData2.geometry().bottom() < w.grpSpriteHeader1.height() - 1);
        QVERIFY(w.Label17.isVisible());
    }

    void theNumberingShowsUnderTheIndexFieldInBothLayouts() {
        ShuffledWindow s;
        frmKestrel& w = *s.window;
        QVERIFY(w.lblNumbering.isVisible());
        QCOMPARE(w.lblNumbering.text(), QStringLiteral("Numbering: slots"));
        w.mnuIndexByGameId.trigger();
        QCOMPARE(w.lblNumbering.text(), QStringLiteral("Numbering: game IDs"));
        for (bool expert : {false, true}) {
            // The action toggles, so it is triggered only when the state differs from the wanted
            // one. Each pass then checks the layout it names, whatever the window started with.
            if (w.mnuExpertMode.isChecked() != expert) {
                w.mnuExpertMode.trigger();
            }
            const QRect label = w.lblNumbering.geometry();
            QVERIFY(QRect(QPoint(0, 0), w.grpNavigation.size()).contains(label));
            QVERIFY(label.top() > w.txtSpriteFrame.geometry().bottom());
            QVERIFY(label.top() > w.Picture1.geometry().bottom());
            QCOMPARE(label.left(), w.lblFrame.geometry().left());
            // Measured with the game ID text showing, the longer of the two, so the slot text fits
            // as well.
            QVERIFY(w.lblNumbering.fontMetrics().horizontalAdvance(w.lblNumbering.text()) <=
                    label.width());
        }
        // Switches the option back off, as it is stored and not just held by this window.
        w.mnuIndexByGameId.trigger();
    }

    void indexByGameIdCountsGameIdsAndIsKept() {
        {
            ShuffledWindow s;
            frmKestrel& w = *s.window;
            QVERIFY(!w.mnuIndexByGameId.isChecked());
            s.Go("2", "0");
            // Switching the numbering keeps the sprite and changes only the number in the field:
            // slot 2 stays loaded while the field goes from 2 to 1.
            w.mnuIndexByGameId.trigger();
            QVERIFY(StoredIndexByGameId());
            // Slot 2 is named by game IDs 1 and 5: the field moves to the first.
            QCOMPARE(w.txtSpriteIndex.text(), QStringLiteral("1"));
            QCOMPARE(w.lblSpriteNumber.text(), QStringLiteral("2"));
            w.txtSpriteIndex.setText(QStringLiteral("200"));
            // The game IDs run from 0 to 5, so 200 is cut down to the last one.
            QCOMPARE(w.txtSpriteIndex.text(), QStringLiteral("5"));
            s.Go("3", "2");
            // Game ID 3 leads to a header that is in no slot, hence the dash. It still loads, and
            // frame 2 has the graphics of sprite 1.
            QCOMPARE(w.lblSpriteNumber.text(), QStringLiteral("-"));
            QCOMPARE(w.lblGameId.text(), QStringLiteral("3"));
            QCOMPARE(w.Session().sprite.GraphicsOffset, s.game.GraphicsOffset(1, 2));
            QVERIFY(s.user.messages.empty());
        }
        // A second window stands for the next run: the first one is gone with its scope, so the
        // checked state can only come from the settings.
        ShuffledWindow again;
        QVERIFY(again.window->mnuIndexByGameId.isChecked());
        QCOMPARE(again.window->lblGameId.text(), QStringLiteral("0"));
        again.Go("1", "0");
        QCOMPARE(again.window->lblSpriteNumber.text(), QStringLiteral("2"));
        again.window->mnuIndexByGameId.trigger();
        QVERIFY(!StoredIndexByGameId());
        // The way back: game ID 1 was showing slot 2, so the field goes from 1 to 2.
        QCOMPARE(again.window->txtSpriteIndex.text(), QStringLiteral("2"));
    }

    void spriteListShowsEveryRowAndGoesThereOnDoubleClick() {
        ShuffledWindow s;
        frmKestrel& w = *s.window;
        w.mnuIndexByGameId.trigger();
        w.mnuSpriteList.trigger();
        auto* list = w.findChild<frmSpriteList*>(QStringLiteral("frmSpriteList"));
        QVERIFY(list != nullptr);
        QVERIFY(list->isVisible());
        // One row for each game ID, 0 to 5, including both IDs of slot 2 and those without a slot.
        QCOMPARE(list->model.rowCount(), 6);
        QCOMPARE(list->model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Game ID"));
        // A row whose sprite can't be loaded stays in the list and says so, which keeps row and
        // game ID in step.
        QCOMPARE(list->model.index(4, 6).data().toString(), QStringLiteral("fails"));
        // The offset is shown as eight upper-case hex digits with leading zeros, so 0x1A2B would
        // read 00001A2B.
        QCOMPARE(list->model.index(3, 2).data().toString(),
                 QStringLiteral("%1").arg(s.game.MovedHeaderOffset(), 8, 16, QChar('0')).toUpper());

        // Unsaved paint: the question of a step comes first; No keeps the ROM as it was.
        w.Document().SetChanged(true, nullptr);
        s.user.answers.push_back(Answer::No);
        const auto before = ReadBytes(s.files.rom);
        // visualRect() answers in the viewport's coordinates, so the clicks go to the viewport and
        // not to the table itself.
        const QRect cell = list->grdSprites.visualRect(list->model.index(2, 0));
        QTest::mouseClick(list->grdSprites.viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(list->grdSprites.viewport(), Qt::LeftButton, {}, cell.center());
        // One question for the whole double click: the single click before it only selects and
        // must not ask.
        QCOMPARE(s.user.messages.size(), std::size_t{1});
        QVERIFY(s.user.messages[0].buttons == Buttons::YesNo);
        QCOMPARE(ReadBytes(s.files.rom), before);
        QCOMPARE(w.txtSpriteIndex.text(), QStringLiteral("2"));
        QCOMPARE(w.lblSpriteNumber.text(), QStringLiteral("1"));
        QVERIFY(!w.Changed());

        // Switching the numbering refills the list by slot.
        w.mnuIndexByGameId.trigger();
        // By slot there are four rows instead of six, and the first two columns change places:
        // column 1 now lists the game IDs of each slot.
        QCOMPARE(list->model.rowCount(), 4);
        QCOMPARE(list->model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Slot"));
        QCOMPARE(list->model.index(2, 1).data().toString(), QStringLiteral("1, 5"));
    }

    void spriteListNamesEachNumberingOnceSortsAndShowsFrameZero() {
        ShuffledWindow s;
        frmKestrel& w = *s.window;
        w.mnuIndexByGameId.trigger();
        w.mnuSpriteList.trigger();
        auto* list = w.findChild<frmSpriteList*>(QStringLiteral("frmSpriteList"));
        QVERIFY(list != nullptr);
        SpriteListModel& model = list->model;
        QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Game ID"));
        QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Slot"));
        QCOMPARE(model.index(1, 1).data().toString(), QStringLiteral("2"));
        QCOMPARE(model.index(3, 1).data().toString(), QStringLiteral("-"));
        // Frame 0 beside the index where it loads.
        const QPixmap picture = model.index(0, 0).data(Qt::DecorationRole).value<QPixmap>();
        QVERIFY(!picture.isNull());
        QVERIFY(picture.width() <= frmSpriteList::kPictureSide);
        // Game ID 4 is the row that fails to load, so it has no picture to show.
        QVERIFY(model.index(4, 0).data(Qt::DecorationRole).isNull());

        // A heading sorts by its column, as numbers; a refill keeps the order.
        list->grdSprites.sortByColumn(2, Qt::DescendingOrder);
        // Reads the column afresh on each call, in the order the rows have at that moment. The hex
        // text is turned back into numbers, so the check is on values and not on spelling.
        const auto offsets = [&] {
            std::vector<qulonglong> seen;
            for (int r = 0; r < model.rowCount(); ++r) {
                seen.push_back(model.index(r, 2).data().toString().toULongLong(nullptr, 16));
            }
            return seen;
        };
        // greater<> accepts equal neighbours, which is needed here: game IDs 1 and 5 share a slot
        // and so have the same offset.
        QVERIFY(std::ranges::is_sorted(offsets(), std::greater<>()));
        QCOMPARE(model.index(0, 2).data().toString(),
                 QStringLiteral("%1").arg(s.game.MovedHeaderOffset(), 8, 16, QChar('0')).toUpper());
        // Two switches refill the list twice and end on game IDs again, so the rows are the same
        // as before and only a lost sort order could fail the check.
        w.mnuIndexByGameId.trigger();
        w.mnuIndexByGameId.trigger();
        QVERIFY(std::ranges::is_sorted(offsets(), std::greater<>()));

        // A double-click goes to the row's own index, wherever sorting put it.
        const QRect cell = list->grdSprites.visualRect(model.index(0, 0));
        QTest::mouseClick(list->grdSprites.viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(list->grdSprites.viewport(), Qt::LeftButton, {}, cell.center());
        // IndexOfRow() gives the index behind a displayed row. Using the row number itself would
        // load game ID 0, whose slot is not a dash.
        QCOMPARE(w.txtSpriteIndex.text(), QString::number(model.IndexOfRow(0)));
        QCOMPARE(w.lblSpriteNumber.text(), QStringLiteral("-"));
    }
};

QTEST_MAIN(GameIdsTest)
#include "test_game_ids.moc"
