// The password dialog of Change User: raises the access level to 1 or 2, or drops it to 0.
#pragma once

#include <QDialog>

#include "platform/Settings.h"

namespace tw::controls {
class TCButton;
class TCEdit;
}  // namespace tw::controls

namespace tw::shell {

class TPWDForm : public QDialog {
    Q_OBJECT
public:
    TPWDForm(const ProgramSettings& settings, QWidget* parent = nullptr);
    ~TPWDForm() override;

    // The dialog's result: the access level granted (0 until a password matched).
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

    controls::TCEdit* PWD() const { return PWD_; }
    controls::TCButton* OkButton() const { return CButton1_; }
    controls::TCButton* CancelButton() const { return CButton2_; }

    void CButton1Click();
    void CButton2Click();

private:
    const ProgramSettings& settings_;
    int tag_ = 0;
    controls::TCEdit* PWD_ = nullptr;
    controls::TCButton* CButton1_ = nullptr;
    controls::TCButton* CButton2_ = nullptr;
};

// Shows the password dialog modally and returns the level it granted (0 on Cancel or close).
int AskAccessLevel(const ProgramSettings& settings, QWidget* parent = nullptr);

}  // namespace tw::shell
