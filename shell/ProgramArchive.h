// The desktop program's fleet archive: chosen by the settings file's [Archive] Database= at
// start-up, fed by the tool windows through Program::archivist (each DataLog the program saves,
// each change it makes to an instrument or a tag) and shown in the status bar. The archiving
// runs on a worker thread (archive::Archivist); what it reports arrives here on the window's
// thread.
#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <string>

#include "archive/core/Archivist.h"

namespace tw::shell {

struct Program;
class TMainForm;

class ProgramArchive : public QObject {
    Q_OBJECT
  public:
    // Starts the archive as the settings file at `program.settingsPath` chooses and lets the
    // tool windows reach it (program.archivist); nothing is started when it is off. While the
    // setting is refused (SetupError() says why) entries are queued, and archived once the
    // settings file is set right and Retry is asked (or a minute later).
    ProgramArchive(Program& program, QObject* parent = nullptr);
    // Ends the worker first (the entries it has not archived stay queued) and unhooks it.
    ~ProgramArchive() override;

    bool Off() const { return off_; }
    // Why the archive is not used although the settings file names one; empty otherwise.
    const QString& SetupError() const { return setupError_; }
    // The line for the status bar ("Archive: up to date", "Archive: 2 waiting"...), its tool tip
    // and whether it asks for attention.
    const QString& StateText() const { return state_; }
    const QString& StateDetail() const { return detail_; }
    bool Warning() const { return warning_; }

    void Retry();

  signals:
    // The state line changed.
    void stateChanged();
    // A line for the main window's log panel: what went in, what did not, and why.
    void noticed(const QString& line);

  private:
    void OnNotice(const archive::ArchiveNotice& notice);
    void SetState(QString text, QString detail, bool warning);

    Program& program_;
    std::unique_ptr<archive::Archivist> archivist_;
    bool off_ = false;
    QString setupError_;
    QString state_;
    QString detail_;
    bool warning_ = false;
};

// Shows the archive's state in the main window's status bar (with Retry) and its notices in the
// log panel; a setting the archive refused is said in a message once the window is up.
void ShowArchiveIn(ProgramArchive& archive, TMainForm& window);

// One operation of the program for the audit trail (time, workstation, user and access level
// are added here); nothing when the archive is off.
void RecordOperation(Program& program, const std::string& serial, const std::string& operation,
                     const std::string& before, const std::string& after,
                     const std::string& outcome);

}  // namespace tw::shell
