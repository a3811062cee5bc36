/*
 * Lets the user choose a bitmap, compares it with the loaded frame, previews it and writes its
 * picture, its palette or both into the ROM. LoadBitmap is the gate: it switches the import
 * choices and Save off, and back on only when the file passes the comparison, so Save works on a
 * path that was accepted. Saving first asks about a palette that other sprites share, then asks
 * mayWrite_, then hands over to ImportBitmap. The session supplies the frame's size and place, and
 * imported_ records that an import went through. File dialogs and message boxes go through the
 * backends given to the constructor.
 */
#include "shell/frm_bmp_import.h"

#include <QImage>
#include <QPixmap>
#include <cmath>

#include "bitmap/bitmap_import.h"
#include "bitmap/bitmap_messages.h"
#include "bitmap/image_file.h"
#include "bitmap/image_formats.h"
#include "bitmap/import_check.h"
#include "rom/palette_users.h"
#include "shell/file_path.h"
#include "shell/layout_units.h"
#include "shell/localize_form.h"
#include "shell/remembered_folders.h"

namespace kestrel {
namespace {

void Place(QWidget& widget, int left, int top, int width, int height) {
    widget.setGeometry(Px(left), Px(top), Px(width), Px(height));
}

constexpr int kPreviewTopTwips = 240;
// Counted on both sides when the preview is sized, so the bitmap itself is not clipped.
constexpr int kPreviewBorder = 1;  // the single-line border around the painted bitmap
// The games' frames are at most 128 pixels a side; a header claiming far more gets no picture
// rather than an image of gigabytes.
constexpr int kLargestPreview = 1024;

}  // namespace

frmBMPImport::frmBMPImport(QWidget* owner, const RomSession& session, const StringTable& strings,
                           FileDialogBackend fileDialogs, MessageBoxBackend messageBoxes,
                           std::function<bool()> mayWrite)
    : QDialog(owner, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      session_(session),
      strings_(strings),
      fileDialogs_(std::move(fileDialogs)),
      messageBoxes_(std::move(messageBoxes)),
      mayWrite_(std::move(mayWrite)) {
    setObjectName(QStringLiteral("frmBMPImport"));
    setModal(true);
    setFont(UiFont(8.25));
    setWindowTitle(QStringLiteral("Bitmap Import"));
    SetTag(this, 2001);
    setFixedSize(Px(kWidthTwips), Px(kHeightTwips));

    SprShow.setObjectName(QStringLiteral("SprShow"));
    Place(SprShow, 1328, kPreviewTopTwips, 1335, 1815);
    SprShow.setFrameShape(QFrame::Box);
    SprShow.setLineWidth(kPreviewBorder);
    SprShow.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SprShow.hide();

    // QAbstractButton is the common base of push buttons and check boxes, so one table can name,
    // tag and place both kinds.
    const struct {
        QAbstractButton& control;
        const char* name;
        int tag;
        const char* caption;
        int left, top, width, height;
    } controls[] = {
        {cmdLoad, "cmdLoad", 2002, "Load sprite", 308, 2520, 1455, 375},
        {ImportPic, "ImportPic", 2003, "Import image", 2108, 2400, 1815, 255},
        {ImportPal, "ImportPal", 2004, "Import palette", 2108, 2760, 1815, 255},
        {ImportByIndex, "ImportByIndex", 1530, "Import by index", 2108, 3120, 1815, 255},
        {cmdSave, "cmdSave", 2005, "Save", 548, 3480, 1335, 375},
        {cmdCancel, "cmdCancel", 2006, "Cancel", 2108, 3480, 1335, 375},
    };
    for (const auto& c : controls) {
        c.control.setObjectName(QString::fromLatin1(c.name));
        c.control.setText(QString::fromLatin1(c.caption));
        SetTag(&c.control, c.tag);
        Place(c.control, c.left, c.top, c.width, c.height);
    }
    // The picture is imported unless the user unticks it, while the palette must be asked for. The
    // choices stay disabled until a bitmap is accepted, and loading another file keeps the ticks
    // as they are.
    ImportPic.setChecked(true);
    ImportPic.setEnabled(false);
    ImportPal.setChecked(false);
    ImportPal.setEnabled(false);
    ImportByIndex.setChecked(false);
    ImportByIndex.setEnabled(false);
    cmdSave.setEnabled(false);

    connect(&cmdLoad, &QPushButton::clicked, this, &frmBMPImport::cmdLoad_Click);
    connect(&cmdSave, &QPushButton::clicked, this, &frmBMPImport::cmdSave_Click);
    connect(&cmdCancel, &QPushButton::clicked, this, &frmBMPImport::cmdCancel_Click);

    LocalizeForm(this, strings_);
}

void frmBMPImport::cmdLoad_Click() {
    clsCommonDialog dialog(fileDialogs_);
    dialog.SetStartFolder(RememberedFolder(FolderKind::Image));
    const QString chosen =
        dialog.ShowOpen(this, QString::fromStdString(strings_.Text(4001)), QString(),
                        QString::fromStdString(DialogFilter(FileUse::FrameImport)), 6148);
    // The folder is remembered before the file is checked, so a refused bitmap still moves the
    // next dialog to its folder.
    RememberFolderOf(FolderKind::Image, chosen);
    LoadBitmap(chosen);
}

// Everything is switched off first, so each early return leaves the form with nothing to save. An
// empty path therefore also drops a bitmap accepted earlier.
void frmBMPImport::LoadBitmap(const QString& path) {
    SprShow.hide();
    ImportPic.setEnabled(false);
    ImportPal.setEnabled(false);
    ImportByIndex.setEnabled(false);
    cmdSave.setEnabled(false);

    strBitmapPath_ = path;
    if (strBitmapPath_.isEmpty()) {
        return;
    }

    const std::int16_t width = session_.sprite.WidthB;
    const std::int16_t height = session_.sprite.HeightB;
    // A FIFO or folder has no header to compare: say what it is instead.
    if (const std::string refusal = NotRegularImageRefusal(ToPath(strBitmapPath_));
        !refusal.empty()) {
        Tell(BitmapLoadingError(strings_, refusal));
        return;
    }
    // The frame's own size goes in here, not the doubled size of the preview. Any mismatch in
    // palette, width or height ends in one message, and Save stays off.
    const ImportMismatchFlags bad = CompareBitmapWithFrame(ToPath(strBitmapPath_), width, height);
    if (importError_.CheckImportMismatch(bad.palette, bad.width, bad.height, strings_)) {
        Tell(importError_.MismatchMessage(strings_));
        return;
    }

    SprShow.show();
    ImportPic.setEnabled(true);
    ImportPal.setEnabled(true);
    ImportByIndex.setEnabled(true);
    cmdSave.setEnabled(true);

    // The bitmap passed, so its size is the frame's.
    RenderBitmapPreview(strBitmapPath_, 2 * width, 2 * height);
    // Measured in twips against the dialog's width, which puts the preview about in the middle.
    const double left = (kWidthTwips - 2.0 * width) / 2 - 920.0 * width / 64;
    // At 15 twips to a pixel, a frame 64 wide starts 64 + 920 = 984 twips, about 65.6 pixels, left
    // of the dialog's middle. The preview is 2 * 64 + 2 = 130 pixels wide, so half of it is 65.
    // Both terms grow with the width, which keeps other sizes centred too.
    SprShow.move(static_cast<int>(std::lround(left / 15)), Px(kPreviewTopTwips));
}

// Takes the size already doubled, so kLargestPreview admits frames of up to 512 pixels a side. The
// old picture is cleared before the checks, so a file that gets no preview does not show the
// previous one.
void frmBMPImport::RenderBitmapPreview(const QString& path, int width, int height) {
    SprShow.resize(width + 2 * kPreviewBorder, height + 2 * kPreviewBorder);
    SprShow.clear();
    if (width <= 0 || height <= 0 || width > kLargestPreview || height > kLargestPreview) {
        return;
    }
    // Painted as the picture the file says it is, each pixel a solid block; a file Qt cannot
    // read leaves the preview empty and the dialog ready all the same.
    const QImage picture(path);
    if (picture.isNull()) {
        return;
    }
    SprShow.setPixmap(QPixmap::fromImage(
        picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
}

// Answers true without asking when the palette is not being imported, when no sharing can be
// determined, or when no other sprite uses it. Otherwise only Yes lets the import go on.
bool frmBMPImport::ConfirmSharedPalette() {
    if (!ImportPal.isChecked()) {
        return true;
    }
    // Counting reads the headers through the session's view, which a copy may do.
    RomSession counting = session_;
    const auto sharing = LoadedPaletteSharing(counting);
    if (!sharing || sharing->others == 0) {
        return true;
    }
    // The text for one other user takes just the palette's number. The text for several takes the
    // count first and the number second, since each arg fills the lowest marker left.
    const QString text =
        sharing->others == 1
            ? QString::fromStdString(strings_.Text(1532)).arg(sharing->number)
            : QString::fromStdString(strings_.Text(1531)).arg(sharing->others).arg(sharing->number);
    return messageBoxes_(MessageBoxRequest{this, Message::Icon::Warning, text, Buttons::YesNo}) ==
           Answer::Yes;
}

void frmBMPImport::cmdSave_Click() {
    // The order matters: mayWrite_ is not called once the palette question is declined. An empty
    // mayWrite_ counts as permission. A refusal from either returns with the dialog still open and
    // its choices kept.
    if (!ConfirmSharedPalette() || (mayWrite_ && !mayWrite_())) {
        return;
    }
    const LoadedSprite& sprite = session_.sprite;
    // Both parts are checked before either is written, so a refusal leaves the ROM as it was.
    if (const auto refused = ImportBitmap(
            ToPath(strBitmapPath_), session_.rom.strCurrentROM, PlaceOf(sprite),
            ImportParts{ImportPic.isChecked(), ImportPal.isChecked(), ImportByIndex.isChecked()},
            strings_, session_.writes)) {
        Tell(*refused);
    } else {
        imported_ = true;
    }
    // Closes the dialog after a refused import as well, once its message was shown, so the
    // dialog's result does not tell whether the ROM changed; imported_ does.
    accept();
}

void frmBMPImport::cmdCancel_Click() {
    reject();
}

// The box offers only OK, so its answer is dropped.
void frmBMPImport::Tell(const Message& message) {
    messageBoxes_(
        MessageBoxRequest{this, message.icon, QString::fromStdString(message.text), Buttons::Ok});
}

}  // namespace kestrel
