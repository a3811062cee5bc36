#pragma once
// The About box: modal over the main window, with the program's version.

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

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
    // `profile`: the game profiles Open ROM reads, shown under the comment.
    frmAbout(QWidget* owner, const StringTable& strings, const FoundFile& profile = {});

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
    QLabel lblProfile{this};
    QPushButton cmdOK{this};
};

}  // namespace kestrel
