// The stub's heap: blocks in power-of-two sizes from free lists, carved
// from mapped chunks; large blocks are mapped and unmapped one by one. Freed
// blocks are reused, so a long reading session stays at its peak size.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

#include "system_call.h"

namespace {
// Every block starts with this header, which keeps the user's memory
// aligned to 16 bytes.
struct alignas(16) Header {
    size_t size_class;  // index into free_lists, or Mapped
    size_t mapped_bytes;
};
constexpr size_t Mapped = ~size_t{0};
constexpr int SizeClasses = 14;                   // 32 bytes to 256 KiB with the header
constexpr size_t SmallestBlock = 32;
constexpr size_t ChunkBytes = 1 << 20;

struct FreeBlock {
    FreeBlock* next;
};
FreeBlock* free_lists[SizeClasses];
char* chunk_next = nullptr;
char* chunk_end = nullptr;

void* MapPages(size_t bytes) {
    const long at = stub_libc::Call(SYS_mmap, 0, bytes, PROT_READ | PROT_WRITE,
                                    MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return at == -1 ? nullptr : reinterpret_cast<void*>(at);
}

void* Carve(size_t bytes) {
    if (static_cast<size_t>(chunk_end - chunk_next) < bytes) {
        char* chunk = static_cast<char*>(MapPages(ChunkBytes));
        if (chunk == nullptr) return nullptr;
        chunk_next = chunk;
        chunk_end = chunk + ChunkBytes;
    }
    void* block = chunk_next;
    chunk_next += bytes;
    return block;
}
}  // namespace

extern "C" {
void* malloc(size_t size) noexcept {
    if (size > (size_t{1} << 40)) {
        errno = ENOMEM;
        return nullptr;
    }
    const size_t needed = size + sizeof(Header);
    size_t size_class = 0;
    while (size_class < SizeClasses && (SmallestBlock << size_class) < needed) ++size_class;
    Header* header;
    if (size_class == SizeClasses) {
        const size_t bytes = (needed + 4095) & ~size_t{4095};
        header = static_cast<Header*>(MapPages(bytes));
        if (header == nullptr) return nullptr;
        header->mapped_bytes = bytes;
        size_class = Mapped;
    } else if (free_lists[size_class] != nullptr) {
        FreeBlock* block = free_lists[size_class];
        free_lists[size_class] = block->next;
        header = reinterpret_cast<Header*>(block);
    } else {
        header = static_cast<Header*>(Carve(SmallestBlock << size_class));
        if (header == nullptr) return nullptr;
    }
    header->size_class = size_class;
    return header + 1;
}

void free(void* memory) noexcept {
    if (memory == nullptr) return;
    Header* header = static_cast<Header*>(memory) - 1;
    if (header->size_class == Mapped) {
        stub_libc::SystemCall(SYS_munmap, reinterpret_cast<long>(header), header->mapped_bytes);
        return;
    }
    // The free list's link takes the place of the header's size class.
    const size_t size_class = header->size_class;
    FreeBlock* block = reinterpret_cast<FreeBlock*>(header);
    block->next = free_lists[size_class];
    free_lists[size_class] = block;
}

void* calloc(size_t count, size_t size) noexcept {
    if (size != 0 && count > ~size_t{0} / size) {
        errno = ENOMEM;
        return nullptr;
    }
    void* memory = malloc(count * size);
    if (memory != nullptr) memset(memory, 0, count * size);
    return memory;
}

void* realloc(void* memory, size_t size) noexcept {
    if (memory == nullptr) return malloc(size);
    const Header* header = static_cast<Header*>(memory) - 1;
    const size_t room = (header->size_class == Mapped ? header->mapped_bytes
                                                      : SmallestBlock << header->size_class) -
                        sizeof(Header);
    if (size <= room) return memory;
    void* moved = malloc(size);
    if (moved == nullptr) return nullptr;
    memcpy(moved, memory, room);
    free(memory);
    return moved;
}
}
