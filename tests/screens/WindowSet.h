// Every window of the program, opened for a test on the offscreen platform: the main window alone
// and with each docked tool window, Info, the password dialog, the data memory viewer (with the
// Debug setting off and on), the archive and the incident review, the date picker's pop-up and a
// message box. Each comes shown and active; the fixture closes what it opened.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "archive/window/ArchiveWindow.h"
#include "controls/CButton.h"
#include "controls/CCustomEditDropDate.h"
#include "controls/cCheckbox.h"
#include "controls/CEdit.h"
#include "controls/CMsgDlg.h"
#include "incident/window/IncidentWindow.h"
#include "instrument/QelLinkMain.h"
#include "shell/InfoMain.h"
#include "shell/MainForm.h"
#include "tests/screens/ProgramMainWindow.h"
#include "shell/PwdForm.h"
#include "tagwriter/TagWriterMain.h"
#include "tests/shell/window/ShellFixture.h"
#include "tests/viewer/Fixtures.h"
#include "viewer/window/EEpromDataView.h"

namespace tw::test {

enum class WindowKind {
    Main,
    MainWithInstrument,
    MainWithTagWriter,
    Info,
    Password,
    Viewer,
    ViewerDebug,
    Archive,
    Incident,
    DatePicker,
    MessageBox,
};

inline const char* WindowName(WindowKind kind) {
    switch (kind) {
        case WindowKind::Main:
            return "main window";
        case WindowKind::MainWithInstrument:
            return "main window with the instrument window";
        case WindowKind::MainWithTagWriter:
            return "main window with the tag writer";
        case WindowKind::Info:
            return "Info window";
        case WindowKind::Password:
            return "password dialog";
        case WindowKind::Viewer:
            return "data memory viewer";
        case WindowKind::ViewerDebug:
            return "data memory viewer with Debug on";
        case WindowKind::Archive:
            return "archive window";
        case WindowKind::Incident:
            return "incident review window";
        case WindowKind::DatePicker:
            return "date picker";
        case WindowKind::MessageBox:
            return "message box";
    }
    return "";
}

inline const std::vector<WindowKind>& AllWindows() {
    static const std::vector<WindowKind> all = {
        WindowKind::Main,      WindowKind::MainWithInstrument, WindowKind::MainWithTagWriter,
        WindowKind::Info,      WindowKind::Password,           WindowKind::Viewer,
        WindowKind::ViewerDebug, WindowKind::Archive,          WindowKind::Incident,
        WindowKind::DatePicker, WindowKind::MessageBox};
    return all;
}

class WindowSet {
  public:
    // The window, shown and active; null (with a test failure) when it could not be opened.
    QWidget* Open(WindowKind kind) {
        QWidget* w = Make(kind);
        if (w == nullptr) return nullptr;
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w)) ADD_FAILURE() << WindowName(kind) << " not active";
        QCoreApplication::processEvents();
        return w;
    }

    ~WindowSet() {
        for (auto it = owned_.rbegin(); it != owned_.rend(); ++it) delete it->data();
    }

    ShellFixture& shell() { return shell_; }
    shell::TMainForm* main() { return main_.get(); }

  private:
    void WriteSettings(bool debug) {
        std::ofstream(shell_.program.settingsPath)
            << "[Settings]\nDebug=" << (debug ? "True" : "False") << "\n";
    }

    shell::TMainForm* MakeMain() {
        main_ = MakeProgramMainWindow(shell_.program);
        return main_.get();
    }

    QString DataLogFile() {
        const QString path = shell_.dir.filePath("12345678_20100315_2358.DataLog");
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) {
            const viewer::test::Bytes bytes = viewer::test::MidnightAlarmFile();
            f.write(reinterpret_cast<const char*>(bytes.data()),
                    static_cast<qint64>(bytes.size()));
        }
        return path;
    }

    template <typename T>
    T* Own(T* w) {
        owned_.emplace_back(w);
        return w;
    }

    QWidget* Make(WindowKind kind) {
        WriteSettings(kind != WindowKind::Viewer);
        switch (kind) {
            case WindowKind::Main:
                return MakeMain();
            case WindowKind::MainWithInstrument:
                MakeMain()->show();
                main_->QelLink1Click();
                return main_.get();
            case WindowKind::MainWithTagWriter:
                MakeMain()->show();
                main_->agWriter1Click();
                return main_.get();
            case WindowKind::Info:
                return Own(new shell::TInfoMainForm(shell_.program));
            case WindowKind::Password:
                return Own(new shell::TPWDForm(shell_.program.settings));
            case WindowKind::Viewer:
            case WindowKind::ViewerDebug: {
                auto* form = Own(new viewer::TEEpromDataViewForm(2, shell_.program.settingsPath));
                form->SetFileName(DataLogFile());
                return form;
            }
            case WindowKind::Archive: {
                archive::window::ArchiveWindowSetup setup;
                setup.settingsPath = shell_.program.settingsPath;
                setup.defaultArchivePath = shell_.dir.filePath("archive.sqlite").toStdString();
                setup.dataLogFolder = shell_.dir.path().toStdString();
                return Own<QWidget>(archive::window::ShowArchiveWindow(nullptr, setup));
            }
            case WindowKind::Incident: {
                incident::window::IncidentWindowSetup setup;
                setup.settingsPath = shell_.program.settingsPath;
                setup.defaultArchivePath = shell_.dir.filePath("archive.sqlite").toStdString();
                setup.dataLogFolder = shell_.dir.path().toStdString();
                return Own<QWidget>(incident::window::ShowIncidentWindow(nullptr, setup));
            }
            case WindowKind::DatePicker: {
                auto* field = Own(new controls::TCEdit());
                field->SetStyle(controls::ceDate);
                auto* picker = new controls::TCEditDateSelectForm(field);
                picker->HCalendar1()->GoToDate(QDate(2010, 3, 15));
                picker->HCalendar1()->Grid()->setFocus(Qt::PopupFocusReason);
                return picker;
            }
            case WindowKind::MessageBox:
                return Own(new controls::TCMsgDlgWin(
                    "The instrument did not answer.\nCheck the cable and try again.",
                    controls::mtWarning, controls::kMbYesNo, 0));
        }
        return nullptr;
    }

    ShellFixture shell_;
    std::unique_ptr<shell::TMainForm> main_;
    std::vector<QPointer<QWidget>> owned_;
};

// The controls of a window that Tab should reach: shown and enabled, not handing the focus on to
// another (a focus proxy), and either taking the focus by Tab or a button of any kind (a button
// only a click can focus is one the keyboard never reaches). A radio button counts only as
// the checked one of its group, which the arrow keys move; a toolbar button whose action has a
// shortcut is reached by that.
inline std::vector<QWidget*> TabStops(QWidget* window) {
    std::vector<QWidget*> stops;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !w->isVisible() || !w->isEnabled()) continue;
        if (w->focusProxy() != nullptr) continue;
        // A toolbar's button is reached by its action's shortcut.
        if (auto* tool = qobject_cast<QToolButton*>(w); tool != nullptr &&
            qobject_cast<QToolBar*>(w->parentWidget()) != nullptr && tool->defaultAction() &&
            !tool->defaultAction()->shortcut().isEmpty()) {
            continue;
        }
        const bool button = qobject_cast<controls::TCButton*>(w) != nullptr ||
                            qobject_cast<controls::TCCheckBox*>(w) != nullptr ||
                            (qobject_cast<QAbstractButton*>(w) != nullptr &&
                             qobject_cast<QRadioButton*>(w) == nullptr);
        if (!(w->focusPolicy() & Qt::TabFocus) && !button) continue;
        stops.push_back(w);
    }
    return stops;
}

inline QString Describe(const QWidget* w) {
    if (w == nullptr) return QStringLiteral("(nothing)");
    return QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName();
}

}  // namespace tw::test
