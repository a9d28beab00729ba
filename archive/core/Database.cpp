#include "archive/core/Database.h"

#include <variant>

namespace tw::archive {

bool RunToEnd(Statement& st) {
    for (;;) {
        switch (st.Step()) {
            case StepResult::Row:
                continue;
            case StepResult::Done:
                return true;
            case StepResult::Error:
                return false;
        }
    }
}

namespace {

// Rows per INSERT statement: one statement runs, checks and steps once for all of them instead of
// once per row. 64 rows of the widest bulk table (8 columns) take 512 parameters, far below
// SQLite's limit (32,766 since 3.32; 999 before).
constexpr std::size_t kRowsPerInsert = 64;

// Many rows per INSERT, through the engine's own prepared statements: one of a full chunk of
// rows, run again for every chunk, and one for each smaller count of rows that Finish() met (a
// file's events, the last of its minutes), each prepared when first needed and kept.
class MultiRowInsert final : public BulkRows {
  public:
    MultiRowInsert(Database& db, std::string table, const std::vector<std::string>& columns)
        : db_(db), width_(columns.size()), statements_(kRowsPerInsert + 1) {
        std::string names;
        marks_ = "(";
        for (std::size_t c = 0; c < columns.size(); ++c) {
            names += (c == 0 ? "" : ", ") + columns[c];
            marks_ += c == 0 ? "?" : ", ?";
        }
        marks_ += ")";
        head_ = "INSERT INTO " + table + " (" + names + ") VALUES ";
        values_.reserve(width_ * kRowsPerInsert);
    }

    // Prepares the statement of one row: a table or column that is not there fails here.
    bool Prepare() { return width_ > 0 && StatementOf(1) != nullptr; }

    void Null() override { values_.emplace_back(std::monostate{}); }
    void Int(int64_t value) override { values_.emplace_back(value); }
    void Text(std::string_view value) override { values_.emplace_back(std::string(value)); }

    bool EndRow() override { return values_.size() < width_ * kRowsPerInsert || Flush(); }
    bool Finish() override { return values_.empty() || Flush(); }
    void Discard() override { values_.clear(); }
    std::size_t Pending() const override { return values_.size() / width_; }

  private:
    using Value = std::variant<std::monostate, int64_t, std::string>;

    Statement* StatementOf(std::size_t rows) {
        std::unique_ptr<Statement>& st = statements_[rows];
        if (!st) {
            std::string sql = head_;
            for (std::size_t r = 0; r < rows; ++r) sql += (r == 0 ? "" : ", ") + marks_;
            st = db_.Prepare(sql);
        }
        return st.get();
    }

    // Writes the rows held, all in one statement.
    bool Flush() {
        Statement* st = StatementOf(values_.size() / width_);
        if (st == nullptr) {
            values_.clear();
            return false;
        }
        st->Reset();
        int p = 1;
        for (const Value& v : values_) {
            if (const auto* n = std::get_if<int64_t>(&v)) {
                st->BindInt(p++, *n);
            } else if (const auto* t = std::get_if<std::string>(&v)) {
                st->BindText(p++, *t);
            } else {
                st->BindNull(p++);
            }
        }
        values_.clear();
        return RunToEnd(*st);
    }

    Database& db_;
    std::size_t width_;
    std::string head_, marks_;
    std::vector<std::unique_ptr<Statement>> statements_;  // by count of rows, 1 to 64
    std::vector<Value> values_;                           // of the rows held back, row after row
};

}  // namespace

std::unique_ptr<BulkRows> Database::BulkInsert(std::string_view table,
                                               const std::vector<std::string>& columns) {
    auto rows = std::make_unique<MultiRowInsert>(*this, std::string(table), columns);
    if (!rows->Prepare()) return nullptr;
    return rows;
}

}  // namespace tw::archive
