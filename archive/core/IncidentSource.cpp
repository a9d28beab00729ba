/*
 * Reads from the archive everything an incident needs, in three passes. The first pass gets the
 * sessions that may overlap the widened window. The second gets, for each apparatus, its nearest
 * session on either side of the window, added only when not already held. The third gets the
 * minute records of every session gathered. Each session query shares kSessionColumns and
 * ReadSession. Any database failure returns through Failed, which leaves `sessions` holding only
 * the sessions gathered so far.
 */
#include "archive/core/IncidentSource.h"

#include <algorithm>
#include <utility>

#include "archive/core/TimeText.h"

namespace tw::archive {

namespace {

// Always returns false, so that callers can return its result directly.
bool Failed(Database& db, std::string& error) {
    error = db.Location() + ": " + db.LastError();
    return false;
}

// Every session query reads these columns: the session and the time of the download that holds
// the copy kept.
constexpr const char kSessionColumns[] =
    "SELECT s.serial, s.start_minute, s.duration_minutes, s.name, d.downloaded_at "
    "FROM sessions s JOIN downloads d ON d.sha256 = s.download_sha256 ";

// The column numbers follow kSessionColumns. The stored download time carries no seconds, so ":00"
// is appended before it is read; a time that cannot be read leaves downloadMinutes at its default.
viewer::IncidentSession ReadSession(Statement& st) {
    viewer::IncidentSession s;
    s.serial = st.Text(0);
    s.session.startMinutes = static_cast<uint32_t>(st.Int(1));
    s.session.duration = static_cast<uint32_t>(st.Int(2));
    s.name = st.Text(3);
    s.session.hasName = !s.name.empty();
    if (const std::optional<LocalDateTime> at = ParseSecondText(st.Text(4) + ":00")) {
        s.downloadMinutes = InstrumentMinutes(*at);
    }
    return s;
}

}  // namespace

bool LoadIncidentSessions(Database& db, const viewer::IncidentOptions& options,
                          std::vector<viewer::IncidentSession>& sessions, std::string& error) {
    sessions.clear();
    const int64_t widen = viewer::LargestOffset(options);
    const int64_t from = options.window.fromMinutes - widen;
    const int64_t to = options.window.toMinutes + widen;

    // The longest session gives a lower bound for the start, so the start index narrows the
    // search; the overlap itself is decided on the duration.
    int64_t longest = 0;
    {
        // coalesce gives 0 when there are no sessions, so the lower bound is then `from` itself.
        auto st = db.Prepare("SELECT coalesce(max(duration_minutes), 0) FROM sessions");
        if (!st || st->Step() != StepResult::Row) return Failed(db, error);
        longest = st->Int(0);
    }
    auto st = db.Prepare(std::string(kSessionColumns) +
                         "WHERE s.start_minute >= ? AND s.start_minute < ? "
                         "AND s.start_minute + s.duration_minutes > ? "
                         "ORDER BY s.start_minute, s.serial");
    if (!st) return Failed(db, error);
    // For example, with from = 1000 and longest = 120, the starts searched are 880 and later. A
    // session starting at 900 and lasting 150 ends at 1050, which is after 1000, so it is kept.
    st->BindInt(1, from - longest);
    st->BindInt(2, to);
    st->BindInt(3, from);
    StepResult step;
    while ((step = st->Step()) == StepResult::Row) {
        viewer::IncidentSession s = ReadSession(*st);
        // The serial filter is applied to each row after the query, as a linear search of
        // options.serials.
        if (!options.serials.empty() && std::find(options.serials.begin(), options.serials.end(),
                                                  s.serial) == options.serials.end()) {
            continue;
        }
        sessions.push_back(std::move(s));
    }
    if (step != StepResult::Done) return Failed(db, error);

    // For each apparatus asked for (every one of the fleet without a choice), its sessions
    // nearest to the window on either side, so that an apparatus without a session in the window
    // can be named with the one it has.
    std::vector<std::string> apparatus = options.serials;
    // With no serials asked for, every instrument is looked at, in serial order.
    if (apparatus.empty()) {
        auto all = db.Prepare("SELECT serial FROM instruments ORDER BY serial");
        if (!all) return Failed(db, error);
        while ((step = all->Step()) == StepResult::Row) apparatus.push_back(all->Text(0));
        if (step != StepResult::Done) return Failed(db, error);
    }
    auto before = db.Prepare(std::string(kSessionColumns) +
                             "WHERE s.serial = ? AND s.start_minute < ? "
                             "ORDER BY s.start_minute DESC LIMIT 1");
    auto after = db.Prepare(std::string(kSessionColumns) +
                            "WHERE s.serial = ? AND s.start_minute >= ? "
                            "ORDER BY s.start_minute LIMIT 1");
    if (!before || !after) return Failed(db, error);
    for (const std::string& serial : apparatus) {
        const auto it = options.offsets.find(serial);
        const int64_t offset = it == options.offsets.end() ? 0 : it->second;
        // Each apparatus's window is moved by its own offset, 0 when it has none. "Before" looks
        // for starts below from - offset, and "after" for starts at or above to - offset.
        for (auto [st2, bound] : {std::pair{before.get(), options.window.fromMinutes - offset},
                                  std::pair{after.get(), options.window.toMinutes - offset}}) {
            st2->Reset();
            st2->BindText(1, serial);
            st2->BindInt(2, bound);
            if ((step = st2->Step()) == StepResult::Row) {
                viewer::IncidentSession s = ReadSession(*st2);
                // A session is matched on serial and start minute. Because a find is pushed before
                // the next lookup, this also keeps a session found by both "before" and "after"
                // from appearing twice.
                const bool known =
                    std::any_of(sessions.begin(), sessions.end(), [&s](const auto& k) {
                        return k.serial == s.serial &&
                               k.session.startMinutes == s.session.startMinutes;
                    });
                if (!known) sessions.push_back(std::move(s));
            } else if (step != StepResult::Done) {
                return Failed(db, error);
            }
        }
    }

    auto minutes = db.Prepare(
        "SELECT minute_index, record FROM session_minutes WHERE serial = ? AND start_minute = ? "
        "ORDER BY seq");
    if (!minutes) return Failed(db, error);
    for (viewer::IncidentSession& s : sessions) {
        minutes->Reset();
        minutes->BindText(1, s.serial);
        minutes->BindInt(2, s.session.startMinutes);
        while ((step = minutes->Step()) == StepResult::Row) {
            viewer::MinuteRecord m{};
            m.index = static_cast<uint32_t>(minutes->Int(0));
            const int64_t record = minutes->Int(1);
            // The record is unpacked most significant byte first: 0x01020304 gives bytes 01, 02,
            // 03, 04.
            for (int b = 0; b < 4; ++b) {
                m.bytes[b] = static_cast<uint8_t>(record >> (8 * (3 - b)));
            }
            s.session.minutes.push_back(m);
        }
        if (step != StepResult::Done) return Failed(db, error);
    }
    return true;
}

}  // namespace tw::archive
