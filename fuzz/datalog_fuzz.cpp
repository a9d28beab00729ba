// A DataLog file of arbitrary bytes through everything the viewer and the command line do with
// it: header and settings area, record decoding, session model, session texts, minute data
// lines and chart points, event log, hex dump, CSV and JSON export.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <vector>

#include "FuzzDriver.h"
#include "viewer/core/DataLog.h"
#include "viewer/core/EventLog.h"
#include "viewer/core/Export.h"
#include "viewer/core/HexDump.h"
#include "viewer/core/MinuteData.h"
#include "viewer/core/SessionModel.h"

using namespace tw;
using namespace tw::viewer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    const SessionModel model(bytes);
    const DataLog& log = model.Log();
    fuzz::Check(log.ImageStart() <= log.bytes.size());
    ReadSettingsArea(log);
    SerialText(log);
    UploadTimeText(log);
    CumulativeTimeText(model.Settings());
    CumulativePressurizationsText(model.Settings());

    for (const Session& s : model.Sessions()) {
        SessionCaption(s);
        SessionSortKeyText(s);
        SessionStartEventLine(s, log);
        DisplayName(s.name);
        MinuteDataLines(s);
        SessionChartPoints(s);
    }
    DisplayName(model.FirstNameTag());

    std::ostringstream out;
    WriteEventLog(out, model.Decoded(), log);
    WriteEventLog(out, log);
    EventLogLines(model.Decoded(), log);
    WriteHexDump(out, log);
    const std::size_t lines = HexDumpLineCount(log.ImageSize());
    if (lines > 0) HexDumpLine(log, lines - 1);
    WriteCsv(out, model);
    WriteJson(out, model);
    return 0;
}
