#include "tagwriter/TagWriterMain.h"

#include <QFrame>
#include <QLabel>
#include <QShowEvent>
#include <algorithm>

#include "controls/CButton.h"
#include "controls/CEdit.h"
#include "controls/CGroupBox.h"
#include "controls/CMsgDlg.h"
#include "controls/CRadioButton.h"
#include "controls/WindowFill.h"
#include "instrument/core/Progress.h"
#include "shell/FitFormToScreen.h"
#include "shell/Program.h"
#include "shell/ProgramArchive.h"
#include "shell/RequestProgressView.h"
#include "shell/WaitPanel.h"
#include "tagwriter/core/TagOperations.h"

namespace tw::tagwriter {

namespace {

constexpr int kButtonWidth = 151;
constexpr int kButtonHeight = 25;
constexpr int kFunctionsWidth = kButtonWidth + 20;
// The length hint beside the field ("18/18") and the gap before it.
constexpr int kLengthHintWidth = 44;
constexpr int kLengthHintGap = 6;

QFont PixelFont(const QFont& base, int pixels, bool bold) {
    QFont font = base;
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

}  // namespace

TTagWriteMainForm::TTagWriteMainForm(shell::Program& program, QWidget* parent)
    : ToolWindow(parent), program_(program) {
    setObjectName("TagWriteMainForm");
    setWindowTitle("Tag Writer");
    BuildControls();
    FormCreate();
}

void TTagWriteMainForm::BuildControls() {
    const QFont base = font();
    const QFont groupFont = PixelFont(base, 15, true);
    const QFont textFont = PixelFont(base, 12, false);
    const QFont buttonFont = PixelFont(base, 12, true);

    DataGroup_ = new controls::TCGroupBox(this);
    DataGroup_->setObjectName("DataGroup");
    DataGroup_->SetCaption("Data");
    DataGroup_->setFont(groupFont);

    TypeGroup_ = new controls::TCGroupBox(DataGroup_);
    TypeGroup_->setObjectName("TypeGroup");
    TypeGroup_->SetCaption("Type");
    TypeGroup_->setFont(textFont);

    const auto makeRadio = [this](const char* name, const char* caption) {
        auto* radio = new controls::TCRadioButton(TypeGroup_);
        radio->setObjectName(name);
        radio->SetCaption(caption);
        radio->SetGroupIndex(1);
        radio->ApplyTheme();
        return radio;
    };
    cbn_ = makeRadio("cbn", "Name");
    cbp_ = makeRadio("cbp", "Team / Truck");
    s1btn_ = makeRadio("s1btn", "Base station");
    cbn_->SetChecked(true);  // before the handlers are connected: the design's state
    connect(cbn_, &controls::TCRadioButton::clicked, this, [this] { cbnClick(cbn_); });
    connect(cbp_, &controls::TCRadioButton::clicked, this, [this] { cbnClick(cbp_); });
    connect(s1btn_, &controls::TCRadioButton::clicked, this, [this] { s1btnClick(s1btn_); });

    TagData_ = new controls::TCEdit(DataGroup_);
    TagData_->setObjectName("TagData");
    TagData_->setFont(textFont);
    TagData_->SetLabelPosition(controls::clpLeft);
    TagData_->cLabel()->SetCaption("Tag Data");
    TagData_->cLabel()->setFont(textFont);
    TagData_->setMaxLength(kDesignMaxLength);
    TagData_->cEditStyle().KeyMask = kBaseIdKeyMask;
    TagData_->SetStyle(controls::ceNormal);
    // Leaving the field lifts its length limit; the window keeps the kind's.
    TagData_->OnExit = [this](controls::TCEdit*) { ApplyFieldLimit(); };
    connect(TagData_, &QLineEdit::textChanged, this, &TTagWriteMainForm::UpdateLengthHint);

    TagLength_ = new QLabel(DataGroup_);
    TagLength_->setObjectName("TagLength");
    TagLength_->setFont(textFont);
    TagLength_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    FunctionsGroup_ = new controls::TCGroupBox(this);
    FunctionsGroup_->setObjectName("FunctionsGroup");
    FunctionsGroup_->SetCaption("Functions");
    FunctionsGroup_->setFont(groupFont);

    const auto makeButton = [this, &buttonFont](const char* name, const char* caption) {
        auto* button = new controls::TCButton(FunctionsGroup_);
        button->setObjectName(name);
        button->SetCaption(caption);
        button->setFont(buttonFont);
        button->resize(kButtonWidth, kButtonHeight);
        return button;
    };
    ReadTagBtn_ = makeButton("ReadTagBtn", "&Read Tag");
    Bevel1_ = new QFrame(FunctionsGroup_);
    Bevel1_->setObjectName("Bevel1");
    Bevel1_->setFrameShape(QFrame::HLine);
    Bevel1_->setFrameShadow(QFrame::Sunken);
    WriteTagBtn_ = makeButton("WriteTagBtn", "&Write Tag");
    connect(ReadTagBtn_, &controls::TCButton::clicked, this, &TTagWriteMainForm::ReadTagBtnClick);
    connect(WriteTagBtn_, &controls::TCButton::clicked, this, &TTagWriteMainForm::WriteTagBtnClick);

    WaitPanel_ = new shell::WaitPanel(this);

    setTabOrder(cbn_, cbp_);
    setTabOrder(cbp_, s1btn_);
    setTabOrder(s1btn_, TagData_);
    setTabOrder(TagData_, ReadTagBtn_);
    setTabOrder(ReadTagBtn_, WriteTagBtn_);
}

void TTagWriteMainForm::LayoutControls() {
    // The functions keep their width at the right; the data group takes the rest.
    const int inner = height() - 2 * kBorderWidth;
    const int functionsLeft = width() - kBorderWidth - kFunctionsWidth;
    FunctionsGroup_->setGeometry(functionsLeft, kBorderWidth, kFunctionsWidth, inner);
    DataGroup_->setGeometry(kBorderWidth, kBorderWidth,
                            std::max(0, functionsLeft - 2 * kBorderWidth), inner);

    const int buttonsTop = 52;
    ReadTagBtn_->move(10, buttonsTop);
    Bevel1_->setGeometry(10, buttonsTop + kButtonHeight + 10, kButtonWidth, 2);
    WriteTagBtn_->move(10, buttonsTop + kButtonHeight + 22);

    const int dataWidth = DataGroup_->width();
    TypeGroup_->setGeometry(10, 30, std::max(0, dataWidth - 20), 58);
    const int radioTop = 26;
    const int radioWidth = 120;
    cbn_->setGeometry(12, radioTop, radioWidth, 17);
    cbp_->setGeometry(12 + 130, radioTop, radioWidth, 17);
    s1btn_->setGeometry(12 + 260, radioTop, radioWidth, 17);

    const int labelWidth = 70;
    TagData_->cLabel()->SetWidth(labelWidth);
    const int fieldWidth =
        std::max(0, dataWidth - 20 - labelWidth - kLengthHintGap - kLengthHintWidth);
    TagData_->setGeometry(10 + labelWidth, 110, fieldWidth, 22);
    TagData_->UpdateLabelPosition();
    TagLength_->setGeometry(TagData_->geometry().right() + 1 + kLengthHintGap, 110,
                            kLengthHintWidth, 22);

    WaitPanel_->CentreInParent();
}

void TTagWriteMainForm::resizeEvent(QResizeEvent* event) {
    ToolWindow::resizeEvent(event);
    LayoutControls();
}

void TTagWriteMainForm::FormCreate() {
    shell::FitFormToScreen(this, {{kDesignWidth, kDesignHeight}, true, true});
    LayoutControls();
}

void TTagWriteMainForm::showEvent(QShowEvent* event) {
    ToolWindow::showEvent(event);
    // The window's own show, not the desktop showing it again after a minimise.
    if (!event->spontaneous()) FormShow();
}

void TTagWriteMainForm::FormShow() {
    cbn_->SetChecked(true);
    cbnClick(cbn_);
    SetButtonsEnabled(BoxAvailable());
}

void TTagWriteMainForm::cbnClick(QObject* Sender) {
    TagData_->SetStyle(controls::ceNormal);
    TagData_->clear();
    // The limit follows the kind clicked; the window's own calls (after a read) keep it.
    if (Sender == cbn_ || Sender == cbp_) ApplyFieldLimit();
    UpdateLengthHint();
}

void TTagWriteMainForm::s1btnClick(QObject* Sender) {
    TagData_->SetStyle(controls::ceNumeric);
    TagData_->cEditStyle().KeyMask = kBaseIdKeyMask;
    TagData_->clear();
    // Eight digits: the ninth is refused with a beep, as a letter too many in a name is.
    if (Sender == s1btn_) ApplyFieldLimit();
    UpdateLengthHint();
}

void TTagWriteMainForm::ApplyFieldLimit() {
    const int limit = static_cast<int>(FieldLimit(CheckedKind()));
    // A longer text (read from a tag) stays whole: it can be shortened, not lengthened.
    TagData_->setMaxLength(std::max(limit, static_cast<int>(TagData_->text().size())));
}

void TTagWriteMainForm::UpdateLengthHint() {
    const TagKind kind = CheckedKind();
    const int limit = static_cast<int>(FieldLimit(kind));
    const int length = static_cast<int>(TagData_->text().size());
    TagLength_->setText(QStringLiteral("%1/%2").arg(length).arg(limit));
    const QString holds = kind == TagKind::BaseStation
                              ? QStringLiteral("%1 digits").arg(limit)
                              : QStringLiteral("up to %1 characters").arg(limit);
    TagData_->setPlaceholderText(holds);
    const QString kindName = kind == TagKind::Team          ? QStringLiteral("team / truck")
                             : kind == TagKind::BaseStation ? QStringLiteral("base station")
                                                            : QStringLiteral("name");
    TagLength_->setToolTip(QStringLiteral("A %1 tag holds %2.").arg(kindName, holds));
    // More than the tag can hold (a tag read whole): shown in red (as dark or light a red as
    // the group's fill needs to read), and Write Tag says why.
    QPalette palette = DataGroup_->palette();
    if (length > limit) {
        palette.setColor(QPalette::WindowText, controls::ReadableOn(Qt::red, DataGroup_->Color()));
    }
    TagLength_->setPalette(palette);
}

void TTagWriteMainForm::Report(const QString& action, const std::string& text) {
    emit actionReported(action + QStringLiteral(": ") + QString::fromStdString(text), {});
}

TagKind TTagWriteMainForm::CheckedKind() const {
    if (cbn_->Checked()) return TagKind::Name;
    if (cbp_->Checked()) return TagKind::Team;
    if (s1btn_->Checked()) return TagKind::BaseStation;
    return TagKind::Name;
}

bool TTagWriteMainForm::BoxAvailable() const {
    return program_.BoxReady && program_.link != nullptr;
}

void TTagWriteMainForm::SetButtonsEnabled(bool enabled) {
    ReadTagBtn_->setEnabled(enabled);
    WriteTagBtn_->setEnabled(enabled);
}

void TTagWriteMainForm::ShowWait(const QString& text, bool show) {
    WaitPanel_->ShowWait(text, show);
}

void TTagWriteMainForm::ShowInformation(const std::string& text) {
    controls::ShowMsgDlg(QString::fromStdString(text), controls::mtInformation, controls::kMbOKOnly,
                         0);
}

void TTagWriteMainForm::ReadTagBtnClick() {
    if (IsBusy() || !EnsureBox() || !BoxAvailable()) return;
    const BusyScope busy(*this);
    SetButtonsEnabled(false);
    const TagReadOutcome read = ReadAndShowTag();
    Report(QStringLiteral("Read Tag"),
           read.ok ? DescribeTag(read.kind, read.text) + " read." : read.message);
    SetButtonsEnabled(true);
}

TagReadOutcome TTagWriteMainForm::ReadAndShowTag() {
    ShowWait("Reading Data...", true);
    TagReadOutcome outcome;
    {
        const shell::RequestProgressView progress(*WaitPanel_, *program_.link, 1,
                                                  instrument::kBoxRequestMs);
        outcome = ReadTag(*program_.link);
    }
    // A failed read is reported and then shown like any other: whatever the reply carried.
    if (!outcome.ok) ShowInformation(outcome.message);
    ShowReadTag(outcome);
    ShowWait("", false);
    return outcome;
}

void TTagWriteMainForm::ShowReadTag(const TagReadOutcome& outcome) {
    // Checking a radio button runs its handler when it was not checked before; the handler is
    // then run again for this window, so the field is emptied and styled even when the kind
    // was already chosen.
    switch (outcome.SelectedKind()) {
        case TagKind::Team:
            cbp_->SetChecked(true);
            cbnClick(this);
            break;
        case TagKind::BaseStation:
            s1btn_->SetChecked(true);
            s1btnClick(this);
            break;
        case TagKind::Name:
        case TagKind::Unknown:
            cbn_->SetChecked(true);
            if (outcome.kind == TagKind::Name) cbnClick(this);
            break;
    }
    SetFieldText(QString::fromStdString(outcome.text));
}

void TTagWriteMainForm::SetFieldText(const QString& text) {
    // The length limit only restricts typing: a tag read from the box is shown whole.
    if (text.size() > TagData_->maxLength()) TagData_->setMaxLength(static_cast<int>(text.size()));
    TagData_->setText(text);
}

void TTagWriteMainForm::WriteTagBtnClick() {
    if (IsBusy() || !EnsureBox() || !BoxAvailable()) return;
    const BusyScope busy(*this);
    SetButtonsEnabled(false);

    // The core refuses what cannot be written as typed (empty, wrong base ID, a text over its
    // kind's limit or outside the tag's code page); nothing is sent then.
    const TagWriteText text = BuildTagText(CheckedKind(), TagData_->text().toStdString());
    if (!text.ok()) {
        ShowInformation(text.error);
        Report(QStringLiteral("Write Tag"), "nothing written: " + text.error);
        SetButtonsEnabled(true);
        return;
    }
    const TagKind kind = CheckedKind();
    const QString typedText = TagData_->text();
    const std::string typed = typedText.toStdString();

    ShowWait("Writing Data...", true);
    TagWriteOutcome written;
    {
        const shell::RequestProgressView progress(*WaitPanel_, *program_.link, 1,
                                                  instrument::kBoxRequestMs);
        written = WriteTagBytes(*program_.link, text.bytes);
    }
    // The audit trail keeps what was written as typed; a tag belongs to no instrument.
    shell::RecordOperation(program_, {}, "Tag Write", {},
                           std::string(TagKindText(kind)) + ": " + typed,
                           written.ok ? "done" : written.message);
    if (!written.ok) ShowInformation(written.message);
    ShowWait("", false);

    // Show what the tag holds now, whether the write succeeded or not.
    TagData_->clear();
    cbn_->SetChecked(true);
    const TagReadOutcome back = ReadAndShowTag();

    // What was written, checked against what the tag now holds.
    const std::string what = DescribeTag(kind, typed);
    if (!written.ok) {
        Report(QStringLiteral("Write Tag"), written.message);
    } else if (!back.ok) {
        Report(QStringLiteral("Write Tag"),
               what + " written; reading it back failed: " + back.message);
    } else if (back.kind != kind || back.text != typedText.trimmed().toStdString()) {
        Report(QStringLiteral("Write Tag"), what + " written, but the tag reads back as " +
                                                DescribeTag(back.kind, back.text) + ".");
    } else {
        Report(QStringLiteral("Write Tag"), what + " written and read back.");
    }
    SetButtonsEnabled(true);
}

}  // namespace tw::tagwriter
