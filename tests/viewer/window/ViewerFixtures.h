// Files and windows for the viewer window tests: fixture DataLog files built byte by byte,
// DataLog files of the simulated instrument, settings files, and the viewer opened on a file.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTreeWidgetItem>
#include <memory>
#include <string>
#include <vector>

#include "controls/CListview.h"
#include "controls/LineView.h"
#include "instrument/core/DataLogWriter.h"
#include "sim/DataMemoryGenerator.h"
#include "tests/viewer/Fixtures.h"
#include "viewer/chart/SessionChartView.h"
#include "viewer/window/EEpromDataView.h"

namespace tw::viewer::test {

// Settings area bytes: cumulative time 12345 minutes (offset 6, 24 bit) and 258 cumulative
// pressurizations (offset 19, 16 bit).
inline constexpr uint32_t kCumulativeTime = 12345;
inline constexpr uint16_t kPressurizations = 258;

inline void PutSettings(Bytes& file, std::size_t imageStart) {
    file[imageStart + 6] = static_cast<uint8_t>(kCumulativeTime >> 16);
    file[imageStart + 7] = static_cast<uint8_t>(kCumulativeTime >> 8);
    file[imageStart + 8] = static_cast<uint8_t>(kCumulativeTime);
    file[imageStart + 19] = static_cast<uint8_t>(kPressurizations >> 8);
    file[imageStart + 20] = static_cast<uint8_t>(kPressurizations);
}

// Minute records of the fixture session: type byte, flags, pressure low byte.
struct FixtureMinute {
    uint8_t counter;
    uint8_t flags;
    uint8_t pressureLow;
};
// Counter 1 repeats, so minute index 1 has two records. Flags: minute 0 none; the first minute 1
// radio link lost, motion alarm and pressure bit 8; the second minute 1 bits 6..1; minute 2
// bit 6.
inline constexpr FixtureMinute kFixtureMinutes[] = {
    {0, 0x00, 0xE1}, {1, 0x83, 0x2C}, {1, 0x7E, 0x10}, {2, 0x40, 0x20}};
// 16.03.2010 08:00, a day after kMarch15.
inline constexpr uint32_t kMarch16 = kMarch15 + 19 * 60 + 30;

// A DataLog file with two sessions written out of chronological order: first the unnamed one of
// 16.03.2010 08:00 (2 minutes), then "ANNA SMITH" of 15.03.2010 12:30 with kFixtureMinutes.
inline Bytes TwoSessionFile(bool withHeader = true) {
    FileBuilder b = withHeader ? FileBuilder::WithHeader() : FileBuilder::Bare();
    b.Start(kMarch16).Minutes({0, 1});
    b.Start(kMarch15).Name("ANNA SMITH");
    for (const FixtureMinute& m : kFixtureMinutes)
        b.Minute(m.counter, 0x5A, m.flags, m.pressureLow);
    Bytes bytes = b.Build();
    PutSettings(bytes, withHeader ? 84 : 0);
    return bytes;
}

// A DataLog file of the simulated instrument's data memory.
inline Bytes SimulatedDataLog(const sim::GeneratedMemory& memory,
                              const std::string& serial = "10203040") {
    const instrument::DataLogHeader header =
        instrument::BuildDataLogHeader("02.04.2024", "09:15", serial);
    Bytes bytes(header.begin(), header.end());
    bytes.insert(bytes.end(), memory.image.begin(), memory.image.end());
    return bytes;
}

// A temporary folder for files and the viewer opened on them.
class ViewerTest : public ::testing::Test {
  protected:
    QString WriteFile(const QString& name, const Bytes& bytes) {
        const QString path = dir_.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        return path;
    }
    // A settings file with the given lines below "[Settings]".
    std::string WriteSettings(const std::string& lines) {
        const QString path = dir_.filePath(QStringLiteral("tarnwick.ini"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(("[Settings]\n" + lines + "\n").c_str());
        return path.toStdString();
    }
    std::string MissingSettings() const {
        return dir_.filePath(QStringLiteral("none.ini")).toStdString();
    }

    // The viewer created and shown for `path`, as the instrument window does it.
    std::unique_ptr<TEEpromDataViewForm> Open(const QString& path, int version = 2,
                                              std::string settings = {}) {
        if (settings.empty()) settings = MissingSettings();
        auto form = std::make_unique<TEEpromDataViewForm>(version, settings);
        form->lSerial()->setText(QStringLiteral("caller's serial"));
        form->SetFileName(path);
        form->resize(1280, 800);
        form->show();
        return form;
    }

    QTemporaryDir dir_;
};

// With TW_SCREENSHOT_DIR set, keeps a copy of a file the test made there for a look by eye.
inline void KeepForInspection(const QString& path, const QString& name) {
    const QByteArray dir = qgetenv("TW_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    const QString target = QDir(QString::fromLocal8Bit(dir)).filePath(name);
    QFile::remove(target);
    QFile::copy(path, target);
}

inline QStringList Column(const controls::TCListView* list, int column) {
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts.append(list->topLevelItem(i)->text(column));
    return texts;
}

inline void SelectRow(controls::TCListView* list, int row) {
    list->setCurrentItem(list->topLevelItem(row));
}

inline const chart::ChartModel& ChartOf(const TEEpromDataViewForm& form) {
    return form.Chart1()->Model();
}

}  // namespace tw::viewer::test
