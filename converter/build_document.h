// Building a document executable: the space test, then the reader stub from
// the end of the converter's own file with the document's name and page
// count filled in, then the text, written whole or not at all.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "stub_layout.h"

// Free space asked for beyond the text: the stub that goes before it. And
// the block size of the copy: blocks of 512 KiB keep the system calls per
// gigabyte to about two thousand. The document's pages in the cache grow
// as large as the writes; pages of 1 MiB cost no less, and on a virtual
// machine that hands free memory back to its host they came mostly from
// memory the host had to give back first (about one conversion in ten
// took 1.6 times as long).
constexpr int64_t SpaceMargin = StubSize;
constexpr int64_t CopyBlock = 512 << 10;
// The most the kernel is asked to copy at a time: large enough that the
// calls cost nothing, small enough that a signal is seen between them.
constexpr int64_t KernelCopyBlock = 64 << 20;

// What the build asks of the system, replaceable so that a test can offer
// any free-space figure or a disk that fills up.
struct BuildServices {
    // Free bytes where the target goes (DiskFree of the target's place).
    int64_t (*FreeSpace)(const std::string& place);
    // Writes all bytes to the document file; false when they do not fit.
    bool (*WriteTarget)(int fd, const char* data, size_t size);
    // Puts the whole text into the document after the stub without copying
    // it, where the file system can share the source's extents; false where
    // it cannot, and the text is copied block by block. May be null.
    bool (*ShareText)(int source, int target, int64_t target_offset, int64_t size);
    // Copies up to size bytes of the text inside the kernel (by default
    // CopyFileBytesOnServer: only where a network file system copies on its
    // server): the bytes copied, 0 at the source's end, -1 with errno. May
    // be null or refuse, and the text is copied through the program.
    int64_t (*CopyInKernel)(int source, int64_t source_offset, int target, int64_t target_offset,
                            int64_t size);
};
extern BuildServices DocumentServices;
// The default services (DiskFree, plain writes, shared extents, the
// kernel's copy on a network file system's server).
void ResetBuildServices();

// The stub's twelve-character name field for a target: its name without
// drive and directory, right-justified with blanks. Its first 8 characters
// go into the document; the last 4 keep the stub's ".EXE".
std::string NameFieldText(const std::string& target_name);
// What DiskFree is asked about for a target: its directory, its drive, or
// "" (the current drive) for a bare name.
std::string TargetPlace(const std::string& target_name);
// True when the bytes are a sealed reader stub: the right size, a program
// file, and both fields still holding their placeholders.
bool StubLooksSealed(const std::string& stub);
// Fills the two fields of a sealed stub for a target and a line count.
void FillStubFields(std::string& stub, const std::string& target_name, int64_t lines);

// From the space test to "File copied." (or the message that says what
// failed), for SourceName and TargetName. The converter's own file is open.
void BuildDocument();
