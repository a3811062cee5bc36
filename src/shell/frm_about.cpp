/*
 * Builds the whole About box in its constructor: a white header band with icon and credits, the
 * version, a comment, the open game's table lines, the profile path and OK. Widgets are placed by
 * fixed coordinates, and what lies below the comment is shifted by the height kept for the table
 * lines. LocalizeForm runs once the tagged widgets have their tags and built-in texts, and the
 * version number is filled in after it. The caller supplies the table lines and the profile found;
 * nothing is looked up here.
 */
#include "shell/frm_about.h"

#include <QDir>
#include <QIcon>
#include <QStringList>

#include "shell/file_path.h"
#include "shell/layout_units.h"
#include "shell/localize_form.h"

namespace kestrel {
namespace {

// Coordinates count from the widget's parent, so Label10 is placed within Frame3 and the other
// widgets within the dialog.
void Place(QWidget& widget, int left, int top, int width, int height) {
    widget.setGeometry(Px(left), Px(top), Px(width), Px(height));
}

}  // namespace

frmAbout::frmAbout(QWidget* owner, const StringTable& strings, const FoundFile& profile,
                   const std::vector<std::string>& tables)
    : QDialog(owner, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmAbout"));
    setModal(true);
    setFont(UiFont(8.25));
    setWindowTitle(QStringLiteral("About"));
    SetTag(this, 3001);
    // Room under the comment for the open game's four table lines.
    constexpr int kTablesHeight = 4 * 195;
    // The table lines add 4 * 195 = 780, making the height 4470. OK then starts at 4020 and ends
    // at 4365, which leaves a margin of 105. A fifth line needs only kTablesHeight raised.
    setFixedSize(Px(6150), Px(3690 + kTablesHeight));

    shpHeaderBackground.setObjectName(QStringLiteral("shpHeaderBackground"));
    // Starts left of the dialog and ends beyond its width of 6150, so no strip of grey shows at
    // either side. The band is the first member declared, which puts it beneath the labels created
    // after it.
    Place(shpHeaderBackground, -30, 0, 6200, 1125);
    // A plain child widget does not paint its own background by default, so the white set below
    // would not show without this.
    shpHeaderBackground.setAutoFillBackground(true);
    QPalette band = shpHeaderBackground.palette();
    band.setColor(QPalette::Window, Qt::white);
    shpHeaderBackground.setPalette(band);

    imgIcon.setObjectName(QStringLiteral("imgIcon"));
    Place(imgIcon, 180, 360, 480, 480);
    imgIcon.setPixmap(QPixmap(QStringLiteral(":/kestrel/AAA_32.png")));

    lblApplicationTitle.setObjectName(QStringLiteral("lblApplicationTitle"));
    Place(lblApplicationTitle, 840, 120, 2820, 195);
    lblApplicationTitle.setText(QStringLiteral("Kestrel"));
    lblApplicationTitle.setFont(UiFont(8.25, true));

    // The array holds references to the member labels, so the loop sets up the labels themselves.
    // The rows lie 240 apart.
    const struct {
        QLabel& label;
        int top;
        const char* text;
    } credits[] = {
        {Label8, 360, "Map sprite editor for Game Boy Advance ROMs"},
        {Label11, 600, "Written by the Kestrel team"},
        {Label1, 840, "Changes go straight into the ROM: keep a copy of it"},
    };
    for (const auto& credit : credits) {
        Place(credit.label, 840, credit.top, 5200, 195);
        credit.label.setText(QString::fromLatin1(credit.text));
    }
    Label8.setObjectName(QStringLiteral("Label8"));
    Label11.setObjectName(QStringLiteral("Label11"));
    Label1.setObjectName(QStringLiteral("Label1"));

    Label5.setObjectName(QStringLiteral("Label5"));
    Place(Label5, 2348, 1320, 645, 195);
    Label5.setText(QStringLiteral("Version"));
    Label5.setFont(UiFont(8.25, true));
    SetTag(&Label5, 3003);
    // Sized to its text: on a scaled screen the hinted bold caption outgrows its laid-out width.
    Label5.setProperty(kAutoSizeProperty, true);

    lblVersion.setObjectName(QStringLiteral("lblVersion"));
    Place(lblVersion, 2918, 1320, 885, 195);
    lblVersion.setAlignment(Qt::AlignCenter);
    lblVersion.setFont(UiFont(8.25, true));

    Frame3.setObjectName(QStringLiteral("Frame3"));
    Place(Frame3, 128, 1680, 5895, 1335);
    Frame3.setTitle(QStringLiteral("Original Comment"));
    SetTag(&Frame3, 3002);

    Label10.setObjectName(QStringLiteral("Label10"));
    Place(Label10, 120, 360, 5655, 855);
    Label10.setWordWrap(true);
    Label10.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label10.setText(QStringLiteral(
        "Kestrel edits the 16-colour map sprites of five Game Boy Advance games in place: "
        "browse sprites and frames, paint tiles, change palettes, and exchange frames with "
        "16-colour bitmaps. Every change goes straight into the ROM file, so work on a copy."));

    // One line between the comment and OK; a long path is shortened in its middle and shown
    // whole as the tooltip.
    lblTables.setObjectName(QStringLiteral("lblTables"));
    Place(lblTables, 128, 3030, 5895, kTablesHeight);
    lblTables.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QStringList tableLines;
    for (const std::string& text : tables) {
        tableLines << QString::fromStdString(text);
    }
    // Each entry takes one line of the label, which has room for four; without a ROM the list is
    // empty and the space stays blank.
    lblTables.setText(tableLines.join(QLatin1Char('\n')));

    lblProfile.setObjectName(QStringLiteral("lblProfile"));
    Place(lblProfile, 128, 3030 + kTablesHeight, 5895, 195);
    const QString path = QDir::toNativeSeparators(FromPath(profile.path));
    // Only the text for a profile that exists takes the path in. The tooltip below gets the path
    // in both cases, so it also tells where a missing profile was expected.
    const QString line = profile.exists ? QString::fromStdString(strings.Text(1702)).arg(path)
                                        : QString::fromStdString(strings.Text(1703));
    // The text is cut to the label's width in pixels, so the label must have been placed before
    // this.
    lblProfile.setText(
        lblProfile.fontMetrics().elidedText(line, Qt::ElideMiddle, lblProfile.width()));
    lblProfile.setToolTip(path);

    cmdOK.setObjectName(QStringLiteral("cmdOK"));
    Place(cmdOK, 128, 3240 + kTablesHeight, 5895, 345);
    cmdOK.setText(QStringLiteral("OK"));
    // Lets Enter close the box as a click on OK does.
    cmdOK.setDefault(true);
    connect(&cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    LocalizeForm(this, strings);
    // Set after the localizing pass so that the number comes straight from ProgramVersion, here
    // 1.1.3.
    lblVersion.setText(QStringLiteral("%1.%2.%3")
                           .arg(ProgramVersion::major)
                           .arg(ProgramVersion::minor)
                           .arg(ProgramVersion::revision));
}

}  // namespace kestrel
