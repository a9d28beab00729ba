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

// Many rows per INSERT, through the engine's own prepared statements: one for a full chunk of
// rows, prepared once and run again for every chunk, and one of a single row for what is left at
// Finish().
class MultiRowInsert final : public BulkRows {
  public:
    MultiRowInsert(Database& db, std::string table, const std::vector<std::string>& columns)
        : db_(db), width_(columns.size()) {
        std::string names;
        std::string marks = "(";
        for (std::size_t c = 0; c < columns.size(); ++c) {
            names += (c == 0 ? "" : ", ") + columns[c];
            marks += c == 0 ? "?" : ", ?";
        }
        marks += ")";
        head_ = "INSERT INTO " + table + " (" + names + ") VALUES ";
        one_ = head_ + marks;
        for (std::size_t r = 0; r < kRowsPerInsert; ++r) {
            chunk_ += (r == 0 ? head_ : std::string(", ")) + marks;
        }
        values_.reserve(width_ * kRowsPerInsert);
    }

    bool Prepare() {
        single_ = db_.Prepare(one_);
        return single_ != nullptr && width_ > 0;
    }

    void Null() override { values_.emplace_back(std::monostate{}); }
    void Int(int64_t value) override { values_.emplace_back(value); }
    void Text(std::string_view value) override { values_.emplace_back(std::string(value)); }

    bool EndRow() override {
        if (values_.size() < width_ * kRowsPerInsert) return true;
        if (!many_ && !(many_ = db_.Prepare(chunk_))) {
            values_.clear();
            return false;
        }
        return Run(*many_, 0, values_.size()) && Done();
    }
    bool Finish() override {
        // What is left is less than a chunk: a row at a time.
        for (std::size_t at = 0; at + width_ <= values_.size(); at += width_) {
            if (!Run(*single_, at, at + width_)) return false;
        }
        return Done();
    }
    void Discard() override { values_.clear(); }
    std::size_t Pending() const override { return values_.size() / width_; }

  private:
    using Value = std::variant<std::monostate, int64_t, std::string>;

    bool Run(Statement& st, std::size_t from, std::size_t to) {
        st.Reset();
        int p = 1;
        for (std::size_t i = from; i < to; ++i, ++p) {
            if (const auto* n = std::get_if<int64_t>(&values_[i])) {
                st.BindInt(p, *n);
            } else if (const auto* t = std::get_if<std::string>(&values_[i])) {
                st.BindText(p, *t);
            } else {
                st.BindNull(p);
            }
        }
        if (RunToEnd(st)) return true;
        values_.clear();
        return false;
    }
    bool Done() {
        values_.clear();
        return true;
    }

    Database& db_;
    std::size_t width_;
    std::string head_, one_, chunk_;
    std::unique_ptr<Statement> single_, many_;
    std::vector<Value> values_;  // of the rows held back, row after row
};

}  // namespace

std::unique_ptr<BulkRows> Database::BulkInsert(std::string_view table,
                                               const std::vector<std::string>& columns) {
    auto rows = std::make_unique<MultiRowInsert>(*this, std::string(table), columns);
    if (!rows->Prepare()) return nullptr;
    return rows;
}

}  // namespace tw::archive
