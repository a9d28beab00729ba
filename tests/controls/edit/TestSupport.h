// Shared set-up of the edit tests: a QApplication on the offscreen platform, explicit format
// settings and a fixed clock, so no test depends on the machine's locale or time.
#pragma once

#include <QApplication>
#include <cstdlib>

#include "controls/DropDownClock.h"
#include "platform/DateFormat.h"

namespace tw::controls::test {

inline QApplication* EnsureApp() {
    if (qApp) return static_cast<QApplication*>(QCoreApplication::instance());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char arg0[] = "controls_edit_tests";
    static char* argv[] = {arg0, nullptr};
    return new QApplication(argc, argv);
}

// German-style settings: dd.mm.yyyy, ":" between hours and minutes, "," for decimals.
inline FormatSettings GermanFormat() {
    FormatSettings fs;
    fs.shortDateFormat = "dd.mm.yyyy";
    fs.dateSeparator = '.';
    fs.timeSeparator = ':';
    fs.decimalSeparator = ',';
    fs.longTimeFormat = "hh:nn:ss";
    return fs;
}

inline LocalDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    LocalDateTime t;
    t.year = y;
    t.month = mo;
    t.day = d;
    t.hour = h;
    t.minute = mi;
    t.second = s;
    return t;
}

// Installs format settings, "now" and a tick counter for the lifetime of the object, and
// restores the previous settings and the system clocks after.
class ClockAndFormat {
  public:
    explicit ClockAndFormat(const FormatSettings& fs,
                            LocalDateTime now = At(2024, 3, 15, 10, 20, 30))
        : saved_(GlobalFormatSettings()), now_(now) {
        GlobalFormatSettings() = fs;
        SetNowSource([this] { return now_; });
        SetTickSource([this] { return ticks_; });
        SetApplicationActiveSource([this] { return appActive_; });
        SetLastCancelledDropDown(0);
    }
    ~ClockAndFormat() {
        GlobalFormatSettings() = saved_;
        SetNowSource({});
        SetTickSource({});
        SetApplicationActiveSource({});
        SetLastCancelledDropDown(0);
    }
    ClockAndFormat(const ClockAndFormat&) = delete;
    ClockAndFormat& operator=(const ClockAndFormat&) = delete;

    void SetNow(LocalDateTime now) { now_ = now; }
    void AdvanceTicks(int64_t ms) { ticks_ += ms; }
    void SetApplicationActive(bool active) { appActive_ = active; }

  private:
    FormatSettings saved_;
    LocalDateTime now_;
    int64_t ticks_ = 100000;
    bool appActive_ = true;
};

}  // namespace tw::controls::test
