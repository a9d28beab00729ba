// Controls of the fake D2XX library that the backend tests load in place of the vendor's. The
// fake exports the nine entry points the link binds, records how they are called, and answers
// from what the test set up here.
#pragma once

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#if defined(FAKE_FTD2XX_BUILD)
#define FAKE_FTD2XX_API __declspec(dllexport)
#else
#define FAKE_FTD2XX_API __declspec(dllimport)
#endif
#else
#define FAKE_FTD2XX_API __attribute__((visibility("default")))
#endif

extern "C" {

// The handle FT_W32_CreateFile returns unless told otherwise.
#define FAKE_FTD2XX_HANDLE ((void*)(uintptr_t)0x5A5A1000)

// How FT_W32_CreateFile was last called.
struct FakeCreateArgs {
    char name[128];
    uint32_t access;
    uint32_t shareMode;
    int securityIsNull;
    uint32_t creation;
    uint32_t flags;
    int templateIsNull;
};

// Forgets every device, failure, queue and record.
FAKE_FTD2XX_API void fake_reset(void);
// A device at `index`: FT_ListDevices returns `listStatus` and, when that is 0 (FT_OK), copies
// the description into the caller's 64-byte buffer (without a NUL when it fills the buffer).
FAKE_FTD2XX_API void fake_set_device(uint32_t index, const char* description, uint32_t listStatus);
// Makes the named entry point report failure from now on.
FAKE_FTD2XX_API void fake_set_fail(const char* functionName);
// What FT_W32_CreateFile returns when it finds the description.
FAKE_FTD2XX_API void fake_set_create_handle(void* handle);
// The byte FT_W32_GetCommState fills the whole structure with.
FAKE_FTD2XX_API void fake_set_commstate_fill(uint8_t fill);
// Bytes FT_W32_ReadFile hands out, up to `maxPerRead` per call (0: no limit).
FAKE_FTD2XX_API void fake_queue_read(const uint8_t* bytes, size_t count);
FAKE_FTD2XX_API void fake_set_max_per_read(uint32_t maxPerRead);
// At most this many bytes are taken per FT_W32_WriteFile (0: all).
FAKE_FTD2XX_API void fake_set_max_per_write(uint32_t maxPerWrite);
// Pulls the box out after `readsBefore` more FT_W32_ReadFile calls (0: now). Then, as the vendor
// library behaves after an unplug, FT_W32_ReadFile and FT_W32_WriteFile fail at once with
// nothing transferred, FT_ListDevices finds no device and FT_W32_CreateFile fails.
FAKE_FTD2XX_API void fake_unplug(uint32_t readsBefore);
// Plugs the box back in: it is listed and opens again.
FAKE_FTD2XX_API void fake_plug_in(void);

// Records. Each copy function returns 0 when the call it describes never happened.
FAKE_FTD2XX_API int fake_last_dcb(void* dcb28);
FAKE_FTD2XX_API int fake_last_timeouts(void* timeouts20);
FAKE_FTD2XX_API int fake_setupcomm_sizes(uint32_t* inQueue, uint32_t* outQueue);
FAKE_FTD2XX_API int fake_last_create(struct FakeCreateArgs* args);
FAKE_FTD2XX_API uint32_t fake_last_list_flags(void);
FAKE_FTD2XX_API uint32_t fake_last_read_capacity(void);
FAKE_FTD2XX_API uint32_t fake_read_calls(void);
// Bytes written through FT_W32_WriteFile, all calls together; returns the total count.
FAKE_FTD2XX_API size_t fake_written(uint8_t* out, size_t capacity);
// The entry points called, in order, as names separated by single spaces.
FAKE_FTD2XX_API const char* fake_calls(void);
// Calls that passed a handle other than the one FT_W32_CreateFile returned.
FAKE_FTD2XX_API uint32_t fake_bad_handle_calls(void);
}
