#include "instrument/core/Progress.h"

#include <algorithm>

namespace tw::instrument {

DownloadProgressTracker::DownloadProgressTracker(std::vector<PageChunk> chunks, int pageSize,
                                                 int64_t startMs)
    : chunks_(std::move(chunks)),
      pageSize_(pageSize > 0 ? pageSize : kDefaultPageSize),
      startMs_(startMs) {
    for (const PageChunk& c : chunks_) pagesTotal_ += c.pageCount;
}

void DownloadProgressTracker::ReplyBytes(uint32_t bytes) { replyBytes_ = bytes; }

void DownloadProgressTracker::RequestFailed() { replyBytes_ = 0; }

void DownloadProgressTracker::RequestDone(size_t dataBytes) {
    if (next_ >= chunks_.size()) return;
    const int pages = chunks_[next_].pageCount;
    // What a complete request brought tells the real page size for the rest.
    if (dataBytes > 0 && pages > 0) pageSize_ = static_cast<double>(dataBytes) / pages;
    pagesCompleted_ += pages;
    ++next_;
    replyBytes_ = 0;
}

DownloadProgress DownloadProgressTracker::Now(int64_t nowMs) const {
    DownloadProgress p;
    p.pagesTotal = pagesTotal_;
    if (pagesTotal_ == 0) return p;
    const bool finished = next_ >= chunks_.size();
    // Within a request, the reply's bytes (framing and doubled bytes make them run slightly
    // ahead) count up to one page short of the request's end.
    double current = 0;
    if (!finished) {
        const int pages = chunks_[next_].pageCount;
        current = std::min(static_cast<double>(replyBytes_) / pageSize_,
                           static_cast<double>(std::max(0, pages - 1)));
    }
    const double done = pagesCompleted_ + current;
    p.pagesDone = static_cast<int>(done);
    const double fraction = done / pagesTotal_;
    p.percent = finished ? 100 : std::min(99, static_cast<int>(fraction * 100));
    if (finished) {
        p.msLeft = 0;
        return p;
    }
    const int64_t elapsed = nowMs - startMs_;
    if (elapsed >= 1000 && fraction >= 0.02) {
        // The pace so far includes what each request costs besides its data.
        p.msLeft = static_cast<int64_t>(elapsed * (1 - fraction) / fraction);
    } else {
        p.msLeft =
            static_cast<int64_t>((pagesTotal_ - done) * pageSize_ * 1000 / kLineBytesPerSecond);
    }
    return p;
}

namespace {

// " · about 1 min 5 s left": the time rounded up to whole seconds, in minutes and seconds from
// one minute on.
std::string TimeLeftText(int64_t msLeft) {
    const int64_t seconds = (msLeft + 999) / 1000;
    std::string text = " \u00b7 about ";
    if (seconds >= 60) {
        text += std::to_string(seconds / 60) + " min ";
        if (seconds % 60 != 0) text += std::to_string(seconds % 60) + " s ";
    } else {
        text += std::to_string(seconds) + " s ";
    }
    return text + "left";
}

}  // namespace

std::string ProgressFigures(const DownloadProgress& p) {
    std::string text = "Page " + std::to_string(p.pagesDone) + " of " +
                       std::to_string(p.pagesTotal) + " \u00b7 " + std::to_string(p.percent) +
                       " %";
    if (p.msLeft < 0 || p.percent >= 100) return text;
    return text + TimeLeftText(p.msLeft);
}

RequestProgressTracker::RequestProgressTracker(int expectedRequests, int64_t msPerRequest,
                                               int64_t startMs)
    : expected_(std::max(1, expectedRequests)),
      msPerRequest_(std::max<int64_t>(1, msPerRequest)),
      currentSinceMs_(startMs) {}

void RequestProgressTracker::ReplyEnded(int64_t nowMs) {
    ++ended_;
    currentSinceMs_ = nowMs;
}

RequestProgress RequestProgressTracker::Now(int64_t nowMs) const {
    RequestProgress p;
    if (ended_ >= expected_) {
        // Every reply expected has ended: the action is finishing, or a request it repeats is
        // under way; either counts as the last one.
        p.request = p.requestsTotal = ended_;
        p.percent = 99;
        p.msLeft = 0;
        return p;
    }
    p.request = ended_ + 1;
    p.requestsTotal = expected_;
    const int64_t inCurrent = std::max<int64_t>(0, nowMs - currentSinceMs_);
    // The current request counts up to most of its share while its time passes.
    const double current = std::min(0.95, static_cast<double>(inCurrent) / msPerRequest_);
    p.percent = std::min(99, static_cast<int>((ended_ + current) * 100 / p.requestsTotal));
    if (inCurrent <= msPerRequest_) {
        p.msLeft = (p.requestsTotal - ended_) * msPerRequest_ - inCurrent;
    }
    return p;
}

std::string RequestFigures(const RequestProgress& p) {
    std::string text = "Request " + std::to_string(p.request) + " of " +
                       std::to_string(p.requestsTotal) + " \u00b7 " + std::to_string(p.percent) +
                       " %";
    if (p.msLeft < 0) return text + " \u00b7 waiting for the reply";
    if (p.msLeft == 0) return text;
    return text + TimeLeftText(p.msLeft);
}

}  // namespace tw::instrument
