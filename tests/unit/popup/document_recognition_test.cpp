// Recognising a document among the files the pop-up opens: marked and
// earlier stubs, and every way a file can fail to be one.
#include "document_recognition.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "document_layout.h"

namespace {
// The fields take 21 bytes, so they end at byte 2343, below both text origins used here, 24576 and
// 32768.
constexpr size_t FieldsAt = 2323;

// The first 64 KiB of a document: an ELF identification, the mark (unless
// unmarked), the fields at FieldsAt, the text after the stub.
std::string Head(bool marked, const std::string& fields, int64_t origin = 24576) {
    std::string head(64 * 1024, '\0');
    // The literal is split because E is a hex digit and would otherwise be read as part of \x7f.
    // Byte 4 is the ELF class, 2 for 64-bit; the elf32 case below sets it to 1.
    std::memcpy(head.data(), "\x7f" "ELF\x02\x01\x01", 7);
    if (marked) MakeDocumentMark(origin, FieldsAt, reinterpret_cast<uint8_t*>(head.data()) + DocumentMarkOffset);
    head.replace(FieldsAt, fields.size(), fields);
    head.replace(static_cast<size_t>(origin), 5, "Text\n");
    return head;
}

const std::string Fields(const char* name8, const char* count, char kind) {
    // Eight bytes of name, .EXE, four zero bytes, four characters of page count and one byte for
    // the kind make 21. name8 must hold at least eight characters, so shorter names are padded
    // with blanks on the left.
    return std::string(name8, 8) + ".EXE" + std::string(4, '\0') + count + kind;
}

TEST(DocumentRecognition, DocumentsAndEverythingThatIsNone) {
    const std::string manual = Fields("KIVO-DOC", "  31", 'P');
    struct Case {
        const char* what;
        std::string head;
        int64_t file_size;
        bool document;
        int64_t text_start;
        char kind;
    };
    std::string damaged_mark = Head(true, manual);
    // One bit is flipped and the check byte left as it was, so the two no longer agree.
    damaged_mark[DocumentMarkOffset + 3] ^= 1;
    std::string elf32 = Head(true, manual);
    elf32[4] = 1;
    std::string beyond = Head(true, manual);
    beyond[DocumentMarkOffset + 4] = '\xff';  // fields beyond the text origin
    beyond[DocumentMarkOffset + 5] = '\x7f';
    // The check is worked out again after the change, so that only the position of the fields can
    // cause the refusal. Read low byte first, FF 7F is 32767, past the origin 24576.
    beyond[DocumentMarkOffset + 6] = static_cast<char>(
        DocumentMarkCheck(reinterpret_cast<const uint8_t*>(beyond.data()) + DocumentMarkOffset));
    // Each head is handed over at its full length, so truncation shows only in file_size: 24576
    // equals the origin and leaves an empty text, 24575 ends inside the stub. An unmarked document
    // gets the origin 24576 and the kind 0, even though its last field byte is \x13.
    const Case cases[] = {
        {"a marked PC document", Head(true, manual), 60000, true, 24576, 'P'},
        {"a marked UTF-8 document", Head(true, Fields("   NOTES", "   2", 'U')), 30000, true, 24576, 'U'},
        {"a larger text origin", Head(true, manual, 32768), 40000, true, 32768, 'P'},
        {"a document with an empty text", Head(true, manual), 24576, true, 24576, 'P'},
        {"truncated inside the stub", Head(true, manual), 24575, false, 0, 0},
        {"an earlier, unmarked document", Head(false, Fields("  MANUAL", " 100", '\x13')), 90000, true, 24576, 0},
        {"an unmarked one, truncated", Head(false, manual), 20000, false, 0, 0},
        {"a mark that fails its check", damaged_mark, 60000, false, 0, 0},
        {"a mark whose fields lie beyond the origin", beyond, 60000, false, 0, 0},
        {"a page count that is no number", Head(true, Fields("KIVO-DOC", " 3a1", 'P')), 60000, false, 0, 0},
        {"no page count", Head(true, Fields("KIVO-DOC", "    ", 'P')), 60000, false, 0, 0},
        {"digits then a blank", Head(true, Fields("KIVO-DOC", "31  ", 'P')), 60000, false, 0, 0},
        {"a blank name", Head(true, Fields("        ", "  31", 'P')), 60000, false, 0, 0},
        {"a control byte in the name", Head(true, Fields("KIVO\x01""DOC", "  31", 'P')), 60000, false, 0, 0},
        {"no .EXE after the name", Head(true, std::string("KIVO-DOC.TXT") + std::string(4, '\0') + "  31P"), 60000, false, 0, 0},
        {"an ordinary program", Head(false, std::string(21, '\0')), 60000, false, 0, 0},
        {"a 32-bit program", elf32, 60000, false, 0, 0},
        {"no program at all", std::string(64 * 1024, 'x'), 70000, false, 0, 0},
        {"too short to tell", std::string("\x7f" "ELF\x02", 5), 5, false, 0, 0},
    };
    for (const Case& c : cases) {
        const RecognisedDocument found = RecogniseDocument(c.head.data(), c.head.size(), c.file_size);
        EXPECT_EQ(found.document, c.document) << c.what;
        EXPECT_EQ(found.text_start, c.text_start) << c.what;
        EXPECT_EQ(found.text_kind, c.kind) << c.what;
        if (c.document) {
            // Eight characters of name and the four of .EXE; the blanks that pad a short name are
            // kept.
            EXPECT_EQ(found.name_field.size(), 12u) << c.what;
        }
    }
    const RecognisedDocument manual_found = RecogniseDocument(Head(true, manual).data(), 64 * 1024, 60000);
    EXPECT_EQ(manual_found.name_field, "KIVO-DOC.EXE");
    EXPECT_EQ(manual_found.page_count_field, "  31");
}

TEST(DocumentRecognition, OnlyTheFileStartIsNeeded) {
    // A head shorter than the stub: the mark's fields must lie within it.
    const std::string head = Head(true, Fields("KIVO-DOC", "  31", 'P'));
    // 2323 + 21 = 2344 bytes just take in the last field byte, the kind at 2343. One byte less
    // cuts it off, and the document is not recognised although file_size is large enough.
    EXPECT_TRUE(RecogniseDocument(head.data(), FieldsAt + 21, 60000).document);
    EXPECT_FALSE(RecogniseDocument(head.data(), FieldsAt + 20, 60000).document);
}
}  // namespace
