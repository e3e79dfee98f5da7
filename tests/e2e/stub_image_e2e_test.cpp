// The sealed reader stub as the converter carries it: exactly TextOrigin
// bytes, a static program that asks the kernel for no interpreter and no
// libraries, its two fields plain at their offsets; a document made from
// it runs with an empty environment, and one whose compressed reader is
// damaged runs none of it.
#include <elf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>

#include "document_layout.h"
#include "file_bytes.h"
#include "key_strings.h"
#include "pty_screen.h"
#include "stub_layout.h"
#include "temp_dir.h"

namespace {

TEST(StubImage, StaticProgramOfTextOriginBytesWithPlainFields) {
    const std::string stub = FileBytes(BinaryPath("kivo-stub"));
    ASSERT_EQ(static_cast<int64_t>(stub.size()), TextOrigin);
    Elf64_Ehdr header;
    std::memcpy(&header, stub.data(), sizeof header);
    ASSERT_EQ(std::memcmp(header.e_ident, ELFMAG, SELFMAG), 0);
    EXPECT_EQ(header.e_type, ET_EXEC);
    int loads = 0;
    uint64_t loaded_end = 0;
    for (int i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        std::memcpy(&segment, stub.data() + header.e_phoff + i * sizeof segment, sizeof segment);
        EXPECT_NE(segment.p_type, PT_INTERP) << "segment " << i;
        EXPECT_NE(segment.p_type, PT_DYNAMIC) << "segment " << i;
        if (segment.p_type == PT_LOAD) {
            ++loads;
            EXPECT_FALSE((segment.p_flags & PF_W) && (segment.p_flags & PF_X)) << "segment " << i;
            loaded_end = std::max<uint64_t>(loaded_end, segment.p_offset + segment.p_filesz);
        }
        if (segment.p_type == PT_GNU_STACK) {
            EXPECT_FALSE(segment.p_flags & PF_X);
        }
    }
    EXPECT_GE(loads, 1);
    EXPECT_LE(loaded_end, static_cast<uint64_t>(TextOrigin));
    // The fields lie inside what the loader maps, so the running stub sees them.
    EXPECT_LE(static_cast<uint64_t>(PageCountFieldOffset + PageCountFieldLength), loaded_end);
    EXPECT_EQ(stub.substr(NameFieldOffset, NameFieldLength), "    KIVO.EXE");
    EXPECT_EQ(stub.substr(PageCountFieldOffset, PageCountFieldLength), "2222");
    EXPECT_EQ(stub.substr(TextKindFieldOffset, TextKindFieldLength), "P");
}

// Nothing from the environment is needed: no PATH, no HOME, no locale.
TEST(StubImage, DocumentRunsWithAnEmptyEnvironment) {
    TempDir dir;
    const std::string path = dir.path() + "/KIVO.EXE";
    {
        std::ofstream out(path, std::ios::binary);
        out << FileBytes(BinaryPath("kivo-stub")) << "first line\r\nsecond line\r\n";
    }
    ASSERT_EQ(chmod(path.c_str(), 0755), 0);
    PtyOptions options;
    options.argv = {"/usr/bin/env", "-i", path};
    options.cwd = dir.path();
    PtyScreen screen(options);
    ASSERT_TRUE(screen.WaitForText(2, 1, "first line")) << screen.RowText(2);
    EXPECT_TRUE(screen.WaitForText(3, 1, "second line"));
    EXPECT_TRUE(screen.WaitForText(1, 1, "KIVO"));
    screen.Send(Xterm::Escape);
    EXPECT_EQ(screen.WaitExit(), 0);
}

// The compressed reader follows the fields; its first block made one of
// fixed codes, which the sealing never makes: the unpacker says it cannot
// unpack the reader and ends with status 127.
TEST(StubImage, ADamagedReaderIsNotRun) {
    TempDir dir;
    const std::string path = dir.path() + "/KIVO.EXE";
    std::string stub = FileBytes(BinaryPath("kivo-stub"));
    stub[TextKindFieldOffset + TextKindFieldLength] ^= 0x06;
    {
        std::ofstream out(path, std::ios::binary);
        out << stub << "first line\r\n";
    }
    ASSERT_EQ(chmod(path.c_str(), 0755), 0);
    PtyOptions options;
    options.argv = {path};
    options.cwd = dir.path();
    PtyScreen screen(options);
    EXPECT_TRUE(screen.WaitForText(1, 1, "KIVO: cannot unpack the reader")) << screen.RowText(1);
    EXPECT_EQ(screen.WaitExit(), 127);
}
}  // namespace
