// The big text of the screen benchmarks: numbered lines of 70 characters
// ended by CR LF, written once into a directory under the system's temporary
// directory and reused while its size is right; the document is the sealed
// stub with its page count followed by the same bytes.
#include "bench_common.h"

#include "stub_layout.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
constexpr int LineBytes = 72;  // 70 characters, CR, LF

[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "bench: %s\n", message.c_str());
    std::exit(2);
}

int64_t FileSize(const std::string& path) {
    struct stat st{};
    return stat(path.c_str(), &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

std::string Line(int64_t n) {
    char line[LineBytes + 1];
    std::snprintf(line, sizeof line, "Line %012lld: the quick brown fox jumps over the lazy dog..",
                  static_cast<long long>(n));
    std::string out(line);
    out.resize(LineBytes - 2, '.');
    return out + "\r\n";
}

void WriteAll(int fd, const std::string& bytes, const std::string& path) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) Fail("cannot write " + path);
        done += static_cast<size_t>(n);
    }
}

void WriteText(const std::string& path, int64_t bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) Fail("cannot create " + path);
    std::string chunk;
    int64_t written = 0, line = 1;
    while (written < bytes) {
        chunk.clear();
        while (chunk.size() < (1u << 20) && written + static_cast<int64_t>(chunk.size()) < bytes)
            chunk += Line(line++);
        if (written + static_cast<int64_t>(chunk.size()) > bytes)
            chunk.resize(static_cast<size_t>(bytes - written));
        WriteAll(fd, chunk, path);
        written += static_cast<int64_t>(chunk.size());
    }
    close(fd);
}

// The first `limit` bytes of a file (all of a smaller one).
std::string ReadFile(const std::string& path, size_t limit = SIZE_MAX) {
    std::string out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return out;
    char buffer[65536];
    size_t n;
    while (out.size() < limit && (n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        out.append(buffer, n);
    std::fclose(f);
    if (out.size() > limit) out.resize(limit);
    return out;
}

// The document: the stub as built (its name field says KIVO.EXE, the name
// the document gets here) with the text's page count, then a copy of the text.
void WriteDocument(const std::string& path, const std::string& stub, const std::string& text_path) {
    std::fprintf(stderr, "bench: writing the document %s\n", path.c_str());
    const int out = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0755);
    if (out < 0) Fail("cannot create " + path);
    WriteAll(out, stub, path);
    const int in = open(text_path.c_str(), O_RDONLY);
    if (in < 0) Fail("cannot read " + text_path);
    std::string buffer(1 << 20, '\0');
    ssize_t n;
    while ((n = read(in, buffer.data(), buffer.size())) > 0)
        WriteAll(out, buffer.substr(0, static_cast<size_t>(n)), path);
    close(in);
    close(out);
    chmod(path.c_str(), 0755);
}
}  // namespace

std::string LineStart(int64_t n) { return Line(n).substr(0, 40); }

BenchFiles PrepareBenchFiles() {
    int64_t bytes = int64_t{1} << 30;
    if (const char* size = std::getenv("KIVO_BENCH_BYTES")) bytes = std::atoll(size);
    if (bytes < 100 * LineBytes) Fail("KIVO_BENCH_BYTES is too small");
    const char* tmp = std::getenv("TMPDIR");
    BenchFiles files;
    files.dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/kivo-bench";
    mkdir(files.dir.c_str(), 0755);
    files.text = files.dir + "/BIG.TXT";
    files.document = files.dir + "/KIVO.EXE";
    if (FileSize(files.text) != bytes) {
        std::fprintf(stderr, "bench: writing %lld bytes of text to %s\n",
                     static_cast<long long>(bytes), files.text.c_str());
        WriteText(files.text, bytes);
    }
    std::string stub = ReadFile(std::string(KIVO_BIN_DIR) + "/kivo-stub");
    if (stub.size() != static_cast<size_t>(StubSize))
        Fail("no reader stub in " KIVO_BIN_DIR " (build the kivo-stub target)");
    // The page count as the converter fills it in, so that every page can
    // be asked for.
    const int64_t lines = (bytes + LineBytes - 1) / LineBytes;
    char pages[8];
    std::snprintf(pages, sizeof pages, "%4lld", static_cast<long long>(std::min<int64_t>(9999, lines / 24 + 1)));
    stub.replace(PageCountFieldOffset, 4, pages, 4);
    // A document from an older stub, or of another text size, is made again.
    if (FileSize(files.document) != static_cast<int64_t>(stub.size()) + bytes ||
        ReadFile(files.document, stub.size()) != stub)
        WriteDocument(files.document, stub, files.text);
    // The same text as a UTF-8 text: its rows are cut by columns.
    files.utf8_document = files.dir + "/KIVO-U8.EXE";
    stub[TextKindFieldOffset] = 'U';
    if (FileSize(files.utf8_document) != static_cast<int64_t>(stub.size()) + bytes ||
        ReadFile(files.utf8_document, stub.size()) != stub)
        WriteDocument(files.utf8_document, stub, files.text);
    return files;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

int RunCount(int fallback) {
    const char* runs = std::getenv("KIVO_BENCH_RUNS");
    const int n = runs ? std::atoi(runs) : 0;
    return n > 0 ? n : fallback;
}

int ReportComparison(const char* heading, double document_ms, double less_ms, int decimals) {
    std::printf("%s\n", heading);
    std::printf("  document  %8.*f ms\n", decimals, document_ms);
    std::printf("  less      %8.*f ms\n", decimals, less_ms);
    if (document_ms > 0 && less_ms > 0)
        std::printf("  ratio document / less  %.2f\n", document_ms / less_ms);
    return document_ms > 0 && less_ms > 0 ? 0 : 1;
}

PtyOptions BenchProgram(const std::vector<std::string>& argv, const std::string& dir) {
    PtyOptions options;
    options.argv = argv;
    options.cwd = dir;
    options.env.emplace("LESSHISTFILE", "-");  // less keeps no history file
    return options;
}

bool PageShown(const PtyScreen& screen, int line_row_offset, int64_t first) {
    const std::string top = LineStart(first), bottom = LineStart(first + 23);
    const int width = static_cast<int>(top.size());
    return screen.Text(24 + line_row_offset, 1, width) == bottom &&
           screen.Text(1 + line_row_offset, 1, width) == top;
}

bool WaitForFirstPage(PtyScreen& screen, const char* name, int line_row_offset) {
    if (!screen.WaitFor([&] { return PageShown(screen, line_row_offset, 1); },
                        std::chrono::milliseconds(30000))) {
        std::fprintf(stderr, "%s: no first page; row 1 \"%s\"\n", name, screen.RowText(1).c_str());
        return false;
    }
    screen.Settle(std::chrono::milliseconds(100));
    return true;
}

bool TimeAlternately(const std::function<double()>& a, const std::function<double()>& b, int runs,
                     std::vector<double>& a_times, std::vector<double>& b_times) {
    a();
    b();
    for (int run = 0; run < runs; ++run) {
        const double a_ms = a(), b_ms = b();
        if (a_ms < 0 || b_ms < 0) return false;
        a_times.push_back(a_ms);
        b_times.push_back(b_ms);
    }
    return true;
}
