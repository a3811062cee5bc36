#pragma once
// The folder used last for each kind of file, kept between runs, so that the file dialogs
// start where the user was. Kept with the program's other choices in frm_kestrel_desktop.cpp.

#include <QString>

#include "display/file_chooser.h"

namespace kestrel {

// Empty until a file of that kind was chosen.
QString RememberedFolder(FolderKind kind);
// Remembers the folder that holds `file`; an empty path changes nothing.
void RememberFolderOf(FolderKind kind, const QString& file);

}  // namespace kestrel
