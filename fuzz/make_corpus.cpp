// Writes the seed corpora of the fuzz targets into OUTDIR/<target>/: real replies of the
// simulated box and instrument (also with its fault knobs), DataLog files from the data memory
// generator and the viewer tests' file builder, settings files, dates, formats and tag texts.
//   tw_make_fuzz_corpus OUTDIR
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "Fixtures.h"
#include "instrument/core/DataLogWriter.h"
#include "link/MsgRecord.h"
#include "sim/DataMemoryGenerator.h"
#include "sim/SimBox.h"

namespace fs = std::filesystem;
using namespace tw;
using Bytes = std::vector<uint8_t>;

namespace {

// Root folder for every corpus file, set by main from its one argument before any writer runs;
// each Write joins it with the target's name, so all files of one fuzz target land in one
// subfolder.
fs::path gOut;

// Creates the target folder and any missing parents on every call, then writes the bytes in binary
// mode so no line-end translation touches them; a file of the same name is truncated and
// rewritten.
void Write(const std::string& target, const std::string& name, const Bytes& bytes) {
    const fs::path dir = gOut / target;
    fs::create_directories(dir);
    std::ofstream f(dir / name, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Copies the characters byte for byte with no terminator; a text built with an explicit length, as
// one of the tag texts below, keeps every byte of that length.
void WriteText(const std::string& target, const std::string& name, const std::string& text) {
    Write(target, name, Bytes(text.begin(), text.end()));
}

// Builds a fuzzer input from a header and the raw reply. For the reply fuzzers the first header
// byte is the command code or letter and the second is the FuzzLink mode: 0x00 hands the reply
// over in one read, 0x01 in reads of 1 * 8 = 8 bytes, and 0x18 in reads of 24 * 8 = 192 bytes.
Bytes Prefixed(std::initializer_list<uint8_t> head, const Bytes& tail) {
    Bytes b(head);
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
}

// The bytes the simulated box puts on the line for one request, with the given faults.
struct Exchange {
    // True sends the request through RunBoxRequest with the payload; false sends it through
    // RunInstrumentRequest, which never reads the payload.
    bool box;
    uint8_t command;
    uint8_t arg1 = 0, arg2 = 0, arg3 = 0;
    std::string payload = {};
};

// Each call builds its own clock, simulated box and link, so a fault set of one exchange cannot
// leak into the next. It returns what the simulated box put on the line, not what the link decoded
// from it, so fault sets that break the frame still give reply bytes.
Bytes ReplyOnTheWire(const Exchange& x, const std::vector<sim::SimFault>& faults,
                     bool withDleEtx = false) {
    FakeClock clock;
    sim::SimConfig config;
    config.faults = faults;
    config.instrument.memory.withDleEtx = withDleEtx;
    auto box = std::make_unique<sim::SimBox>(clock, config);
    // The raw pointer is taken before the box is moved into the driver list, as the unique_ptr is
    // empty after the move; the link owns the box until the function returns.
    sim::SimBox* sim = box.get();
    std::vector<std::unique_ptr<BoxDriver>> drivers;
    drivers.push_back(std::move(box));
    BoxLink link(std::move(drivers), clock);
    // Same time-out, buffer sizes and speed as FuzzLink, so the captured reply is the one the fuzz
    // link meets.
    link.ReadTimeoutMs = 1000;
    link.LoadBoxDriver();
    link.OpenInterfaceBox(2048, 2048, 9600, kBoxDescription);
    auto record = std::make_unique<TCQelMsgRecord>();
    record->Address = 0x01;
    record->Command = x.command;
    record->Arg1 = x.arg1;
    record->Arg2 = x.arg2;
    record->Arg3 = x.arg3;
    if (x.box) {
        record->PayloadCount = static_cast<uint8_t>(x.payload.size());
        std::copy(x.payload.begin(), x.payload.end(), record->Payload.begin());
        RunBoxRequest(link, *record);
    } else {
        RunInstrumentRequest(link, *record);
    }
    return sim->BytesSent();
}

// Runs every instrument command code from 1 to 15 and the box letters R, W and V against each of
// the ten fault sets. Each pair gives three files: the reply in one read, the reply in 8-byte
// reads, and the bare wire bytes for the unstuff target, named with a leading "i" or "b".
void LinkCorpora() {
    using sim::SimFault;
    const std::vector<std::pair<std::string, std::vector<SimFault>>> faultSets = {
        {"ok", {}},
        {"error", {SimFault::Error(0xF1)}},
        {"nodata", {SimFault::NoData()}},
        {"nak", {SimFault::MissingAck()}},
        {"badcrc", {SimFault::BadCrc()}},
        {"corrupt", {SimFault::CorruptByte(5)}},
        {"drop", {SimFault::DropByte(-2)}},
        {"garbage", {SimFault::GarbageBefore()}},
        {"unplug", {SimFault::Unplug(9)}},
        {"status", {SimFault::BoxStatus(0x01)}},
    };
    int n = 0;
    for (uint8_t code = 1; code <= 15; ++code) {
        Exchange x{false, code};
        if (code == 2) x.arg2 = (n % 2) ? 3 : 0;
        for (const auto& [name, faults] : faultSets) {
            const Bytes wire = ReplyOnTheWire(x, faults);
            const std::string id = std::to_string(code) + "_" + name;
            Write("instrument_reply", id, Prefixed({code, 0x00}, wire));
            Write("instrument_reply", id + "_chunked", Prefixed({code, 0x01}, wire));
            Write("unstuff", "i" + id, wire);
            ++n;
        }
    }
    // The whole memory in one reply, as the one-request download reads it.
    Write("instrument_reply", "2_all",
          Prefixed({2, 0x18}, ReplyOnTheWire({false, 2, 0, 255, 0}, {})));
    // Page data holding DLE ETX: replies that end only at the time-out.
    Write("instrument_reply", "2_dleetx",
          Prefixed({2, 0x00}, ReplyOnTheWire({false, 2, 0, 7, 0}, {}, true)));
    // The W request carries a text payload so that the write exchange has tag text to send; R and
    // V go out with an empty payload.
    for (uint8_t letter : {uint8_t{'R'}, uint8_t{'W'}, uint8_t{'V'}}) {
        Exchange x{true, letter};
        if (letter == 'W') x.payload = "N:JOHN SMITH";
        for (const auto& [name, faults] : faultSets) {
            const Bytes wire = ReplyOnTheWire(x, faults);
            const std::string id = std::string(1, static_cast<char>(letter)) + "_" + name;
            Write("box_reply", id, Prefixed({letter, 0x00}, wire));
            Write("box_reply", id + "_chunked", Prefixed({letter, 0x01}, wire));
            Write("unstuff", "b" + id, wire);
        }
    }
}

// Three generated memories: seeds 1 and 2 without DLE ETX in the page data, seed 3 with it. Each
// seed gives three files: a full DataLog file, the bare memory image, and a file cut short.
void DataLogCorpus() {
    for (uint32_t seed : {1u, 2u, 3u}) {
        sim::DataMemoryConfig config;
        config.seed = seed;
        config.withDleEtx = seed == 3;
        const sim::GeneratedMemory memory = sim::GenerateDataMemory(config);
        // The serial text runs 100001 to 100003, one per seed, so the three files differ in their
        // headers too.
        const auto header =
            instrument::BuildDataLogHeader("05.03.2024", "14:07", std::to_string(100000 + seed));
        Bytes file(header.begin(), header.end());
        file.insert(file.end(), memory.image.begin(), memory.image.end());
        Write("datalog", "sim" + std::to_string(seed) + ".DataLog", file);
        Write("datalog", "sim" + std::to_string(seed) + "_bare", memory.image);
        // Keeps the first 84 + 64 + 200 = 348 bytes; if the whole file were shorter, resize would
        // pad it with zero bytes instead.
        file.resize(84 + 64 + 200);
        Write("datalog", "sim" + std::to_string(seed) + "_cut", file);
    }
    using viewer::test::FileBuilder;
    // Two sessions from the viewer tests' builder, the second with a Start 60 below the first,
    // with minute runs, error and calibration records and one raw record in between.
    Write("datalog", "fixture_sessions",
          FileBuilder::WithHeader()
              .Start(viewer::test::kMarch15)
              .Name("JANE DOE")
              .MinuteRun(0, 130)
              .Error()
              .Calibration()
              .Raw({0x04, 1, 2, 3, 4, 5, 6, 7, 0x02, 0x51, 0xE1, 0xAE})
              .Start(viewer::test::kMarch15 - 60)
              .Minutes({0, 1, 5, 3})
              .Build());
    Write("datalog", "fixture_bare",
          FileBuilder::Bare().Start(0xFFFFFF).MinuteRun(120, 127).Build());
    // Cut to 84 + 64 + 10 = 158 bytes, so the file ends soon after the name record begins.
    Write("datalog", "fixture_cut_name",
          FileBuilder::WithHeader().Start(viewer::test::kMarch15).Name("A").Truncate(84 + 64 + 10));
}

// Writes the text seeds of the settings, dates and tagtext targets; the settings texts cover
// lower-case names, CRLF line ends, quotes, comments, repeated sections and negative, hexadecimal
// and broken values.
void TextCorpora() {
    const char* const ini[] = {
        "[Settings]\nDebug=True\nVersion=2\nReadTimeout=10\nReadPageCount=7\n",
        ("[settings]\r\ndebug = 1\r\nreadtimeout=\"3\"\r\n; comment\r\n[Access]\r\n"
         "PasswordLevel1=$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA\r\n"),
        "[Settings]\nReadPageCount=-3\nReadTimeout=$FFFFFFFF\nVersion=0x10\n[Settings]\nDebug=0\n",
        "no section=1\n[ Settings ]\n  ReadTimeout = 2147483647 \n[Other\nkey\n",
    };
    // The counter restarts for each target, so the names run ini0 up, d0 up and t0 up.
    int i = 0;
    for (const char* text : ini) WriteText("settings", "ini" + std::to_string(i++), text);

    // First byte: format settings selector (see dates_fuzz.cpp).
    const std::pair<uint8_t, const char*> dates[] = {
        {0x00, "05.03.2024"},
        {0x09, "3/5/24"},
        {0x12, "2024-03-05"},
        {0x00, " 5.3. "},
        {0x01, "12:34:56.789"},
        {0x40, "23.59"},
        {0x80, "1:2:3,4"},
        {0x00, "dd.mm.yyyy"},
        {0x00, "d/M/yy"},
        {0x00, "yyyy-MM-dd"},
        {0x00, "hh:mm yyyymmddhhmm"},
        {0x00, "dddd, d mmmm yyyy \"lit\" 'x' am/pm c t tt z zzz"},
        {0x1B, "M/d/yyyy"},
        {0x00, "29.02.2023"},
        {0x00, "31.12.9999"},
    };
    i = 0;
    for (const auto& [sel, text] : dates) {
        // The selector byte goes first, read by dates_fuzz.cpp as format and separator. For
        // example 0x09 picks format 9 & 7 = 1, "mm/dd/yyyy", and separator (9 >> 3) & 7 = 1, '/';
        // 0x12 picks format 2, "yyyy-mm-dd", with separator 2, '-'.
        std::string s(1, static_cast<char>(sel));
        WriteText("dates", "d" + std::to_string(i++), s + text);
    }

    // Tag seeds of each kind, an unknown kind, an empty text (an empty file), a bare number text
    // and texts with bytes above 0x7F, both well-formed UTF-8 and not.
    const std::string tags[] = {
        "N:JANE DOE                    ",
        "P:TRUCK 7                     ",
        std::string("B:\x40 \x01\xE2\x40                       ", 30),
        "X:UNKNOWN",
        "",
        "00123456",
        "\xC3\xA9l\xC3\xA8ve",
        "N:\x81\x8D\x8F\x90\x9D",
        "16777216",
    };
    i = 0;
    for (const std::string& t : tags) WriteText("tagtext", "t" + std::to_string(i++), t);
}

}  // namespace

// Expects exactly one argument, the output folder; any other count prints the usage line and ends
// with 2. gOut has to be set before the three writers run.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: tw_make_fuzz_corpus OUTDIR\n";
        return 2;
    }
    gOut = argv[1];
    LinkCorpora();
    DataLogCorpus();
    TextCorpora();
    return 0;
}
