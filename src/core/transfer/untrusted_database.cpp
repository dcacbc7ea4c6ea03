/*
 * Opens an SQLite file under tight limits and watches the work done on it. The connection is
 * configured before the first statement runs, then a progress handler counts steps and can
 * interrupt a running query, leaving the reason in stop_. SQLiteCpp's exceptions end here as a
 * null pointer or false; a caller who runs queries through database() has to catch its own.
 */
#include "untrusted_database.h"

#include <QFile>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

namespace rembrix {

namespace {

// How many virtual-machine steps pass between two looks at the budget and the cancel.
constexpr int kStepsPerCheck = 1000;

// These settings belong to the connection, not to the file, so they have to be made anew each time
// one is opened.
void configure(sqlite3* db)
{
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, UntrustedDatabase::kMaxValueBytes);
}

} // namespace

std::unique_ptr<UntrustedDatabase> UntrustedDatabase::open(const QString& path, CancelCheck cancelled)
{
    try {
        auto database = std::make_unique<SQLite::Database>(QFile::encodeName(path).toStdString(),
                                                           SQLite::OPEN_READONLY | SQLITE_OPEN_NOFOLLOW);
        configure(database->getHandle());
        database->exec("PRAGMA query_only = ON");
        return std::unique_ptr<UntrustedDatabase>(new UntrustedDatabase(std::move(database), std::move(cancelled)));
    } catch (const std::exception&) {
        return nullptr;
    }
}

UntrustedDatabase::UntrustedDatabase(std::unique_ptr<SQLite::Database> database, CancelCheck cancelled)
    : database_(std::move(database)), cancelled_(std::move(cancelled))
{
    // SQLite keeps this raw pointer for as long as the connection is open, so the object must stay
    // at one address. The class can be neither copied nor moved, and open() hands it out by
    // unique_ptr.
    sqlite3_progress_handler(database_->getHandle(), kStepsPerCheck, &UntrustedDatabase::onProgress, this);
}

// Defaulted here because the header only declares SQLite::Database, and deleting it needs the full
// type.
UntrustedDatabase::~UntrustedDatabase() = default;

int UntrustedDatabase::onProgress(void* self)
{
    auto* database = static_cast<UntrustedDatabase*>(self);
    // The total runs on from one statement to the next. With 1,000 steps a call, the 200,000th
    // call reaches exactly 200,000,000 and passes; the next one stops the query. A cancel is asked
    // about first, so it wins when both hold.
    database->steps_ += kStepsPerCheck;
    if (isCancelled(database->cancelled_))
        database->stop_ = Stop::cancelled;
    else if (database->steps_ > kMaxSteps)
        database->stop_ = Stop::overBudget;
    return database->stop_ == Stop::none ? 0 : 1;
}

bool UntrustedDatabase::hasTable(const QString& table, const QStringList& columns) const
{
    try {
        SQLite::Statement kind(*database_, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = ?");
        kind.bind(1, table.toStdString());
        if (!kind.executeStep())
            return false;
        // A virtual table is listed as a table too; its module would run code of the file's choosing.
        if (!QString::fromUtf8(kind.getColumn(0).getText()).startsWith(u"CREATE TABLE", Qt::CaseInsensitive))
            return false;
        SQLite::Statement names(*database_, "SELECT name FROM pragma_table_info(?)");
        names.bind(1, table.toStdString());
        QStringList found;
        while (names.executeStep())
            found.append(QString::fromUtf8(names.getColumn(0).getText()));
        // Extra columns in the table do no harm, but each requested name must match in case as
        // well.
        for (const QString& column : columns) {
            if (!found.contains(column))
                return false;
        }
        return true;
    } catch (const std::exception&) {
        // An interrupted check also ends here, so false may mean a cancel or a spent budget;
        // stop() tells which.
        return false;
    }
}

} // namespace rembrix
