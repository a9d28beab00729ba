/*
 * Builds the Info dialog by hand: a toolbar with a Close action, a row of two logos, a two-column
 * grid of contact lines and a button that asks the interface box for its firmware version. The
 * constructor applies the page fill and builds the controls. FormCreate then sizes the window to
 * the screen and puts the version resource's text in the caption. VersionBtnClick sends a 'V'
 * request without payload over the program's link and shows the version or an error in a message
 * box.
 */
#include "shell/InfoMain.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "controls/CButton.h"
#include "controls/CImageList.h"
#include "controls/CMsgDlg.h"
#include "controls/CToolBar.h"
#include "controls/WindowFill.h"
#include "link/MsgRecord.h"
#include "shell/FitFormToScreen.h"
#include "shell/Glyphs.h"
#include "shell/core/VersionText.h"

namespace tw::shell {

namespace {

// The maker's word mark, drawn for the Info window's second logo: on the window's own fill, its
// name in the window's text colour.
QPixmap WordMark(const QColor& text) {
    // The canvas is a fixed 260 x 64 and starts transparent, so the window's fill shows wherever
    // nothing is painted.
    QImage image(260, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 30, 30));
    p.drawRoundedRect(QRectF(4, 8, 48, 48), 10, 10);
    QFont f("DejaVu Sans", 22, QFont::Bold);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(4, 8, 48, 48), Qt::AlignCenter, "V");
    // Only the name lines use the passed colour; the square and its letter keep fixed red and
    // white.
    p.setPen(text);
    QFont t("DejaVu Sans", 15, QFont::Bold);
    p.setFont(t);
    p.drawText(QRectF(62, 6, 196, 30), Qt::AlignLeft | Qt::AlignVCenter, "Vek Orvane");
    QFont s("DejaVu Sans", 10);
    p.setFont(s);
    p.drawText(QRectF(62, 34, 196, 24), Qt::AlignLeft | Qt::AlignVCenter, ".solutions");
    return QPixmap::fromImage(image);
}

}  // namespace

TInfoMainForm::TInfoMainForm(Program& program, QWidget* parent)
    : QDialog(parent), program_(program) {
    setWindowTitle("Info");
    // The page look of the main window: base colour with its text colour, light or dark.
    controls::UsePageFill(this);
    BuildControls();
    FormCreate();
}

void TInfoMainForm::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 10);

    CImageList1_ = new controls::TCImageList(this);
    CToolBar1_ = new controls::TCToolBar(this);
    CToolBar1_->setObjectName("CToolBar1");
    CToolBar1_->addSeparator();
    DoClose_ =
        new QAction(CImageList1_->Icon(controls::TCImageList::kCloseImage), "Close window", this);
    DoClose_->setObjectName("DoClose");
    DoClose_->setToolTip("Close window");
    DoClose_->setShortcut(QKeySequence::Close);
    connect(DoClose_, &QAction::triggered, this, &TInfoMainForm::DoCloseExecute);
    CToolBar1_->addAction(DoClose_);
    CToolBar1_->addSeparator();
    layout->addWidget(CToolBar1_);

    // Logos.
    auto* panel1 = new QWidget(this);
    panel1->setObjectName("Panel1");
    auto* logos = new QHBoxLayout(panel1);
    auto* image1 = new QLabel(panel1);
    image1->setObjectName("Image1");
    image1->setPixmap(QPixmap::fromImage(InstrumentPicture(96)));
    auto* image2 = new QLabel(panel1);
    image2->setObjectName("Image2");
    // The pixmap is set only inside this callback, drawn with the label's WindowText colour at the
    // time the callback runs; nothing here sets it directly.
    controls::OnPaletteChange(image2, [](QWidget* label) {
        static_cast<QLabel*>(label)->setPixmap(
            WordMark(label->palette().color(QPalette::WindowText)));
    });
    logos->addWidget(image1);
    logos->addStretch();
    logos->addWidget(image2);
    layout->addWidget(panel1);

    // Contact details in two columns.
    auto* contacts = new QGridLayout();
    contacts->setContentsMargins(16, 4, 16, 4);
    // Entries pair by index with the right column; an empty string gives a blank row.
    const char* left[] = {"Vek Orvane.solutions",
                          "Service and support",
                          "",
                          "Phone:",
                          "E-mail:",
                          "Web:",
                          "Hours:",
                          ""};
    const char* right[] = {
        "Tarnwick Interface",        "for the QEL control module",      "",
        "see your service contract", "support (at) vek-orvane.example", "vek-orvane.example",
        "Mon-Fri 8:00-17:00"};
    QFont bold = font();
    bold.setBold(true);
    int row = 0;
    for (const char* text : left) {
        auto* label = new QLabel(text, this);
        label->setFont(bold);
        contacts->addWidget(label, row++, 0);
    }
    // The row counter restarts, so entry i of each array lands in grid row i.
    row = 0;
    for (const char* text : right) {
        auto* label = new QLabel(text, this);
        label->setFont(bold);
        contacts->addWidget(label, row++, 1);
    }
    layout->addLayout(contacts);

    VersionBtn_ = new controls::TCButton(this);
    VersionBtn_->setObjectName("VersionBtn");
    VersionBtn_->SetCaption("&Firmware version");
    VersionBtn_->setFont(bold);
    VersionBtn_->setFixedSize(151, 25);
    connect(VersionBtn_, &controls::TCButton::clicked, this, &TInfoMainForm::VersionBtnClick);
    auto* buttonRow = new QHBoxLayout();
    buttonRow->addStretch();
    buttonRow->addWidget(VersionBtn_);
    buttonRow->addSpacing(16);
    layout->addLayout(buttonRow);
}

void TInfoMainForm::FormCreate() {
    // The 480 x 400 client size is a design at 96 dpi; FitFormToScreen scales it and any size
    // constraints to the screen's dots per inch.
    FitFormToScreen(this, {{480, 400}, true, true});
    // The version resource must be read before Fields() feeds the caption, which replaces the
    // plain title set in the constructor.
    aVersionRes_.GetVersionInfo();
    setWindowTitle(QString::fromStdString(InfoCaption(aVersionRes_.Fields())));
}

void TInfoMainForm::VersionBtnClick() {
    // Without a ready box nothing is sent, and a click that arrives while the button is disabled
    // by a running request is dropped.
    if (!program_.BoxReady || !VersionBtn_->isEnabled()) return;
    // The exchange lets events run while it waits; a second click must not start a second
    // request on the link in the middle of the first.
    VersionBtn_->setEnabled(false);
    auto record = std::make_unique<TCQelMsgRecord>();
    record->Command = 'V';
    // The request carries no payload, only the command.
    record->PayloadCount = 0;
    const bool ok = RunBoxRequest(*program_.link, *record);
    // Re-enabled before any message box opens, whatever the outcome.
    VersionBtn_->setEnabled(true);
    if (ok) {
        // Bytes 6, 7 and 8 of the reply buffer are passed to FirmwareVersionText as its three
        // arguments.
        const auto& reply = record->ReplyBuf;
        controls::ShowMsgDlg(
            QString::fromStdString(FirmwareVersionText(reply[6], reply[7], reply[8])),
            controls::mtInformation, controls::kMbOKOnly, 0);
    } else {
        // The failure message also uses the information icon and shows no detail from the link.
        controls::ShowMsgDlg("Error reading Version", controls::mtInformation, controls::kMbOKOnly,
                             0);
    }
}

void TInfoMainForm::DoCloseExecute() { close(); }

}  // namespace tw::shell
