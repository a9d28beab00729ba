// A BoxLink over a ScriptedDriver on a fake clock, with the log collected.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "link/Link.h"
#include "ScriptedDriver.h"

namespace tw::test {

struct LinkFixture {
    FakeClock clock{{2024, 3, 5, 14, 3, 27, 0}};
    // Points at the driver that the link owns through its driver list; it stays valid only while
    // link lives.
    ScriptedDriver* driver = nullptr;
    std::vector<std::string> log;
    std::unique_ptr<BoxLink> link;

    LinkFixture() {
        auto d = std::make_unique<ScriptedDriver>(clock);
        driver = d.get();
        std::vector<std::unique_ptr<BoxDriver>> drivers;
        drivers.push_back(std::move(d));
        link = std::make_unique<BoxLink>(std::move(drivers), clock, EventPump{},
                                         [this](const std::string& l) { log.push_back(l); });
        // Both results are ignored; every test starts from a loaded driver and an open box.
        link->LoadBoxDriver();
        link->OpenInterfaceBox(2048, 2048, 9600, kBoxDescription);
    }
};

}  // namespace tw::test
