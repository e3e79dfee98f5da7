// Lasting<T>: room for a static object that lives until the process ends.
// It has no destructor to run or register at exit, so a static string or
// vector costs the program no exit code; its heap memory is the process's
// until the process ends. Declared constinit, an object is built by the
// compiler into the program's data and costs no start code: a vector's
// built form is all zeros; a string's points into its own room, data that
// costs the stub fewer bytes than the start code for it (except where one
// loop of start code builds many, as for an array of strings).
#pragma once

template <class T>
union Lasting {
    T value;
    constexpr Lasting() : value() {}
    ~Lasting() {}
};
