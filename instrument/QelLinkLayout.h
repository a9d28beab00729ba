// The controls of the instrument window and where they stand: the identity fields, the instrument
// time, the setting groups, the function buttons and the wait panel. Building them is all this
// file does; the window decides what they show.
#pragma once

#include <array>

class QFrame;
class QLabel;
class QSlider;
class QWidget;

namespace tw::controls {
class TCButton;
class TCCheckBox;
class TCEdit;
class TCGroupBox;
class TCRadioButton;
}  // namespace tw::controls

namespace tw::shell {
class WaitPanel;
}

namespace tw::instrument {

// The window's designed outer size at 96 dots per inch.
inline constexpr int kQelLinkDesignWidth = 628;
inline constexpr int kQelLinkDesignHeight = 436;

struct QelLinkControls {
    // "QEL": identity and clock of the instrument, read only.
    controls::TCGroupBox* QelGroup = nullptr;
    controls::TCEdit* iID = nullptr;
    // d[1]..d[11]: "Hour", "Minute", "Day", "Month", "Year", "SID 1".."SID 3" (never shown),
    // "FF 1", "FF 2", "Type"; d[0] is unused.
    std::array<controls::TCEdit*, 12> d{};
    controls::TCEdit* SerialID = nullptr;
    // Radio module: shown only when one was read.
    controls::TCEdit* rm1 = nullptr;
    controls::TCEdit* rm2 = nullptr;
    controls::TCEdit* rm3 = nullptr;

    // "Instrument Time"
    controls::TCGroupBox* TimeGroup = nullptr;
    controls::TCEdit* iDate = nullptr;
    controls::TCEdit* iTime = nullptr;
    controls::TCCheckBox* UsePCDate = nullptr;

    // "Cylinder Type"
    controls::TCGroupBox* CylinderGroup = nullptr;
    controls::TCRadioButton* ps1 = nullptr;
    controls::TCRadioButton* ps2 = nullptr;
    controls::TCRadioButton* ps3 = nullptr;

    // "Set Time Remaining Calculation"
    controls::TCGroupBox* TimeRemainingGroup = nullptr;
    controls::TCRadioButton* tr1 = nullptr;
    controls::TCRadioButton* tr2 = nullptr;

    // "Temperature Alarm"
    controls::TCGroupBox* TemperatureGroup = nullptr;
    controls::TCCheckBox* taBox = nullptr;
    controls::TCEdit* TempL = nullptr;
    QLabel* TempUnit = nullptr;  // "°F" behind the field; shown and hidden with it
    QSlider* tempTrack = nullptr;

    // "Duration of ID Tag Memory"
    controls::TCGroupBox* TagMemoryGroup = nullptr;
    controls::TCRadioButton* tn1 = nullptr;
    controls::TCRadioButton* tn2 = nullptr;

    // "Location of regulator": never shown, it only carries the value read back to the write.
    controls::TCGroupBox* RegulatorGroup = nullptr;
    controls::TCRadioButton* lr1 = nullptr;
    controls::TCRadioButton* lr2 = nullptr;

    // "Functions"
    controls::TCGroupBox* FunctionsGroup = nullptr;
    controls::TCButton* ReadQELBtn = nullptr;
    controls::TCButton* WriteSettingsBtn = nullptr;
    QFrame* FunctionsLine = nullptr;
    controls::TCButton* SelfTestBtn = nullptr;
    controls::TCButton* CalibrationBtn = nullptr;
    controls::TCButton* ResetBtn = nullptr;
    controls::TCButton* ClearLogBtn = nullptr;
    controls::TCButton* ShowDataBtn = nullptr;

    shell::WaitPanel* WaitPanel = nullptr;
};

// Creates every control as a child of `form`, with its name, caption, default value and initial
// visibility, placed for the designed client size (620 x 409).
QelLinkControls BuildQelLinkControls(QWidget* form);

}  // namespace tw::instrument
