// A private CUPS scheduler for the printing tests. It listens only on a
// socket in its own temporary directory and has one queue, kivo-test, whose
// device is a file; a pass-through filter makes it print raw jobs byte for
// byte, and it takes no others. kivo-pdf, when added, converts as cups-pdf.
#include "cups_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "file_bytes.h"

namespace {
constexpr const char* kQueue = "kivo-test";
constexpr const char* kPassThrough = "/usr/lib/cups/filter/gziptoany";
constexpr const char* kConvertingQueue = "kivo-pdf";
constexpr const char* kConvertingDescription = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";

using Clock = std::chrono::steady_clock;

// Starts a program with its output into `output_file` (or /dev/null); the
// child goes away with the test process.
pid_t Start(const std::vector<std::string>& args, const std::string& output_file) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    int out = open(output_file.empty() ? "/dev/null" : output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int in = open("/dev/null", O_RDONLY);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    signal(SIGPIPE, SIG_DFL);
    setenv("LC_ALL", "C", 1);
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

// Runs a program to its end (killed at the deadline, by default in twenty
// seconds); its exit status, and what it wrote in `output` when asked.
int Run(const std::vector<std::string>& args, const std::string& dir, std::string* output = nullptr,
        Clock::time_point deadline = Clock::now() + std::chrono::seconds(20)) {
    std::string output_file = dir + "/run.out";
    pid_t pid = Start(args, output_file);
    if (pid < 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (output) *output = FileBytes(output_file);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool Accepts(const std::string& socket_path) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket_path.c_str(), sizeof address.sun_path - 1);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A printer description whose only filter passes raw jobs through unchanged.
const char* kPrinterDescription = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "KIVOTEST.PPD"
*Manufacturer: "KIVO"
*Product: "(KIVO test printer)"
*ModelName: "KIVO test printer"
*ShortNickName: "KIVO test printer"
*NickName: "KIVO test printer"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter: "application/vnd.cups-raw 0 gziptoany"
*OpenUI *PageSize: PickOne
*DefaultPageSize: A4
*PageSize A4: ""
*CloseUI: *PageSize
*DefaultImageableArea: A4
*ImageableArea A4: "0 0 595 842"
*DefaultPaperDimension: A4
*PaperDimension A4: "595 842"
)ppd";

// The scheduler's program: cupsd, or what KIVO_TEST_CUPSD names (a test of
// what happens when the scheduler cannot start names one that cannot).
std::string SchedulerProgram() {
    const char* named = std::getenv("KIVO_TEST_CUPSD");
    return named != nullptr && *named != '\0' ? named : "/usr/sbin/cupsd";
}
}  // namespace

CupsFixture::CupsFixture() {
    const std::string scheduler = SchedulerProgram();
    for (const char* tool : {scheduler.c_str(), "/usr/sbin/lpadmin", "/usr/bin/lp", "/usr/bin/lpstat", kPassThrough}) {
        if (access(tool, X_OK) != 0) {
            why_ = std::string("CUPS is not installed (no ") + tool + ")";
            return;
        }
    }
    char pattern[] = "/tmp/kivo-cups-XXXXXX";  // short: socket paths are limited
    if (!mkdtemp(pattern)) {
        why_ = "no temporary directory";
        return;
    }
    dir_ = pattern;
    chmod(dir_.c_str(), 0755);  // filters run as the spooler's user
    for (const char* sub : {"cache", "state", "spool", "log", "tmp"}) mkdir((dir_ + "/" + sub).c_str(), 0755);
    chmod((dir_ + "/tmp").c_str(), 01777);  // converting filters write temporary files there
    const std::string socket_path = SocketPath();
    WriteFile(dir_ + "/cupsd.conf", "Listen " + socket_path +
                                        "\nDirtyCleanInterval 0\nBrowsing No\nWebInterface No\nDefaultAuthType None\nLogLevel warn\n"
                                        "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                        "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n"
                                        "  </Limit>\n</Policy>\n");
    WriteFile(dir_ + "/cups-files.conf", "FileDevice Yes\nServerRoot " + dir_ + "\nCacheDir " + dir_ +
                                             "/cache\nStateDir " + dir_ + "/state\nRequestRoot " + dir_ +
                                             "/spool\nTempDir " + dir_ + "/tmp\nServerBin /usr/lib/cups\n"
                                             "DataDir /usr/share/cups\nErrorLog " + dir_ + "/log/error_log\n"
                                             "AccessLog " + dir_ + "/log/access_log\nPageLog " + dir_ +
                                             "/log/page_log\nSystemGroup root\n");
    WriteFile(dir_ + "/kivo-test.ppd", kPrinterDescription);

    pid_ = Start({scheduler, "-f", "-c", dir_ + "/cupsd.conf", "-s", dir_ + "/cups-files.conf"},
                 dir_ + "/cupsd.out");
    auto deadline = Clock::now() + std::chrono::seconds(10);  // a loaded machine starts it slowly
    while (!Accepts(socket_path)) {
        int status = 0;
        if (pid_ < 0 || waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            why_ = "cupsd ended at start" + Log();
            return;
        }
        if (Clock::now() > deadline) {
            why_ = "cupsd did not answer on its socket within 10 s" + Log();
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::string said;
    if (Run({"lpadmin", "-h", socket_path, "-p", kQueue, "-v", "file:" + dir_ + "/printed.out", "-P",
             dir_ + "/kivo-test.ppd", "-E"},
            dir_, &said) != 0) {
        why_ = "lpadmin could not add the queue: " + said + Log();
        return;
    }
    Run({"cupsaccept", "-h", socket_path, kQueue}, dir_);
    Run({"cupsenable", "-h", socket_path, kQueue}, dir_);
    Run({"lpadmin", "-h", socket_path, "-d", kQueue}, dir_);  // also the default destination
    available_ = true;
}

CupsFixture::~CupsFixture() {
    StopScheduler();
    if (!dir_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
}

std::string CupsFixture::Log() const {
    // The directory goes with the fixture: what the scheduler said is kept
    // in the reason, not named by a path.
    std::string log;
    for (const char* file : {"/cupsd.out", "/log/error_log"}) {
        const std::string text = FileBytes(dir_ + file);
        if (!text.empty()) log += std::string("\n--- ") + (file + 1) + ":\n" + text;
    }
    return log;
}

std::map<std::string, std::string> CupsFixture::Environment() const {
    return {{"CUPS_SERVER", SocketPath()}, {"PRINTER", kQueue}};
}

std::string CupsFixture::Printed(int timeout_ms) const {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    std::string pending;
    while (Clock::now() < deadline) {
        if (Run({"lpstat", "-h", SocketPath(), "-o", kQueue}, dir_, &pending, deadline) == 0 && pending.empty())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return FileBytes(dir_ + "/printed.out");
}

std::string CupsFixture::WaitPrinted(const std::string& expected, int timeout_ms) const {
    // One deadline for the whole wait: each look for pending jobs gets only
    // the time that is left.
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    std::string printed;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        printed = Printed(static_cast<int>(std::max<long long>(left, 0)));
        if (printed == expected || Clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return printed;
}

bool CupsFixture::AddConvertingQueue() {
    if (access(kConvertingDescription, R_OK) != 0) {
        why_ = std::string("the cups-pdf printer description is not installed (no ") + kConvertingDescription + ")";
        return false;
    }
    const std::string socket_path = SocketPath();
    std::string said;
    if (Run({"lpadmin", "-h", socket_path, "-p", kConvertingQueue, "-v", "file:" + dir_ + "/converted.out", "-P",
             kConvertingDescription, "-E"},
            dir_, &said) != 0) {
        why_ = "lpadmin could not add " + std::string(kConvertingQueue) + ": " + said + Log();
        return false;
    }
    Run({"cupsaccept", "-h", socket_path, kConvertingQueue}, dir_);
    Run({"cupsenable", "-h", socket_path, kConvertingQueue}, dir_);
    return true;
}

std::string CupsFixture::Converted(int timeout_ms) const {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    std::string converted;
    while (Clock::now() < deadline) {
        converted = FileBytes(dir_ + "/converted.out");
        const size_t trailer = converted.find("\n%%Trailer");  // the end of a PostScript document
        if (trailer != std::string::npos && converted.find("%%EOF", trailer) != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return converted;
}

std::vector<std::string> CupsFixture::DocumentFormats(size_t at_least) const {
    // Each job's control file holds its attributes in the protocol's binary
    // form: tag, two-byte name length, name, two-byte value length, value.
    // The scheduler writes them as jobs change: wait until it lists at
    // least `at_least` jobs, none pending, and every one has its file.
    auto deadline = Clock::now() + std::chrono::seconds(10);
    size_t jobs = 0;
    for (bool settled = false; !settled && Clock::now() < deadline;) {
        std::string listed, pending = "?";
        jobs = 0;
        if (Run({"lpstat", "-h", SocketPath(), "-W", "all", "-o"}, dir_, &listed) == 0)
            for (char ch : listed) jobs += ch == '\n';
        settled = jobs >= at_least && Run({"lpstat", "-h", SocketPath(), "-o"}, dir_, &pending) == 0 &&
                  pending.empty();
        if (!settled) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A job's file is written before its document's format is in it.
    const std::string name = "document-format";
    const std::string key = std::string("\x00\x0f", 2) + name;
    for (size_t job = 1; job <= jobs && Clock::now() < deadline;) {
        char file[32];
        snprintf(file, sizeof file, "/spool/c%05zu", job);
        if (FileBytes(dir_ + file).find(key) != std::string::npos)
            ++job;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Only the jobs waited for: a job made since has its file before its
    // format.
    std::vector<std::string> formats;
    for (size_t job = 1; job <= jobs; ++job) {
        char file[32];
        snprintf(file, sizeof file, "/spool/c%05zu", job);
        std::ifstream in(dir_ + file, std::ios::binary);
        if (!in) break;
        const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t at = data.find(key);
        std::string format;
        if (at != std::string::npos && at + key.size() + 2 <= data.size()) {
            const size_t length = static_cast<unsigned char>(data[at + key.size()]) * 256u +
                                  static_cast<unsigned char>(data[at + key.size() + 1]);
            format = data.substr(at + key.size() + 2, length);
        }
        formats.push_back(format);
    }
    return formats;
}

std::string CupsFixture::SpooledDocument(int job) const {
    char file[32];
    snprintf(file, sizeof file, "/spool/d%05d-001", job);
    return FileBytes(dir_ + file);
}

void CupsFixture::StopQueue() { Run({"cupsdisable", "-h", SocketPath(), kQueue}, dir_); }

void CupsFixture::StartQueue() { Run({"cupsenable", "-h", SocketPath(), kQueue}, dir_); }

void CupsFixture::StopScheduler() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    kill(pid_, SIGCONT);  // a frozen scheduler must see the SIGTERM
    int status = 0;
    auto deadline = Clock::now() + std::chrono::seconds(3);
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = -1;
}

void CupsFixture::FreezeScheduler() {
    if (pid_ > 0) kill(pid_, SIGSTOP);
}
