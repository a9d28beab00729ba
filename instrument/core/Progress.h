// How far a download has come: pages, per cent and an estimate of the time left, followed from
// the requests that completed and, within a request, from the bytes of its reply so far.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tw::instrument {

struct PageChunk {
    int firstPage;
    int pageCount;
    friend bool operator==(const PageChunk&, const PageChunk&) = default;
};

struct DownloadProgress {
    int pagesDone = 0;
    int pagesTotal = 0;
    int percent = 0;      // 0 to 100; 100 only when every request has completed
    int64_t msLeft = -1;  // estimate of the time left; -1 while there is none
    friend bool operator==(const DownloadProgress&, const DownloadProgress&) = default;
};

// Bytes per second the box sends at 9600 baud with ten bit times per byte.
inline constexpr int kLineBytesPerSecond = 960;
// The page size the data memory of the instrument has when no page was read yet.
inline constexpr int kDefaultPageSize = 32;

// "Page 120 of 255 · 47 % · about 6 s left" (the time left rounded up to whole seconds, and
// given in minutes and seconds from one minute on; left out while unknown).
std::string ProgressFigures(const DownloadProgress& p);

class DownloadProgressTracker {
  public:
    // `chunks`: the requests of the download in order; `pageSize`: bytes per page as far as
    // known; `startMs`: the steady clock at the start.
    DownloadProgressTracker(std::vector<PageChunk> chunks, int pageSize, int64_t startMs);

    // The reply of the current request has brought `bytes` so far.
    void ReplyBytes(uint32_t bytes);
    // The current request failed (it is sent again): its bytes no longer count.
    void RequestFailed();
    // The current request completed with `dataBytes` of page data.
    void RequestDone(size_t dataBytes);

    DownloadProgress Now(int64_t nowMs) const;

  private:
    std::vector<PageChunk> chunks_;
    size_t next_ = 0;  // index of the current request
    int pagesTotal_ = 0;
    int pagesCompleted_ = 0;
    double pageSize_;
    uint32_t replyBytes_ = 0;
    int64_t startMs_;
};

// Progress of an action of a few requests (a settings read or write, a tag exchange): counted in
// requests whose replies have ended, and within the current one from the time a request is
// expected to take.
struct RequestProgress {
    int request = 1;        // the request under way, from 1
    int requestsTotal = 1;  // at least `request`
    int percent = 0;        // 0 to 99 while a request is under way
    // -1 once the current request takes longer than expected; 0 once every reply expected has
    // ended
    int64_t msLeft = -1;
    friend bool operator==(const RequestProgress&, const RequestProgress&) = default;
};

// A request to the instrument: the 600 ms drain before it and up to two read windows of reply.
inline constexpr int64_t kInstrumentRequestMs = 1000;
// A request to the interface box itself (ID tags): up to two read windows of reply.
inline constexpr int64_t kBoxRequestMs = 400;

// "Request 3 of 10 · 24 % · about 7 s left"; "… · waiting for the reply" once the request takes
// longer than expected; no time once every reply expected has ended.
std::string RequestFigures(const RequestProgress& p);

class RequestProgressTracker {
  public:
    // `expectedRequests` of `msPerRequest` each, from `startMs` on the steady clock. More
    // requests than expected (a repeated page read) make the total grow; while one of them is
    // under way the last reply counts as the current request.
    RequestProgressTracker(int expectedRequests, int64_t msPerRequest, int64_t startMs);
    // The reply of the current request has ended (complete or not).
    void ReplyEnded(int64_t nowMs);
    RequestProgress Now(int64_t nowMs) const;

  private:
    int expected_;
    int64_t msPerRequest_;
    int ended_ = 0;
    int64_t currentSinceMs_;
};

}  // namespace tw::instrument
