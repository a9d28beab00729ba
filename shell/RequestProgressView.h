// Shows on a wait panel how far an action of a few requests has come (a settings read or write,
// a tag exchange) once it has lasted a second: a progress bar and "Request 3 of 10 · 24 % · about
// 7 s left", without a Cancel button (such an action is not stopped half-way). For as long as it
// lives it follows the link's reply ends and brings the figures up to date whenever the link
// lets events run (before every read call, and every few milliseconds while one is waited for).
#pragma once

#include <cstdint>
#include <functional>

#include "instrument/core/Progress.h"
#include "link/Link.h"

namespace tw::shell {

class WaitPanel;

class RequestProgressView final {
  public:
    // The panel is shown (ShowWait) before and hidden after the action.
    RequestProgressView(WaitPanel& panel, BoxLink& link, int expectedRequests,
                        int64_t msPerRequest);
    ~RequestProgressView();
    RequestProgressView(const RequestProgressView&) = delete;
    RequestProgressView& operator=(const RequestProgressView&) = delete;

    // An action shorter than this shows no progress.
    static constexpr int64_t kShowAfterMs = 1000;

  private:
    void Update();

    WaitPanel& panel_;
    BoxLink& link_;
    int64_t startMs_;
    instrument::RequestProgressTracker tracker_;
    std::function<void()> previousReplyEnded_;
    EventPump previousPump_;
};

}  // namespace tw::shell
