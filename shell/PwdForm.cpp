/*
 * Runs the modal password dialog. The typed text, upper-cased, is checked against the two level
 * hashes in the settings, and the level found stays in the tag for AskAccessLevel to return. OK or
 * Enter starts the check. A wrong password shows a message and keeps the dialog open, while Cancel
 * or the close box give 0.
 */
#include "shell/PwdForm.h"

#include "controls/CButton.h"
#include "controls/CEdit.h"
#include "controls/CMsgDlg.h"
#include "controls/WindowPlacement.h"
#include "shell/core/Password.h"

namespace tw::shell {

TPWDForm::TPWDForm(const ProgramSettings& settings, QWidget* parent)
    : QDialog(parent), settings_(settings) {
    setWindowTitle("Password");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(360, 110);

    PWD_ = new controls::TCEdit(this);
    PWD_->setObjectName("PWD");
    PWD_->setGeometry(136, 20, 200, 24);
    if (PWD_->cLabel() != nullptr) {
        PWD_->cLabel()->SetCaption("Password");
        PWD_->cLabel()->SetWidth(120);
    }
    PWD_->SetLabelPosition(controls::clpLeft);
    PWD_->SetPasswordChar(QChar('#'));
    // Enter is treated as OK, and setting key to 0 keeps the edit from handling it further.
    PWD_->OnKeyDown = [this](controls::TCEdit*, int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            key = 0;
            CButton1Click();
        }
    };

    CButton1_ = new controls::TCButton(this);
    CButton1_->setObjectName("CButton1");
    CButton1_->SetCaption("&OK");
    CButton1_->setGeometry(96, 64, 100, 25);
    CButton2_ = new controls::TCButton(this);
    CButton2_->setObjectName("CButton2");
    CButton2_->SetCaption("&Cancel");
    CButton2_->setGeometry(206, 64, 100, 25);
    connect(CButton1_, &controls::TCButton::clicked, this, &TPWDForm::CButton1Click);
    connect(CButton2_, &controls::TCButton::clicked, this, &TPWDForm::CButton2Click);
    PWD_->setFocus();
    controls::PlaceWindowOnScreen(this, parent);
}

TPWDForm::~TPWDForm() {
    // The typed text is not left behind in the edit's buffer.
    PWD_->setText(QString(PWD_->text().size(), QChar('\0')));
    PWD_->clear();
}

void TPWDForm::CButton1Click() {
    tag_ = 0;
    // Upper-casing first makes the check ignore case. The plain copy goes to WipeString as soon as
    // the level is known.
    std::string typed = PWD_->text().toUpper().toStdString();
    tag_ =
        AccessLevelForPassword(typed, settings_.passwordLevel1Hash, settings_.passwordLevel2Hash);
    WipeString(typed);
    // A result of 0 means neither hash matched, so the dialog stays open for another try with the
    // tag still at 0.
    if (tag_ == 0) {
        controls::ShowMsgDlg("Invalid value for password.", controls::mtInformation,
                             controls::kMbOKOnly, 0);
        return;
    }
    accept();
}

void TPWDForm::CButton2Click() {
    tag_ = 0;
    reject();
}

int AskAccessLevel(const ProgramSettings& settings, QWidget* parent) {
    TPWDForm form(settings, parent);
    form.SetTag(0);
    // exec blocks in its own event loop until CButton1Click accepts or the dialog is rejected.
    form.exec();
    // Cancel and the close box leave the tag at 0.
    return form.result() == QDialog::Accepted ? form.Tag() : 0;
}

}  // namespace tw::shell
