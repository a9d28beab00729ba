// Pixel arithmetic: caption placement, the drop-down button's hit area, where the picker opens,
// and the message dialog's layout for short and long texts.
#include <gtest/gtest.h>

#include "controls/EditGeometry.h"
#include "controls/MsgDlgLayout.h"

namespace tw::controls {
namespace {

TEST(PlaceLabel, FivePositions) {
    const QRect edit(100, 50, 150, 19);
    const struct {
        TCLabelPosition position;
        QSize label;
        int spacing;
        QRect expected;
    } cases[] = {
        {clpAbove, {120, 19}, 0, {100, 31, 150, 19}},  // directly above, the edit's width
        {clpAbove, {120, 13}, 3, {100, 34, 150, 19}},  // the old height decides the top
        {clpBelow, {120, 19}, 2, {100, 71, 150, 19}}, {clpLeft, {120, 19}, 0, {-20, 50, 120, 19}},
        {clpLeft, {120, 12}, 4, {-24, 53, 120, 19}},  // centred: (19 - 12) div 2 = 3
        {clpRight, {80, 19}, 4, {254, 50, 80, 19}},   {clpHide, {80, 13}, 4, {100, 50, 80, 19}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlaceLabel(c.position, edit, c.label, c.spacing), c.expected)
            << "position " << c.position << " spacing " << c.spacing;
    }
}

TEST(EditFrame, ClientAreaAndDropButtonHits) {
    const QSize size(100, 19);
    EXPECT_EQ(ClientRect(size, false), QRect(3, 3, 94, 13));
    EXPECT_EQ(ClientRect(size, true), QRect(3, 3, 84, 13));
    EXPECT_EQ(FrameRect(size, true), QRect(0, 0, 90, 19));
    EXPECT_EQ(DropButtonRect(size), QRect(89, 0, 11, 19));
    const struct {
        QPoint pos;
        bool withButton;
        bool hit;
    } cases[] = {
        {{95, 9}, true, true},   // on the button
        {{87, 9}, true, true},   // right border of the text area, within 15 pixels
        {{86, 9}, true, false},  // inside the text area
        {{86, 1}, true, true},   // top border near the right edge
        {{84, 1}, true, false},  // top border, too far left
        {{50, 1}, true, false},  {{99, 18}, true, true},
        {{95, 9}, false, false},  // no button, no hit
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HitsDropButton(c.pos, size, c.withButton), c.hit)
            << c.pos.x() << "," << c.pos.y() << " button " << c.withButton;
    }
    const QPolygon arrow = DropArrow(DropButtonRect(size));
    ASSERT_EQ(arrow.size(), 3);
    EXPECT_EQ(arrow[0], QPoint(92, 8));
    EXPECT_EQ(arrow[1], QPoint(96, 8));
    EXPECT_EQ(arrow[2], QPoint(94, 10));
}

TEST(EditFrame, MarkerBars) {
    const QRect inner(2, 2, 86, 15);  // twice-inset frame of a 90 x 19 frame rectangle
    const MarkerBars both = MarkerGeometry(inner, 19, true, true);
    EXPECT_EQ(both.required, QRect(87, 1, 2, 8));  // T-1 .. B - 19 div 2 + 1
    EXPECT_EQ(both.lookUp, QRect(87, 10, 2, 8));   // T + 19 div 2 - 1 .. B + 1
    const MarkerBars required = MarkerGeometry(inner, 19, true, false);
    EXPECT_EQ(required.required, QRect(87, 1, 2, 17));
    EXPECT_TRUE(required.lookUp.isEmpty());
    const MarkerBars lookUp = MarkerGeometry(inner, 19, false, true);
    EXPECT_EQ(lookUp.lookUp, QRect(87, 1, 2, 17));
    EXPECT_TRUE(MarkerGeometry(inner, 19, false, false).required.isEmpty());
}

TEST(PickerPosition, BelowTheFieldOrAboveItAndShiftedLeftAtTheEdges) {
    const QSize screen(1920, 1080);
    const QSize picker(180, 156);
    const struct {
        QPoint topLeft, bottomRight, expected;
    } cases[] = {
        {{100, 200}, {250, 216}, {98, 217}},
        {{100, 1000}, {250, 1016}, {98, 844}},    // no room below: above the field
        {{1800, 200}, {1950, 216}, {1736, 217}},  // no room to the right: shifted left
        {{1739, 900}, {1900, 923}, {1737, 924}},  // fits exactly on both edges
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PickerPosition(c.topLeft, c.bottomRight, picker, screen), c.expected)
            << c.topLeft.x() << "," << c.topLeft.y();
    }
}

TEST(MsgDlgLayout, ShortTextWithPictureAndOneButton) {
    const MsgDlgLayout layout = ComputeMsgDlgLayout(QSize(60, 13), true, 1);
    EXPECT_EQ(layout.client, QSize(150, 82));  // the minimum width wins
    EXPECT_EQ(layout.picture, QRect(10, 10, 32, 32));
    EXPECT_EQ(layout.text, QRect(52, 19, 60, 13));  // centred on the taller picture
    ASSERT_EQ(layout.buttons.size(), 1u);
    EXPECT_EQ(layout.buttons[0], QRect(28, 52, 95, 22));
}

TEST(MsgDlgLayout, LongTextGrowsTheDialogAndCentresThePictureOnIt) {
    const MsgDlgLayout layout = ComputeMsgDlgLayout(QSize(960, 130), true, 2);
    EXPECT_EQ(layout.client, QSize(1022, 180));
    EXPECT_EQ(layout.text, QRect(52, 10, 960, 130));
    EXPECT_EQ(layout.picture, QRect(10, 59, 32, 32));
    ASSERT_EQ(layout.buttons.size(), 2u);
    EXPECT_EQ(layout.buttons[0], QRect(412, 150, 95, 22));
    EXPECT_EQ(layout.buttons[1], QRect(515, 150, 95, 22));
}

TEST(MsgDlgLayout, ManyButtonsWidenTheDialogWithoutPicture) {
    const MsgDlgLayout layout = ComputeMsgDlgLayout(QSize(40, 13), false, 4);
    EXPECT_EQ(layout.client, QSize(4 * 103 + 22, 63));
    EXPECT_TRUE(layout.picture.isEmpty());
    EXPECT_EQ(layout.text, QRect(10, 10, 40, 13));
    ASSERT_EQ(layout.buttons.size(), 4u);
    EXPECT_EQ(layout.buttons[0].left(), 15);
    EXPECT_EQ(layout.buttons[3].left(), 15 + 3 * 103);
    EXPECT_EQ(layout.buttons[0].top(), 33);
}

TEST(MsgDlgTables, CaptionsAndResults) {
    EXPECT_EQ(KindCaption(mtWarning, "App"), "0072: Warning");
    EXPECT_EQ(KindCaption(mtError, "App"), "0073: Error");
    EXPECT_EQ(KindCaption(mtInformation, "App"), "Information");
    EXPECT_EQ(KindCaption(mtConfirmation, "App"), "Confirmation");
    EXPECT_EQ(KindCaption(mtCustom, "App"), "App");
    EXPECT_FALSE(KindHasPicture(mtCustom));
    EXPECT_STREQ(ButtonInfo(mbAbort).caption, "&Cancel");
    EXPECT_EQ(ButtonInfo(mbAbort).modalResult, mrAbort);
    EXPECT_STREQ(ButtonInfo(mbRetry).caption, "&Repeat");
    EXPECT_EQ(ButtonInfo(mbHelp).modalResult, mrNone);
}

}  // namespace
}  // namespace tw::controls
