#pragma once
// The modal bitmap-import dialog: loads a 16-colour bitmap, checks it against the frame loaded in
// the main window, previews it at twice its size and writes its image, its palette or both into
// the ROM. A new dialog is made for every Import Bitmap command, so each showing starts afresh.

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <functional>

#include "display/file_commands.h"
#include "rom/rom_session.h"
#include "rom/string_table.h"
#include "shell/common_dialog.h"
#include "shell/message_box.h"

namespace kestrel {

class frmBMPImport : public QDialog {
    Q_OBJECT
  public:
    // Reads the main window's state through `session`; writes only the ROM file on Save, and
    // only once `mayWrite` (when given) agrees: the window's check that no other program
    // changed the file meanwhile, which may read the frame again first.
    frmBMPImport(QWidget* owner, const RomSession& session, const StringTable& strings,
                 FileDialogBackend fileDialogs, MessageBoxBackend messageBoxes,
                 std::function<bool()> mayWrite = {});

    // The dialog's size as laid out, in twips; the preview is placed against its width. Qt
    // takes it as the inner size, so that the buttons at the bottom stay inside the window.
    static constexpr int kWidthTwips = 3990;
    static constexpr int kHeightTwips = 4035;

    const QString& strBitmapPath() const { return strBitmapPath_; }

    void cmdLoad_Click();
    // Load sprite with a file chosen elsewhere (a drop on the main window): the same checks.
    void LoadBitmap(const QString& path);
    void cmdSave_Click();
    void cmdCancel_Click();

    QLabel SprShow{this};
    QPushButton cmdLoad{this};
    QCheckBox ImportPic{this};
    QCheckBox ImportPal{this};
    // The file's colour numbers as they are, for art drawn with a stand-in palette; otherwise a
    // palette that is not the sprite's is matched by colour.
    QCheckBox ImportByIndex{this};
    QPushButton cmdSave{this};
    QPushButton cmdCancel{this};

    // Save wrote the file's parts into the ROM.
    bool Imported() const { return imported_; }

  private:
    void RenderBitmapPreview(const QString& path, int width, int height);
    // False when the user declines to change a palette that other sprites use too.
    bool ConfirmSharedPalette();
    void Tell(const Message& message);

    const RomSession& session_;
    const StringTable& strings_;
    FileDialogBackend fileDialogs_;
    MessageBoxBackend messageBoxes_;
    std::function<bool()> mayWrite_;
    bool imported_ = false;
    QString strBitmapPath_;
    BitmapImportChecks checks_{session_, strings_};
};

}  // namespace kestrel
