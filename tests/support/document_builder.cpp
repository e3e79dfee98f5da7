// Assembles document executables for tests: a stub of TextOrigin bytes with
// the name and page-count fields filled in, followed by the text.
#include "document_builder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "document_layout.h"
#include "file_bytes.h"

#if __has_include("stub_layout.h")
#include "stub_layout.h"
#define KIVO_HAVE_STUB_LAYOUT 1
#endif

namespace {
// The field text right-justified with blanks to its length, as the
// converter stores it; a longer text keeps its last characters.
std::string RightJustified(const std::string& text, size_t length) {
    if (text.size() >= length) return text.substr(text.size() - length);
    return std::string(length - text.size(), ' ') + text;
}

// Where the name field lies in this stub: the built layout when the stub is
// the sealed one, else wherever the placeholders are; npos when neither.
size_t NameFieldAt(const std::string& stub) {
    const std::string placeholders = std::string("    KIVO.EXE") + std::string(4, '\0') + "2222P";
#ifdef KIVO_HAVE_STUB_LAYOUT
    if (static_cast<int64_t>(stub.size()) == StubSize &&
        stub.compare(NameFieldOffset, placeholders.size(), placeholders) == 0)
        return NameFieldOffset;
#endif
    return stub.find(placeholders);
}

}  // namespace

std::string AssembleDocument(const std::string& stub, const std::string& name_field,
                             const std::string& page_count_field, const std::string& text,
                             TextKind kind) {
    std::string document = stub;
    document.resize(static_cast<size_t>(TextOrigin), '\0');
    const size_t at = NameFieldAt(stub);
    if (at != std::string::npos) {
        document.replace(at, NameFieldLength, RightJustified(name_field, NameFieldLength));
        const size_t count_at = at + 16;  // four NULs lie between the fields
        document.replace(count_at, PageCountFieldLength,
                         RightJustified(page_count_field, PageCountFieldLength));
        document[count_at + PageCountFieldLength] = static_cast<char>(kind);
    }
    return document + text;
}

std::string WriteDocument(const std::string& dir, const std::string& name,
                          const std::string& page_count_field, const std::string& text,
                          TextKind kind) {
    const std::string stub_path = std::string(KIVO_BIN_DIR) + "/kivo-stub";
    const std::string stub = FileBytes(stub_path);
    if (static_cast<int64_t>(stub.size()) != TextOrigin) {
        ADD_FAILURE() << "the reader stub " << stub_path << " is missing or not " << TextOrigin
                      << " bytes";
        return "";
    }
    const std::string path = dir + "/" + name;
    const std::string document = AssembleDocument(stub, name, page_count_field, text, kind);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(document.data(), static_cast<std::streamsize>(document.size()));
    out.close();
    if (!out) {
        ADD_FAILURE() << "cannot write " << path;
        return "";
    }
    chmod(path.c_str(), 0755);
    return path;
}
