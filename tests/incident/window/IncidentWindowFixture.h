// The incident window's tests: the simulated incident (across midnight, 2026-03-14 23:40) as
// DataLog files in a temporary folder, the window on them, the model's incident to compare with,
// and the report read back.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <memory>
#include <optional>

#include "archive/core/Sha256.h"
#include "incident/window/IncidentWindow.h"
#include "instrument/core/DataLogWriter.h"
#include "platform/DateFormat.h"
#include "sim/IncidentGenerator.h"
#include "tests/support/PdfText.h"
#include "viewer/chart/IncidentChart.h"
#include "viewer/core/DateText.h"

namespace tw::incident::window {

// QString::fromStdString reads the bytes as UTF-8, so the model's strings can be compared directly
// with widget text and with the text read back from the PDF.
inline QString Utf8(const std::string& s) { return QString::fromStdString(s); }

// Each test gets a fresh temporary folder in dir_. WriteIncident has to run before
// AddFiles(files_), Expected or any check on sha_, because it is what fills files_, sha_ and
// incident_.
class IncidentWindowTest : public ::testing::Test {
  protected:
    // The simulated incident (across midnight, 2026-03-14 23:40) as DataLog files.
    void WriteIncident(int32_t clockOffMinutes) {
        // The generator is given only the clock error of one apparatus: 0 for most tests, 95 or
        // 600 where a clock ahead is under test.
        sim::IncidentConfig config;
        config.clockOffMinutes = clockOffMinutes;
        incident_ = sim::GenerateIncident(config);
        for (const sim::IncidentInstrument& inst : incident_.instruments) {
            // The header's time and the file name are both built from the download minute, so each
            // file reads as downloaded at that minute.
            const LocalDateTime at = viewer::InstrumentTime(inst.downloadMinute);
            const instrument::DataLogHeader header =
                instrument::BuildDataLogHeader(at, inst.serial);
            std::vector<uint8_t> bytes(header.begin(), header.end());
            bytes.insert(bytes.end(), inst.image.begin(), inst.image.end());
            const QString path = dir_.filePath(Utf8(instrument::DataLogFileName(inst.serial, at)));
            QFile f(path);
            // A failed open records a fatal failure and returns from WriteIncident only. files_
            // and sha_ then stay shorter than the instrument list.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
            files_ << path;
            sha_.push_back(archive::Sha256Hex(bytes));
        }
    }

    // Settings and archive paths point into dir_. setup.now pins the window's "now" to nowMinutes,
    // so anything judged against the present is repeatable. The window is resized and shown so
    // that grabs and mouse positions have real geometry.
    std::unique_ptr<IncidentWindow> MakeWindow(int64_t nowMinutes) {
        IncidentWindowSetup setup;
        setup.settingsPath = dir_.filePath("settings.ini").toStdString();
        setup.defaultArchivePath = dir_.filePath("archive.sqlite").toStdString();
        setup.dataLogFolder = dir_.path().toStdString();
        setup.now = [nowMinutes] { return viewer::InstrumentTime(nowMinutes); };
        auto w = std::make_unique<IncidentWindow>(setup);
        w->resize(1300, 900);
        w->show();
        return w;
    }

    // The bar: the window from `from` for `minutes`.
    static void SetWindow(IncidentWindow& w, int64_t from, int64_t minutes) {
        // The date is written in the platform's short date format, as a user would type it. The To
        // field gets only the clock of from + minutes, with no date of its own.
        const auto date = [](int64_t m) {
            return Utf8(
                FormatDateTime(GlobalFormatSettings().shortDateFormat, viewer::InstrumentTime(m)));
        };
        w.DateField()->setText(date(from));
        w.FromField()->setText(Utf8(viewer::Clock(viewer::InstrumentTime(from))));
        w.ToField()->setText(Utf8(viewer::Clock(viewer::InstrumentTime(from + minutes))));
    }

    // Shows the incident and waits for the answer (the archive's comes from the worker).
    static void Show(IncidentWindow& w) {
        // The spy is made before the click, so an idle signal emitted during click() itself is
        // caught. Only when none came yet does it wait, for up to ten seconds. processEvents
        // afterwards lets queued updates reach the widgets.
        QSignalSpy idle(&w, &IncidentWindow::idle);
        w.ShowButton()->click();
        if (idle.isEmpty()) {
            ASSERT_TRUE(idle.wait(10000));
        }
        QCoreApplication::processEvents();
    }

    // The model's incident of the files, as the command line builds it.
    viewer::Incident Expected(const viewer::IncidentOptions& options) const {
        // The files are loaded the same way the window loads them. EXPECT rather than ASSERT means
        // a load error is reported but an incident is still built from whatever sessions were
        // read.
        std::vector<std::string> paths;
        for (const QString& f : files_) paths.push_back(f.toStdString());
        std::vector<viewer::IncidentSession> sessions;
        std::vector<std::string> warnings;
        std::string error;
        EXPECT_TRUE(viewer::LoadIncidentSessionsFromFiles(paths, sessions, warnings, error))
            << error;
        return viewer::BuildIncident(std::move(sessions), options);
    }

    // Rows are compared position by position, so the order must match too. The size ASSERT returns
    // early instead of indexing past the shorter list.
    static void ExpectSameRows(const viewer::Incident& shown, const viewer::Incident& expected) {
        ASSERT_EQ(shown.rows.size(), expected.rows.size());
        for (std::size_t i = 0; i < shown.rows.size(); ++i) {
            const viewer::IncidentRow& a = shown.rows[i];
            const viewer::IncidentRow& b = expected.rows[i];
            EXPECT_EQ(a.serial, b.serial);
            EXPECT_EQ(a.name, b.name);
            EXPECT_EQ(a.startMinutes, b.startMinutes);
            EXPECT_EQ(a.endMinutes, b.endMinutes);
            EXPECT_EQ(a.minutesInWindow, b.minutesInWindow);
            EXPECT_EQ(a.offsetMinutes, b.offsetMinutes);
            EXPECT_EQ(a.points.size(), b.points.size());
            EXPECT_EQ(a.ClockOff(), b.ClockOff());
        }
    }

    // Writes the window's report and reads its text back; nothing, once written, where there is
    // no pdftotext.
    std::optional<QString> ReportText(IncidentWindow& w) {
        // Every call writes to the same report.pdf and replaces the one before. WriteReport is
        // checked even where pdftotext is missing, so writing the report is tested on every
        // machine.
        const QString pdf = dir_.filePath("report.pdf");
        std::string error;
        EXPECT_TRUE(w.WriteReport(pdf, error)) << error;
        if (!tw::test::HavePdfText()) return std::nullopt;
        return tw::test::PdfText(pdf);
    }

    // The table row is found by the text in its serial column, and the spin box embedded in its
    // offset cell is returned. The result is nullptr when no row matches or that cell holds no
    // QSpinBox.
    QSpinBox* OffsetBox(IncidentWindow& w, const std::string& serial) {
        QTreeWidget* t = w.Table();
        for (int i = 0; i < t->topLevelItemCount(); ++i) {
            if (t->topLevelItem(i)->text(kColSerial) == Utf8(serial)) {
                return qobject_cast<QSpinBox*>(t->itemWidget(t->topLevelItem(i), kColOffset));
            }
        }
        return nullptr;
    }

    QTemporaryDir dir_;
    sim::GeneratedIncident incident_;
    QStringList files_;
    std::vector<std::string> sha_;
    // 2026-03-14 23:30 to 2026-03-15 01:30: the whole incident, none of the trainings.
    const int64_t from_ = sim::MinutesSince2000(2026, 3, 14, 23, 30);
    // The test window is from_ to from_ + 120 minutes.
    const int64_t minutes_ = 120;
};

}  // namespace tw::incident::window
