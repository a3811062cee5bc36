// The main window's ways in besides Open ROM (a ROM named on the command line, a dropped file,
// File > Recent ROMs), where it looks for its files, and the choices it keeps between runs.

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QSettings>
#include <QTimer>
#include <cstdlib>
#include <optional>

#include "bitmap/file_kind.h"
#include "shell/file_path.h"
#include "shell/frm_kestrel.h"
#include "shell/window_placement.h"

namespace kestrel {
namespace {

// The one local file of a drag, if it carries exactly one.
std::optional<std::filesystem::path> DraggedFile(const QMimeData* data) {
    if (data == nullptr || data->urls().size() != 1 || !data->urls().front().isLocalFile()) {
        return std::nullopt;
    }
    return ToPath(data->urls().front().toLocalFile());
}

const QString kRecentRoms = QStringLiteral("recent/roms");
const QString kPosition = QStringLiteral("view/position");

}  // namespace

std::filesystem::path ShellBackends::ConfigHome() {
    return UserConfigHome(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

FoundFile frmKestrel::Profile() const {
    return FindProfile({backends_.namedProfile, backends_.configHome, backends_.programFolder});
}

void frmKestrel::OpenNamedRom(const std::filesystem::path& rom) {
    if (!commands_.ConfirmLeavingEdits(Fields())) {
        return;
    }
    // The file dialog only offers files that exist; a name typed elsewhere may not. A folder
    // goes on to the open, which names it for what it is.
    if (const QFileInfo named(FromPath(rom)); !named.isFile() && !named.isDir()) {
        backends_.messages({this, Message::Icon::Warning,
                            QString::fromStdString(strings_.Text(1206))
                                .arg(QDir::toNativeSeparators(FromPath(rom))),
                            Buttons::Ok});
        return;
    }
    OpenRomFile(rom);
}

void frmKestrel::dragEnterEvent(QDragEnterEvent* event) {
    const auto file = DraggedFile(event->mimeData());
    const FileKind kind = file ? KindOfFile(*file) : FileKind::Other;
    // A picture only goes into an open ROM, through the import dialog.
    if (kind == FileKind::Rom || (kind == FileKind::Picture && mnuImportBitmap.isEnabled())) {
        event->acceptProposedAction();
    }
}

void frmKestrel::dropEvent(QDropEvent* event) {
    const auto file = DraggedFile(event->mimeData());
    const FileKind kind = file ? KindOfFile(*file) : FileKind::Other;
    if (kind == FileKind::Other || (kind == FileKind::Picture && !mnuImportBitmap.isEnabled())) {
        return;
    }
    event->acceptProposedAction();
    // The drag ends first: a question or a modal dialog must not hold up the program it came
    // from.
    QTimer::singleShot(0, this, [this, kind, path = *file] {
        if (kind == FileKind::Rom) {
            OpenNamedRom(path);
        } else {
            ImportBitmapFile(FromPath(path));
        }
    });
}

void frmKestrel::LoadRecentRoms() {
    std::vector<std::filesystem::path> kept;
    for (const QString& rom : QSettings().value(kRecentRoms).toStringList()) {
        kept.push_back(ToPath(rom));
    }
    recent_ = RecentRoms(kept);
    ShowRecentRoms();
}

void frmKestrel::ShowRecentRoms() {
    // Not cleared at once: this may run from one of these very items.
    for (QAction* item : mnuRecentRoms.actions()) {
        mnuRecentRoms.removeAction(item);
        item->deleteLater();
    }
    for (const RecentRoms::Entry& entry : recent_.Entries()) {
        // A "&" in a path is a letter, not an access key.
        QString path = QDir::toNativeSeparators(FromPath(entry.path));
        path.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* item =
            mnuRecentRoms.addAction(QStringLiteral("&%1 %2").arg(entry.number).arg(path));
        item->setEnabled(entry.exists);
        connect(item, &QAction::triggered, this, [this, rom = entry.path] { OpenNamedRom(rom); });
    }
    mnuRecentRoms.addSeparator();
    QAction* clear = mnuRecentRoms.addAction(QString::fromStdString(strings_.Text(1701)));
    clear->setObjectName(QStringLiteral("mnuClearRecentRoms"));
    clear->setEnabled(!recent_.Paths().empty());
    connect(clear, &QAction::triggered, this, [this] {
        recent_.Clear();
        KeepRecentRoms();
    });
}

void frmKestrel::KeepRecentRoms() {
    QStringList paths;
    for (const auto& rom : recent_.Paths()) {
        paths << FromPath(rom);
    }
    QSettings().setValue(kRecentRoms, paths);
    ShowRecentRoms();
}

namespace {

// The ticks kept between runs, with the state the window starts in without them.
struct KeptTick {
    QAction frmKestrel::*item;
    const char* key;
    bool initial;
};
constexpr KeptTick kKeptTicks[] = {{&frmKestrel::mnuGridsDrawingCanvas, "view/gridCanvas", true},
                                   {&frmKestrel::mnuGridsPalette, "view/gridPalette", true},
                                   {&frmKestrel::mnuExpertMode, "view/expertMode", false}};

}  // namespace

void frmKestrel::KeepChoices() {
    QSettings settings;
    settings.setValue(kPosition, pos());
    for (const KeptTick& tick : kKeptTicks) {
        settings.setValue(QString::fromLatin1(tick.key), (this->*tick.item).isChecked());
    }
}

void frmKestrel::RestoreChoices() {
    // Read all first: restoring a tick keeps the choices again.
    const QSettings settings;
    const QVariant position = settings.value(kPosition);
    std::vector<bool> ticks;
    for (const KeptTick& tick : kKeptTicks) {
        ticks.push_back(settings.value(QString::fromLatin1(tick.key), tick.initial).toBool());
    }
    // Screens come and go between runs: a kept place counts only where the whole window fits.
    if (position.isValid()) {
        PlaceWindow(*this, nullptr, {}, position.toPoint());
    }
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        QAction& item = this->*kKeptTicks[i].item;
        if (item.isChecked() != ticks[i]) {
            item.trigger();
        }
    }
}

}  // namespace kestrel
