// A stand-in for the vendor's D2XX library, built as a shared library so that the backend binds
// it exactly as it binds the real one: by file name, resolving the entry points at run time.
// Built a second time with FAKE_FTD2XX_NO_SETCOMMSTATE, which leaves one entry point out.
#include "tests/link/backends/FakeFtd2xx.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#ifdef _WIN32
// On Windows the entry points use the stdcall calling convention, so whoever binds them by name
// must declare function-pointer types with the same convention; other platforms leave the macro
// empty.
#define FAKE_FTAPI __stdcall
#else
#define FAKE_FTAPI
#endif

// C linkage keeps each exported symbol as the plain function name, which is what a run-time lookup
// by name needs; the macro also adds export visibility and the calling convention.
#define FAKE_EXPORT(type) extern "C" FAKE_FTD2XX_API type FAKE_FTAPI

namespace {

// Returned by FT_ListDevices when the box is unplugged or no device sits at the asked index.
constexpr uint32_t kFtDeviceNotFound = 2;
// FT_ListDevices copies at most this many bytes of a description into the caller's buffer.
constexpr size_t kDescriptionBufferSize = 64;
// Byte counts copied by GetCommState/SetCommState and SetCommTimeouts, so the caller's structures
// must be at least this large.
constexpr size_t kDcbSize = 28;
constexpr size_t kTimeoutsSize = 20;

// A listed entry; a nonzero listStatus makes FT_ListDevices return that status instead of the
// text, and also keeps FT_W32_CreateFile from opening it.
struct Device {
    std::string description;
    uint32_t listStatus = 0;
};

// All set-up and all records in one process-wide instance; fake_reset replaces it whole, restoring
// every default below.
struct State {
    std::map<uint32_t, Device> devices;
    std::set<std::string> failing;
    // openHandle is set only by a successful FT_W32_CreateFile and cleared by FT_W32_CloseHandle;
    // setting createHandle to nullptr makes every later handle check fail, since a null openHandle
    // never matches.
    void* createHandle = FAKE_FTD2XX_HANDLE;
    void* openHandle = nullptr;
    uint8_t commStateFill = 0xA5;
    std::deque<uint8_t> readQueue;
    uint32_t maxPerRead = 0;
    uint32_t maxPerWrite = 0;
    int64_t readsBeforeUnplug = -1;  // -1: stays plugged in
    bool unplugged = false;

    // Each have-flag tells "never called" apart from a call that passed all-zero data, so the
    // record getters can return 0 for the former.
    bool haveDcb = false;
    uint8_t dcb[kDcbSize] = {};
    bool haveTimeouts = false;
    uint8_t timeouts[kTimeoutsSize] = {};
    bool haveSetup = false;
    uint32_t setupIn = 0;
    uint32_t setupOut = 0;
    bool haveCreate = false;
    FakeCreateArgs create = {};
    uint32_t listFlags = 0;
    uint32_t readCapacity = 0;
    uint32_t readCalls = 0;
    std::vector<uint8_t> written;
    std::string calls;
    uint32_t badHandleCalls = 0;
};

// A function-local static is built on first use, so the state exists before any entry point or
// control runs, whatever the order of static initialisation.
State& S() {
    static State state;
    return state;
}

// Calls are joined by single spaces, e.g. "FT_ListDevices(0) FT_W32_CreateFile".
void Record(const std::string& call) {
    State& s = S();
    if (!s.calls.empty()) s.calls += ' ';
    s.calls += call;
}

// Names must match exactly; a failure set for one entry point affects no other and lasts until
// fake_reset.
bool Fails(const char* name) { return S().failing.count(name) != 0; }

// True when `handle` is the open handle; a stray handle is counted for the tests to see.
bool CheckHandle(void* handle) {
    State& s = S();
    if (s.openHandle != nullptr && handle == s.openHandle) return true;
    ++s.badHandleCalls;
    return false;
}

}  // namespace

// ---- The library's entry points ---------------------------------------------------------------

FAKE_EXPORT(uint32_t) FT_ListDevices(void* arg1, void* arg2, uint32_t flags) {
    // arg1 carries the device index in the pointer value itself, not a pointer to it. The flags
    // are recorded before any check, and injected failure wins over unplug, which wins over the
    // lookup.
    State& s = S();
    const auto index = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(arg1));
    Record("FT_ListDevices(" + std::to_string(index) + ")");
    s.listFlags = flags;
    if (Fails("FT_ListDevices")) return 4;  // FT_IO_ERROR
    if (s.unplugged) return kFtDeviceNotFound;
    const auto it = s.devices.find(index);
    if (it == s.devices.end()) return kFtDeviceNotFound;
    if (it->second.listStatus != 0) return it->second.listStatus;
    const std::string& text = it->second.description;
    const size_t length = std::min(text.size(), kDescriptionBufferSize);
    auto* buffer = static_cast<char*>(arg2);
    std::memcpy(buffer, text.data(), length);
    // The terminator is written only when there is room: a 70-character description copies 64
    // bytes and leaves no NUL.
    if (length < kDescriptionBufferSize) buffer[length] = '\0';
    return 0;
}

FAKE_EXPORT(void*)
FT_W32_CreateFile(const char* name, uint32_t access, uint32_t shareMode, void* security,
                  uint32_t creation, uint32_t flags, void* templateFile) {
    // The arguments are recorded before any failure check, so even a refused call can be inspected
    // through fake_last_create.
    State& s = S();
    Record("FT_W32_CreateFile");
    s.haveCreate = true;
    s.create = FakeCreateArgs{};
    // The zeroed struct plus a copy of at most 127 bytes keeps the name NUL-terminated; longer
    // names are truncated.
    std::strncpy(s.create.name, name != nullptr ? name : "", sizeof s.create.name - 1);
    s.create.access = access;
    s.create.shareMode = shareMode;
    s.create.securityIsNull = security == nullptr;
    s.create.creation = creation;
    s.create.flags = flags;
    s.create.templateIsNull = templateFile == nullptr;
    // An all-ones pointer is the Win32 invalid-handle value, returned on every failure path.
    void* const invalid = reinterpret_cast<void*>(static_cast<uintptr_t>(-1));
    if (Fails("FT_W32_CreateFile") || name == nullptr || s.unplugged) return invalid;
    // The name must equal a description exactly, and only entries with a zero listStatus count.
    const bool known = std::any_of(s.devices.begin(), s.devices.end(), [&](const auto& entry) {
        return entry.second.listStatus == 0 && entry.second.description == name;
    });
    if (!known) return invalid;
    // A second successful create replaces the open handle.
    s.openHandle = s.createHandle;
    return s.createHandle;
}

FAKE_EXPORT(int32_t) FT_W32_CloseHandle(void* handle) {
    State& s = S();
    Record("FT_W32_CloseHandle");
    // A second close of the same handle fails and is counted, because openHandle is already null.
    if (!CheckHandle(handle)) return 0;
    s.openHandle = nullptr;
    return 1;
}

FAKE_EXPORT(int32_t)
FT_W32_WriteFile(void* handle, void* buffer, uint32_t count, uint32_t* written, void* overlapped) {
    State& s = S();
    Record("FT_W32_WriteFile");
    // Zeroing first makes every failing path report no bytes written; overlapped I/O is refused.
    if (written != nullptr) *written = 0;
    if (!CheckHandle(handle) || overlapped != nullptr || Fails("FT_W32_WriteFile")) return 0;
    if (s.unplugged) return 0;
    // With count 10 and maxPerWrite 4, four bytes are taken and reported, and the caller must
    // write the rest itself.
    const uint32_t take = s.maxPerWrite != 0 ? std::min(count, s.maxPerWrite) : count;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    s.written.insert(s.written.end(), bytes, bytes + take);
    if (written != nullptr) *written = take;
    return 1;
}

FAKE_EXPORT(int32_t)
FT_W32_ReadFile(void* handle, void* buffer, uint32_t capacity, uint32_t* read, void* overlapped) {
    State& s = S();
    Record("FT_W32_ReadFile");
    // Capacity and call count are recorded before the checks, so failing reads are counted too.
    s.readCapacity = capacity;
    ++s.readCalls;
    if (read != nullptr) *read = 0;
    if (!CheckHandle(handle) || overlapped != nullptr || Fails("FT_W32_ReadFile")) return 0;
    // Countdown: after fake_unplug(2), two reads still succeed (2→1, 1→0) and the third finds 0,
    // unplugs and fails.
    if (s.readsBeforeUnplug == 0) s.unplugged = true;
    if (s.readsBeforeUnplug > 0) --s.readsBeforeUnplug;
    if (s.unplugged) return 0;
    // Take the least of capacity, queued bytes and maxPerRead: 10 queued, capacity 64, maxPerRead
    // 3 gives 3. An empty queue succeeds with 0 bytes.
    size_t take = std::min<size_t>(capacity, s.readQueue.size());
    if (s.maxPerRead != 0) take = std::min<size_t>(take, s.maxPerRead);
    auto* bytes = static_cast<uint8_t*>(buffer);
    for (size_t i = 0; i < take; ++i) {
        bytes[i] = s.readQueue.front();
        s.readQueue.pop_front();
    }
    if (read != nullptr) *read = static_cast<uint32_t>(take);
    return 1;
}

FAKE_EXPORT(int32_t) FT_W32_SetupComm(void* handle, uint32_t inQueue, uint32_t outQueue) {
    State& s = S();
    Record("FT_W32_SetupComm");
    if (!CheckHandle(handle) || Fails("FT_W32_SetupComm")) return 0;
    s.haveSetup = true;
    s.setupIn = inQueue;
    s.setupOut = outQueue;
    return 1;
}

FAKE_EXPORT(int32_t) FT_W32_GetCommState(void* handle, void* dcb) {
    State& s = S();
    Record("FT_W32_GetCommState");
    if (!CheckHandle(handle)) return 0;
    // Whatever the device held before: the caller must overwrite every byte of it.
    std::memset(dcb, s.commStateFill, kDcbSize);
    // The fill happens even when failure is injected, so a failing call still overwrites the
    // caller's structure.
    return Fails("FT_W32_GetCommState") ? 0 : 1;
}

#ifndef FAKE_FTD2XX_NO_SETCOMMSTATE
// Absent from the build with FAKE_FTD2XX_NO_SETCOMMSTATE, so resolving this name fails there.
FAKE_EXPORT(int32_t) FT_W32_SetCommState(void* handle, void* dcb) {
    State& s = S();
    Record("FT_W32_SetCommState");
    if (!CheckHandle(handle) || Fails("FT_W32_SetCommState")) return 0;
    s.haveDcb = true;
    std::memcpy(s.dcb, dcb, kDcbSize);
    return 1;
}
#endif

FAKE_EXPORT(int32_t) FT_W32_SetCommTimeouts(void* handle, void* timeouts) {
    State& s = S();
    Record("FT_W32_SetCommTimeouts");
    if (!CheckHandle(handle) || Fails("FT_W32_SetCommTimeouts")) return 0;
    s.haveTimeouts = true;
    std::memcpy(s.timeouts, timeouts, kTimeoutsSize);
    return 1;
}

// ---- Controls and records for the tests -------------------------------------------------------

extern "C" {

// Also clears openHandle, so any handle from before the reset counts as bad afterwards.
void fake_reset(void) { S() = State{}; }

// Replaces any device at that index; indices need not be contiguous, since lookups are by exact
// index.
void fake_set_device(uint32_t index, const char* description, uint32_t listStatus) {
    S().devices[index] = Device{description, listStatus};
}

void fake_set_fail(const char* functionName) { S().failing.insert(functionName); }

void fake_set_create_handle(void* handle) { S().createHandle = handle; }

void fake_set_commstate_fill(uint8_t fill) { S().commStateFill = fill; }

void fake_queue_read(const uint8_t* bytes, size_t count) {
    S().readQueue.insert(S().readQueue.end(), bytes, bytes + count);
}

void fake_set_max_per_read(uint32_t maxPerRead) { S().maxPerRead = maxPerRead; }

void fake_set_max_per_write(uint32_t maxPerWrite) { S().maxPerWrite = maxPerWrite; }

// Does not clear the open handle: calls still pass the handle check but then fail as unplugged.
void fake_unplug(uint32_t readsBefore) {
    S().readsBeforeUnplug = readsBefore;
    if (readsBefore == 0) S().unplugged = true;
}

// Queued read bytes and written records survive unplugging and plugging back in.
void fake_plug_in(void) {
    S().readsBeforeUnplug = -1;
    S().unplugged = false;
}

int fake_last_dcb(void* dcb28) {
    if (!S().haveDcb) return 0;
    std::memcpy(dcb28, S().dcb, kDcbSize);
    return 1;
}

int fake_last_timeouts(void* timeouts20) {
    if (!S().haveTimeouts) return 0;
    std::memcpy(timeouts20, S().timeouts, kTimeoutsSize);
    return 1;
}

int fake_setupcomm_sizes(uint32_t* inQueue, uint32_t* outQueue) {
    if (!S().haveSetup) return 0;
    *inQueue = S().setupIn;
    *outQueue = S().setupOut;
    return 1;
}

int fake_last_create(FakeCreateArgs* args) {
    if (!S().haveCreate) return 0;
    *args = S().create;
    return 1;
}

uint32_t fake_last_list_flags(void) { return S().listFlags; }

uint32_t fake_last_read_capacity(void) { return S().readCapacity; }

uint32_t fake_read_calls(void) { return S().readCalls; }

// Copies at most `capacity` bytes but returns the full total, so a result larger than `capacity`
// means the copy was cut short.
size_t fake_written(uint8_t* out, size_t capacity) {
    const std::vector<uint8_t>& written = S().written;
    std::copy_n(written.begin(), std::min(capacity, written.size()), out);
    return written.size();
}

// The pointer stays valid only until the next recorded call or reset, since the string may
// reallocate.
const char* fake_calls(void) { return S().calls.c_str(); }

uint32_t fake_bad_handle_calls(void) { return S().badHandleCalls; }

}  // extern "C"
