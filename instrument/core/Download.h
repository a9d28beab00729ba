// Downloading the whole data memory into a DataLog file, in one Read Pages request or in chunks
// of the configured page count with retries.
#pragma once

#include <string>
#include <vector>

#include "instrument/core/InstrumentState.h"
#include "instrument/core/Outcome.h"
#include "instrument/core/Progress.h"
#include "instrument/core/ReadInstrument.h"

namespace tw::instrument {

inline constexpr int kLastPage = 255;
// Page counts above one byte cannot be sent; larger settings are taken as this.
inline constexpr int kMaxPagesPerRequest = 255;

// The requests of a download with `pagesPerRequest` pages each (0: one request for all pages),
// in order, as they are sent when none fails.
std::vector<PageChunk> DownloadChunks(int pagesPerRequest);

// What a cancelled download says.
inline constexpr const char* kDownloadCancelled = "Download cancelled.";

struct DownloadOutcome {
    Outcome outcome;
    bool cancelled = false;    // ended by the context's cancelRequested: no file was written
    bool fileWritten = false;  // the complete download was saved
    std::string path;          // the full name of that file
    // A download the link broke off (the instrument or the box stopped answering). The pages of
    // the data memory that came, of those asked for; what came is kept in `partialPath` (never
    // the name a complete download gets), or nowhere when no page came.
    bool brokeOff = false;
    int pagesReceived = 0;
    int pagesTotal = 0;
    std::string partialPath;
    bool boxLost = false;  // the link lost the box (pulled out) during the download
};

// The name that keeps what came of a broken-off download instead of `completeName`:
// "<stem>_partial<ext>".
std::string PartialDownloadName(const std::string& completeName);

// How many pages of how many a broken-off download brought ("The download broke off after 56 of
// 256 pages."; none; all, with a reply that failed its check).
std::string PagesCameText(const DownloadOutcome& download);

// Downloads the memory from the address in the Instr. ID field and saves header and image.
// Without `targetPath` the file goes to the DataLog folder under the serial number and the
// current time; when that name is taken (a second download within the same minute) it gets "_2",
// "_3", ... before the extension, so an earlier download is never replaced. With `targetPath` the
// file is written there; a file of that name is replaced only with `replaceTarget`, otherwise the
// download fails without writing. Both modes end alike when the link breaks the download off (one
// request that fails, or five failed requests in all): no page came, no file; some came, they
// are kept under PartialDownloadName of the name the complete download would have taken (also
// beside `targetPath`, which is left alone), numbered when taken, never replacing a file. The
// message says how many pages came, the likely cause and where what came went.
DownloadOutcome DownloadDataMemory(const InstrumentContext& ctx, InstrumentState& state,
                                   const std::string& targetPath = {}, bool replaceTarget = false);

// "Load new data" as the window runs it: refuses without an instrument address, reads the
// identity again (its failure does not stop the download: the last address is used) and
// downloads. `read` is the identity read's outcome; the window shows its message only when the
// download does not fail as well (one failure, one message).
struct NewDataOutcome {
    ReadOutcome read;
    DownloadOutcome download;
};
NewDataOutcome LoadNewData(const InstrumentContext& ctx, InstrumentState& state,
                           const std::string& targetPath = {});

}  // namespace tw::instrument
