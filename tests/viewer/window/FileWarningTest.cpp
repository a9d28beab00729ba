// The viewer's file warning line: shown in one line between the header panel and the chart for a
// file that does not look sound, hidden for a download; the window keeps its size either way.
#include <gtest/gtest.h>

#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>

#include "controls/CMsgDlg.h"
#include "tests/viewer/window/ViewerFixtures.h"
#include "viewer/core/SessionModel.h"

namespace tw::viewer::test {
namespace {

TEST_F(ViewerTest, FileWarningLineShowsForABadFileOnly) {
    sim::DataMemoryConfig config;
    config.seed = 4;
    const Bytes download = SimulatedDataLog(sim::GenerateDataMemory(config));
    const std::string text = "Cumulative Time: 7827314 minute\nService note\n";
    Bytes textFile(text.begin(), text.end());
    textFile.resize(300, '.');
    Bytes cut(download.begin(), download.begin() + 5003);

    struct Case {
        const char* name;
        Bytes bytes;
        const char* start;  // how the line begins; nullptr when it is hidden
    };
    const Case cases[] = {
        {"a download", download, nullptr},
        {"the download's memory without its header", Bytes(download.begin() + 84, download.end()),
         nullptr},
        {"a text file", textFile,
         "Warning: The file has no DataLog header and was read as a bare memory image; it does "
         "not look like one: "},
        {"a cut-off download", cut, "Warning: The "},
    };
    int goodWidth = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = Open(WriteFile(QStringLiteral("f.DataLog"), c.bytes));
        QLabel* line = form->lFileWarning();
        ASSERT_NE(line, nullptr);
        form->TabSheet1()->layout()->activate();
        if (c.start == nullptr) {
            EXPECT_FALSE(line->isVisible());
            EXPECT_EQ(line->text(), QString());
            goodWidth = form->width();
            // The chart begins right below the header panel.
            EXPECT_EQ(form->Chart1()->mapTo(form->TabSheet1(), QPoint(0, 0)).y(),
                      form->Diagram().Panel1->geometry().bottom() + 1);
            continue;
        }
        ASSERT_TRUE(line->isVisible());
        // With TW_SCREENSHOT_DIR set, the window with its warning for a look by eye.
        const QByteArray shots = qgetenv("TW_SCREENSHOT_DIR");
        if (!shots.isEmpty() && std::string(c.name) == "a text file") {
            form->grab().save(QDir(QString::fromLocal8Bit(shots))
                                  .filePath(QStringLiteral("viewer-file-warning.png")));
        }
        EXPECT_TRUE(line->text().startsWith(QString::fromUtf8(c.start)))
            << line->text().toStdString();
        EXPECT_TRUE(line->text().contains(QStringLiteral("(truncated)")) ==
                    (std::string(c.name) == "a cut-off download"));
        // The whole text, also when the line is too short for it, is the tool tip.
        EXPECT_TRUE(line->text().endsWith(line->toolTip()));
        // Between the header panel and the chart, as wide as the page, as high as its lines.
        const QRect r = line->geometry();
        EXPECT_GE(r.height(), line->heightForWidth(r.width()));
        EXPECT_EQ(r.top(), form->Diagram().Panel1->geometry().bottom() + 1);
        EXPECT_EQ(form->Chart1()->mapTo(form->TabSheet1(), QPoint(0, 0)).y(), r.bottom() + 1);
        EXPECT_EQ(r.width(), form->TabSheet1()->width());
        // A long warning does not widen the window; in a narrow one it wraps onto more lines and
        // the chart moves down under them.
        EXPECT_EQ(form->width(), goodWidth);
        const int wide = r.height();
        form->resize(520, form->height());
        form->TabSheet1()->layout()->activate();
        const QRect narrow = line->geometry();
        EXPECT_GE(narrow.height(), line->heightForWidth(narrow.width()));
        EXPECT_GT(narrow.height(), wide) << line->text().toStdString();
        EXPECT_EQ(form->Chart1()->mapTo(form->TabSheet1(), QPoint(0, 0)).y(), narrow.bottom() + 1);
        EXPECT_EQ(form->Model().SessionCount() > 0, std::string(c.name) == "a cut-off download");
    }
}

TEST_F(ViewerTest, AnEmptyFileIsAnErrorAndShowsNoWarningLine) {
    std::vector<controls::MsgDlgRequest> shown;
    controls::ScopedMsgDlgHandler handler([&](const controls::MsgDlgRequest& r) {
        shown.push_back(r);
        return static_cast<int16_t>(controls::mrOk);
    });
    const QString path = WriteFile(QStringLiteral("empty.DataLog"), {});
    auto form = Open(path);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, controls::mtError);
    EXPECT_EQ(shown[0].text, QStringLiteral("cannot read %1: the file is empty").arg(path));
    EXPECT_FALSE(form->lFileWarning()->isVisible());
    EXPECT_EQ(form->glist()->topLevelItemCount(), 0);
}

}  // namespace
}  // namespace tw::viewer::test
