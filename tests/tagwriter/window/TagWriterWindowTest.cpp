// The tag writer window end to end: real clicks and keys, the simulated box behind a real link.
#include "TagWriterWindowTest.h"

#include <QLabel>
#include <QProgressBar>
#include <algorithm>
#include <optional>
#include <set>

#include "controls/Beep.h"
#include "sim/SimFaults.h"
#include "tagwriter/core/TagText.h"

namespace tw::tagwriter::test {
namespace {

using controls::ceNormal;
using controls::ceNumeric;
using controls::TCEditType;

constexpr const char* kName = "Name";
constexpr const char* kTeam = "Team / Truck";
constexpr const char* kBase = "Base station";

// A base-station tag as the box holds it: "B:", L, " ", H, M, L, spaces.
std::string BaseTag(uint32_t id) { return EncodeBaseStation(id); }
std::string Padded(const std::string& text) { return text + std::string(30 - text.size(), ' '); }

// ---------------------------------------------------------------------------------------------
// Showing the window

TEST_F(TagWindowFixture, ShowsANameFieldAndEnablesTheButtonsWithABox) {
    Start();
    EXPECT_EQ(window_->windowTitle(), "Tag Writer");
    EXPECT_EQ(CheckedRadios(), std::vector<std::string>{kName});
    EXPECT_EQ(Field(), "");
    EXPECT_EQ(window_->TagData()->maxLength(), 18);
    EXPECT_EQ(window_->TagData()->Style(), ceNormal);
    EXPECT_EQ(window_->TagData()->cEditStyle().KeyMask, "99999999");
    EXPECT_TRUE(ButtonsEnabled());
    EXPECT_FALSE(window_->WaitPanel()->isVisible());
    EXPECT_EQ(Commands(), "") << "showing the window reads nothing";

    // Shown again after another kind was chosen: back to an empty name field.
    ChooseKind(TagKind::BaseStation);
    Type("123");
    window_->hide();
    window_->show();
    EXPECT_EQ(CheckedRadios(), std::vector<std::string>{kName});
    EXPECT_EQ(Field(), "");
    EXPECT_EQ(window_->TagData()->Style(), ceNormal);
    EXPECT_EQ(window_->TagData()->maxLength(), 18);
}

TEST_F(TagWindowFixture, WithoutABoxTheButtonsAreDisabledAndNothingRuns) {
    StartWithoutBox();
    EXPECT_FALSE(window_->ReadTagBtn()->isEnabled());
    EXPECT_FALSE(window_->WriteTagBtn()->isEnabled());
    Type("JOHN");
    ClickRead();
    ClickWrite();
    // Not even when the handlers are run from code.
    window_->ReadTagBtnClick();
    window_->WriteTagBtnClick();
    EXPECT_TRUE(shown_.empty());
    EXPECT_TRUE(log_.empty());
    EXPECT_FALSE(window_->IsBusy());
    EXPECT_EQ(Field(), "JOHN");
}

TEST_F(TagWindowFixture, KindButtonsSetTheFieldUp) {
    Start();
    struct Step {
        TagKind kind;
        TCEditType style;
        const char* keys;
        const char* shown;  // typing stops at the kind's length limit or the digit mask
    };
    for (const Step& s :
         {Step{TagKind::Team, ceNormal, "ENGINE 12345", "ENGINE 123"},
          Step{TagKind::BaseStation, ceNumeric, "12a34b567890", "12345678"},
          Step{TagKind::Name, ceNormal, "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQR"},
          Step{TagKind::BaseStation, ceNumeric, "-12-3", "-123"},
          Step{TagKind::Team, ceNormal, "A-1", "A-1"}}) {
        SCOPED_TRACE(s.keys);
        ChooseKind(s.kind);
        EXPECT_EQ(Field(), "") << "choosing a kind empties the field";
        EXPECT_EQ(window_->TagData()->Style(), s.style);
        EXPECT_EQ(window_->CheckedKind(), s.kind);
        Type(s.keys);
        EXPECT_EQ(Field(), s.shown);
    }
    // Each kind takes as many characters as its tag holds.
    ChooseKind(TagKind::Name);
    ChooseKind(TagKind::BaseStation);
    EXPECT_EQ(window_->TagData()->maxLength(), 8);
}

// The field says how much the tag holds and refuses a character more with a beep, the field
// unchanged; the limit stays when the field has been left and entered again.
TEST_F(TagWindowFixture, TheFieldSaysWhatTheTagHoldsAndRefusesMoreWithABeep) {
    Start();
    const struct {
        TagKind kind;
        const char* full;   // exactly as long as the kind's tag takes
        const char* empty;  // the hint before anything is typed
        const char* placeholder;
        const char* hint;  // when full
    } cases[] = {
        {TagKind::Name, "ALEXANDRA MUELLERS", "0/18", "up to 18 characters", "18/18"},
        {TagKind::Team, "ENGINE 123", "0/10", "up to 10 characters", "10/10"},
        {TagKind::BaseStation, "00012345", "0/8", "8 digits", "8/8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.full);
        ChooseKind(c.kind);
        EXPECT_EQ(window_->TagLength()->text().toStdString(), c.empty);
        EXPECT_EQ(window_->TagData()->placeholderText().toStdString(), c.placeholder);
        Type(QString::fromUtf8(c.full));
        EXPECT_EQ(Field(), c.full);
        EXPECT_EQ(window_->TagLength()->text().toStdString(), c.hint);

        const controls::RefusalCounter beeps;
        TypeKeys("9");
        EXPECT_EQ(Field(), c.full) << "one character too many is refused";
        EXPECT_EQ(beeps.Count(), 1);
        // Left and entered again: still refused, not cut, not lengthened.
        LeaveField();
        window_->TagData()->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(window_->TagData(), Qt::Key_End);
        TypeKeys("9");
        EXPECT_EQ(Field(), c.full);
        EXPECT_EQ(beeps.Count(), 2);
        EXPECT_EQ(window_->TagLength()->text().toStdString(), c.hint);
    }
    EXPECT_TRUE(shown_.empty());
    EXPECT_EQ(Commands(), "");
}

// ---------------------------------------------------------------------------------------------
// Reading

struct ReadCase {
    const char* label;
    std::string tag;  // on the box (the box pads it with spaces)
    TagKind before;   // the kind chosen before the read
    const char* checked;
    std::string shown;
    TCEditType style;
    std::optional<int> maxLength;  // none: only long enough for the whole text
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.label; }

class TagWindowReadTest : public TagWindowFixture,
                          public ::testing::WithParamInterface<ReadCase> {};

TEST_P(TagWindowReadTest, ShowsKindAndTextOfTheTag) {
    const ReadCase& c = GetParam();
    StartWithTag(c.tag);
    ChooseKind(c.before);

    ClickRead();

    EXPECT_EQ(CheckedRadios(), std::vector<std::string>{c.checked});
    EXPECT_EQ(Field(), c.shown);
    EXPECT_EQ(window_->TagData()->Style(), c.style);
    if (c.maxLength) {
        EXPECT_EQ(window_->TagData()->maxLength(), *c.maxLength);
    } else {
        EXPECT_GE(window_->TagData()->maxLength(), static_cast<int>(c.shown.size()));
    }
    EXPECT_TRUE(shown_.empty()) << shown_.front().text;
    EXPECT_EQ(Commands(), "R");
    EXPECT_EQ(LogLinesStartingWith("OUT TRUE : ").size(), 1u);
    EXPECT_EQ(LogLinesStartingWith("PL  TRUE : ").size(), 1u);

    // The busy discipline: the wait panel and disabled buttons while the box works, and all
    // back afterwards.
    EXPECT_EQ(waits_, std::vector<std::string>{"Reading Data..."});
    EXPECT_FALSE(idleDuringExchange_);
    EXPECT_FALSE(buttonsEnabledDuringExchange_);
    EXPECT_FALSE(window_->WaitPanel()->isVisible());
    EXPECT_FALSE(window_->IsBusy());
    EXPECT_TRUE(ButtonsEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Tags, TagWindowReadTest,
    ::testing::Values(
        ReadCase{"NameAfterTeam", "N:JOHN", TagKind::Team, kName, "JOHN", ceNormal, 18},
        ReadCase{"NameKeepsName", "N:JANE DOE", TagKind::Name, kName, "JANE DOE", ceNormal, 18},
        ReadCase{"TeamAfterName", "P:ENGINE 7   ", TagKind::Name, kTeam, "ENGINE 7", ceNormal, 10},
        ReadCase{"TeamAfterBase", "P:LADDER 1", TagKind::BaseStation, kTeam, "LADDER 1", ceNormal,
                 10},
        ReadCase{"BaseAfterTeam", BaseTag(12345), TagKind::Team, kBase, "00012345", ceNumeric, 8},
        ReadCase{"BaseHighest", BaseTag(16777215), TagKind::Name, kBase, "16777215", ceNumeric, 8},
        ReadCase{"BaseZero", BaseTag(0), TagKind::Name, kBase, "00000000", ceNumeric, 8},
        // A text without a known prefix is shown whole, all 30 characters, as a name.
        ReadCase{"UnknownShownWhole", "LADDER COMPANY 12 / STATION 45", TagKind::BaseStation, kName,
                 "LADDER COMPANY 12 / STATION 45", ceNormal, std::nullopt},
        ReadCase{"NameLongerThanItsLimit", "N:ALEXANDRA-KATHARINA VON B", TagKind::Name, kName,
                 "ALEXANDRA-KATHARINA VON B", ceNormal, std::nullopt},
        ReadCase{"BlankTag", "", TagKind::Team, kName, "", ceNormal, 18},
        ReadCase{"Windows1252", "N:J\xFCRGEN \x80", TagKind::Name, kName, "J\u00fcRGEN \u20ac",
                 ceNormal, 18}),
    [](const auto& info) { return info.param.label; });

// ---------------------------------------------------------------------------------------------
// Writing and reading back

struct WriteCase {
    const char* label;
    TagKind kind;
    const char* keys;  // typed, UTF-8
    std::string tag;   // what the box's tag holds afterwards (30 bytes)
    const char* checked;
    std::string shown;
};
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.label; }

class TagWindowWriteTest : public TagWindowFixture,
                           public ::testing::WithParamInterface<WriteCase> {};

TEST_P(TagWindowWriteTest, WritesAndShowsWhatTheTagNowHolds) {
    const WriteCase& c = GetParam();
    Start();
    ChooseKind(c.kind);
    Type(QString::fromUtf8(c.keys));

    ClickWrite();

    EXPECT_TRUE(shown_.empty()) << shown_.front().text;
    EXPECT_EQ(BoxTag(), c.tag);
    EXPECT_EQ(Commands(), "WR") << "the write is followed by the read-back";
    EXPECT_EQ(CheckedRadios(), std::vector<std::string>{c.checked});
    EXPECT_EQ(Field(), c.shown);
    // Both requests in the log: what went out, what came back, its data.
    EXPECT_EQ(LogLinesStartingWith("OUT TRUE : ").size(), 2u);
    EXPECT_EQ(LogLinesStartingWith("IN  TRUE : ").size(), 2u);
    EXPECT_EQ(LogLinesStartingWith("PL  TRUE : ").size(), 2u);

    // The wait panel says what the box is doing at each step.
    EXPECT_EQ(waits_, (std::vector<std::string>{"Writing Data...", "Reading Data..."}));
    EXPECT_FALSE(idleDuringExchange_);
    EXPECT_FALSE(buttonsEnabledDuringExchange_);
    EXPECT_FALSE(window_->WaitPanel()->isVisible());
    EXPECT_FALSE(window_->IsBusy());
    EXPECT_TRUE(ButtonsEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TagWindowWriteTest,
    ::testing::Values(
        WriteCase{"Name", TagKind::Name, "JOHN", Padded("N:JOHN"), kName, "JOHN"},
        WriteCase{"NameAtItsLimit", TagKind::Name, "ABCDEFGHIJKLMNOPQR",
                  Padded("N:ABCDEFGHIJKLMNOPQR"), kName, "ABCDEFGHIJKLMNOPQR"},
        WriteCase{"NameWithUmlaut", TagKind::Name, "J\u00fcrgen", Padded("N:J\xfcrgen"), kName,
                  "J\u00fcrgen"},
        WriteCase{"Team", TagKind::Team, "ENGINE 7", Padded("P:ENGINE 7"), kTeam, "ENGINE 7"},
        WriteCase{"Base12345", TagKind::BaseStation, "00012345",
                  std::string("B:\x39 \x00\x30\x39", 7) + std::string(23, ' '), kBase, "00012345"},
        WriteCase{"BaseHighest", TagKind::BaseStation, "16777215",
                  std::string("B:\xFF \xFF\xFF\xFF", 7) + std::string(23, ' '), kBase, "16777215"}),
    [](const auto& info) { return info.param.label; });

// ---------------------------------------------------------------------------------------------
// Texts that cannot be written: a message, nothing sent, nothing lost.

struct RefusalCase {
    const char* label;
    TagKind kind;
    const char* keys;
    const char* shownAfterTyping;  // the length limit and the mask apply while typing
    const char* field;             // the text that is to be written
    std::string message;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.label; }

class TagWindowRefusalTest : public TagWindowFixture,
                             public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(TagWindowRefusalTest, ShowsWhyAndSendsNothing) {
    const RefusalCase& c = GetParam();
    Start();
    const std::string tagBefore = BoxTag();
    ChooseKind(c.kind);
    Type(QString::fromUtf8(c.keys));
    EXPECT_EQ(Field(), c.shownAfterTyping);
    ASSERT_EQ(Field(), c.field);

    ClickWrite();

    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].text, c.message);
    EXPECT_EQ(shown_[0].kind, controls::mtInformation);
    EXPECT_EQ(shown_[0].buttons, controls::kMbOKOnly);
    EXPECT_TRUE(shown_[0].busy);
    EXPECT_FALSE(shown_[0].buttonsEnabled);
    EXPECT_EQ(shown_[0].wait, "") << "nothing is sent, so there is nothing to wait for";

    EXPECT_EQ(Commands(), "");
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(BoxTag(), tagBefore);
    EXPECT_EQ(Field(), c.field) << "the text stays for the user to correct";
    EXPECT_EQ(window_->CheckedKind(), c.kind);
    EXPECT_FALSE(window_->IsBusy());
    EXPECT_TRUE(ButtonsEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TagWindowRefusalTest,
    ::testing::Values(
        RefusalCase{"EmptyName", TagKind::Name, "", "", "", "No data to write."},
        RefusalCase{"EmptyBase", TagKind::BaseStation, "", "", "", "No data to write."},
        RefusalCase{"SevenDigits", TagKind::BaseStation, "1234567", "1234567", "1234567",
                    "6791: The Base-ID must consist of eight numbers."},
        // The numeric mask lets a leading minus through.
        RefusalCase{"MinusSign", TagKind::BaseStation, "-1234567", "-1234567", "-1234567",
                    "The Base-ID must be a number from 00000000 to 16777215."},
        RefusalCase{"BaseTooLarge", TagKind::BaseStation, "16777216", "16777216", "16777216",
                    "The Base-ID must be a number from 00000000 to 16777215."},
        RefusalCase{"NotInTheCodePage", TagKind::Name, "Ji\u0159\u00ed", "Ji\u0159\u00ed",
                    "Ji\u0159\u00ed",
                    "A tag cannot hold the character \"\u0159\": tags hold Western European "
                    "(Windows-1252) characters only."}),
    [](const auto& info) { return info.param.label; });

// A tag read whole may hold more than its kind's field takes: it is shown whole, the hint says
// so, and Write Tag refuses it rather than cut it.
TEST_F(TagWindowFixture, ATextReadLongerThanItsKindTakesIsNotWrittenCut) {
    const struct {
        std::string tag;
        const char* hint;
        const char* message;
    } cases[] = {
        {"LADDER COMPANY 12 / STATION 45", "30/18",
         "A name can have at most 18 characters; this one has 30."},
        {"P:ENGINE 12345", "12/10",
         "A team or truck text can have at most 10 characters; this one has 12."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        StartWithTag(c.tag);
        ClickRead();
        EXPECT_EQ(window_->TagLength()->text().toStdString(), c.hint);
        const std::string field = Field();
        shown_.clear();

        ClickWrite();

        ASSERT_EQ(shown_.size(), 1u);
        EXPECT_EQ(shown_[0].text, c.message);
        EXPECT_EQ(Commands(), "R") << "only the read went to the box";
        EXPECT_EQ(BoxTag().substr(0, c.tag.size()), c.tag);
        EXPECT_EQ(Field(), field);
    }
}

// ---------------------------------------------------------------------------------------------
// Box failures: the message over the wait panel, then the window goes on as after a success.

enum class Action { Read, Write };

struct FailureCase {
    const char* label;
    Action action;
    TagKind kind;  // chosen before; for a write, the kind written
    const char* keys;
    std::string tagOnBox;
    std::vector<sim::SimFault> faults;
    std::vector<std::pair<std::string, std::string>> messages;  // text, wait panel text
    std::string commands;
    const char* checked;
    std::string shown;
    std::string tagAfter;  // the start of the box's tag afterwards
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.label; }

class TagWindowFailureTest : public TagWindowFixture,
                             public ::testing::WithParamInterface<FailureCase> {};

TEST_P(TagWindowFailureTest, ShowsTheMessageThenWhatCameBack) {
    const FailureCase& c = GetParam();
    sim::SimConfig config;
    config.box.tag = c.tagOnBox;
    config.faults = c.faults;
    Start(config);
    ChooseKind(c.kind);
    Type(QString::fromUtf8(c.keys));

    if (c.action == Action::Read) {
        ClickRead();
    } else {
        ClickWrite();
    }

    std::vector<std::pair<std::string, std::string>> messages;
    for (const ShownMessage& m : shown_) {
        messages.emplace_back(m.text, m.wait);
        EXPECT_EQ(m.kind, controls::mtInformation);
        EXPECT_EQ(m.buttons, controls::kMbOKOnly);
        EXPECT_TRUE(m.busy);
        EXPECT_FALSE(m.buttonsEnabled);
    }
    EXPECT_EQ(messages, c.messages);
    EXPECT_EQ(Commands(), c.commands);
    EXPECT_EQ(CheckedRadios(), std::vector<std::string>{c.checked});
    EXPECT_EQ(Field(), c.shown);
    EXPECT_EQ(BoxTag().substr(0, c.tagAfter.size()), c.tagAfter);
    // A failed request is logged like any other.
    EXPECT_EQ(LogLinesStartingWith("OUT ").size(), c.commands.size());

    EXPECT_FALSE(window_->WaitPanel()->isVisible());
    EXPECT_FALSE(window_->IsBusy());
    EXPECT_TRUE(ButtonsEnabled());
}

sim::SimFault OnBox(sim::SimFault f, char letter) { return f.For(sim::FaultTarget::Box(letter)); }

INSTANTIATE_TEST_SUITE_P(
    Faults, TagWindowFailureTest,
    ::testing::Values(
        // The box refuses the write: the read-back shows the tag as it was.
        FailureCase{"WriteRefusedByTheBox",
                    Action::Write,
                    TagKind::Team,
                    "LADDER 1",
                    "N:JANE DOE",
                    {OnBox(sim::SimFault::BoxStatus(0x05), 'W')},
                    {{"Error writing TAG.", "Writing Data..."}},
                    "WR",
                    kName,
                    "JANE DOE",
                    "N:JANE DOE "},
        FailureCase{"WriteUnanswered",
                    Action::Write,
                    TagKind::BaseStation,
                    "00012345",
                    "P:ENGINE 7",
                    {OnBox(sim::SimFault::Silence(), 'W')},
                    {{"Error writing TAG.", "Writing Data..."}},
                    "WR",
                    kTeam,
                    "ENGINE 7",
                    "P:ENGINE 7 "},
        // The tag was written, but the read-back got nothing: an empty name field.
        FailureCase{"ReadBackUnanswered",
                    Action::Write,
                    TagKind::Name,
                    "JOHN",
                    "N:JANE DOE",
                    {OnBox(sim::SimFault::Silence(), 'R')},
                    {{"Error reading TAG.", "Reading Data..."}},
                    "WR",
                    kName,
                    "",
                    "N:JOHN "},
        FailureCase{
            "BoxSilent",
            Action::Write,
            TagKind::Name,
            "JOHN",
            "N:JANE DOE",
            {sim::SimFault::Silence().For(sim::FaultTarget::Box()).Times(sim::kAlways)},
            {{"Error writing TAG.", "Writing Data..."}, {"Error reading TAG.", "Reading Data..."}},
            "WR",
            kName,
            "",
            "N:JANE DOE "},
        FailureCase{"ReadUnanswered",
                    Action::Read,
                    TagKind::BaseStation,
                    "",
                    "P:ENGINE 7",
                    {OnBox(sim::SimFault::Silence(), 'R')},
                    {{"Error reading TAG.", "Reading Data..."}},
                    "R",
                    kName,
                    "",
                    "P:ENGINE 7"},
        // A damaged reply still carries the tag's bytes: they are shown as read.
        FailureCase{"ReadReplyDamaged",
                    Action::Read,
                    TagKind::Name,
                    "",
                    "P:ENGINE 7",
                    {OnBox(sim::SimFault::CorruptByte(5, 0x01), 'R')},
                    {{"Error reading TAG.", "Reading Data..."}},
                    "R",
                    kTeam,
                    "ENGINE 7",
                    "P:ENGINE 7"}),
    [](const auto& info) { return info.param.label; });

// ---------------------------------------------------------------------------------------------
// The busy guard

// A box that does not answer holds the read for the whole time-out: after the first second the
// wait panel shows the request and that it waits for the reply, with no Cancel button; the panel
// of the next action starts without it.
TEST_F(TagWindowFixture, ALongReadShowsThatItWaitsForTheReply) {
    Start();
    box_->AddFault(sim::SimFault::Silence().For(sim::FaultTarget::Box('R')));
    std::vector<std::string> figures;
    bool cancelShown = false;
    program_.link->SetEventPump([&] {
        OnPump();
        const shell::WaitPanel* wait = window_->WaitPanel();
        if (!wait->isVisible() || !wait->ProgressBar()->isVisible()) return;
        cancelShown = cancelShown || wait->CancelButton()->isVisible();
        const std::string text = wait->Figures()->text().toStdString();
        if (figures.empty() || figures.back() != text) figures.push_back(text);
    });
    ClickRead();
    ASSERT_FALSE(figures.empty());
    EXPECT_FALSE(cancelShown);
    EXPECT_EQ(figures.front().rfind("Request 1 of 1 \u00b7 ", 0), 0u) << figures.front();
    EXPECT_NE(std::find(figures.begin(), figures.end(),
                        "Request 1 of 1 \u00b7 95 % \u00b7 waiting for the reply"),
              figures.end());
    EXPECT_EQ(shown_.size(), 1u);

    // Answered at once, the read shows no progress at all.
    figures.clear();
    ClickRead();
    EXPECT_TRUE(figures.empty());
}

// On the keyboard alone: Tab from the field reaches both buttons, and Space on one runs it.
TEST_F(TagWindowFixture, TabReachesTheButtonsAndSpacePressesThem) {
    Start();
    window_->TagData()->setFocus(Qt::TabFocusReason);
    std::set<QWidget*> reached;
    for (int i = 0; i < 20; ++i) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        reached.insert(focused);
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    EXPECT_TRUE(reached.count(window_->ReadTagBtn()));
    EXPECT_TRUE(reached.count(window_->WriteTagBtn()));
    window_->ReadTagBtn()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window_->ReadTagBtn(), Qt::Key_Space);
    EXPECT_EQ(Commands(), "R");
}

TEST_F(TagWindowFixture, NothingElseStartsWhileTheBoxWorks) {
    for (const Action action : {Action::Read, Action::Write}) {
        SCOPED_TRACE(action == Action::Read ? "read" : "write");
        Start();
        Type("JOHN");
        bool tried = false;
        duringExchange_ = [&] {
            tried = true;
            ClickRead();
            ClickWrite();
            window_->ReadTagBtnClick();
            window_->WriteTagBtnClick();
            ChooseKind(TagKind::BaseStation);
        };
        action == Action::Read ? ClickRead() : ClickWrite();
        ASSERT_TRUE(tried);
        EXPECT_EQ(Commands(), action == Action::Read ? "R" : "WR");
        EXPECT_TRUE(shown_.empty());
        // The tag read at the end decides what the window shows.
        EXPECT_EQ(CheckedRadios(), std::vector<std::string>{kName});
        EXPECT_EQ(Field(), action == Action::Read ? "JANE DOE" : "JOHN");
        EXPECT_FALSE(window_->IsBusy());
        EXPECT_TRUE(ButtonsEnabled());
    }
}

TEST_F(TagWindowFixture, BusyStateIsAnnouncedOncePerAction) {
    Start();
    std::vector<bool> changes;
    QObject::connect(window_.get(), &shell::ToolWindow::busyChanged,
                     [&changes](bool busy) { changes.push_back(busy); });
    ClickRead();
    Type("JOHN");
    ClickWrite();
    ChooseKind(TagKind::BaseStation);
    ClickWrite();  // refused: empty
    EXPECT_EQ(changes, (std::vector<bool>{true, false, true, false, true, false}));
}

}  // namespace
}  // namespace tw::tagwriter::test
