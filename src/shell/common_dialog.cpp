#include "shell/common_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QRegularExpression>

namespace kestrel {

clsCommonDialog::clsCommonDialog(FileDialogBackend backend) : backend_(std::move(backend)) {}

QStringList clsCommonDialog::ConvertFilter(const QString& filter) {
    // "description|pattern|description|pattern|": the trailing bar is optional.
    QStringList parts = filter.split(QLatin1Char('|'));
    if (!parts.isEmpty() && parts.back().isEmpty()) {
        parts.pop_back();
    }
    // Qt takes the patterns from the last parenthesised group of an entry, space-separated,
    // so a description's own "(*.gba, *.agb)" is replaced by the real pattern list.
    static const QRegularExpression trailingGroup(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    QStringList result;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        description.remove(trailingGroup);
        const QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        result << QStringLiteral("%1 (%2)").arg(description, patterns.join(QLatin1Char(' ')));
    }
    return result;
}

QString clsCommonDialog::ShowOpen(QWidget* Form_hWnd, const QString& Title, const QString& InitDir,
                                  const QString& Filter, unsigned Flags) {
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Open;
    request.owner = Form_hWnd;
    request.title = Title;
    request.initialPath = InitDir.isEmpty() ? fileName_ : InitDir;
    request.filters = ConvertFilter(Filter);
    request.flags = Flags;
    request.startFolder = startFolder_;
    // Taken exactly as the dialog gives it: a Linux file name may begin or end with a blank.
    const QString chosen = backend_(request).path;
    if (!chosen.isEmpty()) {
        fileName_ = chosen;
    }
    return chosen;
}

QString clsCommonDialog::ShowSave(const QString& Filter, QWidget* hWnd, const QString& FileName,
                                  unsigned Flags) {
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Save;
    request.owner = hWnd;
    request.filters = ConvertFilter(Filter);
    request.suggestedName = FileName;
    request.flags = Flags;
    request.startFolder = startFolder_;
    const FileDialogAnswer answer = backend_(request);
    filterIndex_ = answer.filterIndex + 1;
    return answer.path;
}

FileDialogBackend clsCommonDialog::QtBackend() {
    return [](const FileDialogRequest& request) -> FileDialogAnswer {
        const QString filters = request.filters.join(QStringLiteral(";;"));
        if (request.kind == FileDialogRequest::Kind::Open) {
            const QString start =
                request.initialPath.isEmpty() ? request.startFolder : request.initialPath;
            return QFileDialog::getOpenFileName(request.owner, request.title, start, filters);
        }
        const QString suggested = request.startFolder.isEmpty()
                                      ? request.suggestedName
                                      : QDir(request.startFolder).filePath(request.suggestedName);
        // No overwrite question and no default extension: the name is taken as typed.
        QString selected;
        const QString chosen =
            QFileDialog::getSaveFileName(request.owner, request.title, suggested, filters,
                                         &selected, QFileDialog::DontConfirmOverwrite);
        return {chosen,
                static_cast<int>(std::max<qsizetype>(request.filters.indexOf(selected), 0))};
    };
}

}  // namespace kestrel
