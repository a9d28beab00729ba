// An instrument core set up against the simulated box on a fake clock, with the folders beside
// the "program" in a fresh temporary directory and the log lines collected.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "instrument/core/InstrumentState.h"
#include "link/Link.h"
#include "sim/SimBox.h"
#include "tests/support/SentRequest.h"
#include "tests/support/TestFolder.h"

namespace tw::instrument::test {

namespace fs = std::filesystem;

using tw::test::SentRequest;

// A gtest fixture that puts a simulated box behind a BoxLink on a fake clock and gives tests an
// InstrumentContext whose Work and DataLog folders live in a temporary directory. SetUp calls
// Start with a default configuration, and a test may call Start again to rebuild box, link,
// context, state and log from scratch. The link's pump callback counts into pumps_ and its log
// callback appends to log_. box_ does not own the box: the link owns it after Start, and the
// helpers read the box's received requests and its memory through it.
class SimFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = tw::test::TestFolder("tw_instr_");
        Start(sim::SimConfig{});
    }
    void TearDown() override {
        ctx_.reset();
        link_.reset();
        fs::remove_all(dir_);
    }

    // (Re)creates box, link and context with this configuration.
    void Start(const sim::SimConfig& config, int32_t readPageCount = 0) {
        // The context is built from *link_, so it is released before the link.
        ctx_.reset();
        link_.reset();
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "Work");
        fs::create_directories(dir_ / "DataLog");
        auto box = std::make_unique<sim::SimBox>(clock_, config);
        // The raw pointer is taken before the unique_ptr moves into the link's drivers.
        box_ = box.get();
        std::vector<std::unique_ptr<BoxDriver>> drivers;
        drivers.push_back(std::move(box));
        link_ = std::make_unique<BoxLink>(
            std::move(drivers), clock_, [this] { ++pumps_; },
            [this](const std::string& line) { log_.push_back(line); });
        // A failing ASSERT here returns from Start alone, leaving ctx_ null for the rest of the
        // test.
        ASSERT_TRUE(link_->LoadBoxDriver());
        ASSERT_TRUE(link_->OpenInterfaceBox(2048, 2048, 9600, kBoxDescription));
        ctx_ = std::make_unique<InstrumentContext>(InstrumentContext{
            *link_, (dir_ / "Work").string(), (dir_ / "DataLog").string(), readPageCount});
        state_ = InstrumentState{};
        // Lines logged while opening the box are dropped, so tests see only their own.
        log_.clear();
    }

    // Instrument requests received since `from`.
    std::vector<SentRequest> Requests(size_t from = 0) const {
        return tw::test::InstrumentRequests(*box_, from);
    }
    std::vector<std::string> Frames(size_t from = 0) const {
        std::vector<std::string> r;
        const auto& all = box_->Requests();
        for (size_t i = from; i < all.size(); ++i)
            r.push_back(BytesToHex(all[i].data(), all[i].size()));
        return r;
    }
    // Pass this as `from` to Requests or Frames to see only what was sent afterwards.
    size_t Mark() const { return box_->Requests().size(); }

    std::vector<std::string> LinesStartingWith(const std::string& prefix) const {
        std::vector<std::string> r;
        for (const auto& l : log_) {
            // rfind at position 0 is a starts-with test.
            if (l.rfind(prefix, 0) == 0) r.push_back(l);
        }
        return r;
    }

    static std::vector<uint8_t> ReadFile(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The instrument's memory from page `first` on, `count` pages.
    std::vector<uint8_t> MemoryPages(int first, int count) {
        const auto& mem = box_->Instrument().Memory();
        const size_t size = static_cast<size_t>(box_->Instrument().PageSize());
        // With a page size of 256, first 2 and count 3 give bytes 512 up to 1280.
        return {mem.begin() + static_cast<long>(first * size),
                mem.begin() + static_cast<long>((first + count) * size)};
    }

    FakeClock clock_{LocalDateTime{2024, 3, 5, 14, 7, 0, 0}};
    sim::SimBox* box_ = nullptr;
    std::unique_ptr<BoxLink> link_;
    std::unique_ptr<InstrumentContext> ctx_;
    InstrumentState state_;
    std::vector<std::string> log_;
    int pumps_ = 0;
    fs::path dir_;
};

}  // namespace tw::instrument::test
