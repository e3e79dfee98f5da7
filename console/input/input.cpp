// The input pump: reads bytes from the backend, decodes them, and files keys
// into the key queue (the keyboard buffer) and mouse reports into the mouse
// state. A lone ESC is settled after a short wait, so no read hangs on it.
#include "input/input.h"

#include <csignal>
#include <cstdint>

#include "backend.h"
#include "input/key_codes.h"
#include "input/key_decoder.h"
#include "lasting.h"
#include "input/mouse.h"

namespace {
constexpr int QueueSize = 128;
// Wheel reports the same way this close together are one notch: some
// terminals send two or more reports for each.
constexpr int WheelTogetherMs = 40;

constinit Lasting<KeyDecoder> decoder_room;
KeyDecoder& decoder = decoder_room.value;
int queue[QueueSize];
int queue_head = 0, queue_count = 0;
volatile std::sig_atomic_t resized = 0;
unsigned arrivals = 0;
bool input_ended = false;  // the backend reported the end of input
bool after_cr = false;     // the last byte read was CR
int last_buttons = 0;     // button bits after the last report filed
int64_t pending_since = 0;  // when the decoder last got bytes or time
int64_t last_wheel_ms = -WheelTogetherMs;  // when a wheel notch last counted
int last_wheel_key = 0;                    // and its way (PgUp or PgDn)
InputEvents events;
bool only_escape_taken = false;  // the terminal-too-small notice shows

// Files the decoded events; returns how many there were.
int FileEvents() {
    int filed = 0;
    // Other keys and clicks than Escape would act unseen behind the notice.
    for (const InputEvent& event : events) {
        if (only_escape_taken && (event.kind != InputEvent::Kind::Key || event.key != KeyEscape)) continue;
        if (event.wheel) {
            const int64_t now = Backend().NowMs();
            if (event.key == last_wheel_key && now - last_wheel_ms < WheelTogetherMs) continue;
            last_wheel_ms = now;
            last_wheel_key = event.key;
        }
        ++filed;
        if (event.kind == InputEvent::Kind::Key) {
            QueueKey(event.key);
            continue;
        }
        if (event.pressed != 0 || event.buttons != last_buttons) ++arrivals;
        last_buttons = event.buttons;
        MouseReport(event.column, event.row, event.buttons, event.pressed);
    }
    events.clear();
    return filed;
}

// CR LF is one line end, as in a text file of answers: the LF that follows
// a CR is dropped, also when the two came in separate reads. Returns the
// bytes left.
int JoinCrLf(char* buffer, int count) {
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        const bool lf_of_pair = after_cr && buffer[i] == '\n';
        after_cr = buffer[i] == '\r';
        if (!lf_of_pair) buffer[kept++] = buffer[i];
    }
    return kept;
}

// Reads and files input for up to timeout_ms (negative: until something
// arrives); with first_event, returns as soon as one event was filed.
void Pump(int timeout_ms, bool first_event) {
    const bool until_input = timeout_ms < 0;
    const int64_t deadline = Backend().NowMs() + (timeout_ms > 0 ? timeout_ms : 0);
    bool first_read = true;
    char buffer[256];
    for (;;) {
        int64_t now = Backend().NowMs();
        if (decoder.Pending() && now - pending_since >= KeyDecoder::EscapeWaitMs) {
            decoder.Timeout(static_cast<int>(now - pending_since), events);
            pending_since = now;
            if (FileEvents() > 0 && first_event) return;
        }
        int64_t wait;
        if (decoder.Pending()) {
            // An unfinished sequence is settled even past the deadline.
            wait = pending_since + KeyDecoder::EscapeWaitMs - now;
        } else if (until_input) {
            wait = -1;
        } else {
            wait = deadline - now;
            if (wait <= 0 && !first_read) return;
            if (wait < 0) wait = 0;
        }
        first_read = false;
        // A byte gives at most one key: read no more than the queue can hold,
        // so typed-ahead or redirected input waits in the system unlost.
        int room = QueueSize - queue_count;
        if (room > static_cast<int>(sizeof buffer)) room = static_cast<int>(sizeof buffer);
        if (room == 0) return;
        int count = Backend().ReadInput(buffer, room, static_cast<int>(wait));
        if (count < 0) {
            // End of input: what is pending is given out, then Escape, so
            // that every wait for a key ends.
            decoder.Timeout(KeyDecoder::EscapeWaitMs, events);
            FileEvents();
            input_ended = true;
            QueueKey(27);
            return;
        }
        if (count == 0 && until_input && !decoder.Pending()) return;  // woken without input
        if (count > 0) count = JoinCrLf(buffer, count);
        if (count > 0) {
            decoder.Feed(buffer, static_cast<size_t>(count), events);
            pending_since = Backend().NowMs();
            if (FileEvents() > 0 && first_event) return;
        }
    }
}
}  // namespace

void PumpInput(int timeout_ms) {
    if (KeyWaiting()) return;
    Pump(timeout_ms, true);
}

bool InputSaysGoOn() {
    Pump(0, false);
    if (input_ended) return false;
    for (int i = 0; i < queue_count; ++i)
        if (queue[(queue_head + i) % QueueSize] == KeyEscape) return false;
    return true;
}

bool KeyWaiting() { return queue_count > 0; }

bool InputEnded() { return input_ended; }

int TakeKey() {
    if (queue_count == 0) return 0;
    int key = queue[queue_head];
    queue_head = (queue_head + 1) % QueueSize;
    --queue_count;
    return key;
}

bool TakeResize() {
    if (!resized) return false;
    resized = 0;
    return true;
}

bool ResizeWaiting() { return resized != 0; }

// A resize also ends a pause, so that the screen is drawn again at once.
void NoteResize() {
    resized = 1;
    ++arrivals;
}

unsigned InputArrivals() { return arrivals; }

// A full buffer drops the key, as the PC's keyboard buffer does.
void QueueKey(int key) {
    if (key == 0 || queue_count == QueueSize) return;
    queue[(queue_head + queue_count) % QueueSize] = key;
    ++queue_count;
    ++arrivals;
}

void ResetInput() {
    decoder = KeyDecoder();
    queue_head = queue_count = 0;
    resized = 0;
    arrivals = 0;
    input_ended = false;
    after_cr = false;
    last_buttons = 0;
    pending_since = 0;
    last_wheel_ms = -WheelTogetherMs;
    last_wheel_key = 0;
    events.clear();
}

void SetOnlyEscapeTaken(bool only_escape) { only_escape_taken = only_escape; }
