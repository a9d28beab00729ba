// Text that enters a labelled edit other than by typing: an input method's commit, a drop, the
// paste keys and the context menu's Paste all go through the style's rules, through real events
// to a real edit in a shown window.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <functional>

#include "TestSupport.h"
#include "controls/Beep.h"
#include "controls/CEdit.h"

namespace tw::controls {
namespace {

class TextEntryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::EnsureApp();
        window_ = std::make_unique<QWidget>();
        window_->resize(400, 120);
        edit_ = new TCEdit(window_.get());
        edit_->setGeometry(120, 40, 180, 19);
        window_->show();
        QApplication::setActiveWindow(window_.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        edit_->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(edit_->hasFocus());
    }
    void TearDown() override {
        window_.reset();
        QGuiApplication::clipboard()->clear();
    }

    // An input method's composition followed by its commit, as a compose key or an IME sends them.
    void Commit(const QString& text) {
        QInputMethodEvent composing(text, {});
        QApplication::sendEvent(edit_, &composing);
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(edit_, &commit);
    }
    // Drags text from another application over the edit and drops it at `pos`; returns whether
    // the field showed it would take the text while it was dragged over.
    bool Drop(const QString& text, QPoint pos) {
        QMimeData data;
        data.setText(text);
        QDragEnterEvent enter(pos, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(edit_, &enter);
        const bool taken = enter.isAccepted();
        QDropEvent drop(QPointF(pos), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(edit_, &drop);
        return taken;
    }
    // The end of the text, where a drop adds to it.
    QPoint End() const { return QPoint(edit_->width() - 8, edit_->height() / 2); }
    // The point between the characters before and after `index`.
    QPoint Between(int index) const {
        for (int x = 0; x < edit_->width(); ++x) {
            const QPoint p(x, edit_->height() / 2);
            if (edit_->cursorPositionAt(p) == index) return p;
        }
        ADD_FAILURE() << "no point for position " << index;
        return {};
    }
    // Right-clicks the edit and chooses Paste in the menu that opens.
    void PasteFromContextMenu() {
        const QPoint pos(10, edit_->height() / 2);
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, pos, edit_->mapToGlobal(pos));
        QApplication::sendEvent(edit_, &menuEvent);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QAction* paste = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->text().startsWith(QLineEdit::tr("&Paste"))) paste = action;
        }
        ASSERT_NE(paste, nullptr);
        EXPECT_TRUE(paste->isEnabled());
        paste->trigger();
        menu->close();
        QApplication::processEvents();
    }

    // The interface assistive technology gets for the edit, as Qt's bridges ask for it.
    QAccessibleInterface* Accessible() const {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(edit_);
        EXPECT_NE(a, nullptr);
        EXPECT_NE(a->editableTextInterface(), nullptr);
        return a;
    }

    test::ClockAndFormat clock_{test::GermanFormat()};  // today: 15.03.2024
    std::unique_ptr<QWidget> window_;
    TCEdit* edit_ = nullptr;
};

// Every way in takes the same text or refuses it whole; typing the same characters keeps what the
// key filter accepts one by one.
TEST_F(TextEntryTest, EveryWayInFollowsTheStylesRules) {
    struct Case {
        TCEditType style;
        const char* mask;
        int maxLength;  // 0 = the platform's
        bool lookUp;
        bool ignore;
        const char* start;
        bool selectAll;
        const char* entered;
        const char* expected;  // nullptr = refused, the start text stays
        const char* typed;     // typing the characters instead; nullptr = not typed
    };
    const Case cases[] = {
        // Numeric masks: digits only, within the mask's length and decimals.
        {ceNumeric, "999", 0, false, false, "", false, "12345abc", nullptr, "123"},
        {ceNumeric, "999", 0, false, false, "", false, "123", "123", "123"},
        {ceNumeric, "999", 0, false, false, "", false, "1234", nullptr, "123"},
        {ceNumeric, "999", 0, false, false, "", false, "1.5", nullptr, "15"},
        {ceNumeric, "999", 0, false, false, "", false, "-12", "-12", "-12"},
        {ceNumeric, "999", 0, false, false, "", false, " 42\n", "42", nullptr},
        {ceNumeric, "999", 0, false, false, "160", true, "150", "150", "150"},
        {ceNumeric, "999", 0, false, false, "1", false, "2\t3", nullptr, nullptr},
        {ceNumeric, "9999,99", 0, false, false, "", false, "12,5", "12,5", "12,5"},
        {ceNumeric, "9999,99", 0, false, false, "", false, "12345,6", nullptr, "1234,56"},
        // Dates: digits, the separators the filter places itself; no commands, no other format.
        {ceDate, "", 0, false, false, "", false, "15.03.2024", "15.03.2024", "15.03.2024"},
        {ceDate, "", 0, false, false, "", false, "15032024", "15.03.2024", "15.03.2024"},
        {ceDate, "", 0, false, false, "", false, "abc+-xyz", nullptr, nullptr},
        {ceDate, "", 0, false, false, "", false, "2024-03-15", nullptr, nullptr},
        {ceDate, "", 0, false, false, "", false, "15..03.2024", nullptr, "15.03.2024"},
        {ceDate, "", 0, false, false, "", false, "15/03/2024", nullptr, "15.03.2024"},
        {ceDate, "", 0, false, false, "", false, "15.03.20249", nullptr, "15.03.2024"},
        {ceDate, "", 0, false, false, "", false, "ty", nullptr, "14.03.2024"},
        // Times.
        {ceTime, "", 0, false, false, "", false, "08:30", "08:30", "08:30"},
        // The separator as shown gives a one-digit hour its zero.
        {ceTime, "", 0, false, false, "", false, "8:30", "08:30", "08:30"},
        {ceTime, "", 0, false, false, "", false, "8.30", nullptr, "83:0"},
        // Letter pairs: one letter, upper-cased.
        {ceBoolean, "", 0, false, false, "", false, "jn", nullptr, "J"},
        {ceSex, "", 0, false, false, "", false, " w ", "W", nullptr},
        // Free text within the maximum length, which is not cut short.
        {ceNormal, "", 0, false, false, "ab", false, "c1 d", "abc1 d", "abc1 d"},
        {ceNormal, "", 5, false, false, "", false, "abcdef", nullptr, "abcde"},
        {ceNormal, "999", 0, false, false, "", false, "abc1234", "abc1234", "abc1234"},
        // Type-ahead takes nothing but picks from its list.
        {ceCombobox, "", 0, true, false, "", false, "Eins", nullptr, ""},
        // Ignore bypasses the control's own rules.
        {ceNumeric, "999", 0, false, true, "", false, "abc", "abc", "abc"},
    };
    using Channel = std::function<void(const QString&)>;
    const std::pair<const char*, Channel> channels[] = {
        {"input method", [this](const QString& t) { Commit(t); }},
        {"drop", [this](const QString& t) { Drop(t, End()); }},
        {"Ctrl+V",
         [this](const QString& t) {
             QGuiApplication::clipboard()->setText(t);
             QTest::keyClick(edit_, Qt::Key_V, Qt::ControlModifier);
         }},
        {"Shift+Insert",
         [this](const QString& t) {
             QGuiApplication::clipboard()->setText(t);
             QTest::keyClick(edit_, Qt::Key_Insert, Qt::ShiftModifier);
         }},
        {"context menu",
         [this](const QString& t) {
             QGuiApplication::clipboard()->setText(t);
             PasteFromContextMenu();
         }},
        // Where the platform has a selection to paste (X11).
        {"middle button",
         [this](const QString& t) {
             QGuiApplication::clipboard()->setText(t, QClipboard::Selection);
             QTest::mouseClick(edit_, Qt::MiddleButton, {}, End());
         }},
        // Assistive technology: text inserted at the caret (over the selection), and the whole
        // contents set at once (AT-SPI SetTextContents).
        {"accessible insert",
         [this](const QString& t) {
             QAccessibleEditableTextInterface* editable = Accessible()->editableTextInterface();
             if (edit_->hasSelectedText()) {
                 editable->replaceText(edit_->selectionStart(), edit_->selectionEnd(), t);
             } else {
                 editable->insertText(edit_->cursorPosition(), t);
             }
         }},
        {"accessible contents",
         [this](const QString& t) {
             QString contents = edit_->text();
             if (edit_->hasSelectedText()) {
                 contents.remove(edit_->selectionStart(), edit_->selectedText().size());
             }
             Accessible()->setText(QAccessible::Value, contents + t);
         }},
        {"keys", [this](const QString& t) { QTest::keyClicks(edit_, t); }},
    };
    const bool selectionPaste = QGuiApplication::clipboard()->supportsSelection();
    for (const Case& c : cases) {
        for (const auto& [channel, enter] : channels) {
            const bool typing = std::string(channel) == "keys";
            if (typing && !c.typed) continue;
            const bool pointer = std::string(channel) == "drop" || std::string(channel) == "middle button";
            if (std::string(channel) == "middle button" && !selectionPaste) continue;
            // A drop or the middle button puts text at a place, beside a selection, not over it.
            if (pointer && c.selectAll) continue;
            SCOPED_TRACE(std::string(channel) + ": \"" + c.entered + "\" into \"" + c.start +
                         "\", style " + std::to_string(c.style) + " " + c.mask);
            edit_->SetStyle(c.style);
            edit_->cEditStyle().KeyMask = QString::fromUtf8(c.mask);
            edit_->cEditStyle().SetLookUp(c.lookUp);
            edit_->cEditStyle().Ignore = c.ignore;
            edit_->setMaxLength(c.maxLength > 0 ? c.maxLength : 32767);
            edit_->setText(QString::fromUtf8(c.start));
            if (c.selectAll) {
                edit_->selectAll();
            } else {
                edit_->end(false);
            }
            enter(QString::fromUtf8(c.entered));
            const char* expected = typing ? c.typed : (c.expected ? c.expected : c.start);
            EXPECT_EQ(edit_->text().toStdString(), expected);
        }
    }
}

// A field at its maximum length refuses a typed character with a beep and keeps its text; a
// selection makes room for it. A paste beyond the length is refused with a beep as well.
TEST_F(TextEntryTest, AFullFieldRefusesMoreWithABeep) {
    const struct {
        const char* name;
        int maxLength;
        const char* start;
        bool selectAll;
        const char* typed;
        bool paste;
        const char* expected;
        int beeps;
    } cases[] = {
        {"one too many", 5, "abcde", false, "f", false, "abcde", 1},
        {"two too many", 5, "abcd", false, "efg", false, "abcde", 2},
        {"the last that fits", 5, "abcd", false, "e", false, "abcde", 0},
        {"over a selection", 5, "abcde", true, "x", false, "x", 0},
        {"a paste too long", 5, "abc", false, "def", true, "abc", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        edit_->SetStyle(ceNormal);
        edit_->setMaxLength(c.maxLength);
        edit_->setText(QString::fromUtf8(c.start));
        if (c.selectAll) {
            edit_->selectAll();
        } else {
            edit_->end(false);
        }
        const RefusalCounter beeps;
        if (c.paste) {
            QGuiApplication::clipboard()->setText(QString::fromUtf8(c.typed));
            QTest::keyClick(edit_, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(edit_, QString::fromUtf8(c.typed));
        }
        EXPECT_EQ(edit_->text().toStdString(), c.expected);
        EXPECT_EQ(beeps.Count(), c.beeps);
    }
}

// The temperature field as a screen reader or an on-screen keyboard reaches it: text set through
// the accessibility interface is refused whole when the field's filter refuses it, read-only
// fields take none, deleting passes, and the accessible name is no way into the text.
TEST_F(TextEntryTest, AssistiveTechnologyTextGoesThroughTheFilter) {
    edit_->SetStyle(ceNumeric);
    edit_->cEditStyle().KeyMask = QStringLiteral("999");
    edit_->setText(QStringLiteral("160"));
    edit_->setAccessibleName(QStringLiteral("Temperature"));
    QAccessibleInterface* a = Accessible();
    EXPECT_EQ(a->role(), QAccessible::EditableText);
    EXPECT_EQ(a->text(QAccessible::Value), "160");
    EXPECT_EQ(a->textInterface()->characterCount(), 3);

    const struct {
        const char* what;
        std::function<void()> act;
        const char* expected;
    } cases[] = {
        {"contents with letters",
         [a] { a->setText(QAccessible::Value, QStringLiteral("12345xyz")); }, "160"},
        {"contents too long", [a] { a->setText(QAccessible::Value, QStringLiteral("1234")); },
         "160"},
        {"inserted letter", [a] { a->editableTextInterface()->insertText(1, QStringLiteral("x")); },
         "160"},
        {"replaced by letters",
         [a] { a->editableTextInterface()->replaceText(0, 3, QStringLiteral("abc")); }, "160"},
        {"name is no text", [a] { a->setText(QAccessible::Name, QStringLiteral("999")); }, "160"},
        {"contents that fit", [a] { a->setText(QAccessible::Value, QStringLiteral("175")); },
         "175"},
        {"digits replaced",
         [a] { a->editableTextInterface()->replaceText(1, 3, QStringLiteral("30")); }, "130"},
        {"deleted", [a] { a->editableTextInterface()->deleteText(1, 3); }, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        EXPECT_EQ(edit_->text().toStdString(), c.expected);
    }

    edit_->setReadOnly(true);
    EXPECT_TRUE(a->state().readOnly);
    a->setText(QAccessible::Value, QStringLiteral("150"));
    a->editableTextInterface()->deleteText(0, 1);
    EXPECT_EQ(edit_->text(), "1") << "a read-only field takes nothing";
}

// A character committed alone (a virtual keyboard commits every key so) is a typed key: the
// shortcut letters work and the application's key handler sees it.
TEST_F(TextEntryTest, ACharacterCommittedAloneIsTyped) {
    const struct {
        TCEditType style;
        const char* start;
        const char* ch;
        const char* expected;
    } cases[] = {
        {ceDate, "", "t", "15.03.2024"},  {ceDate, "", "y", "14.03.2024"},
        {ceTime, "", "n", "10:20"},       {ceTime, "", "x", ""},
        {ceNumeric, "123", "4", "123"},   {ceBoolean, "", "j", "J"},
        {ceNumeric, "", "-", "-"},
    };
    std::vector<QChar> presses;
    edit_->OnKeyPress = [&](TCEdit*, QChar& ch) { presses.push_back(ch); };
    edit_->cEditStyle().KeyMask = QStringLiteral("999");
    const std::pair<const char*, std::function<void(const QString&)>> channels[] = {
        {"input method",
         [this](const QString& t) {
             QInputMethodEvent commit;
             commit.setCommitString(t);
             QApplication::sendEvent(edit_, &commit);
         }},
        {"key", [this](const QString& t) { QTest::keyClicks(edit_, t); }},
    };
    for (const auto& c : cases) {
        for (const auto& [channel, enter] : channels) {
            SCOPED_TRACE(std::string(channel) + " " + c.ch + " into \"" + c.start + "\"");
            edit_->SetStyle(c.style);
            edit_->setText(QString::fromUtf8(c.start));
            edit_->end(false);
            presses.clear();
            enter(QString::fromUtf8(c.ch));
            EXPECT_EQ(edit_->text().toStdString(), c.expected);
            EXPECT_EQ(presses, std::vector<QChar>{QChar::fromLatin1(c.ch[0])});
        }
    }
}

// While text is dragged over a field, the field shows whether it would take it there; a drop
// goes in where it is let go.
TEST_F(TextEntryTest, ADropIsCheckedWhereItWouldGo) {
    edit_->SetStyle(ceNumeric);
    edit_->cEditStyle().KeyMask = QStringLiteral("9999");
    edit_->setText(QStringLiteral("19"));
    EXPECT_TRUE(Drop(QStringLiteral("23"), Between(1)));
    EXPECT_EQ(edit_->text(), "1239");
    // Full: refused while dragging and when dropped.
    EXPECT_FALSE(Drop(QStringLiteral("5"), Between(2)));
    EXPECT_EQ(edit_->text(), "1239");
    // A minus sign goes only into an empty field, as when it is typed.
    edit_->setText(QStringLiteral("12"));
    EXPECT_FALSE(Drop(QStringLiteral("-"), Between(0)));
    EXPECT_EQ(edit_->text(), "12");
    edit_->clear();
    EXPECT_TRUE(Drop(QStringLiteral("-5"), End()));
    EXPECT_EQ(edit_->text(), "-5");

    edit_->SetStyle(ceNormal);
    edit_->setText(QStringLiteral("ad"));
    EXPECT_TRUE(Drop(QStringLiteral("bc"), Between(1)));
    EXPECT_EQ(edit_->text(), "abcd");
}

// An input method may replace characters before the caret (a correction); the result must still
// pass the rules.
TEST_F(TextEntryTest, AnInputMethodsReplacementPassesTheRules) {
    edit_->SetStyle(ceNumeric);
    edit_->cEditStyle().KeyMask = QStringLiteral("999");
    const struct {
        const char* commit;
        const char* expected;
    } cases[] = {{"45", "145"}, {"4x", "123"}, {"456", "123"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commit);
        edit_->setText(QStringLiteral("123"));
        edit_->end(false);
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromUtf8(c.commit), -2, 2);  // the "23" before the caret
        QApplication::sendEvent(edit_, &commit);
        EXPECT_EQ(edit_->text().toStdString(), c.expected);
    }
}

}  // namespace
}  // namespace tw::controls
