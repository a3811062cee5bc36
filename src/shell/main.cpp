#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <cstdio>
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

}  // namespace

int main(int argc, char** argv) {
    const std::unique_ptr<QCoreApplication> app =
        OnlyPrints(argc, argv) ? std::make_unique<QCoreApplication>(argc, argv)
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
    if (parser.isSet(help)) {
        parser.showHelp(0);
    }
    if (parser.isSet(version)) {
        parser.showVersion();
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
