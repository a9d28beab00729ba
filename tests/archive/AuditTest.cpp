/*
 * Checks that audit records stored with AppendAudit come back through AuditHistory, for one serial
 * number only and oldest first. Records from the same second come back in the order they were
 * appended, with every field intact, on both engines. Texts that look like SQL are stored and
 * matched as plain values.
 */
#include <gtest/gtest.h>

#include "archive/core/Audit.h"
#include "tests/archive/ArchiveFixture.h"

namespace tw::archive::test {
namespace {

class Audit : public ArchiveTest {};

// Workstation, user, access level and the before/after values are fixed, so the fields of any
// returned record can be checked against constants.
AuditRecord Record(const std::string& serial, LocalDateTime at, const std::string& operation,
                   const std::string& outcome = "done") {
    return {at,     "WS-1", "tech", 2, serial, operation, "Cylinder=4500 psi", "Cylinder=3000 psi",
            outcome};
}

TEST_P(Audit, HistoryOfOneSerialOldestFirstInTheOrderAppendedWithinASecond) {
    const LocalDateTime t1{2024, 5, 1, 9, 0, 0, 0};
    const LocalDateTime t2{2024, 5, 1, 9, 0, 30, 0};
    // The expected order is Write Settings (t1), Self-Test and Reset Instrument (both t2, so
    // append order decides), then Clear Log Data Memory (t3, though appended first).
    const LocalDateTime t3{2024, 6, 2, 8, 15, 0, 0};
    std::string error;
    // Appended out of time order; two in the same second.
    for (const AuditRecord& r :
         {Record("A100", t3, "Clear Log Data Memory", "Communication Error."),
          Record("A100", t1, "Write Settings"), Record("B200", t1, "Self-Test"),
          Record("A100", t2, "Self-Test"), Record("A100", t2, "Reset Instrument")}) {
        ASSERT_TRUE(AppendAudit(db(), r, error)) << error;
    }

    std::vector<AuditRecord> history;
    ASSERT_TRUE(AuditHistory(db(), "A100", history, error)) << error;
    std::vector<std::string> operations;
    for (const AuditRecord& r : history) operations.push_back(r.operation);
    EXPECT_EQ(operations, (std::vector<std::string>{"Write Settings", "Self-Test",
                                                    "Reset Instrument", "Clear Log Data Memory"}));
    // Every field comes back as it went in.
    const AuditRecord& last = history.back();
    EXPECT_EQ(last.at, t3);
    EXPECT_EQ(last.workstation, "WS-1");
    EXPECT_EQ(last.osUser, "tech");
    EXPECT_EQ(last.accessLevel, 2);
    EXPECT_EQ(last.serial, "A100");
    EXPECT_EQ(last.valueBefore, "Cylinder=4500 psi");
    EXPECT_EQ(last.valueAfter, "Cylinder=3000 psi");
    EXPECT_EQ(last.outcome, "Communication Error.");

    ASSERT_TRUE(AuditHistory(db(), "B200", history, error)) << error;
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].operation, "Self-Test");
    // "A10" is a prefix of "A100", and it matches nothing: the serial must match whole.
    ASSERT_TRUE(AuditHistory(db(), "A10", history, error)) << error;
    EXPECT_TRUE(history.empty());
}

TEST_P(Audit, ATextIsAValueNeverPartOfTheStatement) {
    // The same text serves as serial and operation. Finding the record again by it, and
    // AuditHistory still working afterwards, show that the audit table was not dropped.
    const std::string hostile = "x'); DROP TABLE audit; --";
    std::string error;
    ASSERT_TRUE(AppendAudit(db(), Record(hostile, {2024, 1, 1, 0, 0, 0, 0}, hostile), error))
        << error;
    std::vector<AuditRecord> history;
    ASSERT_TRUE(AuditHistory(db(), hostile, history, error)) << error;
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].operation, hostile);
}

INSTANTIATE_TEST_SUITE_P(Engines, Audit, TW_ARCHIVE_ENGINES, EngineName);

}  // namespace
}  // namespace tw::archive::test
