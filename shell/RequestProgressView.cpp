/*
 * Chains into the link's reply-end callback and event pump for the object's lifetime, feeding each
 * reply end to the tracker and redrawing the wait panel's progress from it. The destructor puts
 * both previous handlers back, so views must end in the reverse order they were made.
 */
#include "shell/RequestProgressView.h"

#include "shell/WaitPanel.h"

namespace tw::shell {

RequestProgressView::RequestProgressView(WaitPanel& panel, BoxLink& link, int expectedRequests,
                                         int64_t msPerRequest)
    : panel_(panel),
      link_(link),
      startMs_(link.clock().NowMs()),
      tracker_(expectedRequests, msPerRequest, startMs_),
      previousReplyEnded_(link.OnReplyEnded),
      previousPump_(link.Pump()) {
    link_.OnReplyEnded = [this] {
        // The reply is counted before Update runs, so the redrawn figures already include it.
        tracker_.ReplyEnded(link_.clock().NowMs());
        if (previousReplyEnded_) previousReplyEnded_();
        Update();
    };
    // The time left counts down between replies too.
    link_.SetEventPump([this] {
        Update();
        if (previousPump_) previousPump_();
    });
}

RequestProgressView::~RequestProgressView() {
    link_.OnReplyEnded = previousReplyEnded_;
    link_.SetEventPump(previousPump_);
}

void RequestProgressView::Update() {
    const int64_t now = link_.clock().NowMs();
    // Within the first second nothing is drawn: at 999 ms the panel stays as ShowWait left it.
    if (now - startMs_ < kShowAfterMs) return;
    const instrument::RequestProgress p = tracker_.Now(now);
    panel_.ShowProgress(p.percent, QString::fromStdString(instrument::RequestFigures(p)),
                        /*cancellable=*/false);
}

}  // namespace tw::shell
