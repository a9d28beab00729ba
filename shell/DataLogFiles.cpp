/*
 * Keeps a newest-first list of opened DataLog files in a QSettings store and drives the menu
 * entries, drops and dialog that open them. Drops, the dialog and the recent-menu items all end in
 * Open, which checks the path, asks OpenHook for a viewer, updates the list from the outcome and
 * places the new viewer. The list is re-read from the store on every query and written and synced
 * on every change. The recent submenu is rebuilt from it each time it is about to show. AddToMenu
 * must run before FillRecentMenu, since it creates recentMenu_.
 */
#include "shell/DataLogFiles.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>
#include <QWidget>

#include "controls/CMsgDlg.h"
#include "controls/FileDrop.h"
#include "platform/AppFolders.h"

namespace tw::shell {

namespace {

constexpr const char* kRecentKey = "RecentDataLogs";

// Resolved against the current folder, so Add and Remove compare the same absolute form.
QString Absolute(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

}  // namespace

// ---- RecentDataLogs

RecentDataLogs::RecentDataLogs(std::unique_ptr<QSettings> store) : store_(std::move(store)) {}

RecentDataLogs::~RecentDataLogs() = default;

std::unique_ptr<QSettings> RecentDataLogs::UserStore() {
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QString::fromLatin1(kAppFolderName),
                                       QStringLiteral("recent"));
}

QStringList RecentDataLogs::Files() const {
    // A missing key gives an empty list.
    QStringList files = store_->value(kRecentKey).toStringList();
    // Whatever the store holds is cleaned of empty entries and repeats and cut to
    // kRecentDataLogCount.
    files.removeAll(QString());
    files.removeDuplicates();
    return files.mid(0, kRecentDataLogCount);
}

void RecentDataLogs::Add(const QString& path) {
    const QString file = Absolute(path);
    QStringList files = Files();
    // Reopening moves an entry instead of repeating it: for [a,b,c], Add(c) gives [c,a,b].
    files.removeAll(file);
    files.prepend(file);
    Store(files.mid(0, kRecentDataLogCount));
}

void RecentDataLogs::Remove(const QString& path) {
    QStringList files = Files();
    files.removeAll(Absolute(path));
    Store(files);
}

void RecentDataLogs::Clear() { Store({}); }

void RecentDataLogs::Store(const QStringList& files) {
    store_->setValue(kRecentKey, files);
    // sync writes the change to the store now rather than later.
    store_->sync();
}

// ---- DataLogFiles

DataLogFiles::DataLogFiles(QWidget* window, QString dataLogFolder,
                           std::unique_ptr<QSettings> recentStore)
    : QObject(window),
      window_(window),
      dataLogFolder_(std::move(dataLogFolder)),
      recent_(std::move(recentStore)) {
    // Each list of files the drop target passes back is opened in order, each through Open.
    new controls::FileDropTarget(window_, QStringLiteral(".DataLog"),
                                 [this](const QStringList& files) {
                                     for (const QString& file : files) Open(file);
                                 });
}

DataLogFiles::~DataLogFiles() = default;

void DataLogFiles::AddToMenu(QMenu* menu, QAction* before) {
    openAction_ = new QAction(QStringLiteral("&Open DataLog\u2026"), menu);
    openAction_->setObjectName("OpenDataLog1");
    openAction_->setShortcut(QKeySequence::Open);
    openAction_->setToolTip(QStringLiteral("Open a stored DataLog file in a viewer of its own"));
    connect(openAction_, &QAction::triggered, this, &DataLogFiles::OpenWithDialog);
    menu->insertAction(before, openAction_);

    recentMenu_ = new QMenu(QStringLiteral("&Recent DataLogs"), menu);
    recentMenu_->setObjectName("RecentDataLogs1");
    connect(recentMenu_, &QMenu::aboutToShow, this, &DataLogFiles::FillRecentMenu);
    menu->insertMenu(before, recentMenu_);

    archiveAction_ = new QAction(QStringLiteral("&Archive\u2026"), menu);
    archiveAction_->setObjectName("Archive1");
    archiveAction_->setToolTip(
        QStringLiteral("The fleet archive: instruments, sessions and their audit history"));
    // Starts enabled only if a hook is already set; SetArchiveHook updates it later.
    archiveAction_->setEnabled(static_cast<bool>(archiveHook_));
    connect(archiveAction_, &QAction::triggered, this, [this] {
        // Checks again, since the hook may have been replaced by an empty one.
        if (archiveHook_) archiveHook_();
    });
    menu->insertAction(before, archiveAction_);
    incidentAction_ = new QAction(QStringLiteral("&Incident review\u2026"), menu);
    incidentAction_->setObjectName("IncidentReview1");
    incidentAction_->setToolTip(
        QStringLiteral("Every session of a time window across apparatus, with a report"));
    incidentAction_->setEnabled(static_cast<bool>(incidentHook_));
    connect(incidentAction_, &QAction::triggered, this, [this] {
        if (incidentHook_) incidentHook_();
    });
    menu->insertAction(before, incidentAction_);
    menu->insertSeparator(before);
    // Filled once here so the submenu has entries before it is first shown.
    FillRecentMenu();
}

void DataLogFiles::SetArchiveHook(std::function<void()> hook) {
    archiveHook_ = std::move(hook);
    // The hook may be set before AddToMenu has created the action.
    if (archiveAction_ != nullptr) archiveAction_->setEnabled(static_cast<bool>(archiveHook_));
}

void DataLogFiles::SetIncidentHook(std::function<void()> hook) {
    incidentHook_ = std::move(hook);
    if (incidentAction_ != nullptr) incidentAction_->setEnabled(static_cast<bool>(incidentHook_));
}

void DataLogFiles::FillRecentMenu() {
    recentMenu_->clear();
    const QStringList files = recent_.Files();
    for (int i = 0; i < files.size(); ++i) {
        // "&1 name" … "1&0 name": a digit to pick it by keyboard; the folder in the tip.
        const QString number = i < 9 ? QStringLiteral("&%1").arg(i + 1) : QStringLiteral("1&0");
        QString name = QFileInfo(files[i]).fileName();
        // A literal & in a file name must be doubled, or it would mark a shortcut letter.
        name.replace('&', QStringLiteral("&&"));
        QAction* action = recentMenu_->addAction(number + ' ' + name);
        action->setToolTip(QDir::toNativeSeparators(files[i]));
        action->setStatusTip(QDir::toNativeSeparators(files[i]));
        // A copy is captured, so the lambda does not depend on the list outliving it.
        const QString file = files[i];
        connect(action, &QAction::triggered, this, [this, file] { Open(file); });
    }
    if (files.isEmpty()) {
        recentMenu_->addAction(QStringLiteral("(none yet)"))->setEnabled(false);
        return;
    }
    recentMenu_->addSeparator();
    // Rebuilt at once, so the open menu shows "(none yet)".
    recentMenu_->addAction(QStringLiteral("&Clear list"), this, [this] {
        recent_.Clear();
        FillRecentMenu();
    });
}

void DataLogFiles::Open(const QString& path) {
    const QFileInfo info(path);
    const QString shown = QDir::toNativeSeparators(Absolute(path));
    // Only a file that opens goes into the list; one that does not leaves it.
    const auto refuse = [this, &path](const QString& message) {
        recent_.Remove(path);
        if (!message.isEmpty()) {
            controls::ShowMsgDlg(message, controls::mtError, controls::kMbOKOnly, 0);
        }
    };
    if (info.isDir()) {
        refuse(QStringLiteral("%1 is a folder, not a DataLog file.").arg(shown));
        return;
    }
    if (!info.exists()) {
        refuse(QStringLiteral("The file %1 does not exist (any more).").arg(shown));
        return;
    }
    // Without a hook, the list is left unchanged and nothing is shown.
    if (!OpenHook) return;
    QString whyNot;
    QWidget* viewer = OpenHook(info.absoluteFilePath(), whyNot);
    if (viewer == nullptr) {
        refuse(whyNot);
        return;
    }
    recent_.Add(path);
    // A little lower and to the right of the last viewer still open, so none hides another.
    for (auto last = viewers_.rbegin(); last != viewers_.rend(); ++last) {
        if (*last && (*last)->isVisible() && !(*last)->isMaximized()) {
            viewer->move((*last)->pos() + QPoint(32, 32));
            break;
        }
    }
    // Entries for deleted viewers stay in the list as nulls until CloseViewers clears it.
    viewers_.emplace_back(viewer);
}

void DataLogFiles::OpenWithDialog() {
    // The folder is created first so the dialog can start in it; the result is not checked.
    QDir().mkpath(dataLogFolder_);
    const QStringList files =
        AskFilesHook ? AskFilesHook(dataLogFolder_)
                     : QFileDialog::getOpenFileNames(
                           window_, QStringLiteral("Open DataLog"), dataLogFolder_,
                           QStringLiteral("QEL DataLog (*.DataLog);;All files (*)"));
    for (const QString& file : files) Open(file);
}

void DataLogFiles::CloseViewers() {
    for (const QPointer<QWidget>& viewer : viewers_) {
        if (viewer) viewer->close();
    }
    viewers_.clear();
}

}  // namespace tw::shell
