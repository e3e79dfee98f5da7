// Build tool part: the self-unpacking stub. The reader's loaded segments
// become one memory image; the operands of its calls, jumps and conditional
// jumps are made absolute (they repeat, and compress better), which must
// be undone exactly; deflate compresses it, in
// the one block kind and the code lengths the unpacker reads
// (dynamic_deflate; LZMA would save about a kilobyte but takes milliseconds
// to unpack, which the first screen would show), and unpacking it again
// must give the image back. The unpacker program gets the image, the plain
// fields and the parameters it needs, all in its one segment.
#include "stub_packing.h"

#include "dynamic_deflate.h"
#include "stub_unpacking.h"

#include <elf.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {
constexpr uint64_t PageSize = 4096;
// Passes of zopfli's search: more than 60 save a byte or two.
constexpr int CompressionPasses = 60;
using stub_unpacking::UnpackParameters;

// Copies of a file's ELF header and of all its program headers, not only the loadable ones.
// PackReader edits the unpacker's copies and writes them back into the stub.
struct Program {
    Elf64_Ehdr header;
    std::vector<Elf64_Phdr> segments;
};

// Fills program from file. The failing returns use the comma operator: the message is assigned to
// error, then false is returned. what names the input at the start of the message.
bool ReadProgram(const std::string& file, Program& program, std::string& error, const char* what) {
    if (file.size() < sizeof program.header) return error = std::string(what) + " is not an ELF file", false;
    std::memcpy(&program.header, file.data(), sizeof program.header);
    const Elf64_Ehdr& header = program.header;
    // Only fixed-address executables pass, because the parameters record absolute addresses and
    // nothing here relocates the reader.
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
        header.e_machine != EM_X86_64 || header.e_type != ET_EXEC ||
        header.e_phoff + size_t{header.e_phnum} * sizeof(Elf64_Phdr) > file.size())
        return error = std::string(what) + " is not a 64-bit x86 executable", false;
    program.segments.resize(header.e_phnum);
    std::memcpy(program.segments.data(), file.data() + header.e_phoff,
                program.segments.size() * sizeof(Elf64_Phdr));
    for (const Elf64_Phdr& segment : program.segments) {
        // The kernel starts the unpacker, not the reader, so no dynamic loader would run for the
        // reader, and the program headers the kernel reports would not lead it to its thread
        // storage.
        if (segment.p_type == PT_INTERP || segment.p_type == PT_DYNAMIC || segment.p_type == PT_TLS)
            return error = std::string(what) + " is not a static program without thread storage", false;
        // PackReader copies p_filesz bytes from p_offset without a further check, relying on this
        // one.
        if (segment.p_type == PT_LOAD && segment.p_offset + segment.p_filesz > file.size())
            return error = std::string(what) + " is truncated", false;
    }
    return true;
}

// The address of a symbol of the program's symbol table, 0 when it has none.
uint64_t SymbolAddress(const std::string& file, const char* name) {
    Elf64_Ehdr header;
    std::memcpy(&header, file.data(), sizeof header);
    if (header.e_shoff == 0 || header.e_shoff + uint64_t{header.e_shnum} * sizeof(Elf64_Shdr) > file.size()) return 0;
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    std::memcpy(sections.data(), file.data() + header.e_shoff, sections.size() * sizeof(Elf64_Shdr));
    for (const Elf64_Shdr& table : sections) {
        if (table.sh_type != SHT_SYMTAB || table.sh_link >= sections.size()) continue;
        const Elf64_Shdr& names = sections[table.sh_link];
        const uint64_t end = std::min<uint64_t>(table.sh_offset + table.sh_size, file.size());
        for (uint64_t at = table.sh_offset; at + sizeof(Elf64_Sym) <= end; at += sizeof(Elf64_Sym)) {
            Elf64_Sym symbol;
            std::memcpy(&symbol, file.data() + at, sizeof symbol);
            const uint64_t name_at = names.sh_offset + symbol.st_name;
            if (name_at < file.size() && std::strcmp(file.c_str() + name_at, name) == 0) return symbol.st_value;
        }
    }
    return 0;
}

uint64_t PageFloor(uint64_t address) { return address & ~(PageSize - 1); }
// An address already on a boundary stays: 0x401000 gives 0x401000, while 0x401001 gives 0x402000.
uint64_t PageCeiling(uint64_t address) { return PageFloor(address + PageSize - 1); }

}  // namespace

// 21 bytes: the name at 0, padded with zeros to 16, the page count at 16 and the text kind at 20.
// The sealing program writes the same offsets, 16 and 20, into the layout header, so the two must
// change together.
std::string FieldPlaceholders() { return std::string("    KIVO.EXE") + std::string(4, '\0') + "2222P"; }

bool FindPlaceholders(const std::string& image, size_t& at, std::string& error) {
    const std::string placeholders = FieldPlaceholders();
    at = image.find(placeholders);
    if (at == std::string::npos) return error = "the placeholders are not in the program", false;
    // A second match would leave it open which copy the reader uses, so it is refused.
    if (image.find(placeholders, at + 1) != std::string::npos)
        return error = "the placeholders occur twice", false;
    return true;
}

bool PackReader(const std::string& reader, const std::string& unpacker, PackedStub& stub,
                std::string& error) {
    Program program, loader;
    if (!ReadProgram(reader, program, error, "the reader program") ||
        !ReadProgram(unpacker, loader, error, "the unpacker"))
        return false;

    // The reader's memory image, from its first page to the end of its
    // file-backed bytes; what follows up to region_end is zero-filled.
    uint64_t region = ~uint64_t{0}, image_end = 0, region_end = 0;
    for (const Elf64_Phdr& segment : program.segments) {
        if (segment.p_type != PT_LOAD) continue;
        region = std::min(region, PageFloor(segment.p_vaddr));
        image_end = std::max(image_end, segment.p_vaddr + segment.p_filesz);
        region_end = std::max(region_end, PageCeiling(segment.p_vaddr + segment.p_memsz));
    }
    if (region_end == 0) return error = "the reader program has no loaded segment", false;
    std::string image(image_end - region, '\0');
    uint64_t code_start = 0, code_end = 0;
    for (const Elf64_Phdr& segment : program.segments) {
        if (segment.p_type != PT_LOAD) continue;
        std::memcpy(image.data() + (segment.p_vaddr - region), reader.data() + segment.p_offset,
                    segment.p_filesz);
        if (segment.p_flags & PF_X) {
            if (code_end != 0) return error = "the reader program has more than one code segment", false;
            code_start = segment.p_vaddr;
            code_end = segment.p_vaddr + segment.p_filesz;
        }
    }
    // The reader's own ELF and program headers, where a segment maps them,
    // are left as zeros: nothing reads them in memory (the kernel tells the
    // program where the unpacker's headers are, not these), and zeros cost
    // next to nothing packed.
    const Elf64_Ehdr& header = program.header;
    const uint64_t headers_end =
        std::max<uint64_t>(sizeof header, header.e_phoff + uint64_t{header.e_phnum} * sizeof(Elf64_Phdr));
    for (const Elf64_Phdr& segment : program.segments)
        if (segment.p_type == PT_LOAD && segment.p_offset < headers_end)
            std::memset(image.data() + (segment.p_vaddr - region), 0,
                        std::min(segment.p_filesz, headers_end - segment.p_offset));
    const uint64_t code_pages = PageFloor(code_start), code_pages_end = PageCeiling(code_end);
    for (const Elf64_Phdr& segment : program.segments)
        if (segment.p_type == PT_LOAD && (segment.p_flags & PF_W) && segment.p_vaddr < code_pages_end &&
            segment.p_vaddr + segment.p_memsz > code_pages)
            return error = "the reader's writable data shares a page with its code", false;

    const std::string placeholders = FieldPlaceholders();
    size_t fields_in_image = 0;
    if (!FindPlaceholders(image, fields_in_image, error)) return false;

    // The filter, and the unpacker's undoing of it, must give the code back.
    const std::string plain = image;
    uint8_t* code = reinterpret_cast<uint8_t*>(image.data()) + (code_start - region);
    stub_unpacking::FilterCalls(code, code_end - code_start, code_start - region);
    std::string undone = image;
    stub_unpacking::UnfilterCalls(reinterpret_cast<uint8_t*>(undone.data()) + (code_start - region),
                                  code_end - code_start, code_start - region);
    if (undone != plain) return error = "the call filter is not undone exactly", false;
    const std::string packed = DynamicDeflate(image, CompressionPasses);
    std::string unpacked(image.size(), '\0');
    if (stub_unpacking::Inflate(reinterpret_cast<const uint8_t*>(packed.data()), packed.size(),
                                reinterpret_cast<uint8_t*>(unpacked.data()), unpacked.size()) != image.size() ||
        unpacked != image)
        return error = "the compressed image does not unpack to the image", false;

    // The unpacker's one loaded segment, from the start of its file, grows
    // by the fields and the compressed image.
    std::vector<Elf64_Phdr*> loads;
    for (Elf64_Phdr& segment : loader.segments)
        if (segment.p_type == PT_LOAD) loads.push_back(&segment);
    if (loads.size() != 1 || loads[0]->p_offset != 0 || (loads[0]->p_flags & PF_W) ||
        loads[0]->p_memsz != loads[0]->p_filesz)
        return error = "the unpacker must be one read-only segment without zero-filled data", false;
    Elf64_Phdr& segment = *loads[0];
    std::string bytes = unpacker.substr(0, segment.p_filesz);
    const uint64_t base = segment.p_vaddr;
    const uint64_t parameters_address = SymbolAddress(unpacker, "kivo_unpack_parameters");
    const uint64_t parameters_at = parameters_address - base;
    if (parameters_address < base || parameters_at + sizeof(UnpackParameters) > bytes.size())
        return error = "the unpacker's parameters are not in it", false;
    stub.unpacker_bytes = bytes.size();
    stub.fields_at = bytes.size();
    bytes += placeholders;
    const size_t packed_at = bytes.size();
    bytes += packed;
    if (base + bytes.size() > region && base < region_end)
        return error = "the unpacker lies over the reader's addresses", false;

    bool fits = true;
    const auto low = [&fits](uint64_t value) {
        fits = fits && value <= UINT32_MAX;
        return static_cast<uint32_t>(value);
    };
    const UnpackParameters parameters = {
        low(base + packed_at), low(packed.size()), low(region), low(region_end - region),
        low(image.size()), low(code_start), low(code_end - code_start), low(code_pages),
        low(code_pages_end - code_pages), low(base + stub.fields_at), low(region + fields_in_image),
        low(placeholders.size()), low(program.header.e_entry)};
    if (!fits) return error = "the stub's addresses lie beyond 4 GiB", false;
    std::memcpy(bytes.data() + parameters_at, &parameters, sizeof parameters);
    segment.p_filesz = segment.p_memsz = bytes.size();
    Elf64_Ehdr loader_header = loader.header;
    loader_header.e_shoff = 0;
    loader_header.e_shnum = 0;
    loader_header.e_shstrndx = SHN_UNDEF;
    std::memcpy(bytes.data(), &loader_header, sizeof loader_header);
    std::memcpy(bytes.data() + loader_header.e_phoff, loader.segments.data(),
                loader.segments.size() * sizeof(Elf64_Phdr));

    stub.bytes = std::move(bytes);
    stub.image_bytes = image.size();
    stub.packed_bytes = packed.size();
    stub.settings = "deflate of dynamic codes of up to " + std::to_string(stub_unpacking::CodeBits) + " bits, zopfli's blocks and matches";
    return true;
}
