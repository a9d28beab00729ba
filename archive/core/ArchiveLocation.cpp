#include "archive/core/ArchiveLocation.h"

#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

#include "archive/core/PostgresDatabase.h"
#include "archive/core/Schema.h"
#include "archive/core/SqliteDatabase.h"

namespace tw::archive {

namespace {

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Trimmed(const std::string& s) {
    const std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// The keys of a libpq key=value string ("host=a dbname='my db' password=x").
std::vector<std::string> ConnectionKeys(const std::string& conn) {
    std::vector<std::string> keys;
    std::size_t i = 0;
    const auto blank = [&conn](std::size_t at) {
        return std::isspace(static_cast<unsigned char>(conn[at])) != 0;
    };
    while (i < conn.size()) {
        while (i < conn.size() && blank(i)) ++i;
        const std::size_t keyStart = i;
        while (i < conn.size() && conn[i] != '=' && !blank(i)) ++i;
        if (i > keyStart) keys.push_back(Lower(conn.substr(keyStart, i - keyStart)));
        while (i < conn.size() && blank(i)) ++i;
        if (i < conn.size() && conn[i] == '=') ++i;
        while (i < conn.size() && blank(i)) ++i;
        if (i < conn.size() && conn[i] == '\'') {
            for (++i; i < conn.size() && conn[i] != '\''; ++i) {
                if (conn[i] == '\\') ++i;
            }
            ++i;
        } else {
            while (i < conn.size() && !blank(i)) ++i;
        }
    }
    return keys;
}

// True when a PostgreSQL connection string carries a password: a "password" key, a
// "user:password@" in a URI, or a "password=" parameter of a URI.
bool HoldsPassword(const std::string& conn) {
    const std::string lower = Lower(conn);
    const std::size_t scheme = lower.find("://");
    if (scheme == std::string::npos) {
        for (const std::string& key : ConnectionKeys(conn)) {
            if (key == "password") return true;
        }
        return false;
    }
    const std::size_t authorityEnd = lower.find_first_of("/?", scheme + 3);
    const std::string authority = lower.substr(scheme + 3, authorityEnd - (scheme + 3));
    const std::size_t at = authority.rfind('@');
    if (at != std::string::npos && authority.substr(0, at).find(':') != std::string::npos) {
        return true;
    }
    const std::size_t query = lower.find('?');
    return query != std::string::npos &&
           ("&" + lower.substr(query + 1)).find("&password=") != std::string::npos;
}

}  // namespace

std::string DefaultArchivePath(const AppFolders& folders) {
    return (std::filesystem::path(folders.dataFolder) / kArchiveFileName).string();
}

std::optional<ArchiveLocation> ParseDatabaseUrl(const std::string& url, std::string& error) {
    if (StartsWith(url, "sqlite:")) {
        const std::string path = url.substr(7);
        if (path.empty()) {
            error = "the database URL 'sqlite:' names no file";
            return std::nullopt;
        }
        return ArchiveLocation{ArchiveLocation::Kind::Sqlite, path};
    }
    const std::string lower = Lower(url);
    // A libpq key=value string has a "key=" before any blank or "/".
    const std::size_t eq = url.find('=');
    const bool keyValue = eq != std::string::npos && eq > 0 && url.find_first_of(" /:") > eq;
    if (StartsWith(lower, "postgresql://") || StartsWith(lower, "postgres://") || keyValue) {
        return ArchiveLocation{ArchiveLocation::Kind::Postgresql, url};
    }
    error = "unknown database '" + url +
            "': give sqlite:PATH or a PostgreSQL connection string (postgresql://... or "
            "host=... dbname=...)";
    return std::nullopt;
}

std::optional<ArchiveLocation> ArchiveLocationFromSettings(const IniFile& ini,
                                                           const std::string& defaultSqlitePath,
                                                           std::string& error) {
    const std::string value = Trimmed(ini.ReadString("Archive", "Database", ""));
    if (value.empty()) return ArchiveLocation{ArchiveLocation::Kind::Sqlite, defaultSqlitePath};
    if (Lower(value) == "off") return ArchiveLocation{ArchiveLocation::Kind::Off, {}};
    auto location = ParseDatabaseUrl(value, error);
    if (!location) {
        error = "[Archive] Database= in the settings file: " + error;
    } else if (location->kind == ArchiveLocation::Kind::Postgresql && HoldsPassword(value)) {
        // Every user of the computer may read the settings file.
        error =
            "[Archive] Database= in the settings file holds a password, and every user of this "
            "computer can read that file: take the password out and put it in the user's "
            "~/.pgpass (or a service of PGSERVICE)";
        location.reset();
    }
    return location;
}

std::unique_ptr<Database> OpenArchive(const ArchiveLocation& location, std::string& error,
                                      OpenMode mode) {
    std::unique_ptr<Database> db;
    switch (location.kind) {
        case ArchiveLocation::Kind::Off:
            error = "the archive is off ([Archive] Database=off in the settings file)";
            return nullptr;
        case ArchiveLocation::Kind::Postgresql:
            db = OpenPostgresDatabase(location.target, error);
            break;
        case ArchiveLocation::Kind::Sqlite: {
            const std::filesystem::path file(location.target);
            std::error_code ec;
            if (mode == OpenMode::Existing && !std::filesystem::exists(file, ec)) {
                error = location.target +
                        ": there is no archive: " + (ec ? ec.message() : "no such file");
                return nullptr;
            }
            if (!file.parent_path().empty())
                std::filesystem::create_directories(file.parent_path(), ec);
            db = OpenSqliteDatabase(location.target, error);
            // SQLite keeps 2 MiB of the file in memory by default; a fleet's archive is hundreds
            // of megabytes, and the sessions of one instrument or one person lie on a page each,
            // so that every query read them from the file again. 32 MiB keep them between
            // queries (and transactions, while no other program writes).
            // A batch's savepoint per file keeps the pages it changes in a sub-journal, which
            // SQLite writes to a temporary file past 64 KiB, as a file's rows are; in memory
            // they cost no file writes.
            if (db &&
                !db->ExecuteScript("PRAGMA cache_size = -32768; PRAGMA temp_store = MEMORY")) {
                error = location.target + ": " + db->LastError();
                return nullptr;
            }
            break;
        }
    }
    if (!db) return nullptr;
    if (mode == OpenMode::Existing) {
        const std::optional<int> version = ReadSchemaVersion(*db, error);
        if (!version) return nullptr;
        if (*version == 0) {
            error = db->Location() + ": there is no archive in it yet (nothing was imported)";
            return nullptr;
        }
    }
    if (!Migrate(*db, error)) return nullptr;
    if (location.kind == ArchiveLocation::Kind::Sqlite) {
        // Write-ahead log: readers never wait for a writer, nor a writer's commit for readers.
        // Switched only now that the file is known to be an archive (the switch writes to it).
        // The mode is kept in the file; one that another connection holds open in the other
        // mode keeps it until every connection has let go, so a failure here refuses nothing.
        db->ExecuteScript("PRAGMA journal_mode = WAL");
    }
    return db;
}

}  // namespace tw::archive
