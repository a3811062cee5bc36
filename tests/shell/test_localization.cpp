// The program's language: chosen from the system locale at start, the same for the string table
// and for Qt's own buttons and dialogs.

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include "shell/localization.h"

namespace kestrel {

class LocalizationTest : public QObject {
    Q_OBJECT

  private slots:
    void qtButtonsFollowTheLanguage_data();
    void qtButtonsFollowTheLanguage();
};

void LocalizationTest::qtButtonsFollowTheLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("yes");
    QTest::addColumn<QString>("no");
    QTest::addColumn<QString>("cancel");
    QTest::newRow("de") << "de"
                        << "&Ja"
                        << "&Nein"
                        << "Abbrechen";
    QTest::newRow("it") << "it"
                        << "&Sì"
                        << "&No"
                        << "Annulla";
    QTest::newRow("nl") << "nl"
                        << "&Ja"
                        << "&Nee"
                        << "Annuleren";
    QTest::newRow("es") << "es"
                        << "&Sí"
                        << "&No"
                        << "Cancelar";
    QTest::newRow("en") << "en"
                        << "&Yes"
                        << "&No"
                        << "Cancel";
}

void LocalizationTest::qtButtonsFollowTheLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, yes);
    QFETCH(QString, no);
    QFETCH(QString, cancel);
    const InterfaceLanguage chosen(language.toStdString());
    QCOMPARE(QString::fromStdString(chosen.Strings().Language()), language);
    QMessageBox box(QMessageBox::Warning, "Kestrel", "?",
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::Yes)->text(), yes);
    QCOMPARE(box.button(QMessageBox::No)->text(), no);
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), cancel);
}

}  // namespace kestrel

QTEST_MAIN(kestrel::LocalizationTest)
#include "test_localization.moc"
