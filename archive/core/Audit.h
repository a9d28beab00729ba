// The audit trail: who changed what on which instrument, from where, and how it ended.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/core/Database.h"
#include "platform/DateTime.h"

namespace tw::archive {

struct AuditRecord {
    LocalDateTime at;         // the PC's time of the operation
    std::string workstation;  // WorkstationName()
    std::string osUser;       // OperatingSystemUser()
    int accessLevel = 0;      // the program's access level at the time
    std::string serial;       // the instrument's serial number
    std::string operation;    // e.g. "Write Settings", "Selftest", "Tag Write"
    std::string valueBefore;  // the values before, as text; empty when none apply
    std::string valueAfter;   // the values after
    std::string outcome;      // e.g. "done", or the error shown to the user

    friend bool operator==(const AuditRecord&, const AuditRecord&) = default;
};

// Appends one record. False on a failure of the database, with `error` set.
bool AppendAudit(Database& db, const AuditRecord& record, std::string& error);

// The records of one serial number, oldest first (records of the same second in the order they
// were appended).
bool AuditHistory(Database& db, const std::string& serial, std::vector<AuditRecord>& records,
                  std::string& error);

}  // namespace tw::archive
