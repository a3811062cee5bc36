#include <QApplication>

#include "shell/frm_kestrel.h"
#include "shell/localization.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Choices kept between runs live under ~/.config/Kestrel/Kestrel.conf.
    QApplication::setOrganizationName(QStringLiteral("Kestrel"));
    QApplication::setApplicationName(QStringLiteral("Kestrel"));
    // Read once: the texts keep the language the program started in.
    const kestrel::InterfaceLanguage language(kestrel::SystemTableLanguage());
    kestrel::frmKestrel window(language.Strings());
    window.show();
    return QApplication::exec();
}
