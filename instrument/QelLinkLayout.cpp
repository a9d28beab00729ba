/*
 * Creates every control of the instrument window at fixed pixel positions inside the client area
 * and returns pointers to them in a QelLinkControls. One Builder, made on the form, gives each
 * control its object name, caption, geometry and an explicit font. The Build functions then fill
 * the identity group across the top, the time, temperature and choice groups in rows on the left,
 * and the Functions column on the right. The serial number bytes, radio module fields, regulator
 * group and four service buttons are created hidden. The wait panel comes last, centred in the
 * client area.
 */
#include "instrument/QelLinkLayout.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QSlider>
#include <algorithm>

#include "controls/Accessibility.h"
#include "controls/CButton.h"
#include "controls/CEdit.h"
#include "controls/CGroupBox.h"
#include "controls/CRadioButton.h"
#include "controls/Theme.h"
#include "controls/cCheckbox.h"
#include "shell/WaitPanel.h"

namespace tw::instrument {

namespace {

// Client area of the design: 628 x 436 less the frame (4 a side) and the caption (19).
constexpr int kClientWidth = kQelLinkDesignWidth - 8;
// For a 628 x 436 design this gives a 620 x 409 client area, and kBottom below is then 405.
constexpr int kClientHeight = kQelLinkDesignHeight - 8 - 19;

constexpr int kMargin = 4;
constexpr int kEditHeight = 19;
constexpr int kRadioHeight = 17;
constexpr int kButtonWidth = 151;
constexpr int kButtonHeight = 25;

// Below the "QEL" group: three rows of setting groups on the left, "Functions" on the right.
constexpr int kTopOfRows = 118;
constexpr int kBottom = kClientHeight - kMargin;
constexpr int kFunctionsWidth = 165;
// With a 620 wide client area the Functions column starts at 620 − 4 − 165 = 451, leaving the rows
// 451 − 8 = 443 pixels.
constexpr int kFunctionsX = kClientWidth - kMargin - kFunctionsWidth;
constexpr int kLeftWidth = kFunctionsX - 2 * kMargin;  // the rows span this

constexpr int kRow1Height = 96;
constexpr int kRow2Height = 92;
// Row 2 starts at 118 + 96 + 4 = 218 and row 3 at 218 + 92 + 4 = 314; row 3's height is whatever
// is left down to kBottom.
constexpr int kRow2Y = kTopOfRows + kRow1Height + kMargin;
constexpr int kRow3Y = kRow2Y + kRow2Height + kMargin;

constexpr int kTimeWidth = 200;
constexpr int kCylinderWidth = 146;

// Copies the base font and changes only pixel size and weight, so the family and other attributes
// carry over.
QFont PixelFont(const QFont& base, int pixels, bool bold) {
    QFont f = base;
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// A caption wider than its button is drawn with slightly narrower letter spacing (wide
// fallback fonts), so that it stays readable instead of being cut at both ends.
void FitCaption(controls::TCButton* b) {
    // Room the caption needs beyond its own drawn width before it counts as too wide.
    constexpr int kPadding = 8;
    QFont f = b->font();
    // The caption as drawn: its accelerator mark "&" takes no room.
    const QString shown = controls::WithoutAccelerator(b->Caption());
    const int letters = static_cast<int>(shown.size());
    // For a caption 160 pixels wide in a 151 pixel button, excess = 160 + 8 − 151 = 17; zero or
    // less keeps the font unchanged.
    const int excess = QFontMetrics(f).horizontalAdvance(shown) + kPadding - b->width();
    if (excess <= 0 || letters < 2) return;
    // The squeeze is spread over the gaps between letters and capped at one pixel: 17 over 20
    // letters gives −17/19 ≈ −0.89, while 40 over 20 letters would give −1.
    f.setLetterSpacing(QFont::AbsoluteSpacing,
                       -std::min(1.0, static_cast<double>(excess) / (letters - 1)));
    b->setFont(f);
}

// Every control gets its font set explicitly: a group's bold caption font would otherwise pass
// down to its contents.
class Builder {
  public:
    // The form's own font becomes the 12-pixel normal font, derived from the form's original font.
    explicit Builder(QWidget* form) : form_(form), normal_(PixelFont(form->font(), 12, false)) {
        form->setFont(normal_);
    }

    controls::TCGroupBox* Group(QWidget* parent, const char* name, const QString& caption,
                                QRect geometry) {
        auto* g = new controls::TCGroupBox(parent);
        g->setObjectName(name);
        // Group captions are 15-pixel bold, which is why every other builder sets normal_ or a
        // bold button font explicitly.
        g->setFont(PixelFont(normal_, 15, true));
        g->SetCaption(caption);
        g->setGeometry(geometry);
        return g;
    }

    // A labelled edit with its caption above it.
    controls::TCEdit* Edit(QWidget* parent, const char* name, const QString& caption,
                           QRect geometry) {
        auto* e = new controls::TCEdit(parent);
        e->setObjectName(name);
        e->setFont(normal_);
        e->SetLabelPosition(controls::clpAbove);
        // The attached label may be absent, so its caption is set only when cLabel() returns one.
        if (e->cLabel() != nullptr) e->cLabel()->SetCaption(caption);
        e->setGeometry(geometry);
        return e;
    }

    // An identity field: the instrument fills it, the user cannot type in it. Read-only, not
    // disabled: Tab reaches it, the value can be selected and copied, and a screen reader reads
    // it as read-only text.
    controls::TCEdit* Display(QWidget* parent, const char* name, const QString& caption,
                              QRect geometry) {
        controls::TCEdit* e = Edit(parent, name, caption, geometry);
        // Read-only goes on top of a plain Edit, so a Display has the same font, label and
        // geometry handling.
        e->setReadOnly(true);
        return e;
    }

    controls::TCRadioButton* Radio(QWidget* parent, const char* name, const QString& caption,
                                   QRect geometry, bool checked) {
        auto* r = new controls::TCRadioButton(parent);
        r->setObjectName(name);
        r->setFont(normal_);
        r->SetCaption(caption);
        r->setGeometry(geometry);
        r->ApplyTheme();
        // Only a true `checked` calls SetChecked; false leaves the control as it was created.
        if (checked) r->SetChecked(true);
        return r;
    }

    controls::TCCheckBox* Check(QWidget* parent, const char* name, const QString& caption,
                                QRect geometry, bool checked) {
        auto* c = new controls::TCCheckBox(parent);
        c->setObjectName(name);
        c->setFont(normal_);
        c->SetCaption(caption);
        c->setGeometry(geometry);
        if (checked) c->SetChecked(true);
        return c;
    }

    controls::TCButton* Button(QWidget* parent, const char* name, const QString& caption, int x,
                               int y) {
        auto* b = new controls::TCButton(parent);
        b->setObjectName(name);
        // Buttons use a 12-pixel bold font, unlike the normal font of the other controls.
        b->setFont(PixelFont(normal_, 12, true));
        b->SetCaption(caption);
        // Every button gets the same 151 x 25 size, and FitCaption measures against that width.
        b->setGeometry(x, y, kButtonWidth, kButtonHeight);
        FitCaption(b);
        return b;
    }

    QWidget* form() const { return form_; }
    const QFont& normal() const { return normal_; }

  private:
    QWidget* form_;
    QFont normal_;
};

void BuildIdentity(Builder& b, QelLinkControls& c) {
    c.QelGroup =
        b.Group(b.form(), "QelGroup", "QEL", {kMargin, 2, kClientWidth - 2 * kMargin, 112});
    QWidget* g = c.QelGroup;

    // First row: address, clock, serial number, identity bytes.
    struct Field {
        const char* name;
        const char* caption;
        int width;
        int index;  // into d, or -1 for iID, 0 for SerialID
    };
    const Field row[] = {
        {"iID", "Instr. ID", 60, -1},     {"d1", "Hour", 48, 1},
        {"d2", "Minute", 52, 2},          {"d3", "Day", 48, 3},
        {"d4", "Month", 52, 4},           {"d5", "Year", 48, 5},
        {"SerialID", "Serial ID", 84, 0}, {"d9", "FF 1", 48, 9},
        {"d10", "FF 2", 48, 10},          {"d11", "Type", 48, 11},
    };
    constexpr int kRowY = 45;
    constexpr int kGap = 6;
    // x starts at 8 and grows by width plus 6: Instr. ID at 8, Hour at 74, Minute at 128, and
    // Type, the last one, runs from 550 to 598.
    int x = 8;
    for (const Field& f : row) {
        controls::TCEdit* e = b.Display(g, f.name, f.caption, {x, kRowY, f.width, kEditHeight});
        if (f.index == -1) {
            c.iID = e;
        } else if (f.index == 0) {
            c.SerialID = e;
        } else {
            // Indices 1–5 and 9–11 land here; 6–8 are filled by the hidden fields below, so
            // d[1..11] are all set when this returns.
            c.d[static_cast<size_t>(f.index)] = e;
        }
        x += f.width + kGap;
    }
    // The serial number bytes: kept for the serial number, never shown.
    const char* sidNames[] = {"d6", "d7", "d8"};
    const char* sidCaptions[] = {"SID 1", "SID 2", "SID 3"};
    for (int i = 0; i < 3; ++i) {
        controls::TCEdit* e =
            b.Display(g, sidNames[i], sidCaptions[i], {8 + i * 55, 87, 48, kEditHeight});
        e->hide();
        c.d[static_cast<size_t>(6 + i)] = e;
    }

    // Second row: the radio module, hidden until one was read.
    constexpr int kRow2Y = 87;
    c.rm1 = b.Display(g, "rm1", "Radiomodul serial ID", {8, kRow2Y, 150, kEditHeight});
    c.rm2 = b.Display(g, "rm2", "Radiomodul firmware version", {166, kRow2Y, 190, kEditHeight});
    c.rm3 = b.Display(g, "rm3", "Preferred base ID", {364, kRow2Y, 120, kEditHeight});
    // Hidden here; StateToControls shows them when the state's radio module flag is set.
    for (controls::TCEdit* e : {c.rm1, c.rm2, c.rm3}) e->hide();
}

void BuildInstrumentTime(Builder& b, QelLinkControls& c) {
    c.TimeGroup = b.Group(b.form(), "TimeGroup", "Instrument Time",
                          {kMargin, kTopOfRows, kTimeWidth, kRow1Height});
    c.iDate = b.Edit(c.TimeGroup, "iDate", "Date", {10, 45, 100, kEditHeight});
    // The date and time edits' texts are what ControlsToState copies into the state before an
    // action.
    c.iDate->SetStyle(controls::ceDate);
    c.iTime = b.Edit(c.TimeGroup, "iTime", "Time", {120, 45, 60, kEditHeight});
    c.iTime->SetStyle(controls::ceTime);
    c.UsePCDate = b.Check(c.TimeGroup, "UsePCDate", "Use PC Date and Time",
                          {10, 72, kTimeWidth - 20, kRadioHeight}, false);
}

void BuildTemperature(Builder& b, QelLinkControls& c) {
    // x = 4 + 200 + 4 = 208 and width = 4 + 443 − 208 = 239, so the group's right edge meets the
    // rows' right edge at 447.
    const int x = kMargin + kTimeWidth + kMargin;
    const int width = kMargin + kLeftWidth - x;
    c.TemperatureGroup = b.Group(b.form(), "TemperatureGroup", "Temperature Alarm",
                                 {x, kTopOfRows, width, kRow1Height});
    QWidget* g = c.TemperatureGroup;
    c.taBox = b.Check(g, "taBox", "Temperature Alarm", {10, 24, width - 20, kRadioHeight}, true);
    c.TempL = b.Edit(g, "TempL", "Temperature", {10, 66, 90, kEditHeight});
    c.TempL->SetStyle(controls::ceNumeric);
    // The three-character mask holds a three-digit temperature such as the initial 160.
    c.TempL->cEditStyle().KeyMask = "999";
    c.TempL->setText("160");
    c.TempUnit = new QLabel(QString::fromUtf8("\u00B0F"), g);
    c.TempUnit->setObjectName("TempUnit");
    c.TempUnit->setFont(b.normal());
    c.TempUnit->setGeometry(104, 66, 20, kEditHeight);
    // Seven steps, 120 to 180 degrees, beside the field.
    c.tempTrack = new QSlider(Qt::Horizontal, g);
    c.tempTrack->setObjectName("tempTrack");
    c.tempTrack->setRange(0, 6);
    c.tempTrack->setSingleStep(1);
    c.tempTrack->setPageStep(1);
    c.tempTrack->setTickInterval(1);
    c.tempTrack->setTickPosition(QSlider::TicksBothSides);
    // On the accessible description's scale, index 4 is 120 + 4 × 10 = 160 °F, the same as the
    // field's initial text.
    c.tempTrack->setValue(4);
    // The slider runs from x 128 to 10 pixels short of the group's right edge: 239 − 138 = 101
    // pixels wide.
    c.tempTrack->setGeometry(128, 58, width - 138, 34);
    c.tempTrack->setAccessibleName(QStringLiteral("Temperature"));
    c.tempTrack->setAccessibleDescription(
        QStringLiteral("Alarm temperature in steps of 10 \u00B0F, 120 to 180 \u00B0F"));
}

void BuildChoices(Builder& b, QelLinkControls& c) {
    c.CylinderGroup = b.Group(b.form(), "CylinderGroup", "Cylinder Type",
                              {kMargin, kRow2Y, kCylinderWidth, kRow2Height});
    // Radio buttons are 20 pixels narrower than their group, 126 pixels here, leaving 10 on each
    // side.
    const int rw = kCylinderWidth - 20;
    c.ps1 = b.Radio(c.CylinderGroup, "ps1", "4500 PSI", {10, 26, rw, kRadioHeight}, true);
    c.ps2 = b.Radio(c.CylinderGroup, "ps2", "3000 PSI", {10, 47, rw, kRadioHeight}, false);
    c.ps3 = b.Radio(c.CylinderGroup, "ps3", "2216 PSI", {10, 68, rw, kRadioHeight}, false);

    // x = 4 + 146 + 4 = 154 and width = 4 + 443 − 154 = 293, ending at the same right edge as the
    // temperature group.
    const int x = kMargin + kCylinderWidth + kMargin;
    const int width = kMargin + kLeftWidth - x;
    c.TimeRemainingGroup = b.Group(b.form(), "TimeRemainingGroup", "Set Time Remaining Calculation",
                                   {x, kRow2Y, width, kRow2Height});
    c.tr1 = b.Radio(c.TimeRemainingGroup, "tr1", "0 PSI", {10, 26, width - 20, kRadioHeight}, true);
    c.tr2 = b.Radio(c.TimeRemainingGroup, "tr2", "Low Alarm Set Point",
                    {10, 47, width - 20, kRadioHeight}, false);

    c.TagMemoryGroup = b.Group(b.form(), "TagMemoryGroup", "Duration of ID Tag Memory",
                               {kMargin, kRow3Y, kLeftWidth, kBottom - kRow3Y});
    c.tn1 = b.Radio(c.TagMemoryGroup, "tn1", "Delete after 24 hours off",
                    {10, 26, kLeftWidth - 20, kRadioHeight}, true);
    c.tn2 = b.Radio(c.TagMemoryGroup, "tn2", "Keep current ID in memory until next ID Tag read",
                    {10, 47, kLeftWidth - 20, kRadioHeight}, false);

    // Never shown: it only keeps the regulator location that was read for the next write.
    c.RegulatorGroup = b.Group(b.form(), "RegulatorGroup", "Location of regulator",
                               {kMargin, kRow3Y, kLeftWidth, kBottom - kRow3Y});
    c.lr1 = b.Radio(c.RegulatorGroup, "lr1", "MMR", {10, 26, 100, kRadioHeight}, true);
    c.lr2 = b.Radio(c.RegulatorGroup, "lr2", "BMR", {10, 47, 100, kRadioHeight}, false);
    c.RegulatorGroup->hide();
}

void BuildFunctions(Builder& b, QelLinkControls& c) {
    c.FunctionsGroup = b.Group(b.form(), "FunctionsGroup", "Functions",
                               {kFunctionsX, kTopOfRows, kFunctionsWidth, kBottom - kTopOfRows});
    QWidget* g = c.FunctionsGroup;
    // Buttons are centred in the column: (165 − 151) / 2 = 7.
    const int x = (kFunctionsWidth - kButtonWidth) / 2;
    constexpr int kStep = kButtonHeight + 5;
    // Buttons step 30 pixels apart: Read at 26 and Write at 56, then 4 extra before the line at 90
    // and 10 after it, so the service buttons sit at 100, 130, 160 and 190.
    int y = 26;
    c.ReadQELBtn = b.Button(g, "ReadQELBtn", "&Read Settings", x, y);
    y += kStep;
    c.WriteSettingsBtn = b.Button(g, "WriteSettingsBtn", "&Write Settings", x, y);
    y += kStep + 4;
    c.FunctionsLine = new QFrame(g);
    c.FunctionsLine->setObjectName("FunctionsLine");
    c.FunctionsLine->setFrameShape(QFrame::HLine);
    c.FunctionsLine->setFrameShadow(QFrame::Sunken);
    c.FunctionsLine->setGeometry(x, y, kButtonWidth, 2);
    y += 10;
    c.SelfTestBtn = b.Button(g, "SelfTestBtn", "Self&test", x, y);
    y += kStep;
    c.CalibrationBtn = b.Button(g, "CalibrationBtn", "Start &Calibration", x, y);
    y += kStep;
    c.ResetBtn = b.Button(g, "ResetBtn", "R&eset Instrument", x, y);
    y += kStep;
    c.ClearLogBtn = b.Button(g, "ClearLogBtn", "Clear &Log Data Memory", x, y);
    for (controls::TCButton* s : {c.SelfTestBtn, c.CalibrationBtn, c.ResetBtn, c.ClearLogBtn}) {
        s->hide();
    }
    // At the foot of the group, whether the service buttons above it are shown or not.
    c.ShowDataBtn = b.Button(g, "ShowDataBtn", "Show &Data Memory", x,
                             c.FunctionsGroup->height() - kButtonHeight - 10);
}

}  // namespace

QelLinkControls BuildQelLinkControls(QWidget* form) {
    QelLinkControls c;
    Builder b(form);
    BuildIdentity(b, c);
    BuildInstrumentTime(b, c);
    BuildTemperature(b, c);
    BuildChoices(b, c);
    BuildFunctions(b, c);
    // Created last, so that it lies above the groups.
    c.WaitPanel = new shell::WaitPanel(form);
    // Centres the panel by its fixed kWidth and kHeight in the client area, not in the form's
    // current size.
    c.WaitPanel->move((kClientWidth - shell::WaitPanel::kWidth) / 2,
                      (kClientHeight - shell::WaitPanel::kHeight) / 2);
    return c;
}

}  // namespace tw::instrument
