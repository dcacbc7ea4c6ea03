#pragma once

#include "cancel_check.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace SQLite {
class Database;
}

namespace rembrix {

// An SQLite file from outside (the collection of an Anki package), read as untrusted SQL: its
// schema may hold views and triggers that run endless queries, functions meant to do harm, or
// tables of another shape. It is opened read-only with SQLite's defensive configuration, views
// and triggers switched off, `trusted_schema` off, no attached databases and a cap on the size
// of one value; every query has a budget of virtual-machine steps, past which (or after a
// cancel) it is interrupted. Only our own queries run on it, and only over real tables whose
// columns were checked first.
class UntrustedDatabase {
public:
    enum class Stop { none, overBudget, cancelled };

    // Far above what reading the notes of a real deck takes (about ten steps a note: a
    // hundred thousand notes take a few million), and a second or two of SQLite's time.
    static constexpr long long kMaxSteps = 200'000'000;
    // Larger than the fields of any note: a card's record holds at most 16 MiB.
    static constexpr int kMaxValueBytes = 32 << 20;

    // Empty when the file cannot be opened as a database.
    static std::unique_ptr<UntrustedDatabase> open(const QString& path, CancelCheck cancelled = {});
    ~UntrustedDatabase();

    // Whether `table` is an ordinary table (not a view or a virtual table) with these columns.
    bool hasTable(const QString& table, const QStringList& columns) const;
    SQLite::Database& database() { return *database_; }
    // Why the last query was interrupted, if it was.
    Stop stop() const { return stop_; }

private:
    UntrustedDatabase(std::unique_ptr<SQLite::Database> database, CancelCheck cancelled);
    static int onProgress(void* self);

    std::unique_ptr<SQLite::Database> database_;
    CancelCheck cancelled_;
    long long steps_ = 0;
    Stop stop_ = Stop::none;
};

} // namespace rembrix
