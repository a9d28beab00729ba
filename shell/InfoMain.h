// The Info window: the program's version in the caption, logos and contact details, and the
// interface box's firmware version on request.
#pragma once

#include <QDialog>

#include "shell/Program.h"
#include "shell/VersionRes.h"

class QAction;

namespace tw::controls {
class TCButton;
class TCImageList;
class TCToolBar;
}  // namespace tw::controls

namespace tw::shell {

class TInfoMainForm : public QDialog {
    Q_OBJECT
public:
    TInfoMainForm(Program& program, QWidget* parent = nullptr);

    void VersionBtnClick();
    void DoCloseExecute();

    controls::TCButton* VersionBtn() const { return VersionBtn_; }
    QAction* DoClose() const { return DoClose_; }
    TCVersionRes& aVersionRes() { return aVersionRes_; }

private:
    void BuildControls();
    void FormCreate();

    Program& program_;
    TCVersionRes aVersionRes_;
    TCVersionRes VersionRes_;  // a second reader, not used
    controls::TCToolBar* CToolBar1_ = nullptr;
    controls::TCImageList* CImageList1_ = nullptr;
    QAction* DoClose_ = nullptr;
    controls::TCButton* VersionBtn_ = nullptr;
};

}  // namespace tw::shell
