// A fresh directory for one test, removed afterwards.
#include "temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "file_bytes.h"

// Both constructors let mkdtemp replace the X's of a pattern in place and keep the result in
// path_, which Write and Read prefix to names and the destructor deletes.
TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kivo-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::TempDir(const std::string& parent) {
    std::string pattern = parent + "/kivo-test-XXXXXX";
    if (mkdtemp(pattern.data())) path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // An empty path_ means no directory was made; the error_code overload keeps a failed removal
    // from throwing out of the destructor.
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::Write(const std::string& name, const std::string& bytes) const {
    std::string file = path_ + "/" + name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Leaving the function closes out, which flushes the bytes before the caller can open the
    // file.
    return file;
}

std::string TempDir::Read(const std::string& name) const { return FileBytes(path_ + "/" + name); }
