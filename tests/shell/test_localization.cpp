// The program's language: chosen from the system locale at start, the same for the string table,
// the main window and Qt's own buttons and dialogs.

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QtTest>
#include <climits>
#include <cstdio>
#include <cstring>

#include "rom/interface_language.h"
#include "shell/frm_about.h"
#include "shell/frm_bmp_import.h"
#include "shell/frm_kestrel.h"
#include "shell/localization.h"
#include "support/fixture.h"
#include "support_window.h"

namespace kestrel {
namespace {

// Checks that one language choice reaches the menus, captions, messages and Qt's own buttons. The
// tests inside this process hand a string table to the windows or set up an InterfaceLanguage
// first. The start-up test runs this same executable again with its own LANG, and the child prints
// a short report for the parent to compare. For that, main looks for the child's argument before
// QtTest gets to see the command line.
QString Text(const StringTable& table, std::uint16_t id) {
    return QString::fromStdString(table.Text(id));
}

// Keeps the '&' marks and the order from left to right, so a comparison also pins the access keys
// and the menus' places.
QStringList MenuTitles(frmKestrel& window) {
    QStringList titles;
    for (QAction* action : window.menuBar()->actions())
        titles << action->text();
    return titles;
}

// A separator becomes "-", so the grouping of the items is compared along with their texts. A
// submenu appears under its title.
QStringList ItemTexts(const QMenu& menu) {
    QStringList texts;
    for (QAction* action : menu.actions()) {
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return texts;
}

// Captions from the table that do not fit: a check box or button narrower than its text, a
// frame title wider than the frame, or a label running into the control to its right on the
// same row or past its container. Centred labels are left out: their text starts well inside.
QStringList CaptionsThatDoNotFit(const QWidget& window) {
    QStringList misfits;
    // Goes through all levels, so controls inside frames are measured too, each against its own
    // parent.
    for (const QWidget* control : window.findChildren<QWidget*>()) {
        // Controls without a tag take no caption from the table and are not measured.
        if (control->property("Tag").toString().isEmpty()) {
            continue;
        }
        const QFontMetrics metrics = control->fontMetrics();
        const QRect place = control->geometry();
        // Stays 0 for other kinds of control, which therefore never count as misfits.
        int needed = 0;
        if (const auto* label = qobject_cast<const QLabel*>(control)) {
            needed = label->sizeHint().width();
        } else if (const auto* frame = qobject_cast<const QGroupBox*>(control)) {
            // The extra 16 pixels leave room beside the title for the frame's corners.
            needed = metrics.horizontalAdvance(frame->title()) + 16;
        } else if (const auto* box = qobject_cast<const QCheckBox*>(control)) {
            // The size hint counts the tick box and its gap as well as the text.
            needed = box->sizeHint().width();
        } else if (const auto* button = qobject_cast<const QPushButton*>(control)) {
            // The '&' marks an access key and is not drawn, so it is taken out before measuring.
            // The 12 pixels stand for the button's edges.
            needed = metrics.horizontalAdvance(QString(button->text()).remove('&')) + 12;
        }
        // Positions are relative to the parent, so this is the distance from the control's left
        // edge to the parent's right edge.
        int room = control->parentWidget()->width() - place.x();
        if (qobject_cast<const QLabel*>(control) != nullptr) {
            // Siblings only: they share the label's coordinates, while positions of deeper
            // controls are relative to another parent.
            for (const QWidget* other : control->parentWidget()->findChildren<QWidget*>(
                     QString(), Qt::FindDirectChildrenOnly)) {
                const auto* otherLabel = qobject_cast<const QLabel*>(other);
                const bool centred =
                    otherLabel != nullptr && otherLabel->alignment().testFlag(Qt::AlignHCenter);
                // The part of the other control that lies in the label's horizontal band; only its
                // height is used. Half of INT_MAX makes the band wider than any window and keeps
                // the rectangle's arithmetic from overflowing.
                const QRect rowOverlap =
                    other->geometry().intersected(QRect(0, place.y(), INT_MAX / 2, place.height()));
                // More than half of the label's height has to be shared to count as the same row.
                // For a label 16 high, an overlap of 6 is not enough, as 12 is below 16, but 9 is.
                if (other != control && !centred && other->x() > place.x() &&
                    rowOverlap.height() * 2 > place.height()) {
                    // The nearest control to the right wins. A label at x 10 with neighbours at 90
                    // and 150 has 80 pixels.
                    room = std::min(room, other->x() - place.x());
                }
            }
        } else {
            // Other controls clip their text at their own edge, so their width is the limit unless
            // the parent ends sooner.
            room = std::min(room, place.width());
        }
        if (needed > room) {
            // Names the control, its tag and both widths, so a failure tells which caption to
            // shorten or which control to widen.
            misfits << QStringLiteral("%1 \"%2\" needs %3 px, has %4")
                           .arg(control->objectName(), control->property("Tag").toString())
                           .arg(needed)
                           .arg(room);
        }
    }
    return misfits;
}

// What a freshly started program shows, for the parent test to compare.
int PrintStartLanguage(int argc, char** argv) {
    QApplication app(argc, argv);
    // Needs the application above it and has to come before the widgets below: the message box
    // takes its button texts when it is built.
    const InterfaceLanguage language(SystemTableLanguage());
    frmKestrel window(language.Strings());
    QMessageBox box(QMessageBox::Warning, "Kestrel", "?", QMessageBox::Yes | QMessageBox::No);
    // Menus joined by '|', then the frame title, window title and Yes button, separated by ';'.
    // The expected rows of the start-up test are written in this form, so the two change together.
    const QString report = MenuTitles(window).join('|') + ';' + window.Frame1.title() + ';' +
                           window.windowTitle() + ';' + box.button(QMessageBox::Yes)->text();
    // UTF-8 whatever the locale, as the parent decodes it that way. No line end follows, because
    // the comparison is exact.
    std::fputs(report.toUtf8().constData(), stdout);
    return 0;
}

}  // namespace

// The four tests with a _data partner run once for each of its rows, the other two once.
class LocalizationTest : public QObject {
    Q_OBJECT

  private slots:
    void qtButtonsFollowTheLanguage_data();
    void qtButtonsFollowTheLanguage();
    void mainWindowSpeaksTheLocaleLanguage_data();
    void mainWindowSpeaksTheLocaleLanguage();
    void englishMenusReadAsLaidDown();
    void messagesAndTitlesComeFromTheTable();
    void captionsFitTheirControls_data();
    void captionsFitTheirControls();
    void languageIsReadFromLangAtStart_data();
    void languageIsReadFromLangAtStart();
};

void LocalizationTest::qtButtonsFollowTheLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("yes");
    QTest::addColumn<QString>("no");
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QString>("open");
    // Plain UTF-8 literals keep each language on one short entry; the loop below turns them into
    // QStrings, umlauts and accents included.
    const struct {
        const char *language, *yes, *no, *cancel, *open;
    } rows[] = {
        {"de", "&Ja", "&Nein", "Abbrechen", "&Öffnen"}, {"it", "&Sì", "&No", "Annulla", "&Apri"},
        {"nl", "&Ja", "&Nee", "Annuleren", "&Openen"},  {"es", "&Sí", "&No", "Cancelar", "&Abrir"},
        {"en", "&Yes", "&No", "Cancel", "&Open"},
    };
    for (const auto& row : rows) {
        QTest::newRow(row.language) << QString::fromUtf8(row.language) << QString::fromUtf8(row.yes)
                                    << QString::fromUtf8(row.no) << QString::fromUtf8(row.cancel)
                                    << QString::fromUtf8(row.open);
    }
}

void LocalizationTest::qtButtonsFollowTheLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, yes);
    QFETCH(QString, no);
    QFETCH(QString, cancel);
    QFETCH(QString, open);
    // Set up before the message box and the file dialog, and kept to the end of the test, so both
    // are built while the language is in force.
    const InterfaceLanguage chosen(language.toStdString());
    // The string table and Qt's texts have to agree, so the table's own language code is checked
    // before the buttons.
    QCOMPARE(QString::fromStdString(chosen.Strings().Language()), language);
    QMessageBox box(QMessageBox::Warning, "Kestrel", "?",
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::Yes)->text(), yes);
    QCOMPARE(box.button(QMessageBox::No)->text(), no);
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), cancel);
    // Qt's own file dialog, as the file choices show it where the desktop offers no other.
    QFileDialog files;
    // A native dialog would have no Qt buttons to find. This option has to be set before the
    // children are searched.
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setAcceptMode(QFileDialog::AcceptOpen);
    QStringList buttons;
    // The Open button is found by its text, since QFileDialog has no call that returns it. On
    // failure the check prints all texts found.
    for (const QPushButton* button : files.findChildren<QPushButton*>())
        buttons << button->text();
    QVERIFY2(buttons.contains(open), qPrintable(buttons.join(", ")));
}

void LocalizationTest::mainWindowSpeaksTheLocaleLanguage_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("menus");
    QTest::addColumn<QString>("loadedRom");
    QTest::addColumn<QString>("go");
    QTest::newRow("German") << "de_DE.UTF-8" << QStringList{"&Datei",  "&Bearbeiten", "&Ansicht",
                                                            "&Sprite", "&Optionen",   "&Hilfe"}
                            << "Geladenes ROM"
                            << "Los";
    QTest::newRow("Italian") << "it_IT.UTF-8" << QStringList{"&File",   "&Modifica", "&Visualizza",
                                                             "&Sprite", "&Opzioni",  "&Aiuto"}
                             << "ROM caricata"
                             << "Vai";
    QTest::newRow("Dutch") << "nl_NL.UTF-8" << QStringList{"&Bestand", "Be&werken", "Beel&d",
                                                           "&Sprite",  "&Opties",   "&Help"}
                           << "Geladen ROM"
                           << "Ga";
    QTest::newRow("Spanish") << "es_ES.UTF-8" << QStringList{"&Archivo", "&Edición",  "&Ver",
                                                             "&Sprite",  "&Opciones", "Ay&uda"}
                             << "ROM cargada"
                             << "Ir";
    // There is no French table, so the English one is expected.
    QTest::newRow("French") << "fr_FR.UTF-8" << QStringList{"&File",   "&Edit",    "&View",
                                                            "&Sprite", "&Options", "&Help"}
                            << "Loaded ROM"
                            << "Go";
}

void LocalizationTest::mainWindowSpeaksTheLocaleLanguage() {
    QFETCH(QString, locale);
    QFETCH(QStringList, menus);
    QFETCH(QString, loadedRom);
    QFETCH(QString, go);
    // Goes from the locale's name straight to the table, so neither the environment nor Qt's own
    // translations play a part here.
    const StringTable& table =
        StringTable::ForLanguage(TableLanguageForLocale(locale.toStdString()));
    frmKestrel window(table);
    QCOMPARE(MenuTitles(window), menus);
    QCOMPARE(window.Frame1.title(), loadedRom);
    QCOMPARE(window.cmdGo.text(), go);
    QCOMPARE(window.windowTitle(), QStringLiteral("Kestrel"));

    // Every item with a string ID reads its table's text; the rest keep their fixed texts.
    for (QAction* item : window.findChildren<QAction*>()) {
        // A missing property reads as 0, which marks the items with fixed texts.
        const int id = item->property("HelpContextID").toInt();
        if (id != 0) {
            QCOMPARE(item->text(), Text(table, static_cast<std::uint16_t>(id)));
        }
    }
    // From here on, samples of what the loop cannot cover: items without a string ID, a label that
    // takes its text by number, and captions that are the same in all languages.
    QCOMPARE(window.mnuReadme.text(), QStringLiteral("Readme"));
    QVERIFY(window.mnuSeparator3.isSeparator());
    QCOMPARE(window.Label15.text(), Text(table, 1016));
    QCOMPARE(window.lblPaletteIndex.text(), QStringLiteral("Index: 00"));
    QCOMPARE(window.cmdIndexBack.text(), QStringLiteral("<"));
    QCOMPARE(window.cmdSpriteFrameForward.text(), QStringLiteral(">"));
}

void LocalizationTest::englishMenusReadAsLaidDown() {
    frmKestrel window(StringTable::English());
    // Compared exactly, with order, dots and '&' marks, so adding or renaming an item means
    // changing this list too.
    QCOMPARE(ItemTexts(window.mnuFile),
             (QStringList{"Open...", "Recent ROMs", "Save", "-", "Import Bitmap", "Export Bitmap",
                          "&Import Sprite Sheet...", "E&xport Sprite Sheet...", "-", "Exit"}));
    QCOMPARE(window.mnuTools.title(), QStringLiteral("&Options"));
    QCOMPARE(ItemTexts(window.mnuTools),
             (QStringList{"Grid", "-", "Expert Mode", "Keep Original Copy", "Index by Game ID"}));
    QCOMPARE(ItemTexts(window.mnuShowGridlines), (QStringList{"Drawing Canvas", "Palette"}));
    QCOMPARE(window.mnuHelp.title(), QStringLiteral("&Help"));
    QCOMPARE(ItemTexts(window.mnuHelp), (QStringList{"Readme", "About..."}));
    QCOMPARE(window.Label15.text(), QStringLiteral("Unknown Data Size:"));
}

void LocalizationTest::messagesAndTitlesComeFromTheTable() {
    const test::TempDir folder;  // no Sprites.ini, no Readme.txt
    test::RomImage(0x200).GameCode("ZZZE").WriteTo(folder / "other.gba");
    test::ScriptedUser user;
    ShellBackends backends = user.Backends();
    // Points the program at the temporary folder, where the profile and the readme are missing for
    // certain. It is set before the window is built from these backends.
    backends.programFolder = folder.Path();
    frmKestrel window(StringTable::ForLanguage("de"), backends);

    // Queued before Open is triggered, since the file is asked for at once.
    user.files.push_back(QString::fromStdString((folder / "other.gba").string()));
    window.mnuOpen.trigger();
    window.mnuReadme.trigger();
    QCOMPARE(user.fileRequests.size(), std::size_t{1});
    QCOMPARE(user.fileRequests[0].title, QStringLiteral("ROM-Datei öffnen..."));
    // Opening gives two messages, the missing profile and the offer to search, and the readme
    // gives the third.
    QCOMPARE(user.messages.size(), std::size_t{3});
    // The profile that is not there is named first.
    QCOMPARE(user.messages[0].text,
             QString::fromStdString((folder / "Sprites.ini").string()) +
                 QStringLiteral(" existiert nicht.\r\nFehler beim Laden der INI-Einstellungen "
                                "für dieses Spiel..."));
    QCOMPARE(user.messages[1].text, QStringLiteral("Die Sprite-Tabellen in diesem ROM suchen?"));
    // The file's path stands between the two parts and is not compared; it is printed if the check
    // fails.
    QVERIFY2(user.messages[2].text.startsWith(QStringLiteral("Die Datei ")) &&
                 user.messages[2].text.endsWith(QStringLiteral(" konnte nicht geöffnet werden.")),
             qPrintable(user.messages[2].text));
}

void LocalizationTest::captionsFitTheirControls_data() {
    QTest::addColumn<QString>("language");
    for (const char* language : {"en", "de", "it", "nl", "es"}) {
        QTest::newRow(language) << language;
    }
}

void LocalizationTest::captionsFitTheirControls() {
    QFETCH(QString, language);
    const StringTable& table = StringTable::ForLanguage(language.toStdString());
    frmKestrel window(table);
    // The expert layout shows every caption, the narrowed navigator included.
    window.mnuExpertMode.trigger();
    // Measured before the two dialogs exist. They become children of the window, and the search
    // through all levels would otherwise count their captions here as well.
    const QStringList windowMisfits = CaptionsThatDoNotFit(window);
    QVERIFY2(windowMisfits.isEmpty(), qPrintable(windowMisfits.join("; ")));
    // Declared after the window, so it is destroyed first and leaves the parent's list. The other
    // way round, the window would delete an object that lives on the stack.
    const frmAbout about(&window, table);
    const QStringList aboutMisfits = CaptionsThatDoNotFit(about);
    QVERIFY2(aboutMisfits.isEmpty(), qPrintable(aboutMisfits.join("; ")));
    const RomSession session;
    // An empty session and empty backends will do, because nothing is clicked and only the
    // captions are measured.
    const frmBMPImport import(&window, session, table, {}, {});
    const QStringList importMisfits = CaptionsThatDoNotFit(import);
    QVERIFY2(importMisfits.isEmpty(), qPrintable(importMisfits.join("; ")));
}

void LocalizationTest::languageIsReadFromLangAtStart_data() {
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("expected");
    QTest::newRow("German") << "de_DE.UTF-8"
                            << "&Datei|&Bearbeiten|&Ansicht|&Sprite|&Optionen|&Hilfe"
                               ";Geladenes ROM;Kestrel;&Ja";
    // The language part of the locale decides, not the country: de_AT gives the same report as
    // de_DE.
    QTest::newRow("Austrian German") << "de_AT.UTF-8"
                                     << "&Datei|&Bearbeiten|&Ansicht|&Sprite|&Optionen|&Hilfe"
                                        ";Geladenes ROM;Kestrel;&Ja";
    QTest::newRow("Italian") << "it_IT.UTF-8"
                             << "&File|&Modifica|&Visualizza|&Sprite|&Opzioni|&Aiuto"
                                ";ROM caricata;Kestrel;&Sì";
    QTest::newRow("Dutch") << "nl_NL.UTF-8"
                           << "&Bestand|Be&werken|Beel&d|&Sprite|&Opties|&Help"
                              ";Geladen ROM;Kestrel;&Ja";
    QTest::newRow("Mexican Spanish") << "es_MX.UTF-8"
                                     << "&Archivo|&Edición|&Ver|&Sprite|&Opciones|Ay&uda"
                                        ";ROM cargada;Kestrel;&Sí";
    // Qt's Yes button stays English too, so the program does not mix an English window with French
    // buttons.
    QTest::newRow("French") << "fr_FR.UTF-8"
                            << "&File|&Edit|&View|&Sprite|&Options|&Help;Loaded ROM;Kestrel;&Yes";
    // The plain C locale names no language and ends in English.
    QTest::newRow("C") << "C"
                       << "&File|&Edit|&View|&Sprite|&Options|&Help;Loaded ROM;Kestrel;&Yes";
}

void LocalizationTest::languageIsReadFromLangAtStart() {
    QFETCH(QString, lang);
    QFETCH(QString, expected);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // These variables rank above LANG. If the test machine had one of them set, it would decide
    // the language in place of the row's value.
    for (const char* overriding : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) {
        environment.remove(QString::fromLatin1(overriding));
    }
    environment.insert("LANG", lang);
    // Lets the child create its windows on a machine without a display.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess program;
    program.setProcessEnvironment(environment);
    // Starts this very test program; the argument sends it to the report instead of the tests.
    program.start(QCoreApplication::applicationFilePath(), {"--print-start-language"});
    // Waits up to 30 seconds, so a child that hangs fails the test and does not block it for good.
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()), expected);
}

}  // namespace kestrel

int main(int argc, char** argv) {
    // Handled before a QApplication is made here, as the report builds its own and a process can
    // have just one. QtTest would also reject the unknown option.
    if (argc > 1 && std::strcmp(argv[1], "--print-start-language") == 0) {
        return kestrel::PrintStartLanguage(argc, argv);
    }
    QApplication app(argc, argv);
    kestrel::LocalizationTest test;
    // The result is the number of failed tests, so 0 means success to whoever started the program.
    return QTest::qExec(&test, argc, argv);
}

#include "test_localization.moc"
