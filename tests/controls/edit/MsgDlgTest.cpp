// The message dialog as a user meets it: captions, buttons, Enter and Escape, wrapping, and the
// replaceable handler.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

#include "TestSupport.h"
#include "controls/CMsgDlg.h"

namespace tw::controls {
namespace {

class MsgDlgTest : public ::testing::Test {
  protected:
    void SetUp() override { test::EnsureApp(); }

    // Shows the message; `inDialog` runs once the dialog is up. Returns the modal result.
    static int16_t Show(const QString& text, MsgDlgKind kind, MsgDlgButtons buttons,
                        const std::function<void(TCMsgDlgWin*)>& inDialog) {
        QTimer::singleShot(0, [inDialog] {
            auto* dialog = qobject_cast<TCMsgDlgWin*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            inDialog(dialog);
            // Never leave a test hanging in the modal loop.
            if (dialog->isVisible()) dialog->Finish(99);
        });
        return ShowMsgDlg(text, kind, buttons, 0);
    }
};

TEST_F(MsgDlgTest, InformationWithOkClosesOnEnter) {
    QString caption;
    QStringList buttons;
    const int16_t result = Show("Tag written.", mtInformation, kMbOKOnly, [&](TCMsgDlgWin* d) {
        caption = d->windowTitle();
        for (auto* b : d->findChildren<QPushButton*>()) buttons << b->text();
        QTest::keyClick(d->Button(mbOK), Qt::Key_Return);
    });
    EXPECT_EQ(caption, "Information");
    EXPECT_EQ(buttons, QStringList{"&OK"});
    EXPECT_EQ(result, mrOk);
}

// Escape gives every message box its safe answer, whichever button has the focus and whichever
// is the default: Cancel where there is one, else No, else OK. A set with none of them stays open.
TEST_F(MsgDlgTest, EscapeGivesTheSafeAnswer) {
    const MsgDlgButtons yes = MsgButton(mbYes);
    const MsgDlgButtons cancel = MsgButton(mbCancel);
    const MsgDlgButtons ok = MsgButton(mbOK);
    const MsgDlgButtons abortRetryIgnore =
        MsgButton(mbAbort) | MsgButton(mbRetry) | MsgButton(mbIgnore);
    const struct {
        const char* name;
        MsgDlgKind kind;
        MsgDlgButtons buttons;
        int defaultButton;  // -1: the kind's
        int16_t answer;     // mrNone: Escape leaves the box open
    } cases[] = {
        {"OK", mtInformation, kMbOKOnly, -1, mrOk},
        {"OK, an error", mtError, kMbOKOnly, -1, mrOk},
        {"Yes/No", mtInformation, kMbYesNo, -1, mrNo},
        {"Yes/No with Yes the default", mtConfirmation, kMbYesNo, mbYes, mrNo},
        {"Yes/No, a warning", mtWarning, kMbYesNo, -1, mrNo},
        {"Yes/No/Cancel", mtConfirmation, kMbYesNo | cancel, mbYes, mrCancel},
        {"OK/Cancel", mtConfirmation, ok | cancel, mbOK, mrCancel},
        {"Abort/Retry/Ignore", mtError, abortRetryIgnore, -1, mrAbort},
        {"Yes alone", mtInformation, yes, -1, mrNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MsgDlgOptions options;
        options.defaultButton = c.defaultButton;
        // Escape on the dialog, and on the first button while it has the focus.
        for (const bool onButton : {false, true}) {
            bool openAfterEscape = true;
            QTimer::singleShot(0, [&] {
                auto* d = qobject_cast<TCMsgDlgWin*>(QApplication::activeModalWidget());
                ASSERT_NE(d, nullptr);
                QWidget* target = d;
                if (onButton) {
                    target = d->findChildren<QPushButton*>().first();
                    target->setFocus();
                }
                QTest::keyClick(target, Qt::Key_Escape);
                openAfterEscape = d->isVisible();
                if (d->isVisible()) d->Finish(mrNone);
            });
            const int16_t result = ShowMsgDlg("Continue?", c.kind, c.buttons, 0, options);
            EXPECT_EQ(openAfterEscape, c.answer == mrNone) << "on button: " << onButton;
            if (c.answer != mrNone) {
                EXPECT_EQ(result, c.answer) << "on button: " << onButton;
            }
        }
    }
}

TEST_F(MsgDlgTest, KindsGiveCaptionsAndPictures) {
    const struct {
        MsgDlgKind kind;
        const char* caption;
        bool picture;
    } cases[] = {{mtWarning, "0072: Warning", true},
                 {mtError, "0073: Error", true},
                 {mtConfirmation, "Confirmation", true},
                 {mtCustom, "Tarnwick", false}};
    QApplication::setApplicationDisplayName("Tarnwick");
    for (const auto& c : cases) {
        TCMsgDlgWin dialog("Communication Error.", c.kind, kMbOKOnly, 0);
        EXPECT_EQ(dialog.windowTitle().toStdString(), c.caption);
        auto* image = dialog.findChild<QLabel*>("Image");
        EXPECT_EQ(image != nullptr, c.picture) << c.caption;
        if (image) {
            const QImage picture = image->pixmap().toImage();
            EXPECT_EQ(picture.size(), QSize(32, 32));
            EXPECT_EQ(picture.pixelColor(0, 0).alpha(), 0);    // transparent corner
            EXPECT_GT(picture.pixelColor(16, 20).alpha(), 0);  // drawn middle
        }
    }
}

TEST_F(MsgDlgTest, YesNoQuestion) {
    EXPECT_EQ(Show("Load new Data?", mtInformation, kMbYesNo,
                   [](TCMsgDlgWin* d) { QTest::mouseClick(d->Button(mbNo), Qt::LeftButton); }),
              mrNo);
    EXPECT_EQ(Show("Load new Data?", mtInformation, kMbYesNo,
                   [](TCMsgDlgWin* d) { QTest::mouseClick(d->Button(mbYes), Qt::LeftButton); }),
              mrYes);
    // Without OK, Enter does nothing for a kind that has no default button.
    bool stillOpen = false;
    Show("Load new Data?", mtInformation, kMbYesNo, [&](TCMsgDlgWin* d) {
        QTest::keyClick(d, Qt::Key_Return);
        stillOpen = d->isVisible();
        d->Finish(mrNo);
    });
    EXPECT_TRUE(stillOpen);
}

TEST_F(MsgDlgTest, WarningMakesNoTheDefaultButton) {
    bool noIsDefault = false;
    bool noHasFocus = false;
    const int16_t result = Show("Overwrite?", mtWarning, kMbYesNo, [&](TCMsgDlgWin* d) {
        noIsDefault = d->Button(mbNo)->isDefault();
        noHasFocus = d->focusWidget() == d->Button(mbNo);
        QTest::keyClick(d, Qt::Key_Return);
    });
    EXPECT_TRUE(noIsDefault);
    EXPECT_TRUE(noHasFocus);
    EXPECT_EQ(result, mrNo);
}

// A question names its default button (Enter presses it, it has the focus) and may give buttons
// captions of their own; longer captions widen the buttons so that they fit.
TEST_F(MsgDlgTest, AQuestionsDefaultButtonAndOwnCaptions) {
    MsgDlgOptions options = MsgDlgOptions::Default(mbCancel);
    options.captions[mbYes] = "&Download first";
    options.captions[mbNo] = "Clear &without saving";
    const MsgDlgButtons threeWay = kMbYesNo | MsgButton(mbCancel);
    QStringList captions;
    bool cancelHasFocus = false;
    bool fits = true;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TCMsgDlgWin*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        for (MsgDlgBtn b : {mbYes, mbNo, mbCancel}) {
            QPushButton* button = d->Button(b);
            captions << button->text();
            const QString plain = QString(button->text()).remove('&');
            fits = fits && button->fontMetrics().horizontalAdvance(plain) < button->width();
            fits = fits && button->geometry().right() < d->width();
        }
        cancelHasFocus = d->focusWidget() == d->Button(mbCancel);
        QTest::keyClick(d, Qt::Key_Return);
        if (d->isVisible()) d->Finish(99);
    });
    EXPECT_EQ(ShowMsgDlg("Clear?", mtConfirmation, threeWay, 0, options), mrCancel);
    EXPECT_EQ(captions, (QStringList{"&Download first", "Clear &without saving", "&Cancel"}));
    EXPECT_TRUE(cancelHasFocus);
    EXPECT_TRUE(fits);

    // Enter answers the named default of a Yes/No question of any kind.
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<TCMsgDlgWin*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        QTest::keyClick(d->Button(mbNo), Qt::Key_Return);
        if (d->isVisible()) d->Finish(99);
    });
    EXPECT_EQ(
        ShowMsgDlg("Load new Data?", mtInformation, kMbYesNo, 0, MsgDlgOptions::Default(mbYes)),
        mrYes);
}

TEST_F(MsgDlgTest, LongTextWrapsAtHalfTheScreenWidth) {
    const QString shortText = "Communication Error.";
    QString longText;
    for (int i = 0; i < 60; ++i) longText += "The interface box did not answer in time. ";
    TCMsgDlgWin shortDialog(shortText, mtError, kMbOKOnly, 0);
    TCMsgDlgWin longDialog(longText, mtError, kMbOKOnly, 0);
    const int halfScreen = QGuiApplication::primaryScreen()->geometry().width() / 2;
    EXPECT_LE(longDialog.Layout().text.width(), halfScreen);
    EXPECT_GT(longDialog.Layout().text.height(), 3 * shortDialog.Layout().text.height());
    EXPECT_GT(longDialog.height(), shortDialog.height());
    EXPECT_EQ(longDialog.size(), longDialog.Layout().client);
    // The OK button stays centred under the text.
    const QRect ok = longDialog.Button(mbOK)->geometry();
    EXPECT_NEAR(ok.center().x(), longDialog.width() / 2, 16);
    EXPECT_GE(ok.top(), longDialog.Layout().text.bottom() + 10);
}

// The minute lines of a long session: a text far taller than the screen scrolls inside a dialog
// that fits the screen with its button, keeps the whole text, and can be made larger.
TEST_F(MsgDlgTest, TextTallerThanTheScreenScrollsAndTheButtonStaysOnTheScreen) {
    QString lines;
    for (int i = 0; i < 300; ++i) {
        lines += QStringLiteral("15.03.2010 12:%1  3000 psi  101 F\n").arg(i % 60, 2, 10, QChar('0'));
    }
    TCMsgDlgWin dialog(lines, mtCustom, kMbOKOnly, 0);
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_NE(dialog.MessageScroll(), nullptr);
    EXPECT_LT(dialog.height(), free.height());
    const QRect ok = dialog.Button(mbOK)->geometry();
    EXPECT_LE(ok.bottom(), dialog.height());
    EXPECT_GE(ok.top(), dialog.MessageScroll()->geometry().bottom());
    auto* message = dialog.findChild<QLabel*>(QStringLiteral("Message"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), lines);
    // Taller and wider: the text gets the room, the button keeps to the bottom, centred.
    dialog.show();
    dialog.resize(dialog.width() + 100, dialog.height() + 80);
    EXPECT_EQ(dialog.MessageScroll()->height(), dialog.Layout().text.height() + 80);
    EXPECT_EQ(dialog.Button(mbOK)->geometry(), ok.translated(50, 80));
    dialog.hide();
    // A text that fits keeps its fixed size and has no scroll area.
    TCMsgDlgWin small(QStringLiteral("Communication Error."), mtError, kMbOKOnly, 0);
    EXPECT_EQ(small.MessageScroll(), nullptr);
    EXPECT_EQ(small.minimumSize(), small.maximumSize());
}

// A carriage return breaks the line: "No Instr. ID." and the request to read the settings come
// on two lines, whichever line end the message uses.
TEST_F(MsgDlgTest, CarriageReturnsBreakTheLine) {
    const struct {
        QString text;
        QString shown;
    } cases[] = {
        {"No Instr. ID.\rPlease execute \"Read Settings\"",
         "No Instr. ID.\nPlease execute \"Read Settings\""},
        {"a\r\nb\nc\rd", "a\nb\nc\nd"},
        {"one line", "one line"},
    };
    TCMsgDlgWin oneLine(QStringLiteral("No Instr. ID."), mtInformation, kMbOKOnly, 0);
    for (const auto& c : cases) {
        EXPECT_EQ(MsgDlgDisplayText(c.text), c.shown);
        TCMsgDlgWin dialog(c.text, mtInformation, kMbOKOnly, 0);
        auto* message = dialog.findChild<QLabel*>(QStringLiteral("Message"));
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->text(), c.shown);
        const int lines = static_cast<int>(c.shown.count(QLatin1Char('\n'))) + 1;
        EXPECT_GE(dialog.Layout().text.height(), lines * oneLine.Layout().text.height() - 2)
            << c.shown.toStdString();
    }
}

TEST_F(MsgDlgTest, AHandlerReceivesMessagesInsteadOfTheDialog) {
    std::vector<MsgDlgRequest> seen;
    {
        ScopedMsgDlgHandler capture([&](const MsgDlgRequest& r) {
            seen.push_back(r);
            return int16_t{mrYes};
        });
        EXPECT_EQ(ShowMsgDlg("Load new Data?", mtInformation, kMbYesNo, 7), mrYes);
    }
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, "Load new Data?");
    EXPECT_EQ(seen[0].buttons, kMbYesNo);
    EXPECT_EQ(seen[0].helpContext, 7);
    // Restored afterwards: the real dialog shows again.
    EXPECT_EQ(Show("x", mtInformation, kMbOKOnly, [](TCMsgDlgWin* d) { d->Button(mbOK)->click(); }),
              mrOk);
}

}  // namespace
}  // namespace tw::controls
