// Copying between the window's controls and the instrument state the operations work on: the
// typed date, time and settings go into the state before an action, and everything the action
// read or changed comes back into the controls after it.
#include <QLabel>
#include <QSlider>

#include "controls/CEdit.h"
#include "controls/CRadioButton.h"
#include "controls/cCheckbox.h"
#include "instrument/QelLinkMain.h"

namespace tw::instrument {

namespace {

// Reads the edit's current text as it stands, with no trimming.
std::string Text(const controls::TCEdit* e) { return e->text().toStdString(); }

void SetText(controls::TCEdit* e, const std::string& text) {
    e->setText(QString::fromStdString(text));
}

// Checks the button of `value` (which unchecks the others of its group) or, for None, none.
template <typename T>
void CheckOne(T value, std::initializer_list<std::pair<controls::TCRadioButton*, T>> buttons) {
    // Two passes: every non-matching button is cleared before the matching one is checked, so at
    // no step are two buttons of the list checked at once. A value matching no button leaves all
    // of them unchecked.
    for (const auto& [button, v] : buttons) {
        if (v != value) button->SetChecked(false);
    }
    for (const auto& [button, v] : buttons) {
        if (v == value) button->SetChecked(true);
    }
}

// Returns the value of the first checked button in list order, or `none` when none is checked. For
// example, with only ps2 checked the cylinder is Cylinder::Psi3000.
template <typename T>
T CheckedOf(T none, std::initializer_list<std::pair<controls::TCRadioButton*, T>> buttons) {
    for (const auto& [button, v] : buttons) {
        if (button->Checked()) return v;
    }
    return none;
}

}  // namespace

// Dereferences state_ without a check, so an instrument state must exist. Only the values the user
// can edit go into the state; the identity fields flow one way, from state to controls.
void TQELLinkMainForm::ControlsToState() {
    InstrumentFields& f = state_->fields;
    f.iDate = Text(ui_.iDate);
    f.iTime = Text(ui_.iTime);

    SettingsControls& s = state_->controls;
    s.temperatureAlarm = ui_.taBox->Checked();
    s.tempL = Text(ui_.TempL);
    // The slider's step index is stored, not a temperature in degrees.
    s.trackPosition = ui_.tempTrack->value();
    s.cylinder = CheckedOf(
        Cylinder::None,
        {{ui_.ps1, Cylinder::Psi4500}, {ui_.ps2, Cylinder::Psi3000}, {ui_.ps3, Cylinder::Psi2216}});
    s.timeRemaining = CheckedOf(TimeRemaining::None, {{ui_.tr1, TimeRemaining::ZeroPsi},
                                                      {ui_.tr2, TimeRemaining::LowAlarmSetPoint}});
    s.tagMemory = CheckedOf(TagMemory::None, {{ui_.tn1, TagMemory::Delete24h},
                                              {ui_.tn2, TagMemory::KeepUntilNextRead}});
    s.regulator =
        CheckedOf(Regulator::None, {{ui_.lr1, Regulator::Mmr}, {ui_.lr2, Regulator::Bmr}});
}

void TQELLinkMainForm::StateToControls() {
    const InstrumentFields& f = state_->fields;
    SetText(ui_.iID, f.iID);
    // Only indices 1 to 11 of d are written, so d needs at least 12 entries and d[0] is never
    // touched.
    for (size_t i = 1; i <= 11; ++i) SetText(ui_.d[i], f.d[i]);
    SetText(ui_.SerialID, f.serialId);
    SetText(ui_.rm1, f.rm1);
    SetText(ui_.rm2, f.rm2);
    SetText(ui_.rm3, f.rm3);
    // The three radio module fields are shown or hidden together by one flag, after their texts
    // are set.
    for (controls::TCEdit* e : {ui_.rm1, ui_.rm2, ui_.rm3}) e->setVisible(f.radioModuleVisible);
    SetText(ui_.iDate, f.iDate);
    SetText(ui_.iTime, f.iTime);

    const SettingsControls& s = state_->controls;
    ui_.taBox->SetChecked(s.temperatureAlarm);
    // Text and slider position go to ShowTemperature as a pair instead of being set on the
    // controls one by one.
    ShowTemperature(QString::fromStdString(s.tempL), s.trackPosition);
    CheckOne(
        s.cylinder,
        {{ui_.ps1, Cylinder::Psi4500}, {ui_.ps2, Cylinder::Psi3000}, {ui_.ps3, Cylinder::Psi2216}});
    CheckOne(s.timeRemaining,
             {{ui_.tr1, TimeRemaining::ZeroPsi}, {ui_.tr2, TimeRemaining::LowAlarmSetPoint}});
    CheckOne(s.regulator, {{ui_.lr1, Regulator::Mmr}, {ui_.lr2, Regulator::Bmr}});
    CheckOne(s.tagMemory,
             {{ui_.tn1, TagMemory::Delete24h}, {ui_.tn2, TagMemory::KeepUntilNextRead}});
}

}  // namespace tw::instrument
