#include "link/backends/D2xxDriver.h"

#include <cstring>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <dlfcn.h>
#endif

// The library's own types as its public documentation gives them. DWORD and ULONG are 32 bits on
// every platform the library ships for (also on LP64 Linux and macOS), BOOL is a 32-bit int, and
// the functions use the Win32 standard calling convention on Windows and plain C elsewhere.
#ifdef _WIN32
#define TW_FTAPI __stdcall
#else
#define TW_FTAPI
#endif

namespace tw {

namespace {

using FtHandle = void*;
using FtStatus = uint32_t;
using FtDword = uint32_t;
using FtBool = int32_t;

constexpr FtStatus kFtOk = 0;
constexpr FtDword kListByIndex = 0x40000000;
constexpr FtDword kOpenByDescription = 0x00000002;
constexpr FtDword kGenericReadWrite = 0xC0000000;  // GENERIC_READ | GENERIC_WRITE
constexpr FtDword kOpenExisting = 3;
constexpr FtDword kFileAttributeNormal = 0x80;
// FT_ListDevices writes the description into a buffer of this size.
constexpr size_t kDescriptionBufferSize = 64;

using CreateFileFn = FtHandle(TW_FTAPI*)(const char* name, FtDword access, FtDword shareMode,
                                         void* security, FtDword creation, FtDword flags,
                                         FtHandle templateFile);
using CloseHandleFn = FtBool(TW_FTAPI*)(FtHandle handle);
using WriteFileFn = FtBool(TW_FTAPI*)(FtHandle handle, void* buffer, FtDword count,
                                      FtDword* written, void* overlapped);
using ReadFileFn = FtBool(TW_FTAPI*)(FtHandle handle, void* buffer, FtDword capacity, FtDword* read,
                                     void* overlapped);
using SetupCommFn = FtBool(TW_FTAPI*)(FtHandle handle, FtDword inQueue, FtDword outQueue);
using GetCommStateFn = FtBool(TW_FTAPI*)(FtHandle handle, Ftdcb* dcb);
using SetCommStateFn = FtBool(TW_FTAPI*)(FtHandle handle, Ftdcb* dcb);
using SetCommTimeoutsFn = FtBool(TW_FTAPI*)(FtHandle handle, FtCommTimeouts* timeouts);
using ListDevicesFn = FtStatus(TW_FTAPI*)(void* arg1, void* arg2, FtDword flags);

// A null handle and INVALID_HANDLE_VALUE, in its pointer-sized and its 32-bit form, all mean
// that the library could not open the device.
bool IsValidHandle(FtHandle handle) {
    const auto value = reinterpret_cast<uintptr_t>(handle);
    return value != 0 && value != static_cast<uintptr_t>(-1) && value != 0xFFFFFFFFu;
}

void* OpenModule(const std::string& name) {
#ifdef _WIN32
    HMODULE module = LoadLibraryA(name.c_str());
    // The loader's result counts as a module only above 32 (smaller values are error codes).
    if (reinterpret_cast<uintptr_t>(module) <= 32) return nullptr;
    return reinterpret_cast<void*>(module);
#else
    return dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
#endif
}

void CloseModule(void* module) {
#ifdef _WIN32
    FreeLibrary(reinterpret_cast<HMODULE>(module));
#else
    dlclose(module);
#endif
}

template <typename Fn>
bool Resolve(void* module, const char* name, Fn& entry) {
#ifdef _WIN32
    FARPROC address = GetProcAddress(reinterpret_cast<HMODULE>(module), name);
    entry = reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(address));
#else
    entry = reinterpret_cast<Fn>(dlsym(module, name));
#endif
    return entry != nullptr;
}

}  // namespace

struct D2xxDriver::Api {
    CreateFileFn createFile = nullptr;
    CloseHandleFn closeHandle = nullptr;
    WriteFileFn writeFile = nullptr;
    ReadFileFn readFile = nullptr;
    SetupCommFn setupComm = nullptr;
    GetCommStateFn getCommState = nullptr;
    SetCommStateFn setCommState = nullptr;
    SetCommTimeoutsFn setCommTimeouts = nullptr;
    ListDevicesFn listDevices = nullptr;

    // Resolves the nine entry points one by one; false at the first that is missing.
    bool ResolveAll(void* module) {
        return Resolve(module, "FT_W32_CreateFile", createFile) &&
               Resolve(module, "FT_W32_CloseHandle", closeHandle) &&
               Resolve(module, "FT_W32_WriteFile", writeFile) &&
               Resolve(module, "FT_W32_ReadFile", readFile) &&
               Resolve(module, "FT_W32_SetupComm", setupComm) &&
               Resolve(module, "FT_W32_GetCommState", getCommState) &&
               Resolve(module, "FT_W32_SetCommState", setCommState) &&
               Resolve(module, "FT_W32_SetCommTimeouts", setCommTimeouts) &&
               Resolve(module, "FT_ListDevices", listDevices);
    }
};

std::string DefaultD2xxLibraryName() {
#if defined(_WIN32)
    return "FTD2XX.DLL";
#elif defined(__APPLE__)
    return "libftd2xx.dylib";
#else
    return "libftd2xx.so";
#endif
}

D2xxDriver::D2xxDriver(std::string libraryName) : libraryName_(std::move(libraryName)) {}

D2xxDriver::~D2xxDriver() { Free(); }

bool D2xxDriver::Load() {
    if (module_ != nullptr) return true;
    void* module = OpenModule(libraryName_);
    if (module == nullptr) return false;
    auto api = std::make_unique<Api>();
    if (!api->ResolveAll(module)) {
        CloseModule(module);
        return false;
    }
    module_ = module;
    api_ = std::move(api);
    return true;
}

void D2xxDriver::Free() {
    CloseHandle();
    api_.reset();
    if (module_ != nullptr) {
        CloseModule(module_);
        module_ = nullptr;
    }
}

bool D2xxDriver::ListDescription(uint32_t index, std::string& description) {
    description.clear();
    if (!api_) return false;
    char buffer[kDescriptionBufferSize] = {};
    // With FT_LIST_BY_INDEX the first argument carries the index itself, not an address.
    void* indexArg = reinterpret_cast<void*>(static_cast<uintptr_t>(index));
    if (api_->listDevices(indexArg, buffer, kListByIndex | kOpenByDescription) != kFtOk) {
        return false;
    }
    // The text ends at its first NUL; a description that fills the buffer has none.
    const void* nul = std::memchr(buffer, '\0', sizeof buffer);
    const size_t length = nul != nullptr
                              ? static_cast<size_t>(static_cast<const char*>(nul) - buffer)
                              : sizeof buffer;
    description.assign(buffer, length);
    return true;
}

bool D2xxDriver::CreateByDescription(const std::string& description) {
    if (!api_) return false;
    CloseHandle();
    FtHandle handle =
        api_->createFile(description.c_str(), kGenericReadWrite, 0, nullptr, kOpenExisting,
                         kFileAttributeNormal | kOpenByDescription, nullptr);
    if (!IsValidHandle(handle)) return false;
    handle_ = handle;
    return true;
}

bool D2xxDriver::SetCommTimeouts(const FtCommTimeouts& timeouts) {
    if (!api_ || handle_ == nullptr) return false;
    FtCommTimeouts copy = timeouts;
    return api_->setCommTimeouts(handle_, &copy) != 0;
}

bool D2xxDriver::SetupComm(uint32_t inQueueSize, uint32_t outQueueSize) {
    if (!api_ || handle_ == nullptr) return false;
    return api_->setupComm(handle_, inQueueSize, outQueueSize) != 0;
}

bool D2xxDriver::GetCommState(Ftdcb& dcb) {
    if (!api_ || handle_ == nullptr) return false;
    return api_->getCommState(handle_, &dcb) != 0;
}

bool D2xxDriver::SetCommState(const Ftdcb& dcb) {
    if (!api_ || handle_ == nullptr) return false;
    Ftdcb copy = dcb;
    return api_->setCommState(handle_, &copy) != 0;
}

uint32_t D2xxDriver::Write(const uint8_t* data, uint32_t count) {
    if (!api_ || handle_ == nullptr || count == 0) return 0;
    FtDword written = 0;
    // The library's prototype takes a non-const buffer; it only reads from it.
    void* bytes = const_cast<uint8_t*>(data);
    if (api_->writeFile(handle_, bytes, count, &written, nullptr) == 0) return 0;
    return written <= count ? written : count;
}

uint32_t D2xxDriver::Read(uint8_t* buffer, uint32_t capacity) {
    lastRead_ = ReadStatus::Ok;
    if (!api_ || handle_ == nullptr || capacity == 0) return 0;
    FtDword received = 0;
    // A failing call that still delivered bytes has delivered them; the failure itself says the
    // device is gone.
    if (api_->readFile(handle_, buffer, capacity, &received, nullptr) == 0) {
        lastRead_ = ReadStatus::DeviceGone;
    }
    return received <= capacity ? received : capacity;
}

void D2xxDriver::CloseHandle() {
    if (handle_ == nullptr) return;
    if (api_) api_->closeHandle(handle_);
    handle_ = nullptr;
}

}  // namespace tw
