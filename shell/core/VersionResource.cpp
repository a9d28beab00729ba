// Windows only: the system's version functions (version.dll) read the resource.
#include "shell/core/VersionResource.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <vector>

namespace tw::shell {

namespace {

// UTF-16 to UTF-8.
std::string Narrow(const wchar_t* text, size_t length) {
    if (length == 0) return {};
    const int size = static_cast<int>(length);
    const int count = WideCharToMultiByte(CP_UTF8, 0, text, size, nullptr, 0, nullptr, nullptr);
    if (count <= 0) return {};
    std::string narrow(static_cast<size_t>(count), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, size, narrow.data(), count, nullptr, nullptr);
    return narrow;
}

// The running program's full file name; the buffer grows for long paths.
std::wstring ProgramFileName() {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) return {};
        if (length < name.size()) {
            name.resize(length);
            return name;
        }
        name.resize(name.size() * 2);
    }
}

// The value at `path` as text up to its first NUL; false when the resource has no such value.
bool QueryText(std::vector<unsigned char>& data, const std::wstring& path, std::string& text) {
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(data.data(), path.c_str(), &value, &length) || value == nullptr) {
        return false;
    }
    const auto* chars = static_cast<const wchar_t*>(value);
    size_t used = 0;
    while (used < length && chars[used] != L'\0') ++used;
    text = Narrow(chars, used);
    return true;
}

}  // namespace

bool ReadVersionResource(const std::wstring& fileName, VersionFields& fields) {
    std::wstring path = fileName.empty() ? ProgramFileName() : fileName;
    if (path.empty()) return false;
    // Qt hands over paths with forward slashes; the loader that reads the resource wants the
    // native separator.
    std::replace(path.begin(), path.end(), L'/', L'\\');

    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0) return false;  // no version resource
    std::vector<unsigned char> data(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, data.data())) return false;

    // Each text is read into a copy first, so that a failure halfway leaves no field half-set.
    VersionFields read = fields;
    struct Entry {
        const wchar_t* name;
        std::string VersionFields::*field;
    };
    const Entry entries[] = {
        {L"CompanyName", &VersionFields::CompanyName},
        {L"FileDescription", &VersionFields::FileDescription},
        {L"FileVersion", &VersionFields::FileVersion},
        {L"InternalName", &VersionFields::InternalName},
        {L"LegalCopyright", &VersionFields::LegalCopyright},
        {L"OriginalFileName", &VersionFields::OriginalFileName},
        {L"ProductName", &VersionFields::ProductName},
        {L"ProductVersion", &VersionFields::ProductVersion},
    };
    // German (0x0407), code page 1252.
    const std::wstring block = L"\\StringFileInfo\\040704E4\\";
    for (const Entry& entry : entries) {
        std::string text;
        if (QueryText(data, block + entry.name, text)) read.*entry.field = std::move(text);
    }

    void* value = nullptr;
    UINT length = 0;
    if (VerQueryValueW(data.data(), L"\\", &value, &length) && value != nullptr &&
        length >= sizeof(VS_FIXEDFILEINFO)) {
        const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
        constexpr DWORD kFixedFileInfoSignature = 0xFEEF04BD;
        if (fixed->dwSignature == kFixedFileInfoSignature) {
            SetFixedFileInfo(read, fixed->dwFileVersionMS, fixed->dwFileVersionLS,
                             fixed->dwFileFlags);
        }
    }
    fields = std::move(read);
    return true;
}

}  // namespace tw::shell
