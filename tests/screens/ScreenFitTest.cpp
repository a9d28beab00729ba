// Every window of the program opens whole and shows its texts whole on the screens technicians
// have. ctest runs this on a private Xvfb screen with a window manager (run-on-xvfb.sh) at
// 1366 x 768, 1920 x 1080, and 1920 x 1080 at twice the pixels (QT_SCALE_FACTOR=2 on 3840 x 2160);
// with TW_SCREENSHOT_DIR set, each window's grab is kept there for a look by eye.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <fstream>
#include <memory>

#include "ScreenChecks.h"
#include "archive/window/ArchiveWindow.h"
#include "controls/CListview.h"
#include "controls/CMsgDlg.h"
#include "controls/WindowPlacement.h"
#include "incident/window/IncidentWindow.h"
#include "instrument/QelLinkMain.h"
#include "shell/InfoMain.h"
#include "shell/MainForm.h"
#include "tests/screens/ProgramMainWindow.h"
#include "shell/PwdForm.h"
#include "shell/core/VersionText.h"
#include "tagwriter/TagWriterMain.h"
#include "tests/shell/window/ShellFixture.h"
#include "tests/viewer/Fixtures.h"
#include "viewer/chart/IncidentChart.h"
#include "viewer/chart/SessionChartView.h"
#include "viewer/window/DataMemoryViewer.h"
#include "viewer/window/EEpromDataView.h"
#include "viewer/window/SessionSummaryPanel.h"

namespace tw::test {
namespace {

using viewer::test::Bytes;

// A download that broke off: the viewer warns, in a long sentence.
Bytes BrokenOffFile() {
    Bytes bytes = viewer::test::MidnightAlarmFile();
    bytes.resize(bytes.size() - 3);
    return bytes;
}

void KeepGrab(QWidget* window, const QString& name) {
    const QByteArray dir = qgetenv("TW_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    const QString screen = QStringLiteral("%1x%2@%3")
                               .arg(window->screen()->size().width())
                               .arg(window->screen()->size().height())
                               .arg(window->devicePixelRatioF());
    window->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(screen + "-" + name + ".png"));
}

class ScreenFit : public ::testing::Test {
  protected:
    void SetUp() override {
        std::ofstream(shell_.program.settingsPath) << "[Settings]\nDebug=True\n";
        main_ = MakeProgramMainWindow(shell_.program);
        main_->showMaximized();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main_.get()));
    }

    QString WriteFile(const QString& name, const Bytes& bytes) {
        const QString path = shell_.dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        return path;
    }

    // The viewer's Diagram page with its only session selected: the summary's values whole
    // (wrapped where the column is narrow), the chart's title cut only with the whole of it as
    // its tool tip.
    void ExpectViewerWhole(viewer::TEEpromDataViewForm* form, const std::string& what) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        ASSERT_GT(form->glist()->topLevelItemCount(), 0);
        form->glist()->setCurrentItem(form->glist()->topLevelItem(0));
        QCoreApplication::processEvents();
        auto* summary = form->findChild<viewer::SessionSummaryPanel*>();
        ASSERT_NE(summary, nullptr);
        bool alarmRow = false;
        for (const viewer::SummaryRow& row : summary->Rows()) alarmRow |= row.alarm;
        EXPECT_TRUE(alarmRow) << "the fixture's alarm is not in the summary";
        ExpectWhole(form, what);
        const viewer::chart::ChartLayout layout = form->Chart1()->CurrentLayout();
        ASSERT_FALSE(layout.titleText.empty());
        if (layout.titleElided) {
            EXPECT_TRUE(layout.titleText.front().endsWith(QChar(0x2026)));
            EXPECT_TRUE(form->Chart1()->TitleToolTip().contains("Name: FARRINGTON-SMYTH"));
        } else {
            EXPECT_TRUE(layout.titleText.front().endsWith("Name: FARRINGTON-SMYTH"));
        }
        EXPECT_LE(QFontMetricsF(viewer::chart::DefaultChartFonts().title)
                      .horizontalAdvance(layout.titleText.front()),
                  layout.title.width() + 0.5);
        KeepGrab(form, QString::fromStdString(what));
    }

    ShellFixture shell_;
    std::unique_ptr<shell::TMainForm> main_;
};

TEST_F(ScreenFit, MainWindowWithEachDockedToolWindow) {
    ExpectWhole(main_.get(), "main window");
    main_->QelLink1Click();
    ASSERT_NE(main_->QelLinkWindow(), nullptr);
    QCoreApplication::processEvents();
    ExpectWhole(main_.get(), "main window with the instrument window");
    KeepGrab(main_.get(), "instrument");
    main_->agWriter1Click();
    ASSERT_NE(main_->TagWriterWindow(), nullptr);
    QCoreApplication::processEvents();
    ExpectWhole(main_.get(), "main window with the tag writer");
    KeepGrab(main_.get(), "tagwriter");
}

TEST_F(ScreenFit, InfoWindowPasswordDialogAndTheFirmwareAnswer) {
    shell::TInfoMainForm info(shell_.program, main_.get());
    info.show();
    ExpectWhole(&info, "Info window");
    KeepGrab(&info, "info");

    shell::TPWDForm password(shell_.program.settings, main_.get());
    password.show();
    ExpectWhole(&password, "password dialog");

    // The firmware answer: the box's answer says what it is, under its whole title.
    const QString answer = QString::fromStdString(shell::FirmwareVersionText(1, 0, 5));
    controls::TCMsgDlgWin box(answer, controls::mtInformation, controls::kMbOKOnly, 0, &info);
    box.show();
    ExpectWhole(&box, "firmware answer");
    EXPECT_EQ(box.windowTitle(), "Information");
    EXPECT_GE(box.width(), controls::WidthForTitle(box.windowTitle()));
    KeepGrab(&box, "firmware-answer");
}

TEST_F(ScreenFit, DataMemoryViewerModalAndFreeStanding) {
    const QString path =
        WriteFile("12345678_20100315_2358.DataLog", viewer::test::MidnightAlarmFile());
    {
        // As Show Data Memory opens it: modal, maximised, over the main window.
        viewer::TEEpromDataViewForm form(2, shell_.program.settingsPath, main_.get());
        form.SetFileName(path);
        form.setWindowModality(Qt::ApplicationModal);
        form.setWindowState(form.windowState() | Qt::WindowMaximized);
        form.show();
        ExpectViewerWhole(&form, "modal viewer");
    }
    // As File → Open DataLog… opens it: its own window at its designed size, cut to the screen.
    const QString broken = WriteFile("broken.DataLog", BrokenOffFile());
    QPointer<QWidget> free = viewer::OpenDataLogWindow(broken, 2, shell_.program.settingsPath);
    auto* form = qobject_cast<viewer::TEEpromDataViewForm*>(free.data());
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->lFileWarning()->isVisible());
    ExpectViewerWhole(form, "free viewer");
    // Narrower, as a technician puts it beside another: still whole, the title cut on screen.
    form->resize(720, form->height());
    QCoreApplication::processEvents();
    ExpectViewerWhole(form, "narrow free viewer");
    EXPECT_TRUE(form->Chart1()->CurrentLayout().titleElided);
    delete free.data();
}

TEST_F(ScreenFit, ArchiveAndIncidentWindows) {
    archive::window::ArchiveWindowSetup archive;
    archive.settingsPath = shell_.program.settingsPath;
    archive.defaultArchivePath = shell_.dir.filePath("archive.sqlite").toStdString();
    archive.dataLogFolder = shell_.dir.path().toStdString();
    auto* archiveWindow = archive::window::ShowArchiveWindow(main_.get(), archive);
    ExpectWhole(archiveWindow, "archive window");
    // Centred on the main window (the maximised main window covers the available area).
    const QRect available = AvailableArea(archiveWindow);
    EXPECT_NEAR(archiveWindow->frameGeometry().center().x(), available.center().x(), 40);
    KeepGrab(archiveWindow, "archive");
    archiveWindow->close();

    incident::window::IncidentWindowSetup incident;
    incident.settingsPath = archive.settingsPath;
    incident.defaultArchivePath = archive.defaultArchivePath;
    incident.dataLogFolder = archive.dataLogFolder;
    auto* incidentWindow = incident::window::ShowIncidentWindow(main_.get(), incident);
    ExpectWhole(incidentWindow, "incident window");
    auto* chart = incidentWindow->findChild<viewer::chart::IncidentChartView*>();
    ASSERT_NE(chart, nullptr);
    EXPECT_FALSE(chart->HasIncident());
    KeepGrab(incidentWindow, "incident");
    incidentWindow->close();
}

}  // namespace
}  // namespace tw::test
