// The temperature field and its track bar keep each other in step.
#include <QSlider>

#include "QelWindowFixture.h"
#include "controls/CEdit.h"

namespace tw::instrument::test {
namespace {

class TemperatureControls : public QelWindowTest {};

TEST_F(TemperatureControls, TrackBarWritesItsStep) {
    Start(2);
    for (int position = 0; position <= 6; ++position) {
        ui().tempTrack->setValue(position);
        EXPECT_EQ(ui().TempL->text(), QString::number(120 + 10 * position));
    }
    // By keyboard on the bar itself.
    ui().tempTrack->setValue(3);
    QTest::keyClick(ui().tempTrack, Qt::Key_Right);
    EXPECT_EQ(ui().TempL->text(), "160");
}

// Typed values are kept in range on Enter; the bar moves to the next step up without writing
// its step over what was typed.
TEST_F(TemperatureControls, EnterKeepsTheValueInRangeAndMovesTheBar) {
    const struct {
        const char* typed;
        const char* shown;
        int position;
    } cases[] = {
        {"125", "125", 1}, {"180", "180", 6}, {"200", "180", 6}, {"50", "120", 0},
        {"120", "120", 0}, {"171", "171", 6}, {"", "120", 0},
    };
    Start(2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ui().TempL->setText(c.typed);
        QTest::keyClick(ui().TempL, Qt::Key_Return);
        EXPECT_EQ(ui().TempL->text(), c.shown);
        EXPECT_EQ(ui().tempTrack->value(), c.position);
        EXPECT_TRUE(window_->TrackActive());
    }
}

// Typing goes through the field's numeric filter (three digits at most).
TEST_F(TemperatureControls, TypedDigitsThenEnter) {
    Start(2);
    ui().TempL->setText("");
    QTest::keyClicks(ui().TempL, "13a5");
    QTest::keyClick(ui().TempL, Qt::Key_Enter);
    EXPECT_EQ(ui().TempL->text(), "135");
    EXPECT_EQ(ui().tempTrack->value(), 2);
}

}  // namespace
}  // namespace tw::instrument::test
