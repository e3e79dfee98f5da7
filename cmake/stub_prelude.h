// Included first in every file of the reader stub. In C++20 mode the
// standard library stops declaring its std::string instantiations extern, so
// each program would carry its own copy of them; the system's C++ runtime has
// them already, and using those keeps every document several KiB smaller.
#pragma once
#include <string>

extern template class std::__cxx11::basic_string<char>;
