/*
 * Writes audit records to the audit table and reads them back, through prepared statements with
 * bound parameters, storing the time as second text and parsing it back on reading.
 */
#include "archive/core/Audit.h"

#include "archive/core/TimeText.h"

namespace tw::archive {

bool AppendAudit(Database& db, const AuditRecord& r, std::string& error) {
    auto st = db.Prepare(
        "INSERT INTO audit (at, workstation, os_user, access_level, serial, operation, "
        "value_before, value_after, outcome) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // A failed Prepare and a failed run both end in the same error text, taken from LastError.
    if (st) {
        st->BindText(1, SecondText(r.at));
        st->BindText(2, r.workstation);
        st->BindText(3, r.osUser);
        st->BindInt(4, r.accessLevel);
        st->BindText(5, r.serial);
        st->BindText(6, r.operation);
        st->BindText(7, r.valueBefore);
        st->BindText(8, r.valueAfter);
        st->BindText(9, r.outcome);
        if (RunToEnd(*st)) return true;
    }
    error = db.Location() + ": cannot add to the audit trail: " + db.LastError();
    return false;
}

bool AuditHistory(Database& db, const std::string& serial, std::vector<AuditRecord>& records,
                  std::string& error) {
    // Cleared first, so the result never mixes with what the caller held before; after a failure
    // it keeps the rows read so far.
    records.clear();
    auto st = db.Prepare(
        "SELECT at, workstation, os_user, access_level, serial, operation, value_before, "
        "value_after, outcome FROM audit WHERE serial = ? ORDER BY at, id");
    if (st) {
        st->BindText(1, serial);
        StepResult step;
        while ((step = st->Step()) == StepResult::Row) {
            // A time text that cannot be parsed becomes a default LocalDateTime instead of failing
            // the whole read.
            records.push_back({ParseSecondText(st->Text(0)).value_or(LocalDateTime{}),
                               st->Text(1), st->Text(2), static_cast<int>(st->Int(3)),
                               st->Text(4), st->Text(5), st->Text(6), st->Text(7), st->Text(8)});
        }
        // The loop ends on Done or Error, and only Done counts as success.
        if (step == StepResult::Done) return true;
    }
    error = db.Location() + ": " + db.LastError();
    return false;
}

}  // namespace tw::archive
