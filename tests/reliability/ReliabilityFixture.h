// The instrument and tag cores against the simulated box on a fake clock, in a fresh folder with
// "Work" and "DataLog" beside the "program", plus a snapshot of every file in those folders so a
// test can tell which files an operation created, replaced or damaged.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "instrument/core/InstrumentState.h"
#include "link/Link.h"
#include "sim/SimBox.h"
#include "tests/support/TestFolder.h"

namespace tw::reliability {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
// File name relative to the test folder -> contents.
using Snapshot = std::map<std::string, Bytes>;

// A file that cannot be opened reads as an empty vector, the same as an empty file.
inline Bytes ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates or truncates the file and reports no failure, so a path whose folder is missing writes
// nothing silently.
inline void WriteBytes(const fs::path& p, const Bytes& bytes) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

using tw::test::TestFolder;

// The box is owned by the link, the context refers to the link, and the log and the clock are
// public so tests can read them directly.
class SimBoxFixture {
  public:
    explicit SimBoxFixture(const fs::path& dir, const sim::SimConfig& config = {},
                           int32_t readPageCount = 0)
        : dir_(dir) {
        // Clears what an earlier run left behind, so Files() sees only what this test makes.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "Work");
        fs::create_directories(dir_ / "DataLog");
        auto box = std::make_unique<sim::SimBox>(clock, config);
        // The box pointer stays valid only while link_ holds the driver it was moved into.
        box_ = box.get();
        std::vector<std::unique_ptr<BoxDriver>> drivers;
        drivers.push_back(std::move(box));
        // Each line the link logs is appended here; tests count the lines that start with "OUT "
        // to learn how many requests went out.
        link_ = std::make_unique<BoxLink>(std::move(drivers), clock, EventPump{},
                                          [this](const std::string& l) { log.push_back(l); });
        link_->LoadBoxDriver();
        opened_ = link_->OpenInterfaceBox(2048, 2048, 9600, kBoxDescription);
        // A readPageCount of 0 gives the one-request download in these tests, and 51 the chunked
        // one.
        ctx_ = std::make_unique<instrument::InstrumentContext>(instrument::InstrumentContext{
            *link_, (dir_ / "Work").string(), (dir_ / "DataLog").string(), readPageCount});
    }
    ~SimBoxFixture() {
        // The context refers to *link_, so it must go first; the error_code overload keeps a
        // failed removal, such as one blocked by a mount still in place, from throwing out of the
        // destructor.
        ctx_.reset();
        link_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    bool Opened() const { return opened_; }
    BoxLink& Link() { return *link_; }
    sim::SimBox& Box() { return *box_; }
    instrument::InstrumentContext& Context() { return *ctx_; }
    const fs::path& Dir() const { return dir_; }

    // Every regular file below the folder.
    Snapshot Files() const {
        Snapshot s;
        for (const auto& e : fs::recursive_directory_iterator(dir_)) {
            if (e.is_regular_file()) {
                // Generic, relative keys such as "DataLog/x.DataLog" look the same on every
                // system; empty folders never appear in the snapshot.
                s[fs::relative(e.path(), dir_).generic_string()] = ReadBytes(e.path());
            }
        }
        return s;
    }

    // The clock is fixed at 14:07 on 5 March 2024, so a download names its file
    // "<serial>_20240305_1407.DataLog".
    FakeClock clock{LocalDateTime{2024, 3, 5, 14, 7, 0, 0}};
    instrument::InstrumentState state;
    std::vector<std::string> log;

  private:
    fs::path dir_;
    sim::SimBox* box_ = nullptr;
    std::unique_ptr<BoxLink> link_;
    std::unique_ptr<instrument::InstrumentContext> ctx_;
    bool opened_ = false;
};

// What changed between two snapshots.
struct FileChanges {
    std::vector<std::string> created;
    std::vector<std::string> changed;
    std::vector<std::string> removed;
};

// For example, before {a, b} and after {b', c} give created {c}, changed {b} and removed {a}; the
// names come out in map order.
inline FileChanges Compare(const Snapshot& before, const Snapshot& after) {
    FileChanges c;
    for (const auto& [name, bytes] : after) {
        const auto it = before.find(name);
        if (it == before.end()) {
            c.created.push_back(name);
        } else if (it->second != bytes) {
            c.changed.push_back(name);
        }
    }
    for (const auto& [name, bytes] : before) {
        if (after.count(name) == 0) c.removed.push_back(name);
    }
    return c;
}

}  // namespace tw::reliability
