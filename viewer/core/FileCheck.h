// Is this file sound? Any file decodes: without the DataLog marker it is read as a bare memory
// image, and damaged records are skipped. This check does not change what is decoded; it tells
// the user when what is shown cannot be trusted. The viewer window shows the warnings in a line
// above the chart, tarnwick-cli prints them on standard error.
//
// The rules (image = the bytes behind the header, or the whole file without one):
//
// - An instrument's memory is 255 or 256 pages long (a download reads pages 0 to 254 or 0 to
//   255), all pages of one length, a power of two from 16 to 4096 bytes (the settings read takes
//   offsets 4 to 15 from page 0). So its image is 255 or 256 times 16, 32, ..., 4096 bytes:
//   4080, 4096, 8160, 8192, ..., 1044480, 1048576.
// - A settings area looks like an instrument's when the image holds all of its 64 bytes and
//   each coded setting holds one of its codes: cylinder type (offset 5) 0x00, 0xAA or 0xBB;
//   duration of the ID tag memory (12) 0x00 or 0xAA; location of the regulator (13) 0x55 or
//   0xAA; basis of the time-remaining calculation (15) 0x00 or 0xAA. The other bytes (the
//   temperature alarm, the counters) may hold anything.
// - A header is recognised by its marker alone (the first four bytes 03 2D 31 2D); it is cut
//   off when the file ends before its 84 bytes.
// - The last record is cut off when the walk over the record area ends at a unit whose type
//   byte names a record kind but the file ends before that record's length. Stray bytes whose
//   type byte names no record are no record.
//
// The warnings, in this order:
//
// 1. NotMemoryImage: no header, and the image is not an instrument memory's size or its
//    settings area does not look like an instrument's.
// 2. Truncated: the header is cut off; or, with a whole header, the image is not an instrument
//    memory's size (a failed download keeps what came, a copy may have been cut short); or,
//    without a header and with an image that is not an instrument memory's size, the last record
//    is cut off. (A record that runs past the end of a whole memory is not reported: the
//    instrument's memory ends there, the file is complete.)
// 3. NothingDecoded: the file has no whole header, no settings area that looks like an
//    instrument's, and the walk decoded no record at all.
//
// A real download (a whole header and a whole memory) is never warned about, whatever its
// records and settings hold. An empty file is not checked here: ReadDataLogFile refuses it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "viewer/core/DataLog.h"

namespace tw::viewer {

enum class FileWarningKind {
    NotMemoryImage,
    Truncated,
    NothingDecoded,
};

struct FileWarning {
    FileWarningKind kind;
    std::string text;  // one sentence, UTF-8

    friend bool operator==(const FileWarning&, const FileWarning&) = default;
};

// True for the image sizes of an instrument's memory (above).
bool IsInstrumentMemorySize(std::size_t imageSize);
// True when the image holds a settings area that looks like an instrument's (above).
bool LooksLikeInstrumentSettings(const DataLog& log);

// The warnings for a file as read; empty for a sound file. Walks the record area once more
// (keeping nothing), so it costs a pass over the file and no memory.
std::vector<FileWarning> CheckDataLog(const DataLog& log);

}  // namespace tw::viewer
