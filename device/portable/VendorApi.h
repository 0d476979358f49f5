// The call contract of the USB bridge's I2C libraries (P2pdSCSICommon.dll and
// P2pdUVCCommon.dll), as this program uses it. Plain C types only: nothing of
// C++ crosses the DLL boundary.
//
// Without the vendor's header, three parts of the contract are guesses, and
// this file is the one place that encodes them. When the header is at hand,
// compare and change them here (docs/vendor-libraries.md, "What is guessed",
// says how each shows itself when wrong):
//  1. The calling convention on 32-bit x86: unknown, __cdecl or __stdcall.
//     The types below say __cdecl, but the program never relies on it: every
//     call goes through device/VendorCall.h, which survives either.
//  2. The transfer's returned integer: only a negative value is a failure
//     (I2CTransferFailed). A C++ name declares the type, and then its own
//     rule holds (device/portable/TransferReturn.h).
//  3. The architecture: the libraries are taken to be 32-bit, as programs of
//     their kind usually are; then only the x86 build can load them. The
//     loader says so in the debug trace when it meets the other kind.
// More the program works out at run time, for the shapes a C++ build of
// the libraries may have: the handle list's layout (the library fills a
// HandleListBuffer, and the program reads whichever of a plain HandleList,
// MFC's CPtrArray or MSVC's std::vector<void*> it finds there:
// device/portable/HandleListLayout.h); the names of the entry points (plain,
// __stdcall-decorated or C++-decorated), the vendor's own name within the
// three list functions' names among them (device/portable/ExportNames.h); and,
// from a C++ name, whether the function takes what the program passes, the
// list's type, and the ID texts' width (device/portable/DecoratedSignature.h).
//
// The list functions are named by what they do: the vendor's names carry
// its prefix, which the program never spells (device/portable/ExportNames.h).
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_MSC_VER)
#define QRT48_VENDOR_CDECL __cdecl
#elif defined(__i386__)
#define QRT48_VENDOR_CDECL __attribute__((cdecl))
#else
#define QRT48_VENDOR_CDECL
#endif

enum { kHandleListCapacity = 16, kHandleListBufferWords = 32 };

// The plain reading of the library's list of opaque device handles: the
// library fills at most kHandleListCapacity entries and counts them.
typedef struct HandleList {
    void* handles[kHandleListCapacity];
    uint32_t count;
} HandleList;

// What the program hands the library as the list, zero-filled: room and
// alignment for each layout it recognises (a CPtrArray takes five pointers,
// a vector three or four, the plain list seventeen), with room to spare, so
// that a larger list of an unknown kind still lands in the program's memory
// and shows in the trace.
typedef struct HandleListBuffer {
    void* words[kHandleListBufferWords];
} HandleListBuffer;

// Shape shared by the four transfer operations. `one` is always 1 at our call
// sites.
typedef int(QRT48_VENDOR_CDECL* I2CTransferFn)(void* handle, uint8_t slave, uint8_t one, uint32_t index,
                                               uint16_t length, uint8_t* buffer);

// The same, as a library whose C++ name declares a 64-bit result (__int64):
// all of RAX on x64, EDX:EAX on x86, which an int would cut in half.
typedef int64_t(QRT48_VENDOR_CDECL* I2CTransfer64Fn)(void* handle, uint8_t slave, uint8_t one, uint32_t index,
                                                     uint16_t length, uint8_t* buffer);

// What a transfer's returned integer means is not documented. Only a negative
// value is taken for a failure: negative error codes are the one convention
// that never means success, while 0, 1 (TRUE) and a byte count each mean
// success in some library. Taking anything else for a failure would disable
// the whole tool against a library that answers 1.
static inline int I2CTransferFailed(int status) {
    return status < 0;
}

// The list is passed by its address, as a C++ reference is: `list` points at
// a HandleListBuffer, which the library fills in its own layout.

// SCSI (CD-ROM class) transport: fills the list with the devices it reaches.
typedef void(QRT48_VENDOR_CDECL* ScsiSearchFn)(void* list);

// UVC (video class) transport: fills the list with the devices whose vendor and
// product ID texts match. Needs COM initialised on the calling thread.
typedef void(QRT48_VENDOR_CDECL* UvcSearchFn)(void* list, const char* vendorId, const char* productId);
// The same, as a library whose C++ name declares the IDs wchar_t takes them:
// UTF-16 texts, as Windows' wchar_t is.
typedef void(QRT48_VENDOR_CDECL* UvcSearchWideFn)(void* list, const wchar_t* vendorId,
                                                  const wchar_t* productId);
// Releases the handles in the list.
typedef void(QRT48_VENDOR_CDECL* UvcCloseFn)(void* list);

#ifdef __cplusplus
}
#endif
