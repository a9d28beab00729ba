// The window's layout as a technician sees it: designed size, every control inside its group and
// the window, captions that fit, and screenshots at the lowest and the service level.
#include <QDir>
#include <QFontMetrics>
#include <QPixmap>
#include <QSlider>

#include "QelWindowFixture.h"
#include "controls/CEdit.h"
#include "controls/CGroupBox.h"
#include "controls/CRadioButton.h"
#include "controls/cCheckbox.h"

namespace tw::instrument::test {
namespace {

class WindowLayout : public QelWindowTest {};

// Every visible control lies wholly inside its parent, so nothing is cut off.
void ExpectInsideParents(QWidget* root) {
    // findChildren searches recursively, so every nested control is checked against its own direct
    // parent rather than against the root.
    for (QWidget* w : root->findChildren<QWidget*>()) {
        // Hidden controls are skipped, since they may legitimately lie outside. Windows are
        // skipped because their geometry is in screen coordinates, not in the parent's.
        if (!w->isVisibleTo(root) || w->isWindow()) continue;
        QWidget* parent = w->parentWidget();
        // geometry() is in parent coordinates and rect() starts at (0,0), so both are in one
        // frame. For example, a child at x=10 that is 50 wide ends at 59, which fails inside a
        // parent only 55 wide.
        EXPECT_TRUE(parent->rect().contains(w->geometry()))
            << w->objectName().toStdString() << " " << w->metaObject()->className()
            << " sticks out of " << parent->objectName().toStdString();
    }
}

TEST_F(WindowLayout, DesignedSizeAndNothingClipped) {
    // Each pass calls Start, which stops the previous program first, so level 2 begins from a
    // fresh program, settings file and box rather than from the level 0 state.
    for (int level : {0, 2}) {
        // Tags each failure with the level being checked, since both passes run the same
        // assertions.
        SCOPED_TRACE(level);
        Start(level);
        ClickReadSettings();  // shows the radio module row too
        // 628 x 436 outer at 96 dpi: the client area less frame and caption (docked, the main
        // window sizes it to its dock).
        EXPECT_EQ(TQELLinkMainForm(*program_, level).size(), QSize(620, 409));
        ExpectInsideParents(window_);

        // Captions of the fields fit above them (the caption box keeps 5 pixels free on either
        // side); group captions fit their groups.
        for (controls::TCEdit* e : window_->findChildren<controls::TCEdit*>()) {
            // Hidden fields and fields without a caption label are skipped; without the null
            // check, cLabel() would be dereferenced below.
            if (!e->isVisibleTo(window_) || e->cLabel() == nullptr) continue;
            const QFontMetrics fm(e->font());
            // The +10 is the 5 free pixels on each side, and EXPECT_LT is strict. An 80-pixel
            // caption therefore needs a label at least 91 wide.
            EXPECT_LT(fm.horizontalAdvance(e->cLabel()->Caption()) + 10, e->cLabel()->width())
                << e->objectName().toStdString();
        }
        for (controls::TCGroupBox* g : window_->findChildren<controls::TCGroupBox*>()) {
            const QFontMetrics fm(g->font());
            // Group captions get a 20-pixel margin, and reaching the edge exactly is allowed here
            // (LE).
            EXPECT_LE(fm.horizontalAdvance(g->Caption()) + 20, g->width())
                << g->objectName().toStdString();
            EXPECT_EQ(g->font().pixelSize(), 15);
            EXPECT_TRUE(g->font().bold());
        }
        for (controls::TCButton* b : window_->findChildren<controls::TCButton*>()) {
            // Every function button must be exactly 151 by 25, so a wider caption cannot be solved
            // by growing one button.
            EXPECT_EQ(b->size(), QSize(151, 25)) << b->objectName().toStdString();
            EXPECT_EQ(b->font().pixelSize(), 12);
            EXPECT_TRUE(b->font().bold());
            const QFontMetrics fm(b->font());
            // TextShowMnemonic measures the caption as displayed, with the & marker removed and
            // not counted. With width 151 and +8, the drawn caption may be at most 143 pixels.
            EXPECT_LE(fm.size(Qt::TextShowMnemonic, b->Caption()).width() + 8, b->width());
        }
        // The wait panel stands in the middle, above the groups.
        window_->ShowWait("Reading Data...", true);
        const QRect panel = ui().WaitPanel->geometry();
        // Compares the panel's centre with the window's centre. The 1-pixel tolerance absorbs
        // integer halving of odd sizes.
        EXPECT_LE(std::abs(panel.left() + shell::WaitPanel::kWidth / 2 - window_->width() / 2), 1);
        EXPECT_LE(std::abs(panel.top() + shell::WaitPanel::kHeight / 2 - window_->height() / 2), 1);
        // Among sibling widgets the last child is painted on top, so this proves the panel covers
        // the groups.
        EXPECT_EQ(window_->children().last(), ui().WaitPanel);
        // Hides the panel again so the screenshot below shows the plain window.
        window_->ShowWait("Reading Data...", false);

        // One file per level in the system temp directory; a later run overwrites it.
        const QString path = QDir::temp().filePath(QString("qelwin_level%1.png").arg(level));
        // grab renders the window into a pixmap; save returns false if the file cannot be written.
        EXPECT_TRUE(window_->grab().save(path));
    }
}

TEST_F(WindowLayout, NamesCaptionsAndDefaults) {
    // Only level 2 is checked here, and no read is done, so every field shows its start-up value.
    Start(2);
    const struct {
        const char* name;
        const char* caption;
    } groups[] = {
        {"QelGroup", "QEL"},
        {"TimeGroup", "Instrument Time"},
        {"CylinderGroup", "Cylinder Type"},
        {"TimeRemainingGroup", "Set Time Remaining Calculation"},
        {"TemperatureGroup", "Temperature Alarm"},
        {"TagMemoryGroup", "Duration of ID Tag Memory"},
        {"RegulatorGroup", "Location of regulator"},
        {"FunctionsGroup", "Functions"},
    };
    for (const auto& g : groups) {
        auto* box = window_->findChild<controls::TCGroupBox*>(g.name);
        // ASSERT ends the test on a missing group, so Caption is never called on a null pointer.
        ASSERT_NE(box, nullptr) << g.name;
        EXPECT_EQ(box->Caption(), g.caption);
    }
    // The regulator group stays hidden even at level 2 before any read.
    EXPECT_FALSE(ui().RegulatorGroup->isVisibleTo(window_));
    EXPECT_EQ(window_->windowTitle(), "QEL");

    const struct {
        const char* name;
        const char* label;
        const char* text;
    } fields[] = {
        {"iID", "Instr. ID", ""},
        {"d1", "Hour", ""},
        {"d2", "Minute", ""},
        {"d3", "Day", ""},
        {"d4", "Month", ""},
        {"d5", "Year", ""},
        {"d6", "SID 1", ""},
        {"d7", "SID 2", ""},
        {"d8", "SID 3", ""},
        {"d9", "FF 1", ""},
        {"d10", "FF 2", ""},
        {"d11", "Type", ""},
        {"SerialID", "Serial ID", ""},
        {"rm1", "Radiomodul serial ID", ""},
        {"rm2", "Radiomodul firmware version", ""},
        {"rm3", "Preferred base ID", ""},
        {"iDate", "Date", ""},
        {"iTime", "Time", ""},
        {"TempL", "Temperature", "160"},
    };
    for (const auto& f : fields) {
        auto* e = window_->findChild<controls::TCEdit*>(f.name);
        ASSERT_NE(e, nullptr) << f.name;
        ASSERT_NE(e->cLabel(), nullptr);
        EXPECT_EQ(e->cLabel()->Caption(), f.label);
        // All fields start empty except TempL, whose default of 160 matches the slider position
        // checked below.
        EXPECT_EQ(e->text(), f.text) << f.name;
        EXPECT_EQ(e->cLabelPosition(), controls::clpAbove);
        // The identity fields are filled by the instrument only: read-only, yet enabled so that
        // Tab reaches them and a screen reader reads them.
        const bool editable = std::string(f.name) == "iDate" || std::string(f.name) == "iTime" ||
                              std::string(f.name) == "TempL";
        EXPECT_TRUE(e->isEnabled()) << f.name;
        EXPECT_EQ(e->isReadOnly(), !editable) << f.name;
    }
    EXPECT_EQ(ui().iDate->Style(), controls::ceDate);
    EXPECT_EQ(ui().iTime->Style(), controls::ceTime);
    EXPECT_EQ(ui().TempL->Style(), controls::ceNumeric);
    EXPECT_EQ(ui().TempL->cEditStyle().KeyMask, "999");

    // Range 0..6 with default 4; a read of 160 likewise sets the track to 4.
    EXPECT_EQ(ui().tempTrack->minimum(), 0);
    EXPECT_EQ(ui().tempTrack->maximum(), 6);
    EXPECT_EQ(ui().tempTrack->value(), 4);
    EXPECT_EQ(ui().tempTrack->tickPosition(), QSlider::TicksBothSides);
    EXPECT_TRUE(window_->TrackActive());
    EXPECT_TRUE(ui().taBox->Checked());
    EXPECT_FALSE(ui().UsePCDate->Checked());
    EXPECT_EQ(ui().UsePCDate->Caption(), "Use PC Date and Time");
    EXPECT_EQ(ui().taBox->Caption(), "Temperature Alarm");

    const struct {
        controls::TCRadioButton* button;
        const char* caption;
        bool checked;
    } radios[] = {
        {ui().ps1, "4500 PSI", true},
        {ui().ps2, "3000 PSI", false},
        {ui().ps3, "2216 PSI", false},
        {ui().tr1, "0 PSI", true},
        {ui().tr2, "Low Alarm Set Point", false},
        {ui().tn1, "Delete after 24 hours off", true},
        {ui().tn2, "Keep current ID in memory until next ID Tag read", false},
        {ui().lr1, "MMR", true},
        {ui().lr2, "BMR", false},
    };
    // In each radio pair or triple, only the first button starts checked.
    for (const auto& r : radios) {
        EXPECT_EQ(r.button->Caption(), r.caption);
        EXPECT_EQ(r.button->Checked(), r.checked) << r.caption;
    }

    // The function buttons from top to bottom.
    const struct {
        controls::TCButton* button;
        const char* name;
        const char* caption;
    } buttons[] = {
        {ui().ReadQELBtn, "ReadQELBtn", "&Read Settings"},
        {ui().WriteSettingsBtn, "WriteSettingsBtn", "&Write Settings"},
        {ui().SelfTestBtn, "SelfTestBtn", "Self&test"},
        {ui().CalibrationBtn, "CalibrationBtn", "Start &Calibration"},
        {ui().ResetBtn, "ResetBtn", "R&eset Instrument"},
        {ui().ClearLogBtn, "ClearLogBtn", "Clear &Log Data Memory"},
        {ui().ShowDataBtn, "ShowDataBtn", "Show &Data Memory"},
    };
    // Starting at -1 lets a button at y=0 pass. Strictly rising y proves the table lists the
    // buttons from top to bottom.
    int lastY = -1;
    for (const auto& b : buttons) {
        EXPECT_EQ(b.button->objectName(), b.name);
        EXPECT_EQ(b.button->Caption(), b.caption);
        EXPECT_GT(b.button->y(), lastY) << b.name;
        lastY = b.button->y();
    }
    // The separator line must fall between Write Settings and Self test, dividing the two settings
    // buttons from the rest.
    EXPECT_GT(ui().FunctionsLine->y(), ui().WriteSettingsBtn->y());
    EXPECT_LT(ui().FunctionsLine->y(), ui().SelfTestBtn->y());
    // The wait panel only appears during an exchange, so it is hidden right after start-up.
    EXPECT_FALSE(ui().WaitPanel->isVisibleTo(window_));
}

}  // namespace
}  // namespace tw::instrument::test
