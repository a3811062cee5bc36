/*
 * Keeps one folder for each FolderKind in the application's QSettings; reading and writing both
 * take their key from Key(), so they can't drift apart.
 */
#include "shell/remembered_folders.h"

#include <QFileInfo>
#include <QSettings>

namespace kestrel {
namespace {

QString Key(FolderKind kind) {
    return kind == FolderKind::Rom ? QStringLiteral("folders/rom")
                                   : QStringLiteral("folders/image");
}

}  // namespace

QString RememberedFolder(FolderKind kind) {
    const QSettings settings;
    // A folder never stored reads as an empty string.
    return settings.value(Key(kind)).toString();
}

void RememberFolderOf(FolderKind kind, const QString& file) {
    if (file.isEmpty()) {
        return;
    }
    QSettings settings;
    // Only the folder is kept: "/a/b.png" is stored as "/a".
    settings.setValue(Key(kind), QFileInfo(file).absolutePath());
}

}  // namespace kestrel
