// Opening stored DataLog files from the main window: the Open DataLog command and its dialog,
// the Recent DataLogs list (newest first, ten at most, kept in the user's settings, files that
// have gone leave it), files dropped onto the window, files that open nothing, and a start with
// files on a PC without the box. Files open in the program's real viewer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

#include "ShellFixture.h"
#include "shell/MainForm.h"
#include "viewer/window/DataMemoryViewer.h"
#include "viewer/window/EEpromDataView.h"

namespace tw::shell {
namespace {

// The viewers open now.
int OpenViewerCount() {
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<viewer::TEEpromDataViewForm*>(w) && w->isVisible()) ++count;
    }
    return count;
}

struct OpenFixture : test::ShellFixture {
    std::unique_ptr<TMainForm> main;
    QStringList opened;

    explicit OpenFixture(test::BoxKind box = test::BoxKind::Simulated,
                         bool startedWithFiles = false)
        : ShellFixture(box) {
        program.startedWithFiles = startedWithFiles;
        main = std::make_unique<TMainForm>(
            program, [](TMainForm&) -> ToolWindow* { return nullptr; },
            [](TMainForm&) -> ToolWindow* { return nullptr; });
        RecentDataLogs(RecentDataLogs::UserStore()).Clear();
        // As the program opens them: a free-standing viewer.
        files().OpenHook = [this](const QString& path, QString& whyNot) -> QWidget* {
            QWidget* viewer = viewer::OpenDataLogWindow(path, 2, program.settingsPath, {}, &whyNot);
            if (viewer != nullptr) opened << path;
            return viewer;
        };
    }
    ~OpenFixture() {
        files().CloseViewers();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RecentDataLogs(RecentDataLogs::UserStore()).Clear();
    }

    DataLogFiles& files() { return *main->DataLogs(); }
    // A DataLog file of a download: its header and a cleared instrument memory of 256 pages of
    // 16 bytes.
    QString MakeFile(const QString& name) {
        QByteArray bytes("\x03-1-", 4);
        bytes.resize(84 + 256 * 16, '\0');
        return WriteFile(name, bytes);
    }
    QString WriteFile(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QStringList RecentMenuTexts() {
        emit files().RecentMenu()->aboutToShow();
        QStringList texts;
        for (QAction* a : files().RecentMenu()->actions()) {
            if (!a->isSeparator()) texts << a->text();
        }
        return texts;
    }
};

TEST(OpenDataLog, TheCommandOpensEveryChosenFileFromTheDataLogFolder) {
    OpenFixture f;
    const QString a = f.MakeFile("100000_20240305_1407.DataLog");
    const QString b = f.MakeFile("100001_20240306_0900.DataLog");
    QString askedIn;
    f.files().AskFilesHook = [&](const QString& folder) {
        askedIn = folder;
        return QStringList{a, b};
    };
    QAction* open = f.files().OpenAction();
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->shortcut(), QKeySequence(QKeySequence::Open));
    // In the File menu, with Recent DataLogs, before Exit.
    const QList<QAction*> actions = f.main->File1()->actions();
    const auto at = [&](const QString& name) {
        for (int i = 0; i < actions.size(); ++i) {
            if (actions[i]->objectName() == name ||
                (actions[i]->menu() && actions[i]->menu()->objectName() == name)) {
                return i;
            }
        }
        return -1;
    };
    EXPECT_LT(at("OpenDataLog1"), at("RecentDataLogs1"));
    EXPECT_LT(at("RecentDataLogs1"), at("Exit1"));

    open->trigger();
    EXPECT_EQ(askedIn, QString::fromStdString(f.program.DataLogFolder()));
    EXPECT_TRUE(QDir(askedIn).exists());
    EXPECT_EQ(f.opened, (QStringList{a, b}));
    EXPECT_EQ(f.files().Recent().Files(), (QStringList{b, a}));
    EXPECT_TRUE(f.messages.empty());

    // A cancelled dialog opens nothing.
    f.files().AskFilesHook = [](const QString&) { return QStringList{}; };
    open->trigger();
    EXPECT_EQ(f.opened.size(), 2);
}

TEST(OpenDataLog, RecentListsTheLastTenNewestFirstAndDropsFilesThatHaveGone) {
    OpenFixture f;
    QStringList made;
    for (int i = 1; i <= 12; ++i) made << f.MakeFile(QStringLiteral("file%1.DataLog").arg(i));
    EXPECT_EQ(f.RecentMenuTexts(), QStringList{"(none yet)"});
    for (const QString& file : made) f.files().Open(file);
    QStringList expected;
    for (int i = 12; i >= 3; --i) expected << made[i - 1];
    EXPECT_EQ(f.files().Recent().Files(), expected);
    // Kept in the user's store: a fresh list reads the same.
    EXPECT_EQ(RecentDataLogs(RecentDataLogs::UserStore()).Files(), expected);

    // Opened again, an older file comes first; the menu numbers the entries for the keyboard.
    f.files().Open(made[4]);
    const QStringList texts = f.RecentMenuTexts();
    ASSERT_EQ(texts.size(), 11);  // ten files and "Clear list"
    EXPECT_EQ(texts[0], "&1 file5.DataLog");
    EXPECT_EQ(texts[1], "&2 file12.DataLog");
    EXPECT_EQ(texts[9], "1&0 file3.DataLog");
    EXPECT_EQ(texts[10], "&Clear list");

    // The second entry opens its file.
    f.opened.clear();
    f.files().RecentMenu()->actions()[1]->trigger();
    EXPECT_EQ(f.opened, QStringList{made[11]});

    // A file deleted since: said so, nothing opened, and it leaves the list.
    QFile::remove(made[11]);
    f.opened.clear();
    f.RecentMenuTexts();
    f.files().RecentMenu()->actions()[0]->trigger();
    EXPECT_TRUE(f.opened.isEmpty());
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_TRUE(f.messages[0].text.contains("file12.DataLog")) << f.messages[0].text.toStdString();
    EXPECT_TRUE(f.messages[0].text.contains("does not exist"));
    EXPECT_FALSE(f.files().Recent().Files().contains(made[11]));

    // Clear list empties it.
    const QList<QAction*> entries = f.files().RecentMenu()->actions();
    entries.back()->trigger();
    EXPECT_TRUE(f.files().Recent().Files().isEmpty());
}

TEST(OpenDataLog, DataLogFilesDroppedOntoTheWindowOpen) {
    OpenFixture f;
    const QString log = f.MakeFile("dropped.DataLog");
    const QString other = f.MakeFile("notes.txt");
    struct Case {
        const char* name;
        QStringList files;
        bool taken;
        QStringList opened;
    };
    const Case cases[] = {
        {"a DataLog and a text file", {log, other}, true, {log}},
        {"only a text file", {other}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.opened.clear();
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& file : c.files) urls << QUrl::fromLocalFile(file);
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(f.main.get(), &enter);
        EXPECT_EQ(enter.isAccepted(), c.taken);
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(f.main.get(), &drop);
        EXPECT_EQ(f.opened, c.opened);
    }
}

// Every way into Open (the dialog, the recent list, a drop, the command line) ends here: a file
// that cannot be shown opens no viewer, leaves no entry in Recent DataLogs (also when it opened
// once before) and is reported by what it is.
TEST(OpenDataLog, AFileThatCannotBeShownOpensNothing) {
    OpenFixture f;
    QByteArray cutHeader("\x03-1-", 4);
    cutHeader.append(36, 'x');
    struct Case {
        const char* name;
        QString path;
        QString message;  // "%1": the file's native path
    };
    std::vector<Case> cases = {
        {"a missing file", f.dir.filePath("gone.DataLog"),
         "The file %1 does not exist (any more)."},
        {"a folder named like a DataLog", f.dir.filePath("x.DataLog"),
         "%1 is a folder, not a DataLog file."},
        {"an empty file", f.WriteFile("empty.DataLog", {}),
         "The file %1 is empty: it holds no DataLog."},
        {"a header cut short", f.WriteFile("cut.DataLog", cutHeader),
         "The file %1 is not a DataLog: nothing in it could be decoded (it holds no whole "
         "DataLog header, no settings area of an instrument and no record)."},
        {"a file larger than any DataLog", f.WriteFile("huge.DataLog", "\x03-1-"),
         "The file %1 cannot be opened: the file is larger than a DataLog file can be."},
    };
    ASSERT_TRUE(QDir(f.dir.path()).mkdir("x.DataLog"));
    // Sparse: it takes no room on the disk and is refused before anything is read.
    ASSERT_TRUE(QFile::resize(cases.back().path, (qint64{1} << 30) + 1));
    // A file its owner may not read (the superuser reads any, so there it cannot be made).
    const QString locked = f.MakeFile("locked.DataLog");
    QFile::setPermissions(locked, QFileDevice::WriteOwner);
    if (QFile probe(locked); !probe.open(QIODevice::ReadOnly)) {
        cases.push_back({"a file that may not be read", locked,
                         "The file %1 cannot be opened: Permission denied."});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.messages.clear();
        f.files().Open(c.path);
        EXPECT_TRUE(f.opened.isEmpty());
        EXPECT_EQ(OpenViewerCount(), 0);
        EXPECT_TRUE(f.files().Recent().Files().isEmpty());
        ASSERT_EQ(f.messages.size(), 1u);
        EXPECT_EQ(f.messages[0].text.toStdString(),
                  c.message.arg(QDir::toNativeSeparators(c.path)).toStdString());
        EXPECT_EQ(f.messages[0].kind, controls::mtError);
        EXPECT_EQ(f.messages[0].buttons, controls::kMbOKOnly);
    }

    // A file that opened once and was emptied since: nothing opens and it leaves the list.
    const QString once = f.MakeFile("once.DataLog");
    f.files().Open(once);
    EXPECT_EQ(f.opened, QStringList{once});
    EXPECT_EQ(f.files().Recent().Files(), QStringList{once});
    f.files().CloseViewers();
    QFile::resize(once, 0);
    f.messages.clear();
    f.RecentMenuTexts();
    f.files().RecentMenu()->actions()[0]->trigger();
    EXPECT_EQ(f.opened, QStringList{once});
    EXPECT_EQ(OpenViewerCount(), 0);
    EXPECT_TRUE(f.files().Recent().Files().isEmpty());
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_TRUE(f.messages[0].text.contains("is empty")) << f.messages[0].text.toStdString();
}

// Started with files on a PC without the box (the file manager, a drop on the icon, the command
// line): the box search at start-up asks for nothing. The status bar says there is no box and
// offers Retry, and the file opens. A plain start still says "Interface Box not found!".
TEST(OpenDataLog, AStartWithFilesSaysNothingAboutTheBoxButInTheStatusBar) {
    const struct {
        const char* name;
        test::BoxKind box;
        bool withFiles;
        std::vector<QString> messages;
    } cases[] = {
        {"files, no box", test::BoxKind::NoBox, true, {}},
        {"files, no driver", test::BoxKind::NoDriver, true, {}},
        {"no files, no box", test::BoxKind::NoBox, false, {"Interface Box not found!"}},
        {"no files, no driver", test::BoxKind::NoDriver, false, {"Error loading FTD2XX.DLL!"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenFixture f(c.box, c.withFiles);
        EXPECT_EQ(f.MessageTexts(), c.messages);
        EXPECT_FALSE(f.program.BoxReady);
        EXPECT_TRUE(f.main->StatusBar()->BoxStateText().startsWith("Interface box: not found"))
            << f.main->StatusBar()->BoxStateText().toStdString();
        EXPECT_FALSE(f.main->StatusBar()->RetryLabel()->isHidden());
        if (!c.withFiles) continue;
        const QString file = f.MakeFile("100000_20240305_1407.DataLog");
        f.files().Open(file);
        EXPECT_EQ(f.opened, QStringList{file});
        EXPECT_EQ(OpenViewerCount(), 1);
        EXPECT_EQ(f.MessageTexts(), c.messages);
    }
}

}  // namespace
}  // namespace tw::shell
