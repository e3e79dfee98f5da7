// Build tool: turns the linked reader program into the stub image: packed
// with the unpacker into a self-unpacking stub, or (without an unpacker, as
// the sanitizer build has it) the program itself without its section
// headers. Finds the fields, fails when the stub is larger than
// TextOrigin, pads it to exactly TextOrigin bytes and writes the layout
// constants for the converter, and a report of where the bytes go.
//   seal_stub <program> <unpacker or -> <text-origin> <stub-out> <layout-header-out> <report-out>
#include <elf.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "document_layout.h"
#include "stub_packing.h"

namespace {
int Fail(const std::string& message) {
    std::fprintf(stderr, "seal_stub: %s\n", message.c_str());
    return 1;
}

// The sizes of the program's loaded sections, largest first: what the bytes
// of the stub are spent on.
std::string SectionReport(const std::string& image) {
    Elf64_Ehdr header;
    std::memcpy(&header, image.data(), sizeof header);
    if (header.e_shoff == 0 || header.e_shstrndx == SHN_UNDEF ||
        header.e_shoff + size_t{header.e_shnum} * sizeof(Elf64_Shdr) > image.size())
        return "";
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    std::memcpy(sections.data(), image.data() + header.e_shoff, sections.size() * sizeof(Elf64_Shdr));
    const Elf64_Shdr& names = sections[header.e_shstrndx];
    std::vector<std::pair<size_t, std::string>> loaded;
    for (const Elf64_Shdr& section : sections) {
        if (!(section.sh_flags & SHF_ALLOC) || section.sh_name >= names.sh_size) continue;
        const char* name = image.data() + names.sh_offset + section.sh_name;
        std::string label = name;
        if (section.sh_type == SHT_NOBITS) label += " (zero-filled, not in the file)";
        loaded.emplace_back(section.sh_size, label);
    }
    std::sort(loaded.begin(), loaded.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::string report = "contributors (the program's loaded sections):\n";
    for (const auto& [size, label] : loaded)
        report += "    " + std::to_string(size) + "\t" + label + "\n";
    return report;
}

// Drops what only tools read, never the loader: the section headers and the
// section name table at the end of the file. The program ends where the last
// loaded segment ends.
bool DropSectionHeaders(std::string& image) {
    Elf64_Ehdr header;
    if (image.size() < sizeof header) return false;
    std::memcpy(&header, image.data(), sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
        return false;
    size_t end = header.e_phoff + size_t{header.e_phnum} * header.e_phentsize;
    for (int i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        std::memcpy(&segment, image.data() + header.e_phoff + size_t(i) * header.e_phentsize,
                    sizeof segment);
        end = std::max<size_t>(end, segment.p_offset + segment.p_filesz);
    }
    if (end > image.size()) return false;
    header.e_shoff = 0;
    header.e_shnum = 0;
    header.e_shstrndx = SHN_UNDEF;
    std::memcpy(image.data(), &header, sizeof header);
    image.resize(end);
    return true;
}

bool ReadWhole(const char* name, std::string& bytes) {
    std::ifstream in(name, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return static_cast<bool>(in) || in.eof();
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 7)
        return Fail("usage: seal_stub <program> <unpacker or -> <text-origin> <stub-out> <header-out> <report-out>");
    std::string program;
    if (!ReadWhole(argv[1], program)) return Fail(std::string("cannot read ") + argv[1]);
    const bool pack = std::string(argv[2]) != "-";
    std::string unpacker;
    if (pack && !ReadWhole(argv[2], unpacker)) return Fail(std::string("cannot read ") + argv[2]);
    const long text_origin = std::strtol(argv[3], nullptr, 10);
    if (program.size() < sizeof(Elf64_Ehdr)) return Fail("the reader program is not a 64-bit ELF file");
    const std::string sections = SectionReport(program);

    std::string image;
    size_t at = 0;
    std::string packing;
    if (pack) {
        PackedStub stub;
        std::string error;
        if (!PackReader(program, unpacker, stub, error)) return Fail(error);
        image = std::move(stub.bytes);
        at = stub.fields_at;
        packing = "unpacker:          " + std::to_string(stub.unpacker_bytes) + " bytes\n" +
                  "fields (plain):    " + std::to_string(FieldPlaceholders().size()) + " bytes\n" +
                  "compressed reader: " + std::to_string(stub.packed_bytes) + " bytes from " +
                  std::to_string(stub.image_bytes) + " (" + stub.settings + ")\n";
    } else {
        image = program;
        if (!DropSectionHeaders(image)) return Fail("the reader program is not a 64-bit ELF file");
        std::string error;
        if (!FindPlaceholders(image, at, error)) return Fail(error);
    }
    if (static_cast<long>(image.size()) > text_origin)
        return Fail("the reader stub is " + std::to_string(image.size()) +
                    " bytes, more than TextOrigin " + std::to_string(text_origin) +
                    " (raise KIVO_TEXT_ORIGIN or shrink the reader)");
    std::fprintf(stderr, "seal_stub: reader stub %zu bytes, TextOrigin %ld bytes\n", image.size(),
                 text_origin);
    const size_t loaded = image.size();
    image.resize(static_cast<size_t>(text_origin), '\0');
    // The mark holds TextOrigin in blocks of 512 and the fields' offset in 16
    // bits: a packed stub always fits; the sanitizer build's plain one has
    // its fields further on and goes unmarked.
    if (text_origin % 512 == 0 && text_origin / 512 <= 0xFFFF && at <= 0xFFFF)
        MakeDocumentMark(text_origin, static_cast<int64_t>(at),
                         reinterpret_cast<uint8_t*>(image.data()) + DocumentMarkOffset);

    std::ofstream out(argv[4], std::ios::binary | std::ios::trunc);
    out.write(image.data(), static_cast<std::streamsize>(image.size()));
    if (!out) return Fail(std::string("cannot write ") + argv[4]);

    std::ofstream header(argv[5], std::ios::trunc);
    header << "// Generated by the build from the sealed reader stub.\n"
              "#pragma once\n#include <cstdint>\n\n"
           << "constexpr int64_t StubSize = " << text_origin << ";\n"
           << "constexpr int NameFieldOffset = " << at << ";\n"
           << "constexpr int PageCountFieldOffset = " << at + 16 << ";\n"
           << "constexpr int TextKindFieldOffset = " << at + 20 << ";\n";
    if (!header) return Fail(std::string("cannot write ") + argv[5]);

    std::ofstream report(argv[6], std::ios::trunc);
    report << "stub (TextOrigin): " << text_origin << " bytes\n"
           << "loaded:            " << loaded << " bytes\n"
           << "padding:           " << text_origin - static_cast<long>(loaded) << " bytes\n"
           << packing << "name field at " << at << ", page count field at " << at + 16
           << ", text kind field at " << at + 20 << "\n"
           << sections;
    return report ? 0 : Fail(std::string("cannot write ") + argv[6]);
}
