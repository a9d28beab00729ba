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
    bool cancelled = false;  // ended by the context's cancelRequested: no file was written
    bool fileWritten = false;
    std::string path;  // the full name of the file written
};

// Downloads the memory from the address in the Instr. ID field and saves header and image.
// Without `targetPath` the file goes to the DataLog folder under the serial number and the
// current time; when that name is taken (a second download within the same minute) it gets "_2",
// "_3", ... before the extension, so an earlier download is never replaced. With `targetPath` the
// file is written there; a file of that name is replaced only with `replaceTarget`, otherwise the
// download fails without writing. The one-request download saves whatever came and still fails
// on a bad reply; the chunked download gives up without a file after five failed requests in all.
DownloadOutcome DownloadDataMemory(const InstrumentContext& ctx, InstrumentState& state,
                                   const std::string& targetPath = {}, bool replaceTarget = false);

// "Load new data" as the window runs it: refuses without an instrument address, reads the
// identity again (its failure does not stop the download: the last address is used) and
// downloads. `read` is the identity read's outcome, whose message the window shows first.
struct NewDataOutcome {
    ReadOutcome read;
    DownloadOutcome download;
};
NewDataOutcome LoadNewData(const InstrumentContext& ctx, InstrumentState& state,
                           const std::string& targetPath = {});

}  // namespace tw::instrument
