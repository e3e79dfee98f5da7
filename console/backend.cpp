// The installed backend. Until a program installs the terminal, the console
// runs headless, so library code and tests never meet a null operation.
#include "backend.h"

#include "headless_backend.h"

namespace {
ConsoleBackend installed;
bool is_installed = false;
}  // namespace

const ConsoleBackend& Backend() {
    if (!is_installed) InstallHeadlessBackend();
    return installed;
}

void InstallBackend(const ConsoleBackend& backend) {
    installed = backend;
    is_installed = true;
}
