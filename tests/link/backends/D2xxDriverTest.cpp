// The D2XX backend against a fake vendor library loaded at run time: binding, the device search,
// the set-up calls with their exact arguments, and bytes passed through in both directions.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/Link.h"
#include "link/MsgRecord.h"
#include "link/backends/D2xxDriver.h"
#include "tests/link/backends/FakeFtd2xx.h"

namespace tw {
namespace {

// A description that differs from the box's, used for devices the search must pass over.
constexpr const char* kOtherDescription = "USB <-> Serial Cable";
// A nonzero status handed to the fake for a listing; the tests use it where a device reports a
// failure.
constexpr uint32_t kFtIoError = 4;

// Cuts the call log down to the part starting at the first create call, so set-up and close
// sequences can be compared without the listing calls before them. Gives an empty string if no
// create call was made.
std::string CreateCallsOnly(const std::string& calls) {
    // The part of the call log from FT_W32_CreateFile on.
    const size_t at = calls.find("FT_W32_CreateFile");
    return at == std::string::npos ? std::string() : calls.substr(at);
}

// Turns an integer into the pointer-sized handle that fake_set_create_handle takes.
void* HandleValue(uintptr_t value) { return reinterpret_cast<void*>(value); }

// ---- Binding ------------------------------------------------------------------------------------

struct LoadCase {
    const char* name;
    const char* path;
    bool loads;
};

class D2xxLoadTest : public ::testing::TestWithParam<LoadCase> {
  protected:
    // Each parameter starts from a reset fake, so the empty call log expected below is not filled
    // by an earlier case.
    void SetUp() override { fake_reset(); }
};

// A failed load leaves ListDescription and CreateByDescription failing without a single library
// call, even though a device is in place. Free clears IsLoaded in every case.
TEST_P(D2xxLoadTest, BindsOnlyALibraryWithAllNineEntryPoints) {
    const LoadCase& c = GetParam();
    D2xxDriver driver(c.path);
    EXPECT_EQ(driver.Load(), c.loads);
    EXPECT_EQ(driver.IsLoaded(), c.loads);
    if (!c.loads) {
        // Nothing was bound, so nothing can be used.
        std::string text;
        fake_set_device(0, kBoxDescription, 0);
        EXPECT_FALSE(driver.ListDescription(0, text));
        EXPECT_FALSE(driver.CreateByDescription(kBoxDescription));
        EXPECT_STREQ(fake_calls(), "");
    }
    driver.Free();
    EXPECT_FALSE(driver.IsLoaded());
}

// LoadBoxDriver reports the result of binding its only driver.
TEST_P(D2xxLoadTest, BoxLinkReportsWhetherTheDriverCouldBeBound) {
    const LoadCase& c = GetParam();
    std::vector<std::unique_ptr<BoxDriver>> drivers;
    drivers.push_back(std::make_unique<D2xxDriver>(c.path));
    FakeClock clock;
    BoxLink link(std::move(drivers), clock);
    EXPECT_EQ(link.LoadBoxDriver(), c.loads);
}

// One complete library, one that lacks the SetCommState entry point, and a path with no file; the
// case names become the test names.
INSTANTIATE_TEST_SUITE_P(
    Libraries, D2xxLoadTest,
    ::testing::Values(LoadCase{"Complete", TW_FAKE_FTD2XX_PATH, true},
                      LoadCase{"MissingSetCommState", TW_FAKE_FTD2XX_NO_SETCOMMSTATE_PATH, false},
                      LoadCase{"NoSuchFile", "/nonexistent/folder/libftd2xx.so", false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The driver on its own
// ------------------------------------------------------------------------

class D2xxDriverTest : public ::testing::Test {
  protected:
    // Every test here starts from a reset fake and a bound driver. ASSERT stops the test when
    // binding fails.
    void SetUp() override {
        fake_reset();
        ASSERT_TRUE(driver_.Load());
    }
    // Places the box at index 0 and opens it by its exact description.
    void Open() {
        fake_set_device(0, kBoxDescription, 0);
        ASSERT_TRUE(driver_.CreateByDescription(kBoxDescription));
    }
    D2xxDriver driver_{TW_FAKE_FTD2XX_PATH};
};

struct ListCase {
    const char* name;
    std::string stored;  // what the device reports
    // The status the fake returns for this device's listing; nonzero makes ListDescription fail.
    uint32_t status;
    bool ok;
    std::string expected;
};

class D2xxListTest : public D2xxDriverTest, public ::testing::WithParamInterface<ListCase> {};

// Lists index 7 with one call and the flags 0x40000002. The description is taken up to its NUL,
// but never more than 64 characters. Starting from "stale" shows the text is replaced, and even
// cleared to "" for an empty description.
TEST_P(D2xxListTest, ReadsTheDescriptionUpToItsNulWithinTheBuffer) {
    const ListCase& c = GetParam();
    fake_set_device(7, c.stored.c_str(), c.status);
    std::string text = "stale";
    EXPECT_EQ(driver_.ListDescription(7, text), c.ok);
    if (c.ok) {
        EXPECT_EQ(text, c.expected);
    }
    EXPECT_STREQ(fake_calls(), "FT_ListDevices(7)");
    EXPECT_EQ(fake_last_list_flags(), 0x40000002u);
}

// 63 characters fit with their NUL. 64 fill the buffer with no NUL and still come through whole,
// and 80 are cut to 64.
INSTANTIATE_TEST_SUITE_P(
    Descriptions, D2xxListTest,
    ::testing::Values(
        ListCase{"Box", kBoxDescription, 0, true, kBoxDescription},
        ListCase{"Empty", "", 0, true, ""},
        ListCase{"SixtyThreeChars", std::string(63, 'a'), 0, true, std::string(63, 'a')},
        // A description that fills the buffer has no NUL: exactly 64 characters, no more.
        ListCase{"FillsTheBuffer", std::string(64, 'b'), 0, true, std::string(64, 'b')},
        ListCase{"LongerThanTheBuffer", std::string(80, 'c'), 0, true, std::string(64, 'c')},
        ListCase{"StatusError", kBoxDescription, kFtIoError, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// With no device placed at index 0, listing it fails.
TEST_F(D2xxDriverTest, AnIndexWithoutDeviceIsNotListed) {
    std::string text;
    EXPECT_FALSE(driver_.ListDescription(0, text));
}

// Pins every argument of the create call: the description as the name, access 0xC0000000, share
// mode 0, no security attributes, creation 3, flags 0x82 and no template.
TEST_F(D2xxDriverTest, CreatesByDescriptionForReadAndWriteOfAnExistingDevice) {
    Open();
    EXPECT_TRUE(driver_.IsOpen());
    FakeCreateArgs args{};
    ASSERT_TRUE(fake_last_create(&args));
    EXPECT_STREQ(args.name, kBoxDescription);
    EXPECT_EQ(args.access, 0xC0000000u);
    EXPECT_EQ(args.shareMode, 0u);
    EXPECT_TRUE(args.securityIsNull);
    EXPECT_EQ(args.creation, 3u);
    EXPECT_EQ(args.flags, 0x82u);
    EXPECT_TRUE(args.templateIsNull);
}

struct HandleCase {
    const char* name;
    uintptr_t handle;
    bool open;
};

class D2xxHandleTest : public D2xxDriverTest, public ::testing::WithParamInterface<HandleCase> {};

// A null handle, an all-ones pointer-sized handle and an all-ones 32-bit handle each fail the
// open. After such a failure, CloseHandle sends nothing to the library.
TEST_P(D2xxHandleTest, NullAndInvalidHandlesMeanFailure) {
    const HandleCase& c = GetParam();
    fake_set_device(0, kBoxDescription, 0);
    fake_set_create_handle(HandleValue(c.handle));
    EXPECT_EQ(driver_.CreateByDescription(kBoxDescription), c.open);
    EXPECT_EQ(driver_.IsOpen(), c.open);
    // A failed open must not be closed or used later.
    driver_.CloseHandle();
    const std::string calls = fake_calls();
    EXPECT_EQ(calls.find("FT_W32_CloseHandle") != std::string::npos, c.open);
}

// On a 64-bit build the pointer-sized -1 and 0xFFFFFFFF differ, so both invalid forms are tried.
INSTANTIATE_TEST_SUITE_P(
    Handles, D2xxHandleTest,
    ::testing::Values(HandleCase{"Valid", 0x5A5A1000, true}, HandleCase{"Null", 0, false},
                      HandleCase{"InvalidPointerSized", static_cast<uintptr_t>(-1), false},
                      HandleCase{"Invalid32Bit", 0xFFFFFFFFu, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Every call carries the open handle, so the fake's bad-handle count stays zero. Read returns 0
// here because nothing was queued. SetupComm's sizes reach the library unchanged.
TEST_F(D2xxDriverTest, TheOpenHandleIsPassedToEveryCallAndForgottenOnClose) {
    Open();
    FtCommTimeouts timeouts = BoxTimeouts();
    EXPECT_TRUE(driver_.SetCommTimeouts(timeouts));
    EXPECT_TRUE(driver_.SetupComm(4096, 1024));
    Ftdcb dcb;
    EXPECT_TRUE(driver_.GetCommState(dcb));
    EXPECT_TRUE(driver_.SetCommState(BoxLineSettings(19200)));
    uint8_t byte = 0x42;
    EXPECT_EQ(driver_.Write(&byte, 1), 1u);
    EXPECT_EQ(driver_.Read(&byte, 1), 0u);
    driver_.CloseHandle();
    EXPECT_FALSE(driver_.IsOpen());
    EXPECT_EQ(fake_bad_handle_calls(), 0u);

    uint32_t in = 0;
    uint32_t out = 0;
    ASSERT_TRUE(fake_setupcomm_sizes(&in, &out));
    EXPECT_EQ(in, 4096u);
    EXPECT_EQ(out, 1024u);

    // Once closed, nothing reaches the library any more: not a second close, no I/O.
    const std::string before = fake_calls();
    driver_.CloseHandle();
    EXPECT_EQ(driver_.Write(&byte, 1), 0u);
    EXPECT_EQ(driver_.Read(&byte, 1), 0u);
    EXPECT_FALSE(driver_.SetupComm(1, 1));
    EXPECT_EQ(std::string(fake_calls()), before);
}

// Opening an open driver closes the old handle between the two create calls, so no handle is left
// behind.
TEST_F(D2xxDriverTest, OpeningAgainClosesThePreviousHandle) {
    Open();
    ASSERT_TRUE(driver_.CreateByDescription(kBoxDescription));
    EXPECT_EQ(CreateCallsOnly(fake_calls()),
              "FT_W32_CreateFile FT_W32_CloseHandle FT_W32_CreateFile");
    EXPECT_EQ(fake_bad_handle_calls(), 0u);
}

// Free closes the open box before unbinding. A second Free adds no calls, and Load works again
// afterwards.
TEST_F(D2xxDriverTest, FreeClosesTheOpenBoxAndIsHarmlessTwice) {
    Open();
    driver_.Free();
    EXPECT_FALSE(driver_.IsOpen());
    EXPECT_FALSE(driver_.IsLoaded());
    driver_.Free();
    EXPECT_EQ(CreateCallsOnly(fake_calls()), "FT_W32_CreateFile FT_W32_CloseHandle");
    // It can be bound again afterwards.
    EXPECT_TRUE(driver_.Load());
}

// Write returns what the library reports: all eight bytes, three when the fake caps each write at
// 3, and 0 when the write call fails.
TEST_F(D2xxDriverTest, WritePassesTheBytesAndReportsTheCountWritten) {
    Open();
    const uint8_t frame[] = {0x10, 0x02, 0x00, 0xFF, 0x10, 0x10, 0x10, 0x03};
    EXPECT_EQ(driver_.Write(frame, sizeof frame), sizeof frame);
    uint8_t written[16] = {};
    ASSERT_EQ(fake_written(written, sizeof written), sizeof frame);
    EXPECT_EQ(std::memcmp(written, frame, sizeof frame), 0);

    // A short write reports what went out; a failing call reports nothing.
    fake_set_max_per_write(3);
    EXPECT_EQ(driver_.Write(frame, sizeof frame), 3u);
    fake_set_fail("FT_W32_WriteFile");
    EXPECT_EQ(driver_.Write(frame, sizeof frame), 0u);
}

// Read always asks for the capacity it was given. The fake hands over at most 3 bytes per call, so
// the 5-byte reply takes two reads. The 0xEE past byte 4 shows nothing is written beyond what
// came, and an empty queue gives 0.
TEST_F(D2xxDriverTest, ReadAsksForTheWholeCapacityAndReturnsWhatCame) {
    Open();
    const uint8_t reply[] = {0x10, 0x02, 0x06, 0x10, 0x03};
    fake_queue_read(reply, sizeof reply);
    fake_set_max_per_read(3);
    std::vector<uint8_t> buffer(kChunkSize, 0xEE);
    ASSERT_EQ(driver_.Read(buffer.data(), kChunkSize), 3u);
    EXPECT_EQ(fake_last_read_capacity(), kChunkSize);
    ASSERT_EQ(driver_.Read(buffer.data() + 3, kChunkSize - 3), 2u);
    EXPECT_EQ(std::memcmp(buffer.data(), reply, sizeof reply), 0);
    EXPECT_EQ(buffer[5], 0xEE);  // nothing written past what came
    EXPECT_EQ(driver_.Read(buffer.data(), kChunkSize), 0u);
}

struct ReadStatusCase {
    const char* name;
    bool replyQueued;
    // Runs after the reply is queued, to unplug the device or make the read call fail.
    void (*arrange)();
    uint32_t bytes;
    ReadStatus status;
};

class D2xxReadStatusTest : public D2xxDriverTest,
                           public ::testing::WithParamInterface<ReadStatusCase> {};

// An empty read is still Ok. Only an unplugged device or a failing read call gives DeviceGone,
// with 0 bytes even though a reply was queued.
TEST_P(D2xxReadStatusTest, OnlyAFailingReadCallSaysTheDeviceIsGone) {
    const ReadStatusCase& c = GetParam();
    Open();
    const uint8_t reply[] = {0x10, 0x02, 0x06};
    if (c.replyQueued) fake_queue_read(reply, sizeof reply);
    c.arrange();
    uint8_t buffer[16];
    EXPECT_EQ(driver_.Read(buffer, sizeof buffer), c.bytes);
    EXPECT_EQ(driver_.LastReadStatus(), c.status);
}

INSTANTIATE_TEST_SUITE_P(
    Reads, D2xxReadStatusTest,
    ::testing::Values(ReadStatusCase{"BytesCame", true, [] {}, 3, ReadStatus::Ok},
                      ReadStatusCase{"NothingCame", false, [] {}, 0, ReadStatus::Ok},
                      ReadStatusCase{"Unplugged", true, [] { fake_unplug(0); }, 0,
                                     ReadStatus::DeviceGone},
                      ReadStatusCase{"CallFails", true, [] { fake_set_fail("FT_W32_ReadFile"); }, 0,
                                     ReadStatus::DeviceGone}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Through the link
// -----------------------------------------------------------------------------

struct Placement {
    uint32_t index;
    std::string description;
    uint32_t status;
};

struct SearchCase {
    const char* name;
    std::vector<Placement> devices;
    bool found;
    // Index of the last FT_ListDevices call the test expects.
    uint32_t lastIndexListed;  // the search stops at the box, or runs through index 10
};

class BoxLinkD2xxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fake_reset();
        std::vector<std::unique_ptr<BoxDriver>> drivers;
        drivers.push_back(std::make_unique<D2xxDriver>(TW_FAKE_FTD2XX_PATH));
        // The link gets the D2xx driver as its only driver, and the fake clock whose time the
        // pacing tests measure.
        link_ = std::make_unique<BoxLink>(std::move(drivers), clock_);
        ASSERT_TRUE(link_->LoadBoxDriver());
    }
    // Sizes 2048 and 2048, rate 9600 and the box's description. The settings test checks that
    // these values reach SetupComm and BaudRate.
    bool OpenBox() { return link_->OpenInterfaceBox(2048, 2048, 9600, kBoxDescription); }

    FakeClock clock_;
    std::unique_ptr<BoxLink> link_;
};

class BoxSearchTest : public BoxLinkD2xxTest, public ::testing::WithParamInterface<SearchCase> {};

// The test finds the last listed index, then checks the next index was never listed, so the search
// stops at the box. A create call happens only when the box was found.
TEST_P(BoxSearchTest, FindsTheBoxByItsExactDescriptionAtIndicesZeroToTen) {
    const SearchCase& c = GetParam();
    for (const Placement& p : c.devices) fake_set_device(p.index, p.description.c_str(), p.status);
    EXPECT_EQ(OpenBox(), c.found);
    EXPECT_EQ(link_->IsOpen(), c.found);

    const std::string calls = fake_calls();
    const std::string last = "FT_ListDevices(" + std::to_string(c.lastIndexListed) + ")";
    EXPECT_NE(calls.find(last), std::string::npos) << calls;
    const std::string beyond = "FT_ListDevices(" + std::to_string(c.lastIndexListed + 1) + ")";
    EXPECT_EQ(calls.find(beyond), std::string::npos) << calls;
    EXPECT_EQ(calls.find("FT_W32_CreateFile") != std::string::npos, c.found) << calls;
}

// Only an exact match opens: a different letter case or a trailing blank is passed over through
// index 10. Index 1, whose listing fails, is skipped though its description matches, and the box
// at 4 ends the search. Index 11 is never listed.
INSTANTIATE_TEST_SUITE_P(
    Placements, BoxSearchTest,
    ::testing::Values(
        SearchCase{"AtIndexThree", {{3, kBoxDescription, 0}}, true, 3},
        SearchCase{"AtIndexZero", {{0, kBoxDescription, 0}}, true, 0},
        SearchCase{"AtIndexTen", {{10, kBoxDescription, 0}}, true, 10},
        SearchCase{"AtIndexEleven", {{11, kBoxDescription, 0}}, false, 10},
        SearchCase{"AfterOtherDevices",
                   {{0, kOtherDescription, 0}, {1, kOtherDescription, 0}, {2, kBoxDescription, 0}},
                   true,
                   2},
        SearchCase{"DifferentLetterCase", {{3, "QEL(R) TX READER / ID TAG WRITER", 0}}, false, 10},
        SearchCase{"TrailingBlank", {{3, std::string(kBoxDescription) + " ", 0}}, false, 10},
        SearchCase{"FailingIndexIsSkipped",
                   {{1, kBoxDescription, kFtIoError}, {4, kBoxDescription, 0}},
                   true,
                   4},
        SearchCase{"NoDevices", {}, false, 10}),
    [](const auto& info) { return std::string(info.param.name); });

class BoxCommStateTest : public BoxLinkD2xxTest, public ::testing::WithParamInterface<uint8_t> {};

// The state the device returns is filled with 0x00, 0xA5 or 0xFF first. The written block is the
// same in each case, so every field is set and nothing is kept from the device.
TEST_P(BoxCommStateTest, WritesEveryFieldOfTheLineSettingsOverWhatTheDeviceHeld) {
    fake_set_commstate_fill(GetParam());
    fake_set_device(3, kBoxDescription, 0);
    ASSERT_TRUE(OpenBox());

    uint8_t raw[28];
    ASSERT_TRUE(fake_last_dcb(raw));
    Ftdcb dcb;
    std::memcpy(&dcb, raw, sizeof dcb);
    EXPECT_EQ(dcb.DCBlength, 28u);
    EXPECT_EQ(dcb.BaudRate, 9600u);
    EXPECT_EQ(dcb.Flags, 0x3011u);
    EXPECT_EQ(dcb.wReserved, 0u);
    EXPECT_EQ(dcb.XonLim, 600u);
    EXPECT_EQ(dcb.XoffLim, 150u);
    EXPECT_EQ(dcb.ByteSize, 8u);
    EXPECT_EQ(dcb.Parity, 0u);
    EXPECT_EQ(dcb.StopBits, 1u);
    EXPECT_EQ(dcb.XonChar, 0x11);
    EXPECT_EQ(dcb.XoffChar, 0x13);
    EXPECT_EQ(dcb.ErrorChar, 0);
    EXPECT_EQ(dcb.EofChar, 0);
    EXPECT_EQ(dcb.EvtChar, 0);
    EXPECT_EQ(dcb.wReserved1, 0x41u);

    // The same as bytes, little-endian as the library reads them.
    const uint8_t expected[28] = {28, 0,    0,    0, 0x80, 0x25, 0,    0, 0x11, 0x30,
                                  0,  0,    0,    0, 0x58, 0x02, 150,  0, 8,    0,
                                  1,  0x11, 0x13, 0, 0,    0,    0x41, 0};
    EXPECT_EQ(std::memcmp(raw, expected, sizeof expected), 0);
}

INSTANTIATE_TEST_SUITE_P(PreviousContents, BoxCommStateTest, ::testing::Values(0x00, 0xA5, 0xFF));

// The open sets the time-outs, the buffer sizes, then reads and writes the line settings, in that
// order. The read constant of 200 ms matches the window the pacing tests use.
TEST_F(BoxLinkD2xxTest, SetsTimeoutsBuffersAndLineSettingsInThatOrder) {
    fake_set_device(3, kBoxDescription, 0);
    ASSERT_TRUE(OpenBox());
    EXPECT_EQ(CreateCallsOnly(fake_calls()),
              "FT_W32_CreateFile FT_W32_SetCommTimeouts FT_W32_SetupComm FT_W32_GetCommState "
              "FT_W32_SetCommState");

    // Five 32-bit time-out fields, 20 bytes.
    uint8_t raw[20];
    ASSERT_TRUE(fake_last_timeouts(raw));
    FtCommTimeouts t;
    std::memcpy(&t, raw, sizeof t);
    EXPECT_EQ(t.ReadIntervalTimeout, 0u);
    EXPECT_EQ(t.ReadTotalTimeoutMultiplier, 0u);
    EXPECT_EQ(t.ReadTotalTimeoutConstant, 200u);
    EXPECT_EQ(t.WriteTotalTimeoutMultiplier, 1u);
    EXPECT_EQ(t.WriteTotalTimeoutConstant, 10u);

    uint32_t in = 0;
    uint32_t out = 0;
    ASSERT_TRUE(fake_setupcomm_sizes(&in, &out));
    EXPECT_EQ(in, 2048u);
    EXPECT_EQ(out, 2048u);
    EXPECT_EQ(fake_bad_handle_calls(), 0u);
}

struct SetupFailureCase {
    const char* failing;
    bool opens;
    const char* callsAfterCreate;  // the set-up stops at the first failing step
};

class BoxSetupFailureTest : public BoxLinkD2xxTest,
                            public ::testing::WithParamInterface<SetupFailureCase> {};

// The test checks that the call log starts with the expected prefix. A failing time-out, buffer or
// settings step closes the handle and fails the open. A failing read of the old settings is
// ignored, since the write replaces them all. A failing create needs no close.
TEST_P(BoxSetupFailureTest, AFailingSetUpStepFailsTheOpen) {
    const SetupFailureCase& c = GetParam();
    fake_set_device(3, kBoxDescription, 0);
    fake_set_fail(c.failing);
    EXPECT_EQ(OpenBox(), c.opens);
    EXPECT_EQ(link_->IsOpen(), c.opens);
    std::string calls = CreateCallsOnly(fake_calls());
    EXPECT_EQ(calls.rfind(c.callsAfterCreate, 0), 0u) << calls;
    EXPECT_EQ(fake_bad_handle_calls(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, BoxSetupFailureTest,
    ::testing::Values(
        SetupFailureCase{"FT_W32_SetCommTimeouts", false,
                         "FT_W32_CreateFile FT_W32_SetCommTimeouts FT_W32_CloseHandle"},
        SetupFailureCase{"FT_W32_SetupComm", false,
                         "FT_W32_CreateFile FT_W32_SetCommTimeouts FT_W32_SetupComm "
                         "FT_W32_CloseHandle"},
        SetupFailureCase{"FT_W32_SetCommState", false,
                         "FT_W32_CreateFile FT_W32_SetCommTimeouts FT_W32_SetupComm "
                         "FT_W32_GetCommState FT_W32_SetCommState FT_W32_CloseHandle"},
        // The result of reading the old settings does not matter: they are all overwritten.
        SetupFailureCase{"FT_W32_GetCommState", true,
                         "FT_W32_CreateFile FT_W32_SetCommTimeouts FT_W32_SetupComm "
                         "FT_W32_GetCommState FT_W32_SetCommState"},
        SetupFailureCase{"FT_W32_CreateFile", false, "FT_W32_CreateFile"}),
    [](const auto& info) { return std::string(info.param.failing); });

// Write hands the request to the library unchanged. ReadOnce makes one read with the full
// kChunkSize capacity and returns the bytes as hex too.
TEST_F(BoxLinkD2xxTest, FramesPassThroughTheLinkInBothDirections) {
    fake_set_device(0, kBoxDescription, 0);
    ASSERT_TRUE(OpenBox());
    const uint8_t request[] = {0x10, 0x02, 0x52, 0x00, 0x10, 0x03};
    EXPECT_EQ(link_->Write(request, sizeof request), sizeof request);
    uint8_t written[16] = {};
    ASSERT_EQ(fake_written(written, sizeof written), sizeof request);
    EXPECT_EQ(std::memcmp(written, request, sizeof request), 0);

    const uint8_t reply[] = {0x10, 0x02, 0xAB, 0x10, 0x03};
    fake_queue_read(reply, sizeof reply);
    std::string hex;
    EXPECT_EQ(link_->ReadOnce(&hex), sizeof reply);
    EXPECT_EQ(hex, "$10$02$AB$10$03");
    EXPECT_EQ(fake_last_read_capacity(), kChunkSize);
}

// With no box opened, closing and freeing make no library call. After a real open, the same two
// calls close the handle exactly once, and freeing adds no further call.
TEST_F(BoxLinkD2xxTest, ClosingClosesTheHandleOnceAndShutdownWithoutBoxIsHarmless) {
    link_->CloseInterfaceBox();
    link_->FreeBoxDriver();
    EXPECT_STREQ(fake_calls(), "");

    ASSERT_TRUE(link_->LoadBoxDriver());
    fake_set_device(0, kBoxDescription, 0);
    ASSERT_TRUE(OpenBox());
    link_->CloseInterfaceBox();
    link_->FreeBoxDriver();
    EXPECT_FALSE(link_->IsOpen());
    EXPECT_EQ(CreateCallsOnly(fake_calls()),
              "FT_W32_CreateFile FT_W32_SetCommTimeouts FT_W32_SetupComm FT_W32_GetCommState "
              "FT_W32_SetCommState FT_W32_CloseHandle");
    EXPECT_EQ(fake_bad_handle_calls(), 0u);
}

// ---- Reads of a box that answers at once with nothing, or has been pulled out ----------------

// The library returns at once when a call fails or (unlike a real box with the link's time-outs)
// has nothing: the link must still spend one window per call, never spin.
constexpr int64_t kWindowMs = 200;

struct PacingCase {
    const char* name;
    std::function<void(BoxLink&)> run;
    int64_t atLeastMs;
};

class BoxLinkPacingTest : public BoxLinkD2xxTest,
                          public ::testing::WithParamInterface<PacingCase> {};

// The fake answers a silent read at once, so this test ties library reads to fake time: with 1000
// ms elapsed, at most 6 reads. A silent line leaves the link open and not lost.
TEST_P(BoxLinkPacingTest, ASilentLineThatAnswersAtOnceIsReadOnceAWindow) {
    const PacingCase& c = GetParam();
    fake_set_device(0, kBoxDescription, 0);
    ASSERT_TRUE(OpenBox());
    link_->ReadTimeoutMs = 1000;
    const int64_t start = clock_.NowMs();
    c.run(*link_);
    const int64_t elapsed = clock_.NowMs() - start;
    EXPECT_GE(elapsed, c.atLeastMs);
    EXPECT_LE(fake_read_calls(), elapsed / kWindowMs + 1);
    EXPECT_FALSE(link_->IsLost());
    EXPECT_TRUE(link_->IsOpen());
}

// A reply read waits out its 1000 ms time-out, the drain its 500 ms, and a single read one window.
INSTANTIATE_TEST_SUITE_P(
    Reads, BoxLinkPacingTest,
    ::testing::Values(
        PacingCase{"ReadReply",
                   [](BoxLink& link) {
                       std::vector<uint8_t> buffer(kBufferSize);
                       EXPECT_EQ(link.ReadReply(buffer.data()), 0u);
                   },
                   1000},
        PacingCase{"DrainInput", [](BoxLink& link) { EXPECT_EQ(link.DrainInput(500), ""); }, 500},
        PacingCase{"ReadOnce", [](BoxLink& link) { EXPECT_EQ(link.ReadOnce(), 0u); }, 200}),
    [](const auto& info) { return std::string(info.param.name); });

class BoxPulledOutTest : public BoxLinkD2xxTest, public ::testing::WithParamInterface<uint32_t> {};

// The device is gone after the given number of silent reads. The next read fails, ends the reply
// read early and makes the link lost, drop its driver and close the handle last. With 4 silent
// reads that is 5 calls within 1000 ms.
TEST_P(BoxPulledOutTest, AReplyReadEndsWhenTheBoxIsPulledAndTheLinkMarksItLost) {
    const uint32_t readsBefore = GetParam();
    fake_set_device(0, kBoxDescription, 0);
    ASSERT_TRUE(OpenBox());
    fake_unplug(readsBefore);
    std::vector<uint8_t> buffer(kBufferSize);
    EXPECT_EQ(link_->ReadReply(buffer.data()), 0u);

    // Silent windows until the unplug, then the failing call ends the read.
    const int64_t elapsed = clock_.NowMs();
    EXPECT_LE(elapsed, (readsBefore + 1) * kWindowMs);
    EXPECT_LT(elapsed, link_->ReadTimeoutMs);
    EXPECT_EQ(fake_read_calls(), readsBefore + 1);
    EXPECT_LE(fake_read_calls(), elapsed / kWindowMs + 1);
    EXPECT_TRUE(link_->IsLost());
    EXPECT_EQ(link_->ActiveDriver(), nullptr);
    EXPECT_FALSE(link_->IsOpen());
    const std::string calls = fake_calls();
    EXPECT_EQ(calls.substr(calls.rfind(' ') + 1), "FT_W32_CloseHandle");
    EXPECT_EQ(fake_bad_handle_calls(), 0u);

    // Later reads end at once without touching the library.
    const std::string before = fake_calls();
    EXPECT_EQ(link_->ReadReply(buffer.data()), 0u);
    EXPECT_EQ(clock_.NowMs(), elapsed);
    EXPECT_EQ(fake_calls(), before);
}

INSTANTIATE_TEST_SUITE_P(ReadsBefore, BoxPulledOutTest, ::testing::Values(0u, 1u, 4u));

// The drain takes 3 windows and the reply's first read is silent, so the second read fails. The
// request ends within 1000 ms, with the write done and the record invalid. An open fails while the
// device is gone and the link stays lost; after plug-in the open succeeds and clears the lost
// state.
TEST_F(BoxLinkD2xxTest, ARequestDuringWhichTheBoxIsPulledFailsWithinAWindow) {
    fake_set_device(0, kBoxDescription, 0);
    ASSERT_TRUE(OpenBox());
    // The input drain before the request reads 3 windows; the box goes in the reply's second.
    fake_unplug(3 + 1);
    TCQelMsgRecord record;
    record.Address = 0x01;
    record.Command = 1;
    const int64_t start = clock_.NowMs();
    RunInstrumentRequest(*link_, record);
    const int64_t elapsed = clock_.NowMs() - start;

    EXPECT_FALSE(record.Valid);
    EXPECT_TRUE(record.WriteOk);
    EXPECT_LE(elapsed, 600 + 2 * kWindowMs);
    EXPECT_LE(fake_read_calls(), elapsed / kWindowMs + 1);
    EXPECT_TRUE(link_->IsLost());

    // The box is gone: the next open finds nothing; plugged back in, it opens and is no longer
    // lost.
    EXPECT_FALSE(OpenBox());
    EXPECT_TRUE(link_->IsLost());
    fake_plug_in();
    EXPECT_TRUE(OpenBox());
    EXPECT_FALSE(link_->IsLost());
}

}  // namespace
}  // namespace tw
