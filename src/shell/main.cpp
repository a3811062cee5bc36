#include <QApplication>

#include "rom/string_table.h"
#include "shell/frm_kestrel.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The language of the texts: English until the interface language is looked up.
    const kestrel::StringTable& strings = kestrel::StringTable::English();
    kestrel::frmKestrel window(strings);
    window.show();
    return QApplication::exec();
}
