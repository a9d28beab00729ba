// The tag writer window: reads the ID tag lying on the interface box and shows its kind and
// text, and writes a name, team/truck or base-station tag and reads it back. What a tag holds
// and whether a text can be written is decided by tagwriter/core; this window only shows it.
#pragma once

#include <QString>
#include <string>

#include "shell/ToolWindow.h"
#include "tagwriter/core/TagText.h"

class QFrame;
class QLabel;

namespace tw::controls {
class TCButton;
class TCEdit;
class TCGroupBox;
class TCRadioButton;
}  // namespace tw::controls

namespace tw::shell {
struct Program;
class WaitPanel;
}  // namespace tw::shell

namespace tw::tagwriter {

struct TagReadOutcome;

class TTagWriteMainForm : public shell::ToolWindow {
    Q_OBJECT
  public:
    // Outer size at 96 dots per inch and the margin kept free inside the client area.
    static constexpr int kDesignWidth = 633;
    static constexpr int kDesignHeight = 196;
    static constexpr int kBorderWidth = 5;
    // The field's maximum length in the design; the kind chosen on showing replaces it.
    static constexpr int kDesignMaxLength = 28;
    static constexpr const char* kBaseIdKeyMask = "99999999";

    explicit TTagWriteMainForm(shell::Program& program, QWidget* parent = nullptr);

    // Handlers.
    void FormCreate();
    // Chooses "Name" with an empty field and enables the buttons exactly when the box is ready.
    void FormShow();
    // The Read and Write buttons follow the box, as when the window is shown.
    void BoxStateChanged(bool ready) override { SetButtonsEnabled(ready); }
    // "Name" and "Team / Truck": normal style, empty field; the length limit follows the sender
    // (18 for "Name", 10 for "Team / Truck", unchanged for any other sender).
    void cbnClick(QObject* Sender);
    // "Base station": numeric style with the eight-digit mask, empty field.
    void s1btnClick(QObject* Sender);
    void ReadTagBtnClick();
    void WriteTagBtnClick();

    // The kind the radio buttons select (Name when none is checked).
    TagKind CheckedKind() const;

    // Controls, for the main window and tests.
    controls::TCGroupBox* DataGroup() const { return DataGroup_; }
    controls::TCGroupBox* TypeGroup() const { return TypeGroup_; }
    controls::TCGroupBox* FunctionsGroup() const { return FunctionsGroup_; }
    controls::TCRadioButton* cbn() const { return cbn_; }
    controls::TCRadioButton* cbp() const { return cbp_; }
    controls::TCRadioButton* s1btn() const { return s1btn_; }
    controls::TCEdit* TagData() const { return TagData_; }
    // Beside the field: how many characters it holds of how many the kind takes ("12/18").
    QLabel* TagLength() const { return TagLength_; }
    controls::TCButton* ReadTagBtn() const { return ReadTagBtn_; }
    controls::TCButton* WriteTagBtn() const { return WriteTagBtn_; }
    shell::WaitPanel* WaitPanel() const { return WaitPanel_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void BuildControls();
    void LayoutControls();
    bool BoxAvailable() const;
    void SetButtonsEnabled(bool enabled);
    void ShowWait(const QString& text, bool show);
    void ShowInformation(const std::string& text);
    // Reads the tag and shows it; the caller holds the busy state.
    TagReadOutcome ReadAndShowTag();
    void ShowReadTag(const TagReadOutcome& outcome);
    // Puts a text into the field whole, even past the length limit typing has.
    void SetFieldText(const QString& text);
    // The field takes as many characters as the checked kind's tag holds (or the text it shows,
    // when a tag read holds more), also after it was left; typing more is refused with a beep.
    void ApplyFieldLimit();
    // The length hint beside the field and the field's placeholder, for the checked kind.
    void UpdateLengthHint();
    // An action's outcome for the main window's status bar.
    void Report(const QString& action, const std::string& text);

    shell::Program& program_;

    controls::TCGroupBox* DataGroup_ = nullptr;
    controls::TCGroupBox* TypeGroup_ = nullptr;
    controls::TCRadioButton* cbn_ = nullptr;
    controls::TCRadioButton* cbp_ = nullptr;
    controls::TCRadioButton* s1btn_ = nullptr;
    controls::TCEdit* TagData_ = nullptr;
    QLabel* TagLength_ = nullptr;
    controls::TCGroupBox* FunctionsGroup_ = nullptr;
    controls::TCButton* ReadTagBtn_ = nullptr;
    QFrame* Bevel1_ = nullptr;
    controls::TCButton* WriteTagBtn_ = nullptr;
    shell::WaitPanel* WaitPanel_ = nullptr;
};

}  // namespace tw::tagwriter
