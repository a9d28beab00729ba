#include "archive/core/ArchiveLocation.h"

#include <cctype>
#include <filesystem>
#include <system_error>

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
    if (!location) error = "[Archive] Database= in the settings file: " + error;
    return location;
}

std::unique_ptr<Database> OpenArchive(const ArchiveLocation& location, std::string& error) {
    std::unique_ptr<Database> db;
    switch (location.kind) {
        case ArchiveLocation::Kind::Off:
            error = "the archive is off ([Archive] Database=off in the settings file)";
            return nullptr;
        case ArchiveLocation::Kind::Postgresql:
            error = "PostgreSQL archives are not built into this version yet; use sqlite:PATH";
            return nullptr;
        case ArchiveLocation::Kind::Sqlite: {
            const std::filesystem::path folder =
                std::filesystem::path(location.target).parent_path();
            std::error_code ec;
            if (!folder.empty()) std::filesystem::create_directories(folder, ec);
            db = OpenSqliteDatabase(location.target, error);
            break;
        }
    }
    if (!db || !Migrate(*db, error)) return nullptr;
    return db;
}

}  // namespace tw::archive
