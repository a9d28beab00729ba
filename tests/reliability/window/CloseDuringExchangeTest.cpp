// Closing the main window in the middle of an exchange with the box: at the first, a middle and
// the last moment the link lets events through. The close is held back until the action has
// ended, its messages included; the action ends as it would have without the close (same
// requests, messages, files, tag text), except that a download does not open the viewer but
// says where its file went; then the window closes and the box is released. Messages and the viewer
// let events through while they are shown, as real modal dialogs do, so a close that ran too early
// would destroy the window under them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "controls/CButton.h"
#include "controls/CEdit.h"
#include "controls/CMsgDlg.h"
#include "instrument/QelLinkMain.h"
#include "link/Clock.h"
#include "shell/MainForm.h"
#include "shell/Program.h"
#include "sim/SimBox.h"
#include "tagwriter/TagWriterMain.h"

namespace tw::test {
namespace {

using sim::FaultTarget;
using sim::SimFault;

constexpr uint8_t kPagesCommand = 2;

enum class Tool { Instrument, TagWriter };

struct Exchange {
    const char* name;
    Tool tool;
    int readPageCount = 0;
    std::vector<SimFault> faults;
    // Runs before the exchange and is not part of it (an instrument read that enables the rest).
    bool readFirst = false;
    // Clicks the button that starts the exchange.
    std::function<void(shell::ToolWindow&)> start;
};

// Everything an exchange leaves behind.
struct Result {
    std::vector<QString> messages;
    std::vector<std::vector<uint8_t>> requests;
    std::map<QString, QByteArray> files;  // DataLog and Work, by relative path
    int viewerOpened = 0;
    QString tagText;

    friend bool operator==(const Result&, const Result&) = default;
};

void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5)); }

class Session {
  public:
    Session(const Exchange& e, int closeAtPump) : closeAt_(closeAtPump) {
        program_.programFolder = dir_.path().toStdString();
        program_.settingsPath = program_.programFolder + "/tarnwick.ini";
        std::ofstream(program_.settingsPath)
            << "[Settings]\nDebug=1\nReadPageCount=" << e.readPageCount << "\n";
        auto clock = std::make_unique<FakeClock>();
        sim::SimConfig config;
        auto box = sim::MakeSimBox(*clock, config);
        box_ = box.get();
        std::vector<std::unique_ptr<BoxDriver>> drivers;
        drivers.push_back(std::move(box));
        program_.link = std::make_unique<BoxLink>(std::move(drivers), *clock);
        program_.clock = std::move(clock);

        main_ = std::make_unique<shell::TMainForm>(
            program_,
            [](shell::TMainForm& m) -> shell::ToolWindow* {
                return new instrument::TQELLinkMainForm(m.program(), m.AccessLevel());
            },
            [](shell::TMainForm& m) -> shell::ToolWindow* {
                return new tagwriter::TTagWriteMainForm(m.program());
            });
        main_->resize(1200, 900);
        main_->show();
        // Counts the moments the link lets events through; the chosen one closes the window as
        // a click on its close button would.
        program_.link->SetEventPump([this] {
            ++pumps_;
            if (armed_ && pumps_ == closeAt_) {
                closeTried_ = true;
                closeAcceptedAtOnce_ = main_->close();
            }
            QCoreApplication::processEvents();
        });

        if (e.tool == Tool::Instrument) {
            main_->QelLink1Click();
            auto* window = qobject_cast<instrument::TQELLinkMainForm*>(main_->QelLinkWindow());
            window->ViewerHook = [this](QWidget*, const instrument::DataViewerHandOver&) {
                ++result_.viewerOpened;
                WhileShown("viewer");
            };
            window->OpenDialogHook = [](const QString&, const QString&) { return QString(); };
        } else {
            main_->agWriter1Click();
        }
        tool_ = e.tool == Tool::Instrument ? main_->QelLinkWindow() : main_->TagWriterWindow();

        if (e.readFirst) Click(Instrument()->Controls().ReadQELBtn);
        for (const SimFault& f : e.faults) box_->AddFault(f);
        firstRequest_ = box_->Requests().size();
        result_.messages.clear();
        pumps_ = 0;
        armed_ = true;
        e.start(*tool_);
        armed_ = false;

        const auto& requests = box_->Requests();
        result_.requests.assign(requests.begin() + static_cast<ptrdiff_t>(firstRequest_),
                                requests.end());
        for (const char* folder : {"DataLog", "Work"}) {
            const QDir d(dir_.filePath(folder));
            for (const QString& name : d.entryList(QDir::Files)) {
                QFile file(d.filePath(name));
                if (file.open(QIODevice::ReadOnly)) {
                    result_.files[QString(folder) + "/" + name] = file.readAll();
                }
            }
        }
        if (auto* tag = qobject_cast<tagwriter::TTagWriteMainForm*>(tool_.data())) {
            result_.tagText = tag->TagData()->text();
        }
    }

    instrument::TQELLinkMainForm* Instrument() const {
        return qobject_cast<instrument::TQELLinkMainForm*>(tool_.data());
    }

    // A message or the viewer is on screen: events go on, and the window under it must stay.
    void WhileShown(const QString& what) {
        QCoreApplication::processEvents();
        if (!tool_) gone_.push_back(what);
    }

    const Result& result() const { return result_; }
    int pumps() const { return pumps_; }
    bool closeTried() const { return closeTried_; }
    bool closeAcceptedAtOnce() const { return closeAcceptedAtOnce_; }
    const std::vector<QString>& goneUnder() const { return gone_; }
    shell::TMainForm& main() const { return *main_; }
    shell::Program& program() { return program_; }
    bool toolAlive() const { return !tool_.isNull(); }

  private:
    QTemporaryDir dir_;
    shell::Program program_;
    sim::SimBox* box_ = nullptr;
    std::unique_ptr<shell::TMainForm> main_;
    QPointer<shell::ToolWindow> tool_;
    size_t firstRequest_ = 0;
    int closeAt_;
    int pumps_ = 0;
    bool armed_ = false;
    bool closeTried_ = false;
    bool closeAcceptedAtOnce_ = false;
    std::vector<QString> gone_;
    Result result_;
    controls::ScopedMsgDlgHandler messages_{[this](const controls::MsgDlgRequest& r) -> int16_t {
        // A message that names a saved file names it in this session's own folder.
        result_.messages.push_back(QString(r.text).replace(
            QDir::toNativeSeparators(dir_.path()), QStringLiteral("<folder>")));
        WhileShown(r.text);
        // "Load new Data?" is answered Yes; every other message has only OK.
        return r.buttons == controls::kMbYesNo ? controls::mrYes : controls::mrOk;
    }};
};

std::vector<Exchange> Exchanges() {
    auto instrument = [](controls::TCButton* instrument::QelLinkControls::*button) {
        return [button](shell::ToolWindow& w) {
            auto& window = static_cast<instrument::TQELLinkMainForm&>(w);
            Click(window.Controls().*button);
        };
    };
    using C = instrument::QelLinkControls;
    const auto readTag = [](shell::ToolWindow& w) {
        Click(static_cast<tagwriter::TTagWriteMainForm&>(w).ReadTagBtn());
    };
    const auto writeTag = [](shell::ToolWindow& w) {
        auto& window = static_cast<tagwriter::TTagWriteMainForm&>(w);
        window.TagData()->setText("JOHN SMITH");
        Click(window.WriteTagBtn());
    };
    const SimFault unplug = SimFault::Unplug(100).For(FaultTarget::Instrument(kPagesCommand));
    return {
        {"read settings", Tool::Instrument, 0, {}, false, instrument(&C::ReadQELBtn)},
        {"read settings, instrument silent",
         Tool::Instrument,
         0,
         {SimFault::Silence()},
         false,
         instrument(&C::ReadQELBtn)},
        {"write settings", Tool::Instrument, 0, {}, true, instrument(&C::WriteSettingsBtn)},
        {"self test", Tool::Instrument, 0, {}, true, instrument(&C::SelfTestBtn)},
        {"download in one request", Tool::Instrument, 0, {}, true, instrument(&C::ShowDataBtn)},
        {"download in chunks", Tool::Instrument, 64, {}, true, instrument(&C::ShowDataBtn)},
        {"download, box pulled out",
         Tool::Instrument,
         64,
         {SimFault(unplug).PassFirst(2)},
         true,
         instrument(&C::ShowDataBtn)},
        {"download, a chunk lost and asked again",
         Tool::Instrument,
         64,
         {SimFault::Silence().For(FaultTarget::Instrument(kPagesCommand))},
         true,
         instrument(&C::ShowDataBtn)},
        {"read tag", Tool::TagWriter, 0, {}, false, readTag},
        {"write tag", Tool::TagWriter, 0, {}, false, writeTag},
        {"write tag, box silent", Tool::TagWriter, 0, {SimFault::Silence()}, false, writeTag},
    };
}

TEST(CloseDuringExchange, WaitsForTheActionThenClosesAndReleasesTheBox) {
    for (const Exchange& e : Exchanges()) {
        SCOPED_TRACE(e.name);
        const Session reference(e, /*closeAtPump=*/0);
        ASSERT_GT(reference.pumps(), 0) << "the exchange lets events through";
        ASSERT_FALSE(reference.result().requests.empty());

        const std::set<int> moments = {1, (reference.pumps() + 1) / 2, reference.pumps()};
        for (int at : moments) {
            SCOPED_TRACE("closed at moment " + std::to_string(at) + " of " +
                         std::to_string(reference.pumps()));
            Session p(e, at);
            ASSERT_TRUE(p.closeTried());
            EXPECT_FALSE(p.closeAcceptedAtOnce());
            EXPECT_TRUE(p.goneUnder().empty())
                << "the window was destroyed under " << p.goneUnder().front().toStdString();
            // A download that would open the viewer saves its file as always, but says where
            // the file went instead of opening the viewer on a closing program.
            Result expected = reference.result();
            if (expected.viewerOpened == 1) {
                expected.viewerOpened = 0;
                ASSERT_EQ(p.result().messages.size(), expected.messages.size() + 1);
                const QString& said = p.result().messages.back();
                EXPECT_TRUE(said.startsWith("The data memory was saved as ")) << said.toStdString();
                EXPECT_TRUE(said.endsWith("because the program is closing.")) << said.toStdString();
                expected.messages.push_back(said);
            }
            EXPECT_EQ(p.result(), expected);

            // Once the action has returned, the held-back close happens.
            EXPECT_TRUE(p.program().link->IsOpen());
            QCoreApplication::processEvents();
            EXPECT_FALSE(p.main().isVisible());
            EXPECT_FALSE(p.toolAlive());
            EXPECT_FALSE(p.program().link->IsOpen());
        }
    }
}

}  // namespace
}  // namespace tw::test
