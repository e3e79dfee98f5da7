// The installed backend. Until a program installs one (the terminal, or the
// headless backend in tests), an inert one answers: nothing shown, no input,
// no printer, so library code never meets a null operation.
#include "backend.h"

namespace {
const ConsoleBackend inert = {
    .Present = [] {},
    .ReadInput = [](char*, int, int) { return -1; },
    .NowMs = []() -> int64_t { return 0; },
    .PrinterReady = [] { return false; },
    .PrinterWrite = [](const std::string&) { return false; },
    .PrinterEndJob = [] {},
    .DetectMonitorKind = [] { return 7; },
    .OutputIsScreen = [] { return false; },
    .WriteStandardOutput = [](const std::string&) { return false; },
    .WriteQuestion = [](const std::string&) {},
    .SuspendScreen = [] {},
    .ResumeScreen = [] {},
    .Restore = [] {},
    .GoOnWorking = [] { return true; },
};
ConsoleBackend installed = inert;
}  // namespace

const ConsoleBackend& Backend() { return installed; }

void InstallBackend(const ConsoleBackend& backend) {
    installed = backend;
    if (!installed.WriteQuestion) installed.WriteQuestion = inert.WriteQuestion;
    if (!installed.GoOnWorking) installed.GoOnWorking = inert.GoOnWorking;
}
