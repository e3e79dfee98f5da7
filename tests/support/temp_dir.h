// A fresh directory for one test, removed with everything in it afterwards.
#pragma once
#include <string>

class TempDir {
public:
    TempDir();
    // A directory in parent instead of the system's temporary directory;
    // path() is "" where none can be made there.
    explicit TempDir(const std::string& parent);
    ~TempDir();
    const std::string& path() const { return path_; }
    // Writes a file of these bytes inside the directory; returns its path.
    std::string Write(const std::string& name, const std::string& bytes) const;
    std::string Read(const std::string& name) const;

private:
    std::string path_;
};
