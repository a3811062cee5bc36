#pragma once
// The About box: modal over the main window, with the program's version.

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <string>
#include <vector>

#include "rom/profile_search.h"
#include "rom/string_table.h"

namespace kestrel {

struct ProgramVersion {
    static constexpr int major = 1;
    static constexpr int minor = 1;
    static constexpr int revision = 3;
};

class frmAbout : public QDialog {
    Q_OBJECT
  public:
    // `profile`: the game profiles Open ROM reads, shown under the comment; `tables`: where the
    // open game's tables lie and where each came from (TableLines), empty without a ROM.
    frmAbout(QWidget* owner, const StringTable& strings, const FoundFile& profile = {},
             const std::vector<std::string>& tables = {});

    QWidget shpHeaderBackground{this};
    QLabel imgIcon{this};
    QLabel lblApplicationTitle{this};
    QLabel Label8{this};
    QLabel Label11{this};
    QLabel Label1{this};
    QLabel Label5{this};
    QLabel lblVersion{this};
    QGroupBox Frame3{this};
    QLabel Label10{&Frame3};
    QLabel lblTables{this};
    QLabel lblProfile{this};
    QPushButton cmdOK{this};
};

}  // namespace kestrel
