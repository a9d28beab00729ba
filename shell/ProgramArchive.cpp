/*
 * Starts the fleet archive from the settings file and turns the archivist's notices into a
 * status-bar line, a tool tip, a warning flag and a log line. The constructor picks the first
 * state (off, not in use or up to date). Unless the archive is off, it then creates the archivist
 * and publishes it through Program::archivist, and the destructor clears that pointer before it
 * ends the worker. Notices come from the worker thread and are posted back to this object's
 * thread. There OnNotice sets the state and emits stateChanged, which ShowArchiveIn forwards to
 * the status bar.
 */
#include "shell/ProgramArchive.h"

#include <QMetaObject>
#include <QTimer>

#include "archive/core/ArchiveLocation.h"
#include "archive/core/Workstation.h"
#include "controls/CMsgDlg.h"
#include "platform/ProgramFolder.h"
#include "platform/Settings.h"
#include "shell/MainForm.h"
#include "shell/Program.h"
#include "shell/StatusBar.h"

namespace tw::shell {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// For example, 1 gives "1 entry waiting", 3 gives "3 entries waiting" and 0 gives "0 entries
// waiting".
QString Waiting(std::size_t n) {
    return n == 1 ? QStringLiteral("1 entry waiting") : QStringLiteral("%1 entries waiting").arg(n);
}

}  // namespace

ProgramArchive::ProgramArchive(Program& program, QObject* parent)
    : QObject(parent), program_(program) {
    // Uses the same fallback as Program::WorkFolder. The default archive file and the queue file
    // both live in this folder.
    const std::string home =
        program.dataFolder.empty() ? program.programFolder : program.dataFolder;
    const std::string settingsPath = program.settingsPath;
    const std::string defaultArchive = JoinPath(home, archive::kArchiveFileName);
    // The settings file as it is when the archive is opened: a setting set right while the
    // program runs is taken up on the next try (Retry, or by itself a minute later).
    const auto locate = [settingsPath, defaultArchive](std::string& error) {
        return archive::ArchiveLocationFromSettings(IniFile::Load(settingsPath), defaultArchive,
                                                    error);
    };
    std::string error;
    const auto location = locate(error);
    // Only an explicit off setting skips the archivist. Then no queue is made and
    // program.archivist is not set here, so RecordOperation does nothing.
    if (location && location->kind == archive::ArchiveLocation::Kind::Off) {
        off_ = true;
        SetState(QStringLiteral("Archive: off"),
                 QStringLiteral("The archive is off ([Archive] Database=off in the settings "
                                "file)."),
                 false);
        return;
    }
    // A location that fails, with its reason in error, still starts the archivist below. The
    // reason is kept for the message ShowArchiveIn shows.
    if (!location) {
        // Not used for now; what the program saves waits in the queue until it is.
        setupError_ = Q(error);
        SetState(QStringLiteral("Archive: not in use"),
                 QStringLiteral("The archive is not used: %1").arg(setupError_), true);
    } else {
        // Up to date is shown until a notice from the worker says otherwise.
        SetState(QStringLiteral("Archive: up to date"),
                 QStringLiteral("Every DataLog saved and every change made is archived in %1.")
                     .arg(Q(location->kind == archive::ArchiveLocation::Kind::Sqlite
                                ? location->target
                                : "the PostgreSQL database of the settings file")),
                 false);
    }
    // The notices come from the worker thread: each is handed to this object's thread. The
    // archivist ends before this object (destructor), so `this` is alive for every call.
    archivist_ = std::make_unique<archive::Archivist>(
        archive::Archivist::Locate(locate), JoinPath(home, archive::kArchiveQueueFileName),
        [this](const archive::ArchiveNotice& notice) {
            // The notice is captured by value, so the copy outlives the worker's call.
            QMetaObject::invokeMethod(
                this, [this, notice] { OnNotice(notice); }, Qt::QueuedConnection);
        });
    // This is set only once archivist_ exists, and the destructor clears it before the reset, so
    // RecordOperation sees null rather than a destroyed archivist.
    program_.archivist = archivist_.get();
}

ProgramArchive::~ProgramArchive() {
    program_.archivist = nullptr;
    archivist_.reset();
}

void ProgramArchive::Retry() {
    // archivist_ is null only when the archive is off, and then Retry does nothing.
    if (archivist_) archivist_->Retry();
}

// Every notice goes to the log panel through noticed before its kind picks the state line. waiting
// is the count still queued. For example, Archived with waiting 2 gives "Archive: 2 entries
// waiting" without a warning.
void ProgramArchive::OnNotice(const archive::ArchiveNotice& notice) {
    using Kind = archive::ArchiveNotice::Kind;
    const QString text = Q(notice.text);
    emit noticed(text);
    switch (notice.kind) {
        case Kind::Refused:
            SetState(QStringLiteral("Archive: a file was not archived"), text, true);
            break;
        case Kind::Archived:
        case Kind::Recorded:
            if (notice.waiting == 0) {
                SetState(QStringLiteral("Archive: up to date"), text, false);
            } else {
                SetState(QStringLiteral("Archive: %1").arg(Waiting(notice.waiting)), text, false);
            }
            break;
        case Kind::Ready:
            SetState(QStringLiteral("Archive: up to date"), text, false);
            break;
        // Unreachable and NotInUse set the warning and add that DataLog files are still saved,
        // since only the archiving is held up.
        case Kind::Unreachable:
            SetState(QStringLiteral("Archive: not reachable, %1").arg(Waiting(notice.waiting)),
                     text + QStringLiteral(" The DataLog files are saved as always."), true);
            break;
        case Kind::NotInUse:
            SetState(notice.waiting == 0
                         ? QStringLiteral("Archive: not in use")
                         : QStringLiteral("Archive: not in use, %1").arg(Waiting(notice.waiting)),
                     text + QStringLiteral(" The DataLog files are saved as always."), true);
            break;
        case Kind::QueueFailed:
            SetState(QStringLiteral("Archive: cannot keep entries"), text, true);
            break;
    }
}

// This is the one place the three state fields change, and it emits stateChanged even when the
// values are the same.
void ProgramArchive::SetState(QString text, QString detail, bool warning) {
    state_ = std::move(text);
    detail_ = std::move(detail);
    warning_ = warning;
    emit stateChanged();
}

void ShowArchiveIn(ProgramArchive& archive, TMainForm& window) {
    MainStatusBar* status = window.StatusBar();
    // Reads the archive's state again on each call. It runs once now, so the bar is right before
    // any signal arrives.
    const auto show = [&archive, status] {
        status->SetArchiveState(archive.StateText(), archive.StateDetail(), archive.Warning());
    };
    show();
    QObject::connect(&archive, &ProgramArchive::stateChanged, status, show);
    QObject::connect(&archive, &ProgramArchive::noticed, &window, &TMainForm::AddLogLine);
    QObject::connect(status, &MainStatusBar::archiveRetryRequested, &archive,
                     &ProgramArchive::Retry);
    // singleShot(0) shows the modal warning only once the event loop turns, so the caller is not
    // blocked. Because the timer is tied to the window, it is dropped if the window goes first.
    if (!archive.SetupError().isEmpty()) {
        const QString text =
            QStringLiteral("The fleet archive is not used: %1.").arg(archive.SetupError());
        QTimer::singleShot(0, &window, [text] {
            controls::ShowMsgDlg(text, controls::mtWarning, controls::kMbOKOnly, 0);
        });
    }
}

void RecordOperation(Program& program, const std::string& serial, const std::string& operation,
                     const std::string& before, const std::string& after,
                     const std::string& outcome) {
    // With no archivist (the archive is off, or ProgramArchive is not alive) no record is built.
    if (program.archivist == nullptr) return;
    archive::AuditRecord record;
    // Falls back to a fresh system clock when the program has no clock yet, for example before
    // ConnectBoxLink.
    record.at = program.clock ? program.clock->LocalNow() : SystemClock().LocalNow();
    record.workstation = archive::WorkstationName();
    record.osUser = archive::OperatingSystemUser();
    record.accessLevel = program.accessLevel;
    record.serial = serial;
    record.operation = operation;
    record.valueBefore = before;
    record.valueAfter = after;
    record.outcome = outcome;
    program.archivist->Record(record);
}

}  // namespace tw::shell
