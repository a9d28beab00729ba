// Sessions at a glance: the summary beside the chart, the session list's name column and alarm
// mark, and the filter by name.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <ostream>
#include <utility>
#include <vector>

#include "platform/DateFormat.h"
#include "tests/viewer/window/ViewerFixtures.h"
#include "viewer/window/SessionList.h"
#include "viewer/window/SessionSummaryPanel.h"

namespace tw::viewer::test {
namespace {

using Row = std::pair<QString, QString>;

std::vector<Row> Shown(const SessionSummaryPanel& panel) {
    std::vector<Row> rows;
    for (const SummaryRow& r : panel.Rows()) rows.emplace_back(r.caption, r.value);
    return rows;
}

// Sets the program's short date format for one test.
class DateFormatScope {
  public:
    explicit DateFormatScope(const std::string& format)
        : previous_(GlobalFormatSettings().shortDateFormat) {
        GlobalFormatSettings().shortDateFormat = format;
    }
    ~DateFormatScope() { GlobalFormatSettings().shortDateFormat = previous_; }

  private:
    std::string previous_;
};

// The "ANNA SMITH" session of TwoSessionFile: pressures 2250, 3000, 160 and 320 psi (a refill
// after the first minute: only the drop 3000 -> 160 counts as air used), 101 °F throughout,
// minute 1 stored twice.
const std::vector<Row> kAnnaFigures = {
    {"Duration", "3 min"},
    {"Name", "ANNA SMITH"},
    {"Pressure at start", "2250 psi"},
    {"Pressure at end", "320 psi"},
    {"Lowest pressure", "160 psi"},
    {"Air used", "2840 psi"},
};
// Its status lines: the link is lost while bit 7 is 0 (minutes 0, 1 and 2); the alarms come in
// minute 1, whose two records count once.
const std::vector<Row> kAnnaStatuses = {
    {"Radio Link", "3 min from 12:30"},        {"Evacuation confirmed", "2 min from 12:31"},
    {"Evacuation", "1 min from 12:31"},        {"Low Battery Alarm", "1 min from 12:31"},
    {"Temperature Alarm", "1 min from 12:31"}, {"Manual Alarm", "1 min from 12:31"},
    {"Motion Alarm", "1 min from 12:31"},
};

struct SummaryCase {
    const char* what;
    int version;
    std::string dateFormat;
    QString start;
    QString end;
    bool temperatureShown;
};
void PrintTo(const SummaryCase& c, std::ostream* os) { *os << '"' << c.what << '"'; }

class SummaryPanelTest : public ViewerTest, public ::testing::WithParamInterface<SummaryCase> {};

TEST_P(SummaryPanelTest, ShowsTheFiguresOfTheSelectedSession) {
    const SummaryCase& c = GetParam();
    DateFormatScope format(c.dateFormat);
    auto form = Open(WriteFile(QStringLiteral("f.DataLog"), TwoSessionFile()), c.version);
    const SessionSummaryPanel& panel = *form->Diagram().summary;
    EXPECT_TRUE(panel.Rows().isEmpty()) << "nothing selected yet";

    SelectRow(form->glist(), 0);
    std::vector<Row> expected = {{"Start", c.start}, {"End", c.end}};
    expected.insert(expected.end(), kAnnaFigures.begin(), kAnnaFigures.end());
    if (c.temperatureShown) expected.emplace_back("Highest temperature", "101 \u00B0F");
    expected.insert(expected.end(), kAnnaStatuses.begin(), kAnnaStatuses.end());
    EXPECT_EQ(Shown(panel), expected);
    // Only the alarm lines are drawn as alarms; the radio link is not one.
    for (const SummaryRow& r : panel.Rows())
        EXPECT_EQ(r.alarm, r.caption.endsWith(QStringLiteral("Alarm")) ||
                               r.caption.startsWith(QStringLiteral("Evacuation")))
            << r.caption.toStdString();

    // Deselecting empties the panel with the chart.
    form->glist()->clearSelection();
    EXPECT_TRUE(panel.Rows().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    VersionAndDateFormat, SummaryPanelTest,
    ::testing::Values(
        SummaryCase{"temperature", 3, "dd.mm.yyyy", "15.03.2010 12:30", "15.03.2010 12:32", true},
        SummaryCase{"no temperature", 2, "dd.mm.yyyy", "15.03.2010 12:30", "15.03.2010 12:32",
                    false},
        SummaryCase{"iso dates", 1, "yyyy-mm-dd", "2010-03-15 12:30", "2010-03-15 12:32", true}),
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

TEST(SummaryRows, StatusLinesOffOrOnTheNextDay) {
    DateFormatScope format("dd.mm.yyyy");
    SessionSummary quiet;
    quiet.startMinutes = kMarch15;
    quiet.endMinutes = kMarch15;
    quiet.durationMinutes = 1;
    const QList<SummaryRow> quietRows = SummaryRows(quiet, false);
    ASSERT_FALSE(quietRows.isEmpty());
    EXPECT_EQ(quietRows.back().caption, QStringLiteral("Status lines"));
    EXPECT_EQ(quietRows.back().value, QStringLiteral("none on"));
    EXPECT_EQ(quietRows[3].value, QStringLiteral("(none)")) << "no name tag";

    // 23:59 start; the motion alarm first comes after midnight: its date is given too.
    SessionSummary late = quiet;
    late.startMinutes = kMarch15 + 11 * 60 + 29;
    late.statuses[6] = {2, late.startMinutes + 1};
    const QList<SummaryRow> lateRows = SummaryRows(late, false);
    EXPECT_EQ(lateRows.back().caption, QStringLiteral("Motion Alarm"));
    EXPECT_EQ(lateRows.back().value, QStringLiteral("2 min from 16.03.2010 00:00"));
}

TEST_F(ViewerTest, SessionListShowsNamesAndMarksAlarms) {
    auto form = Open(WriteFile(QStringLiteral("f.DataLog"), TwoSessionFile()), 3);
    controls::TCListView* list = form->glist();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(Column(list, kSessionCaptionColumn),
              QStringList({"2010-03-15 12:30 - 3 min.", "2010-03-16 08:00 - 2 min."}));
    EXPECT_EQ(Column(list, kSessionNameColumn), QStringList({"ANNA SMITH", ""}));
    // Row 0 has every alarm; row 1 only lost the radio link, which is no alarm.
    EXPECT_TRUE(SessionRowHasAlarmMark(list->topLevelItem(0)));
    EXPECT_EQ(list->topLevelItem(0)->toolTip(kSessionMarkColumn),
              QStringLiteral("Alarms: Evacuation confirmed, Evacuation, Low Battery Alarm, "
                             "Temperature Alarm, Manual Alarm, Motion Alarm"));
    EXPECT_FALSE(SessionRowHasAlarmMark(list->topLevelItem(1)));
    EXPECT_TRUE(list->topLevelItem(1)->toolTip(kSessionMarkColumn).isEmpty());
}

struct FilterCase {
    const char* text;
    std::vector<bool> shown;  // per row
};
void PrintTo(const FilterCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class SessionFilterTest : public ViewerTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(SessionFilterTest, ShowsOnlyMatchingNames) {
    const FilterCase& c = GetParam();
    auto form = Open(WriteFile(QStringLiteral("f.DataLog"), TwoSessionFile()), 3);
    form->Diagram().sessionFilter->setText(QString::fromUtf8(c.text));
    std::vector<bool> shown;
    for (int i = 0; i < form->glist()->topLevelItemCount(); ++i)
        shown.push_back(!form->glist()->topLevelItem(i)->isHidden());
    EXPECT_EQ(shown, c.shown);
}

INSTANTIATE_TEST_SUITE_P(Texts, SessionFilterTest,
                         ::testing::Values(FilterCase{"", {true, true}},
                                           FilterCase{"anna", {true, false}},
                                           FilterCase{" SMITH ", {true, false}},
                                           FilterCase{"a s", {true, false}},
                                           FilterCase{"BOB", {false, false}}));

TEST_F(ViewerTest, FilteringTheSelectedSessionAwayDeselectsIt) {
    auto form = Open(WriteFile(QStringLiteral("f.DataLog"), TwoSessionFile()), 3);
    QLineEdit* filter = form->Diagram().sessionFilter;

    // A filter that keeps the selected row keeps the chart and the summary.
    SelectRow(form->glist(), 0);
    filter->setText(QStringLiteral("anna"));
    EXPECT_EQ(form->glist()->selectedItems().size(), 1);
    ASSERT_EQ(ChartOf(*form).titleLines.size(), 1u);
    EXPECT_FALSE(form->Diagram().summary->Rows().isEmpty());

    // One that hides it deselects it: the chart and the summary empty.
    filter->setText(QStringLiteral("bob"));
    EXPECT_TRUE(form->glist()->selectedItems().isEmpty());
    EXPECT_TRUE(ChartOf(*form).titleLines.empty());
    EXPECT_TRUE(form->Diagram().summary->Rows().isEmpty());

    // Back to all rows: selecting another row draws that one.
    filter->clear();
    SelectRow(form->glist(), 1);
    ASSERT_EQ(ChartOf(*form).titleLines.size(), 1u);
    EXPECT_EQ(ChartOf(*form).titleLines[0], "Session: 16 Mar 2010 08:00 - Duration: 2 minutes");
    EXPECT_EQ(form->Diagram().summary->Rows()[3].value, QStringLiteral("(none)"));
}

}  // namespace
}  // namespace tw::viewer::test

namespace tw::viewer::test {
namespace {

// The summary with the most rows, at the design size, a small screen and a full-HD screen:
// every row is shown whole inside the window. Files: the fixture (every status line on) and a
// simulated data memory. With TW_SCREENSHOT_DIR set the pictures are kept for a look by eye.
TEST_F(ViewerTest, SummaryFitsTheWindow) {
    sim::DataMemoryConfig config;
    config.seed = 3;
    const QString files[] = {
        WriteFile(QStringLiteral("fixture.DataLog"), TwoSessionFile()),
        WriteFile(QStringLiteral("sim.DataLog"), SimulatedDataLog(sim::GenerateDataMemory(config))),
    };
    for (const QString& path : files) {
        for (const QSize size : {QSize(1000, 780), QSize(1024, 700), QSize(1920, 1050)}) {
            SCOPED_TRACE(QStringLiteral("%1 %2x%3")
                             .arg(QFileInfo(path).fileName())
                             .arg(size.width())
                             .arg(size.height())
                             .toStdString());
            auto form = Open(path, 3);
            form->resize(size);
            // The session whose summary has the most rows; of those the longest.
            std::size_t chosen = 0;
            auto weight = [&](std::size_t i) {
                return std::pair(SummaryRows(Summarise(form->Model(), i), true).size(),
                                 form->Model().SessionAt(i).duration);
            };
            for (std::size_t i = 1; i < form->Model().SessionCount(); ++i)
                if (weight(i) > weight(chosen)) chosen = i;
            SelectRow(form->glist(), static_cast<int>(chosen));
            QApplication::processEvents();

            const SessionSummaryPanel* panel = form->Diagram().summary;
            ASSERT_GE(panel->Rows().size(), 12);
            const QRect window = form->rect();
            for (const QLabel* label : panel->findChildren<QLabel*>()) {
                if (!label->isVisible()) continue;
                const QRect r(label->mapTo(form.get(), QPoint(0, 0)), label->size());
                EXPECT_TRUE(window.contains(r)) << label->text().toStdString();
                // A value wraps: it needs the height of its lines at the width it got.
                const int needed = label->wordWrap() ? label->heightForWidth(r.width())
                                                     : label->sizeHint().height();
                EXPECT_GE(r.height(), needed) << label->text().toStdString();
            }
            // The list keeps room for a few rows above the summary.
            EXPECT_GE(form->glist()->height(), 80);
            const QImage image = form->grab().toImage();
            const QByteArray dir = qgetenv("TW_SCREENSHOT_DIR");
            if (!dir.isEmpty())
                image.save(QDir(QString::fromLocal8Bit(dir))
                               .filePath(QStringLiteral("viewer-summary-%1-%2x%3.png")
                                             .arg(QFileInfo(path).completeBaseName())
                                             .arg(size.width())
                                             .arg(size.height())));
        }
    }
}

// An alarm first on after midnight: "2 min from" with the date and the time, too long for the
// summary's value column. It wraps onto a second line instead of being cut ("2 min from
// 2010-03-1"), whatever the window's width, and no glyph runs into the label's right edge.
TEST_F(ViewerTest, SummaryValueWrapsInsteadOfBeingCut) {
    for (const int width : {1000, 1366, 1920}) {
        SCOPED_TRACE(width);
        auto form = Open(WriteFile(QStringLiteral("midnight.DataLog"), MidnightAlarmFile()), 3);
        form->resize(width, 700);
        SelectRow(form->glist(), 0);
        QApplication::processEvents();
        const SessionSummaryPanel* panel = form->Diagram().summary;
        const QLabel* alarm = nullptr;
        for (const QLabel* label : panel->findChildren<QLabel*>()) {
            if (label->isVisible() && label->text().startsWith(QStringLiteral("2 min from ")))
                alarm = label;
        }
        ASSERT_NE(alarm, nullptr);
        EXPECT_TRUE(alarm->text().endsWith(QStringLiteral(" 00:02")))
            << alarm->text().toStdString();
        for (const QLabel* label : panel->findChildren<QLabel*>()) {
            if (!label->isVisible() || !label->wordWrap()) continue;
            SCOPED_TRACE(label->text().toStdString());
            EXPECT_GE(label->height(), label->heightForWidth(label->width()));
            const QImage image = const_cast<QLabel*>(label)->grab().toImage();
            const int x = image.width() - 1;
            for (int y = 1; y < image.height(); ++y)
                ASSERT_EQ(image.pixel(x, y), image.pixel(x, 0)) << "ink at the right edge";
        }
        // The value needs more than its column's width on one line, so it took two.
        EXPECT_GT(alarm->fontMetrics().horizontalAdvance(alarm->text()), alarm->width());
        EXPECT_GE(alarm->height(), 2 * alarm->fontMetrics().lineSpacing());
    }
}

}  // namespace
}  // namespace tw::viewer::test
