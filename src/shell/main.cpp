#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "shell/file_path.h"
#include "shell/frm_about.h"
#include "shell/frm_kestrel.h"
#include "shell/localization.h"

namespace {

// --help and --version print and end, so they need no window system.
bool OnlyPrints(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        for (const char* option : {"-h", "--help", "--help-all", "-v", "--version"}) {
            if (std::strcmp(argv[i], option) == 0) {
                return true;
            }
        }
    }
    return false;
}

// Without a display Qt would abort with advice to reinstall; say what is missing instead. An
// explicit platform (QT_QPA_PLATFORM, -platform) is the user's choice, offscreen included.
bool DisplayMissing(int argc, char** argv) {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            return false;
        }
    }
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Asked before QApplication takes its own options out of argv.
    const bool displayMissing = DisplayMissing(argc, argv);
    // Without a display, usage errors, --help and --version are still answered.
    const std::unique_ptr<QCoreApplication> app =
        OnlyPrints(argc, argv) || displayMissing ? std::make_unique<QCoreApplication>(argc, argv)
                                                 : std::make_unique<QApplication>(argc, argv);
    // Choices kept between runs live under ~/.config/Kestrel/Kestrel.conf.
    QApplication::setOrganizationName(QStringLiteral("Kestrel"));
    QApplication::setApplicationName(QStringLiteral("Kestrel"));
    QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                            .arg(kestrel::ProgramVersion::major)
                                            .arg(kestrel::ProgramVersion::minor)
                                            .arg(kestrel::ProgramVersion::revision));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Edits the map sprites of Game Boy Advance ROMs in place."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption profile(
        QStringLiteral("profile"),
        QStringLiteral("Read the game profiles from FILE instead of the first Sprites.ini found."),
        QStringLiteral("FILE"));
    parser.addOption(profile);
    parser.addPositionalArgument(QStringLiteral("ROM"), QStringLiteral("The ROM to open at start."),
                                 QStringLiteral("[ROM]"));
    // Wrong usage exits 2, as kestrel-cli does.
    if (!parser.parse(QCoreApplication::arguments()) || parser.positionalArguments().size() > 1) {
        const QString error = parser.positionalArguments().size() > 1
                                  ? QStringLiteral("Only one ROM can be opened.")
                                  : parser.errorText();
        std::fprintf(stderr, "kestrel: %s\n%s", qPrintable(error), qPrintable(parser.helpText()));
        return 2;
    }
    // --help-all is registered with --help but not reported through it; it would otherwise go
    // on to open a window without the application that windows need.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        parser.showHelp(0);
    }
    if (parser.isSet(version)) {
        parser.showVersion();
    }
    if (displayMissing) {
        std::fputs(
            "kestrel: no display found (DISPLAY / WAYLAND_DISPLAY not set); kestrel-cli works "
            "without one\n",
            stderr);
        return 1;
    }

    kestrel::ShellBackends backends;
    if (parser.isSet(profile)) {
        backends.namedProfile =
            kestrel::ToPath(QFileInfo(parser.value(profile)).absoluteFilePath());
    }
    // Read once: the texts keep the language the program started in.
    const kestrel::InterfaceLanguage language(kestrel::SystemTableLanguage());
    kestrel::frmKestrel window(language.Strings(), std::move(backends));
    window.RestoreChoices();
    window.show();
    if (!parser.positionalArguments().isEmpty()) {
        window.OpenNamedRom(
            kestrel::ToPath(QFileInfo(parser.positionalArguments().front()).absoluteFilePath()));
    }
    return QApplication::exec();
}
