// A private CUPS scheduler for the printing tests. It listens only on a
// socket in its own temporary directory and has one queue, kivo-test, whose
// device is a file; a pass-through filter makes it print jobs byte for byte.
#include "cups_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace {
constexpr const char* kQueue = "kivo-test";
constexpr const char* kPassThrough = "/usr/lib/cups/filter/gziptoany";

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

// Runs a program to its end (killed after five seconds); its exit status,
// and what it wrote in `output` when asked.
int Run(const std::vector<std::string>& args, const std::string& dir, std::string* output = nullptr) {
    std::string output_file = dir + "/run.out";
    pid_t pid = Start(args, output_file);
    if (pid < 0) return -1;
    int status = 0;
    auto deadline = Clock::now() + std::chrono::seconds(5);
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (output) {
        std::ifstream in(output_file, std::ios::binary);
        *output = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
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
}  // namespace

CupsFixture::CupsFixture() {
    for (const char* tool : {"/usr/sbin/cupsd", "/usr/sbin/lpadmin", "/usr/bin/lp", "/usr/bin/lpstat", kPassThrough}) {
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
    const std::string socket_path = dir_ + "/cups.sock";
    WriteFile(dir_ + "/cupsd.conf", "Listen " + socket_path +
                                        "\nBrowsing No\nWebInterface No\nDefaultAuthType None\nLogLevel warn\n"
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

    pid_ = Start({"/usr/sbin/cupsd", "-f", "-c", dir_ + "/cupsd.conf", "-s", dir_ + "/cups-files.conf"},
                 dir_ + "/cupsd.out");
    auto deadline = Clock::now() + std::chrono::seconds(3);
    while (!Accepts(socket_path)) {
        int status = 0;
        if (pid_ < 0 || waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            why_ = "cupsd ended at start; see " + dir_ + "/cupsd.out";
            return;
        }
        if (Clock::now() > deadline) {
            why_ = "cupsd did not answer on its socket within 3 s";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::string said;
    if (Run({"lpadmin", "-h", socket_path, "-p", kQueue, "-v", "file:" + dir_ + "/printed.out", "-P",
             dir_ + "/kivo-test.ppd", "-E"},
            dir_, &said) != 0) {
        why_ = "lpadmin could not add the queue: " + said;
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

std::map<std::string, std::string> CupsFixture::Environment() const {
    return {{"CUPS_SERVER", dir_ + "/cups.sock"}, {"PRINTER", kQueue}};
}

std::string CupsFixture::Printed(int timeout_ms) const {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    std::string pending;
    while (Clock::now() < deadline) {
        if (Run({"lpstat", "-h", dir_ + "/cups.sock", "-o", kQueue}, dir_, &pending) == 0 && pending.empty()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::ifstream in(dir_ + "/printed.out", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void CupsFixture::StopQueue() { Run({"cupsdisable", "-h", dir_ + "/cups.sock", kQueue}, dir_); }

void CupsFixture::StartQueue() { Run({"cupsenable", "-h", dir_ + "/cups.sock", kQueue}, dir_); }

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
