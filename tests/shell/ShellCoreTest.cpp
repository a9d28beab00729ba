/*
 * Tests the shell's helpers and box start-up. It covers where the tool dock and the button panel
 * go, how a designed window size scales with dpi, the Info caption and firmware text built from
 * version numbers, the hint for a serial device that would not open and the status bar's words for
 * each start-up result. StartBox and EnsureBox run against a BoxLink whose drivers are
 * ScriptedDriver subclasses on a FakeClock. RefusingDriver is listed but never opens;
 * PluggableDriver can be absent, fail to load or report its handle gone, so that start-up,
 * unplugging and a later search can be replayed.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "shell/core/BoxStartup.h"
#include "shell/core/Layout.h"
#include "shell/core/VersionText.h"
#include "tests/link/ScriptedDriver.h"

namespace tw::shell {
namespace {

TEST(ArrangePanels, CentresAboveTheLogPanel) {
    struct Case {
        Size client;
        int debugHeight;
        std::optional<Size> tool;
        bool dock;
        Point dockPos;
        Point buttonsPos;
    };
    const Size buttons{643, 319};
    const Case cases[] = {
        // No tool window: the button panel is centred above the log panel.
        {{1600, 900}, 0, std::nullopt, false, {}, {478, 290}},
        {{1600, 900}, 142, std::nullopt, false, {}, {478, 219}},
        // The instrument window (628 x 436 outer) docked: its size plus 10 is centred.
        {{1600, 900}, 142, Size{628, 436}, true, {481, 156}, {478, 219}},
        // A window smaller than the panels: negative positions, truncated toward zero.
        {{300, 200}, 142, Size{628, 436}, true, {-169, -194}, {-171, -130}},
        {{601, 201}, 0, Size{633, 196}, true, {-21, -2}, {-21, -59}},
    };
    // Each position halves the spare room, truncating toward zero. With 1600 x 900 and no debug
    // panel the buttons go to (1600-643)/2 = 478 and (900-319)/2 = 290; the 142-high panel makes y
    // (900-142-319)/2 = 219. The docked 628 x 436 window counts as 638 x 446, giving (481, 156);
    // in 300 x 200 the buttons' y is -130.5, cut to -130.
    for (const auto& c : cases) {
        const PanelArrangement a = ArrangePanels(c.client, c.debugHeight, c.tool, buttons);
        EXPECT_EQ(a.dockVisible, c.dock);
        // Exactly one of the dock and the button panel shows, the dock when a tool size is given.
        EXPECT_EQ(a.buttonsVisible, !c.dock);
        if (c.dock) {
            EXPECT_EQ(a.dockPos, c.dockPos);
        }
        EXPECT_EQ(a.buttonsPos, c.buttonsPos);
    }
}

// With both design flags set, the 96 dpi result is the design less 8 wide and 27 high, and those
// amounts grow with dpi: at 144 dpi, 628 x 1.5 less 12 gives 930. With both clear the size only
// scales, so 300 x 100 at 192 dpi becomes 600 x 200.
TEST(FitFormToScreen, ScalesTheDesignedClientSize) {
    struct Case {
        WindowDesign design;
        int dpi;
        Size client;
    };
    const Case cases[] = {
        {{{628, 436}, true, true}, 96, {620, 409}},    {{{628, 436}, true, true}, 144, {930, 614}},
        {{{628, 436}, true, true}, 120, {775, 511}},   {{{633, 196}, true, true}, 96, {625, 169}},
        {{{300, 100}, false, false}, 192, {600, 200}},
    };
    for (const auto& c : cases) EXPECT_EQ(ScaledClientSize(c.design, c.dpi), c.client);
}

// Major and minor are the high and low halves of the first value, each with two digits. The build
// is the low half of the second, with at least two digits, so that value's high half never shows;
// unfilled fields leave the bare caption.
TEST(VersionText, InfoCaption) {
    struct Case {
        uint32_t ms, ls;
        const char* caption;
    };
    const Case cases[] = {
        {(7u << 16) | 9u, (1u << 16) | 845u, "Info Version: 07.09 Build 845"},
        {(1u << 16) | 2u, (3u << 16) | 4u, "Info Version: 01.02 Build 04"},
        {(10u << 16) | 20u, (0u << 16) | 1234u, "Info Version: 10.20 Build 1234"},
    };
    for (const auto& c : cases) {
        VersionFields f;
        SetFixedFileInfo(f, c.ms, c.ls, 0);
        EXPECT_EQ(InfoCaption(f), c.caption);
    }
    EXPECT_EQ(InfoCaption(VersionFields{}), "Info Version: . Build ");
}

TEST(VersionText, FixedFileFlags) {
    VersionFields f;
    SetFixedFileInfo(f, 0, 0, 0x01 | 0x10 | 0x20);
    EXPECT_TRUE(f.FlagDebug);
    EXPECT_TRUE(f.FlagDynamic);
    EXPECT_TRUE(f.FlagSpecialBuild);
    EXPECT_FALSE(f.FlagPatched);
    EXPECT_FALSE(f.FlagPreRelease);
    EXPECT_FALSE(f.FlagPrivateBuild);
}

// Minor and revision follow the dot unpadded, so 12 and 3 give 123.
TEST(VersionText, FirmwareVersion) {
    EXPECT_EQ(FirmwareVersionText(1, 0, 5), "Interface box firmware: 1.05");
    EXPECT_EQ(FirmwareVersionText(2, 1, 0), "Interface box firmware: 2.10");
    EXPECT_EQ(FirmwareVersionText(1, 12, 3), "Interface box firmware: 1.123");
}

// The open failure reason of a serial device as the backend words it.
std::string Reason(int error) { return std::string("/dev/ttyUSB0: ") + std::strerror(error); }

// A hint comes only when the reason ends with the system's text for these errors. EACCES and EPERM
// name the dialout group, EACCES also names the rules file and EBUSY names another program; other
// errors, other texts and an empty reason give none.
TEST(OpenFailureHint, NamesTheRemedyForPermissionAndBusy) {
    struct Case {
        std::string reason;
        const char* mustName;  // nullptr: no hint
    };
    const Case cases[] = {
        {Reason(EACCES), "dialout"},
        {Reason(EACCES), "70-tarnwick-interface-box.rules"},
        {Reason(EPERM), "dialout"},
        {Reason(EBUSY), "Another program"},
        {Reason(ENOENT), nullptr},
        {Reason(EIO), nullptr},
        {"no ttyUSB device has the product \"QEL(R) Tx Reader / ID Tag Writer\"", nullptr},
        {"", nullptr},
        // The reason must end with the system's text, not merely contain it.
        {Reason(EACCES) + " (retried)", nullptr},
    };
    for (const Case& c : cases) {
        const std::string hint = OpenFailureHint(c.reason);
        if (c.mustName == nullptr) {
            EXPECT_EQ(hint, "") << c.reason;
        } else {
            EXPECT_NE(hint.find(c.mustName), std::string::npos) << c.reason << " -> " << hint;
        }
    }
}

// A box that is listed but cannot be opened, for the reason given.
class RefusingDriver : public test::ScriptedDriver {
  public:
    // Listing comes from ScriptedDriver, so the box is found, but each open fails with the given
    // reason.
    RefusingDriver(FakeClock& clock, std::string reason)
        : ScriptedDriver(clock), reason_(std::move(reason)) {}
    bool CreateByDescription(const std::string&) override { return false; }
    std::string LastOpenError() const override { return reason_; }

  private:
    std::string reason_;
};

// The message is the generic not-found text; the detail joins the driver's reason and its hint
// with a newline.
TEST(StartBox, BoxNotFoundThenDeviceReasonThenRemedy) {
    FakeClock clock;
    std::vector<std::unique_ptr<BoxDriver>> drivers;
    drivers.push_back(std::make_unique<RefusingDriver>(clock, Reason(EACCES)));
    BoxLink link(std::move(drivers), clock);
    const BoxStartupResult started = StartBox(link);
    EXPECT_FALSE(started.boxReady);
    EXPECT_EQ(started.message, "Interface Box not found!");
    EXPECT_EQ(started.detail, Reason(EACCES) + "\n" + OpenFailureHint(Reason(EACCES)));
}

}  // namespace
}  // namespace tw::shell

namespace tw::shell {
namespace {

// The status bar's words for each state the box can be in after start-up.
TEST(BoxStateText, NamesTheBackendOrWhyThereIsNoBox) {
    // A result without detail names the product searched for. A refused one shows only the first
    // line of its detail, so the hint stays out of the status bar, and a ready one names its
    // backend, the serial one with its device.
    BoxStartupResult notFound;
    notFound.message = kBoxNotFound;
    BoxStartupResult refused = notFound;
    refused.detail = "/dev/ttyUSB0: Permission denied\n" + OpenFailureHint(Reason(EACCES));
    BoxStartupResult noDriver;
    noDriver.message = kErrorLoadingDriver;
    const auto ready = [](const char* backend, const char* device) {
        BoxStartupResult r;
        r.boxReady = true;
        r.backend = backend;
        r.device = device;
        return r;
    };
    const struct {
        BoxStartupResult started;
        const char* text;
    } cases[] = {
        {ready("D2xx", ""), "Interface box: D2XX"},
        {ready("Serial", "/dev/ttyUSB0"), "Interface box: kernel serial /dev/ttyUSB0"},
        {ready("Sim", ""), "Interface box: simulator"},
        {notFound,
         "Interface box: not found \u2014 no device \"QEL(R) Tx Reader / ID Tag Writer\" is "
         "connected"},
        {refused, "Interface box: not found \u2014 /dev/ttyUSB0: Permission denied"},
        {noDriver, "Interface box: not found \u2014 no box driver could be loaded"},
        {LostBoxResult(), "Interface box: not found \u2014 the box was unplugged"},
    };
    for (const auto& c : cases) EXPECT_EQ(BoxStateText(c.started), c.text);
}

// The backend that opened the box is what start-up reports, not the one tried first.
TEST(StartBox, ReportsTheBackendThatOpenedTheBox) {
    FakeClock clock;
    std::vector<std::unique_ptr<BoxDriver>> drivers;
    drivers.push_back(std::make_unique<RefusingDriver>(clock, Reason(EACCES)));
    drivers.push_back(std::make_unique<test::ScriptedDriver>(clock));
    BoxLink link(std::move(drivers), clock);
    const BoxStartupResult started = StartBox(link);
    ASSERT_TRUE(started.boxReady);
    EXPECT_EQ(started.backend, "Scripted");
}

// A box that can be plugged in and out, whose driver may bind only later, and that counts how
// often it was opened.
class PluggableDriver : public test::ScriptedDriver {
  public:
    using ScriptedDriver::ScriptedDriver;
    // While false, listing fails, so neither start-up nor a later search finds the box.
    bool present = true;
    bool loads = true;
    bool gone = false;  // the open handle reads as a pulled-out box
    // Counts CreateByDescription calls; each call also clears gone.
    int opens = 0;

    bool Load() override { return loads; }
    bool ListDescription(uint32_t index, std::string& d) override {
        return present && ScriptedDriver::ListDescription(index, d);
    }
    bool CreateByDescription(const std::string& d) override {
        ++opens;
        gone = false;
        return ScriptedDriver::CreateByDescription(d);
    }
    ReadStatus LastReadStatus() const override {
        return gone ? ReadStatus::DeviceGone : ReadStatus::Ok;
    }
};

struct EnsureCase {
    const char* name;
    bool loadsAtStart;
    bool presentAtStart;
    bool pulledOut;  // after start-up, a read finds the box gone
    bool presentLater;
    bool ready;
    int opens;  // opens in all, start-up included
};

class EnsureBoxTest : public ::testing::TestWithParam<EnsureCase> {};

// Start-up runs with the case's load and presence; a pull-out then marks the handle gone and the
// box unlisted, and one read lets the link see it is lost. Before EnsureBox the driver always
// loads and is present only if presentLater.
TEST_P(EnsureBoxTest, KeepsAnOpenBoxAndSearchesOnceMoreOtherwise) {
    const EnsureCase& c = GetParam();
    FakeClock clock;
    auto owned = std::make_unique<PluggableDriver>(clock);
    PluggableDriver& driver = *owned;
    std::vector<std::unique_ptr<BoxDriver>> drivers;
    drivers.push_back(std::move(owned));
    BoxLink link(std::move(drivers), clock);
    driver.loads = c.loadsAtStart;
    driver.present = c.presentAtStart;
    EXPECT_EQ(StartBox(link).boxReady, c.loadsAtStart && c.presentAtStart);
    if (c.pulledOut) {
        driver.gone = true;
        driver.present = false;
        link.ReadOnce();
        ASSERT_TRUE(link.IsLost());
    }
    driver.loads = true;
    driver.present = c.presentLater;

    const BoxStartupResult ensured = EnsureBox(link);
    EXPECT_EQ(ensured.boxReady, c.ready);
    EXPECT_EQ(link.IsOpen(), c.ready);
    EXPECT_EQ(link.IsLost(), c.pulledOut && !c.ready);
    EXPECT_EQ(driver.opens, c.opens);
    if (c.ready) {
        EXPECT_EQ(ensured.backend, "Scripted");
    } else {
        EXPECT_EQ(ensured.message, kBoxNotFound);
    }
}

// OpenBoxIsKept stays at one open because EnsureBox keeps the open box, PulledOutAndBack reaches
// two by opening again, and StillAbsent never opens. The last argument names each instance after
// its case.
INSTANTIATE_TEST_SUITE_P(
    States, EnsureBoxTest,
    ::testing::Values(EnsureCase{"OpenBoxIsKept", true, true, false, true, true, 1},
                      EnsureCase{"PluggedInLater", true, false, false, true, true, 1},
                      EnsureCase{"StillAbsent", true, false, false, false, false, 0},
                      EnsureCase{"DriverBindsLater", false, true, false, true, true, 1},
                      EnsureCase{"PulledOutAndBack", true, true, true, true, true, 2},
                      EnsureCase{"PulledOutAndStillOut", true, true, true, false, false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tw::shell
