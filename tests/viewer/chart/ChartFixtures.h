// DataLog files with sessions whose chart is known, for the chart tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/viewer/Fixtures.h"
#include "viewer/chart/ChartModel.h"
#include "viewer/chart/SessionChart.h"
#include "viewer/core/SessionModel.h"

namespace tw::viewer::chart::test {

using viewer::test::Bytes;
using viewer::test::FileBuilder;
using viewer::test::kMarch15;

// The counter of minute i of a long session: 0..127, then 1..127 again and again.
inline uint8_t CounterOfMinute(int i) {
    return i == 0 ? 0 : static_cast<uint8_t>((i - 1) % 127 + 1);
}

inline constexpr int kPressurePsi = 3000;                     // bit 0 of the flags set, low byte 44
inline constexpr uint8_t kTemperatureRaw = 0x5A;              // 101 °F
inline constexpr int kRadioLostFrom = 10, kRadioLostTo = 20;  // bit 7 set: no "Radio Link" bar
inline constexpr int kMotionFrom = 30, kMotionTo = 40;        // bit 1 set: "Motion Alarm" bar

// One session of `minutes` minutes from 15.03.2010 12:30 at 3000 psi and 101 °F, the radio link
// lost in minutes 10..19 and the motion alarm on in minutes 30..39.
inline Bytes SessionFile(int minutes, const std::string& name = "") {
    FileBuilder b = FileBuilder::WithHeader();
    b.Start(kMarch15);
    if (!name.empty()) b.Name(name);
    for (int i = 0; i < minutes; ++i) {
        uint8_t flags = 0x01;
        if (i >= kRadioLostFrom && i < kRadioLostTo) flags |= 0x80;
        if (i >= kMotionFrom && i < kMotionTo) flags |= 0x02;
        b.Minute(CounterOfMinute(i), kTemperatureRaw, flags, 44);
    }
    return b.Build();
}

// The chart of the viewer after the show sequence and the selection of session 1.
inline ChartModel SessionChartOf(const SessionModel& model, int versionSetting) {
    ChartModel c;
    SetupSessionChart(c);
    PrepareSessionChart(c, versionSetting);
    SetupAxes(c, versionSetting);
    SelectSession(c, model.SessionCount() > 0 ? &model.SessionAt(0) : nullptr);
    return c;
}

}  // namespace tw::viewer::chart::test
