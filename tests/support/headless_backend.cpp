// The headless backend: scripted input, a clock that moves only when told or
// when a wait passes, captured printer and standard output.
#include "headless_backend.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "backend.h"
#include "input/input.h"
#include "input/mouse.h"
#include "screen/presenter.h"
#include "screen/text_memory.h"

namespace {
// Keeps a scripted console in file-wide variables: the setters fill them, the backend's functions
// consume them or append to them, and the getters show a test what happened. A read takes the
// current input first, then a timed entry that falls within the wait, and otherwise lets the wait
// pass on the clock, so nothing really sleeps. The state outlives a test, so one that needs a
// fresh start calls ResetHeadless before it scripts anything; that call also installs the backend.
std::string input;
std::vector<std::pair<int64_t, std::string>> timed_input;  // in the order of their times
bool end_of_input = false;
int64_t clock_ms = 0;
bool printer_ready = true;
std::string printed;
int print_jobs = 0;
int monitor_kind = 7;
bool output_redirected = false;
std::string standard_output;
std::string questions;
int frames = 0;

// Returns the number of bytes copied, 0 when the wait ran out, or -1 at the end of the input.
int ReadInput(char* buffer, int size, int timeout_ms) {
    // A timed entry is looked at only when the current bytes are used up. With the clock at 100
    // and a wait of 50, an entry for 150 arrives and one for 151 does not; a negative wait takes
    // the next entry however late it is. An overdue entry leaves the clock where it stands.
    if (input.empty() && !timed_input.empty() && (timeout_ms < 0 || timed_input.front().first <= clock_ms + timeout_ms)) {
        // Input timed for later arrives: the clock moves on to it.
        clock_ms = std::max(clock_ms, timed_input.front().first);
        input = timed_input.front().second;
        timed_input.erase(timed_input.begin());
    }
    if (input.empty()) {
        // The end is held back while timed entries remain; a wait too short for the next one still
        // passes and returns 0.
        if (end_of_input && timed_input.empty()) return -1;
        // A wait without end on a script that holds nothing more would never end.
        if (timeout_ms < 0 && timed_input.empty()) return -1;
        clock_ms += timeout_ms;  // the wait passes with nothing typed
        return 0;
    }
    // Bytes beyond the caller's buffer stay for the next read, so a key can arrive split: four
    // bytes read with size 3 leave one behind.
    int count = std::min<int>(size, static_cast<int>(input.size()));
    std::memcpy(buffer, input.data(), count);
    input.erase(0, count);
    return count;
}

const ConsoleBackend headless = {
    .Present = [] { ++frames; },
    .ReadInput = ReadInput,
    .NowMs = [] { return clock_ms; },
    .PrinterReady = [] { return printer_ready; },
    .PrinterWrite =
        [](const std::string& bytes) {
            printed += bytes;
            return true;
        },
    .PrinterEndJob = [] { ++print_jobs; },
    .DetectMonitorKind = [] { return monitor_kind; },
    .OutputIsScreen = [] { return !output_redirected; },
    .WriteStandardOutput =
        [](const std::string& bytes) {
            standard_output += bytes;
            return true;
        },
    .WriteQuestion = [](const std::string& bytes) { questions += bytes; },
    .SuspendScreen = [] {},
    .ResumeScreen = [] {},
    .Restore = [] {},
    .GoOnWorking = InputSaysGoOn,
};
}  // namespace

void InstallHeadlessBackend() { InstallBackend(headless); }
void HeadlessInput(const std::string& bytes) { input += bytes; }
void HeadlessInputAt(int64_t at_ms, const std::string& bytes) {
    // Finds the first entry with a later time, so entries for the same time keep the order in
    // which they were added.
    auto later = std::upper_bound(timed_input.begin(), timed_input.end(), at_ms,
                                  [](int64_t at, const auto& entry) { return at < entry.first; });
    timed_input.insert(later, {at_ms, bytes});
}
void HeadlessEndOfInput() { end_of_input = true; }
int64_t HeadlessClock() { return clock_ms; }
void HeadlessSetPrinterReady(bool ready) { printer_ready = ready; }
const std::string& HeadlessPrinted() { return printed; }
int HeadlessPrintJobs() { return print_jobs; }
void HeadlessSetMonitorKind(int kind) { monitor_kind = kind; }
void HeadlessSetOutputRedirected(bool redirected) { output_redirected = redirected; }
const std::string& HeadlessStandardOutput() { return standard_output; }
const std::string& HeadlessQuestions() { return questions; }
int HeadlessFrames() { return frames; }

// Repeats the starting values of the definitions above. A variable added there needs its line here
// too, or its value leaks into the next test.
void ResetHeadless() {
    input.clear();
    timed_input.clear();
    end_of_input = false;
    clock_ms = 0;
    printer_ready = true;
    printed.clear();
    print_jobs = 0;
    monitor_kind = 7;
    output_redirected = false;
    standard_output.clear();
    questions.clear();
    frames = 0;
    InstallHeadlessBackend();
    SetPresenterTerminalSize(25, 80);
    ResetTextMemory();
    ResetInput();
    ResetMouse();
}
