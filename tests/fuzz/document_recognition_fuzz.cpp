// libFuzzer target: the pop-up's recognition of a document from a file's
// first bytes. Whatever the bytes, it ends, and what it calls a document
// starts its text within the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "document_recognition.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const int64_t file_size : {int64_t{0}, static_cast<int64_t>(size), int64_t{1} << 26}) {
        const RecognisedDocument found = RecogniseDocument(reinterpret_cast<const char*>(data), size, file_size);
        if (!found.document) continue;
        if (found.text_start <= 0 || found.text_start > file_size) std::abort();
        if (found.name_field.size() != 12 || found.page_count_field.size() != 4) std::abort();
    }
    return 0;
}
