// The host's life: the child started at the terminal's size in the modes
// the terminal was found in, the model started on what the terminal shows,
// the relay run, then the child hung up on (when kivopop has to end), the
// terminal given back and a fatal signal passed on.
#include "pty_host.h"

#include <signal.h>

#include "backends/terminal_features.h"
#include "child_process.h"
#include "host_terminal.h"
#include "relay.h"
#include "screen_model.h"

namespace {
// How long a hung-up child is given to end before kivopop ends without it
// (a child that ignores the hang-up goes on, as under a closed terminal).
constexpr int ChildEndWaitMs = 2000;
}  // namespace

int RunShellHost(const std::vector<std::string>& command, const std::string& shown,
                 const std::string& typed) {
    int rows = 0, columns = 0;
    HostTerminalSize(rows, columns);
    if (!StartChild(command, rows, columns, FoundTerminalModes())) return -1;

    StartScreenModel(rows, columns, TerminalDecodesUtf8());
    FeedScreenModel(shown.data(), shown.size());
    TakeHostTerminal();
    ReapChild();  // a child that ended before SIGCHLD was caught
    const RelayEnd end = RunRelay(typed);
    if (end.ending) {
        HangUpChild();  // as from a closed terminal: the hang-up reaches the child's session
        AwaitChildEnd(ChildEndWaitMs);
    }
    AwaitStatusAnswer();
    GiveBackHostTerminal();
    StopScreenModel();
    if (end.ending && end.signal != 0) {
        signal(end.signal, SIG_DFL);
        raise(end.signal);
    }
    CloseChildMaster();
    return ChildStatus();
}
