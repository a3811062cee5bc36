/*
 * Picks the table language from the system locale and keeps Qt's matching translation installed
 * for as long as an InterfaceLanguage lives. The application object must exist first, since the
 * translator is installed on it.
 */
#include "shell/localization.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>

#include "rom/interface_language.h"

namespace kestrel {

std::string SystemTableLanguage() {
    const QLocale system = QLocale::system();
    const QStringList preferred = system.uiLanguages();
    // An empty language list falls back to the locale's own name.
    const QString first = preferred.isEmpty() ? system.name() : preferred.front();
    return TableLanguageForLocale(first.toStdString());
}

InterfaceLanguage::InterfaceLanguage(const std::string& language)
    : strings_(StringTable::ForLanguage(language)) {
    // Debian's qt6-translations-l10n ships qtbase_<language>.qm for every language we carry.
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Asks the table for its language instead of using the argument, so Qt's buttons match the
    // table in use. If loading fails, `installed_` stays false and Qt's built-in texts remain.
    if (qtTranslator_.load(QStringLiteral("qtbase_") + QString::fromStdString(strings_.Language()),
                           folder)) {
        installed_ = QCoreApplication::installTranslator(&qtTranslator_);
    }
}

InterfaceLanguage::~InterfaceLanguage() {
    if (installed_) {
        QCoreApplication::removeTranslator(&qtTranslator_);
    }
}

}  // namespace kestrel
