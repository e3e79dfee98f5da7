// The few pieces of the C++ runtime that the reader uses, on top of the C
// library alone: the reader stub links no C++ runtime library, so that a
// document starts fast and needs nothing but the system's C library.
#include <cstdlib>
#include <new>

void* operator new(std::size_t size) {
    void* memory = std::malloc(size != 0 ? size : 1);
    if (memory == nullptr) std::abort();
    return memory;
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

// A pure virtual function called during construction or destruction.
extern "C" void __cxa_pure_virtual() { std::abort(); }

// Without exceptions, the library's error paths end the program.
namespace std {
void __throw_bad_alloc() { std::abort(); }
void __throw_length_error(const char*) { std::abort(); }
void __throw_logic_error(const char*) { std::abort(); }
void __throw_out_of_range_fmt(const char*, ...) { std::abort(); }
void __throw_out_of_range(const char*) { std::abort(); }
void __throw_bad_array_new_length() { std::abort(); }
}  // namespace std
