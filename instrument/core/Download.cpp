/*
 * Downloads the instrument's data memory over the box link into a byte stream that holds a DataLog
 * header followed by page data, and then saves that stream. DownloadDataMemory takes its request
 * plan from DownloadChunks and wraps the run in a DownloadWatch, which routes progress and cancel
 * through the link's hooks. It ends in one of three helpers: Save for a complete image, BrokeOff
 * for one the link cut short, and Cancelled for one that was stopped. All of them share
 * state.dataStream: it is cleared at the start, and whatever it holds at the end is what gets
 * written.
 */
#include "instrument/core/Download.h"

#include <algorithm>
#include <memory>

#include "instrument/core/AtomicFile.h"
#include "instrument/core/Commands.h"
#include "instrument/core/DataLogWriter.h"
#include "platform/ProgramFolder.h"

namespace tw::instrument {
namespace {

int EffectivePageCount(int pagesPerRequest) {
    // A negative setting falls back to 7 pages per request, and one above a byte is clipped to
    // 255; 0 passes through unchanged and means one request for all pages.
    if (pagesPerRequest < 0) return 7;
    if (pagesPerRequest > kMaxPagesPerRequest) return kMaxPagesPerRequest;
    return pagesPerRequest;
}

void AppendHeader(std::vector<uint8_t>& stream, const LocalDateTime& now,
                  const std::string& serial) {
    const DataLogHeader header = BuildDataLogHeader(now, serial);
    stream.insert(stream.end(), header.begin(), header.end());
}

void AppendData(std::vector<uint8_t>& stream, const TCQelMsgRecord& record) {
    // Only the first DataLen bytes of the buffer are payload; a zero or negative length adds
    // nothing.
    if (record.DataLen > 0) {
        stream.insert(stream.end(), record.DataBuf.begin(),
                      record.DataBuf.begin() + record.DataLen);
    }
}

// The name a complete download takes: `targetPath`, or the serial number and the time in the
// DataLog folder.
std::string CompleteName(const InstrumentContext& ctx, const InstrumentState& state,
                         const std::string& targetPath) {
    if (!targetPath.empty()) return targetPath;
    return JoinPath(ctx.dataLogFolder,
                    DataLogFileName(state.fields.serialId, ctx.link.clock().LocalNow()));
}

DownloadOutcome Save(const InstrumentContext& ctx, const InstrumentState& state,
                     const std::string& targetPath, bool replaceTarget) {
    DownloadOutcome result;
    // Only an explicit target that may be replaced is overwritten; every other case has to create
    // a new file.
    if (!targetPath.empty() && replaceTarget) {
        if (auto error = WriteFileAtomically(targetPath, state.dataStream)) {
            result.outcome = Outcome::Failure(MessageKind::Error, *error);
            return result;
        }
        result.path = targetPath;
        result.fileWritten = true;
        return result;
    }
    const std::string wanted = CompleteName(ctx, state, targetPath);
    const NewFileResult written = WriteNewFileAtomically(
        wanted, state.dataStream, targetPath.empty() ? WhenTaken::Number : WhenTaken::Refuse);
    if (written.error) {
        // On failure the path still names the wanted file, so the caller can point at it.
        result.path = wanted;
        result.outcome = Outcome::Failure(MessageKind::Error, *written.error);
        return result;
    }
    result.path = written.path;
    result.fileWritten = true;
    return result;
}

// The end of a download that the link broke off after `received` of `total` pages, whose bytes
// (header and whole pages) are in the stream: what came is kept under the partial name, never
// under the complete one, and the message says what happened and where it went.
DownloadOutcome BrokeOff(const InstrumentContext& ctx, const InstrumentState& state,
                         const std::string& targetPath, int received, int total) {
    DownloadOutcome result;
    result.brokeOff = true;
    result.pagesReceived = received;
    result.pagesTotal = total;
    result.boxLost = ctx.link.IsLost();
    std::string saved;
    // When no page came, nothing is written, not even the header.
    if (received > 0) {
        const NewFileResult written =
            WriteNewFileAtomically(PartialDownloadName(CompleteName(ctx, state, targetPath)),
                                   state.dataStream, WhenTaken::Number);
        if (written.error) {
            saved = "What came could not be saved: " + *written.error;
        } else {
            result.partialPath = written.path;
            saved = "What came was saved as " + written.path + ".";
        }
    }
    std::string text = std::string(kCommunicationError) + "\n" + PagesCameText(result) + "\n";
    text += result.boxLost ? "The interface box was unplugged or lost its USB connection."
                           : "Check that the interface box is plugged in and that its cable is "
                             "connected to the instrument.";
    text += "\n";
    if (!targetPath.empty()) text += "\"" + targetPath + "\" was not written. ";
    text += saved.empty() && targetPath.empty() ? "Nothing was saved." : saved;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    result.outcome = Outcome::Failure(MessageKind::Error, text);
    return result;
}

int TotalPages(const std::vector<PageChunk>& chunks) {
    int total = 0;
    for (const PageChunk& chunk : chunks) total += chunk.pageCount;
    return total;
}

// Follows one download: the link's reply bytes and the completed requests go into the progress
// the context is told, and the context's cancel request reaches the link's reply reading. The
// link's own hooks are put back at the end.
class DownloadWatch {
  public:
    // The link's existing hooks are moved out here and restored by the destructor. The new hooks
    // capture this, which is why the watch cannot be copied. One report goes out before any
    // request is sent.
    DownloadWatch(const InstrumentContext& ctx, std::vector<PageChunk> chunks, int pageSize)
        : ctx_(ctx), tracker_(std::move(chunks), pageSize, ctx.link.clock().NowMs()) {
        BoxLink& link = ctx_.link;
        savedBytes_ = std::move(link.OnReplyBytes);
        savedCancel_ = std::move(link.CancelRequested);
        link.OnReplyBytes = [this](uint32_t bytes) {
            tracker_.ReplyBytes(bytes);
            Report();
        };
        link.CancelRequested = [this] { return Cancelled(); };
        Report();
    }
    ~DownloadWatch() {
        ctx_.link.OnReplyBytes = std::move(savedBytes_);
        ctx_.link.CancelRequested = std::move(savedCancel_);
    }
    DownloadWatch(const DownloadWatch&) = delete;
    DownloadWatch& operator=(const DownloadWatch&) = delete;

    // Once asked for, a cancel stays.
    bool Cancelled() {
        // The context's callback is asked only until it first returns true; after that the latched
        // flag answers without calling it.
        if (!cancelled_ && ctx_.cancelRequested) cancelled_ = ctx_.cancelRequested();
        return cancelled_;
    }
    void RequestDone(size_t dataBytes) {
        tracker_.RequestDone(dataBytes);
        Report();
    }
    void RequestFailed() {
        tracker_.RequestFailed();
        Report();
    }

  private:
    void Report() {
        if (ctx_.onDownloadProgress)
            ctx_.onDownloadProgress(tracker_.Now(ctx_.link.clock().NowMs()));
    }

    const InstrumentContext& ctx_;
    DownloadProgressTracker tracker_;
    std::function<void(uint32_t)> savedBytes_;
    std::function<bool()> savedCancel_;
    bool cancelled_ = false;
};

// A cancel is reported as information rather than as an error, and no file is written.
DownloadOutcome Cancelled() {
    DownloadOutcome result;
    result.cancelled = true;
    result.outcome = Outcome::Failure(MessageKind::Information, kDownloadCancelled);
    return result;
}

}  // namespace

std::vector<PageChunk> DownloadChunks(int pagesPerRequest) {
    const int n = EffectivePageCount(pagesPerRequest);
    // Zero gives one chunk that starts at page 0 with a count of 255 (kLastPage).
    if (n == 0) return {{0, kLastPage}};
    std::vector<PageChunk> chunks;
    for (int i = 0; i < kLastPage / n; ++i) chunks.push_back({i * n, n});
    // The remainder chunk runs from the end of the last full chunk through page 255. With 7 pages
    // per request, 36 chunks cover pages 0..251 and the last chunk is {252, 4}, for 256 pages in
    // all.
    if (kLastPage % n != 0) chunks.push_back({(kLastPage / n) * n, kLastPage % n + 1});
    return chunks;
}

DownloadOutcome DownloadDataMemory(const InstrumentContext& ctx, InstrumentState& state,
                                   const std::string& targetPath, bool replaceTarget) {
    BoxLink& link = ctx.link;
    // The stream is cleared first, so an early return leaves no bytes of an earlier read in it.
    state.dataStream.clear();
    const auto address = HexToInt(state.fields.iID);
    // No request is sent without an address that parses as hexadecimal.
    if (!address) {
        DownloadOutcome refused;
        refused.outcome = Outcome::Failure(MessageKind::Information, kNoInstrumentIdText);
        return refused;
    }
    // Only the low byte of the parsed address is sent.
    const auto addr = static_cast<uint8_t>(*address);
    auto record = std::make_unique<TCQelMsgRecord>();
    // DownloadChunks receives the count that is already clipped, so the chunks and the n == 0 test
    // below agree.
    const int n = EffectivePageCount(ctx.readPageCount);
    const std::vector<PageChunk> chunks = DownloadChunks(n);
    // Progress is estimated from the page size of the last settings read, or from the default when
    // no settings were read.
    DownloadWatch watch(ctx, chunks, static_cast<int>(state.pageSize.value_or(kDefaultPageSize)));
    if (watch.Cancelled()) return Cancelled();

    if (n == 0) {
        const bool valid = SendCommand(link, *record, addr, Cmd::ReadPages, 0,
                                       static_cast<uint8_t>(kLastPage), 0, /*showError=*/false);
        // A cancelled download leaves no file, not even of what came.
        if (watch.Cancelled()) return Cancelled();
        // The header is added only after the cancel check; its time is taken after the reply.
        AppendHeader(state.dataStream, link.clock().LocalNow(), state.fields.serialId);
        if (valid) {
            watch.RequestDone(static_cast<size_t>(record->DataLen));
            AppendData(state.dataStream, *record);
            return Save(ctx, state, targetPath, replaceTarget);
        }
        // A reply that failed keeps only its whole pages, from page 0 on.
        const size_t pageSize = state.pageSize.value_or(kDefaultPageSize);
        // A failed reply of 1000 bytes with 64-byte pages keeps 15 whole pages. DataLen is cut to
        // 960, so the stream holds no part of a page, and at most 255 pages are counted.
        const int received =
            std::min(kLastPage, std::max(0, record->DataLen) / static_cast<int>(pageSize));
        record->DataLen = static_cast<int32_t>(static_cast<size_t>(received) * pageSize);
        AppendData(state.dataStream, *record);
        return BrokeOff(ctx, state, targetPath, received, kLastPage);
    }

    // In chunk mode the header goes in before the first request, so a break-off keeps the header
    // plus every whole chunk that came.
    AppendHeader(state.dataStream, link.clock().LocalNow(), state.fields.serialId);
    // Failures are counted across the whole download, not per chunk: the limit ends the download
    // even when each chunk failed only once.
    int failures = 0;
    int pageCounter = 0;
    for (const PageChunk& chunk : chunks) {
        for (;;) {
            if (watch.Cancelled()) return Cancelled();
            if (failures >= kMaxPageReadFailures) {
                // Pending events run before the break-off result is built.
                link.PumpEvents();
                return BrokeOff(ctx, state, targetPath, pageCounter, TotalPages(chunks));
            }
            link.PumpEvents();
            *record = TCQelMsgRecord{};
            if (SendCommand(link, *record, addr, Cmd::ReadPages,
                            static_cast<uint8_t>(chunk.firstPage),
                            static_cast<uint8_t>(chunk.pageCount), 0, /*showError=*/false)) {
                AppendData(state.dataStream, *record);
                // pageCounter equals the chunk's first page here, because a chunk is retried until
                // it succeeds or the download ends. The log lists every page number of the chunk.
                link.Log(
                    PageLogLine(chunk.firstPage, chunk.pageCount, pageCounter, chunk.pageCount));
                pageCounter += chunk.pageCount;
                watch.RequestDone(static_cast<size_t>(record->DataLen));
                break;
            }
            // A failed chunk is retried from the top of the loop, after the cancel check and the
            // failure-limit check.
            ++failures;
            watch.RequestFailed();
        }
    }
    // A cancel asked for during the last read still holds.
    if (watch.Cancelled()) return Cancelled();
    return Save(ctx, state, targetPath, replaceTarget);
}

std::string PartialDownloadName(const std::string& completeName) {
    return NameWithSuffix(completeName, "_partial");
}

std::string PagesCameText(const DownloadOutcome& download) {
    const std::string total = std::to_string(download.pagesTotal);
    if (download.pagesReceived == 0) {
        return "No page of the data memory came (0 of " + total + " pages).";
    }
    // This case is reached when every page came but the single reply failed its check: in that
    // mode the received count is capped at the total.
    if (download.pagesReceived >= download.pagesTotal) {
        return "All " + total + " pages came, but the reply failed its check.";
    }
    return "The download broke off after " + std::to_string(download.pagesReceived) + " of " +
           total + " pages.";
}

NewDataOutcome LoadNewData(const InstrumentContext& ctx, InstrumentState& state,
                           const std::string& targetPath) {
    NewDataOutcome result;
    // Only emptiness is checked here; an address that is not hexadecimal is refused later by
    // DownloadDataMemory.
    if (state.fields.iID.empty()) {
        result.download.outcome = Outcome::Failure(MessageKind::Information, kNoInstrumentIdText);
        return result;
    }
    // The identity read may fail; the download still runs with the address already in the fields.
    result.read = ReadInstrument(ctx, state, /*withSettingsPage=*/false);
    // The download runs with replaceTarget false, so an existing target is never replaced from
    // here.
    result.download = DownloadDataMemory(ctx, state, targetPath);
    return result;
}

}  // namespace tw::instrument
