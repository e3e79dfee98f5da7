// Lasting<T>: room for a static object that lives until the process ends.
// It has no destructor to run or register at exit, so a static string or
// vector costs the program no exit code; its heap memory is the process's
// until the process ends. An object whose built form is all zeros (a
// vector) may also be declared constinit, and then costs no start code.
#pragma once

template <class T>
union Lasting {
    T value;
    constexpr Lasting() : value() {}
    ~Lasting() {}
};
