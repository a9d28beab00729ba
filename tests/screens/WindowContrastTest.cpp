// Every window of the program under Fusion's light palette and under a dark system palette (as
// a desktop's dark theme gives it): each text on the screen is taken away and brought back, its
// pixels found from the two grabs of the window and measured against the fill behind them
// (tests/support/TextContrast.h). Text must reach 4.5:1; the captions of disabled controls, which
// WCAG exempts, must still show (1.5:1), but a disabled edit's value, which the technician reads
// off, 4.5:1 too. Two windows are opened under the other palette first and the desktop switches
// themes while they are open: they must follow. With TW_SHOT_DIR set, each window's grab is
// written there (<window>-<palette>.png) for a look.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QtMath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "TextProbes.h"
#include "archive/window/ArchiveWindow.h"
#include "controls/CListview.h"
#include "controls/CMsgDlg.h"
#include "incident/window/IncidentWindow.h"
#include "instrument/QelLinkMain.h"
#include "shell/InfoMain.h"
#include "shell/MainForm.h"
#include "tests/screens/ProgramMainWindow.h"
#include "shell/PwdForm.h"
#include "tagwriter/TagWriterMain.h"
#include "tests/shell/window/ShellFixture.h"
#include "tests/support/TextContrast.h"
#include "tests/viewer/Fixtures.h"
#include "viewer/window/EEpromDataView.h"

namespace tw::test {
namespace {

// The program with its main window, as a technician starts it (the log panel shown).
struct RunningProgram {
    ShellFixture shell;
    std::unique_ptr<shell::TMainForm> main;

    RunningProgram() {
        std::ofstream(shell.program.settingsPath) << "[Settings]\nDebug=True\n";
        main = MakeProgramMainWindow(shell.program);
        main->showMaximized();
    }

    QString File(const QString& name, const viewer::test::Bytes& bytes) const {
        const QString path = shell.dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
        return path;
    }
};

// A window of the program: opens it (owned by the main window) and returns the window to grab.
struct WindowCase {
    const char* name;
    std::function<QWidget*(RunningProgram&)> open;
    // Opened under the other palette, then the desktop switches to this one.
    bool switched = false;
};

QWidget* Instrument(RunningProgram& p, int accessLevel) {
    p.main->AskAccessLevelHook = [accessLevel] { return accessLevel; };
    p.main->ChangeUser1Click();
    p.main->QelLink1Click();
    auto* instrument = qobject_cast<instrument::TQELLinkMainForm*>(p.main->QelLinkWindow());
    EXPECT_NE(instrument, nullptr);
    // The instrument read: its identity values stand in their (disabled) fields.
    if (instrument != nullptr) instrument->ReadQELBtnClick();
    return p.main.get();
}

archive::window::ArchiveWindowSetup ArchiveSetup(const RunningProgram& p, const QString& archive) {
    archive::window::ArchiveWindowSetup setup;
    setup.settingsPath = p.shell.program.settingsPath;
    setup.defaultArchivePath = p.shell.dir.filePath(archive).toStdString();
    setup.dataLogFolder = p.shell.dir.path().toStdString();
    return setup;
}

const WindowCase kWindows[] = {
    {"main", [](RunningProgram& p) -> QWidget* { return p.main.get(); }},
    {"instrument_level0", [](RunningProgram& p) { return Instrument(p, 0); }},
    {"instrument_level2", [](RunningProgram& p) { return Instrument(p, 2); }},
    {"instrument_switched", [](RunningProgram& p) { return Instrument(p, 2); }, true},
    {"info_switched",
     [](RunningProgram& p) -> QWidget* {
         return new shell::TInfoMainForm(p.shell.program, p.main.get());
     },
     true},
    {"tagwriter",
     [](RunningProgram& p) -> QWidget* {
         p.main->agWriter1Click();
         EXPECT_NE(p.main->TagWriterWindow(), nullptr);
         return p.main.get();
     }},
    {"info",
     [](RunningProgram& p) -> QWidget* {
         return new shell::TInfoMainForm(p.shell.program, p.main.get());
     }},
    {"viewer",
     [](RunningProgram& p) -> QWidget* {
         auto* form =
             new viewer::TEEpromDataViewForm(2, p.shell.program.settingsPath, p.main.get());
         form->SetFileName(
             p.File("12345678_20100315_2358.DataLog", viewer::test::MidnightAlarmFile()));
         form->show();
         EXPECT_GT(form->glist()->topLevelItemCount(), 0);
         if (form->glist()->topLevelItemCount() > 0) {
             form->glist()->setCurrentItem(form->glist()->topLevelItem(0));
         }
         return form;
     }},
    {"archive",
     [](RunningProgram& p) -> QWidget* {
         return archive::window::ShowArchiveWindow(p.main.get(), ArchiveSetup(p, "archive.sqlite"));
     }},
    {"archive_error",
     [](RunningProgram& p) -> QWidget* {
         // A folder where the archive file should be: the window says it cannot open it.
         QDir(p.shell.dir.path()).mkpath("folder.sqlite");
         QWidget* w =
             archive::window::ShowArchiveWindow(p.main.get(), ArchiveSetup(p, "folder.sqlite"));
         auto* error = w->findChild<QLabel*>("lArchiveError");
         EXPECT_NE(error, nullptr);
         if (error != nullptr) {
             EXPECT_TRUE(QTest::qWaitFor([error] { return error->isVisible(); }, 10000));
         }
         return w;
     }},
    {"incident",
     [](RunningProgram& p) -> QWidget* {
         incident::window::IncidentWindowSetup setup;
         setup.settingsPath = p.shell.program.settingsPath;
         setup.defaultArchivePath = p.shell.dir.filePath("archive.sqlite").toStdString();
         setup.dataLogFolder = p.shell.dir.path().toStdString();
         return incident::window::ShowIncidentWindow(p.main.get(), setup);
     }},
    {"password",
     [](RunningProgram& p) -> QWidget* {
         return new shell::TPWDForm(p.shell.program.settings, p.main.get());
     }},
    {"message",
     [](RunningProgram& p) -> QWidget* {
         return new controls::TCMsgDlgWin(QStringLiteral("Error reading Version"),
                                          controls::mtInformation, controls::kMbOKOnly, 0,
                                          p.main.get());
     }},
};

// Body text; disabled captions, which WCAG exempts, need only show: the style's own disabled
// text reaches 1.7:1 in Fusion's light palette (#bebebe on #efefef).
constexpr double kTextContrast = 4.5;
constexpr double kDisabledContrast = 1.5;

struct PaletteCase {
    const char* name;
    QPalette (*palette)();
};

const PaletteCase kPalettes[] = {{"light", FusionLightPalette}, {"dark", DarkPalette}};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }
void PrintTo(const PaletteCase& c, std::ostream* os) { *os << c.name; }

class WindowContrast : public ::testing::TestWithParam<std::tuple<WindowCase, PaletteCase>> {};

TEST_P(WindowContrast, EveryTextIsLegibleOnItsFill) {
    const auto& [window, palette] = GetParam();
    // The system's palette before the first window opens, as when the program starts.
    const QPalette wanted = palette.palette();
    const QPalette other =
        std::string(palette.name) == "dark" ? FusionLightPalette() : DarkPalette();
    const ScopedPalette system(window.switched ? other : wanted);
    RunningProgram program;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(program.main.get()));
    QWidget* shown = window.open(program);
    ASSERT_NE(shown, nullptr);
    if (window.switched) QApplication::setPalette(wanted);
    shown->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    QApplication::processEvents();

    const QByteArray shotDir = qgetenv("TW_SHOT_DIR");
    if (!shotDir.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(shotDir));
        shown->grab().save(
            QDir(QString::fromLocal8Bit(shotDir))
                .filePath(QStringLiteral("%1-%2.png")
                              .arg(QLatin1String(window.name), QLatin1String(palette.name))));
    }

    const std::vector<TextProbe> probes = TextProbes(shown);
    int failures = 0;
    ASSERT_GE(probes.size(), 2u) << "the window shows hardly any text";
    for (const TextProbe& probe : probes) {
        SCOPED_TRACE(std::string(window.name) + ", " + palette.name + " palette, " +
                     probe.what.toStdString());
        const QRect area = VisibleArea(probe.widget, shown);
        probe.show(true);
        const QImage with = shown->grab().toImage();
        probe.show(false);
        const QImage without = shown->grab().toImage();
        probe.show(true);
        const qreal scale = with.devicePixelRatio();
        const QRect pixels(QPoint(qFloor(area.left() * scale), qFloor(area.top() * scale)),
                           QSize(qCeil(area.width() * scale), qCeil(area.height() * scale)));
        const TextMeasure m = MeasureText(with, without, pixels);
        const bool exempt = !probe.widget->isEnabled() && !probe.value;
        const double needed = exempt ? kDisabledContrast : kTextContrast;
        const bool found = m.changed >= kCorePixels;
        if (!found) {
            ADD_FAILURE() << "no text found (drawn in the colour of its fill?)";
        } else {
            EXPECT_GE(m.ratio, needed)
                << "text " << Hex(m.text).toStdString() << " on " << Hex(m.fill).toStdString();
        }
        if (!shotDir.isEmpty() && (!found || m.ratio < needed)) {
            const QString stem =
                QDir(QString::fromLocal8Bit(shotDir))
                    .filePath(QStringLiteral("%1-%2-failed-%3")
                                  .arg(QLatin1String(window.name), QLatin1String(palette.name))
                                  .arg(++failures));
            with.copy(pixels).save(stem + "-with.png");
            without.copy(pixels).save(stem + "-without.png");
        }
        if (m.ratio < needed || qEnvironmentVariableIsSet("TW_CONTRAST_TABLE")) {
            std::printf("%-18s %-5s %5.2f %s on %s  %s%s\n", window.name, palette.name, m.ratio,
                        qPrintable(Hex(m.text)), qPrintable(Hex(m.fill)), qPrintable(probe.what),
                        exempt ? " (disabled)" : "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    WindowsAndPalettes, WindowContrast,
    ::testing::Combine(::testing::ValuesIn(kWindows), ::testing::ValuesIn(kPalettes)),
    [](const ::testing::TestParamInfo<std::tuple<WindowCase, PaletteCase>>& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

}  // namespace
}  // namespace tw::test
