// Opening stored DataLog files from the main window: the Open DataLog command and its dialog,
// the Recent DataLogs list (newest first, ten at most, kept in the user's settings, files that
// have gone leave it) and files dropped onto the window.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

#include "ShellFixture.h"
#include "shell/MainForm.h"

namespace tw::shell {
namespace {

struct OpenFixture : test::ShellFixture {
    std::unique_ptr<TMainForm> main;
    QStringList opened;

    OpenFixture() {
        main = std::make_unique<TMainForm>(
            program, [](TMainForm&) -> ToolWindow* { return nullptr; },
            [](TMainForm&) -> ToolWindow* { return nullptr; });
        RecentDataLogs(RecentDataLogs::UserStore()).Clear();
        files().OpenHook = [this](const QString& path) -> QWidget* {
            opened << path;
            return nullptr;
        };
    }
    ~OpenFixture() { RecentDataLogs(RecentDataLogs::UserStore()).Clear(); }

    DataLogFiles& files() { return *main->DataLogs(); }
    QString MakeFile(const QString& name) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\x03-1-", 4);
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

}  // namespace
}  // namespace tw::shell
