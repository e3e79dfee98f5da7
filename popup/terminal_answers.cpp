// Terminal answers among the keys, found by their byte forms.
#include "terminal_answers.h"

#include <iterator>

#include "csi_scanner.h"

namespace {
// X10's report: CSI M and three bytes that may be anything, ESC (0x1B) too,
// as for a position beyond what the byte's range holds; an ESC among them
// begins nothing.
constexpr char X10Start[] = "\x1b[M";
constexpr size_t X10Length = 6;
bool X10At(const std::string& bytes, size_t at) { return bytes.compare(at, 3, X10Start) == 0; }
// Digits a report's numbers have at most: the button code, then the
// positions, up to five digits on the largest terminals.
constexpr size_t ReportDigits[3] = {3, 5, 5};
}  // namespace

size_t ReportLength(const std::string& bytes, size_t at, bool& status) {
    status = false;
    if (bytes.compare(at, 2, "\x1b[") != 0) return 0;
    if (bytes.compare(at, 4, "\x1b[0n") == 0) {  // DSR 5's answer: all is well
        status = true;
        return 4;
    }
    if (X10At(bytes, at)) return at + X10Length <= bytes.size() ? X10Length : 0;
    const CsiSequence report = ScanCsi(bytes.data(), bytes.size(), at + 2);
    if (report.status != CsiSequence::Status::Done || (report.marker != 0 && report.marker != '<')) return 0;
    if (!report.plain || report.sub_parameters || report.count != 3) return 0;
    return report.final == 'M' || report.final == 'm' ? report.end - at : 0;
}

// Erases mouse reports up to and including the first status answer; other bytes before it stay,
// and what follows it is not looked at. False means that no status answer was found.
bool DropPopUpReports(std::string& bytes) {
    for (size_t at = bytes.find("\x1b["); at != std::string::npos; at = bytes.find("\x1b[", at)) {
        bool status = false;
        const size_t length = ReportLength(bytes, at, status);
        if (length == 0) {
            ++at;
            continue;
        }
        // `at` stays put, because the bytes after the erased ones have moved down to it.
        bytes.erase(at, length);
        if (status) return true;
    }
    return false;
}

size_t CutReportAt(const std::string& bytes) {
    // The last ESC that begins something; X10 reports are stepped over from
    // the front, so that an ESC among their bytes is not taken for one.
    size_t at = std::string::npos;
    for (size_t next = bytes.find('\x1b'); next != std::string::npos; next = bytes.find('\x1b', next + 1)) {
        if (!X10At(bytes, next)) {
            at = next;
            continue;
        }
        if (bytes.size() - next < X10Length) return next;  // its bytes still to come
        next += X10Length - 1;
        at = std::string::npos;
    }
    if (at == std::string::npos || at + 1 == bytes.size()) return at;  // nothing, or ESC alone
    if (bytes[at + 1] != '[') return std::string::npos;
    // SGR (after '<'), urxvt or the status answer: numbers so far, no longer
    // than a report's, and no more of them.
    size_t index = at + 2, number = 0, digits = 0;
    if (index < bytes.size() && bytes[index] == '<') ++index;
    for (; index < bytes.size(); ++index) {
        const char c = bytes[index];
        if (c == ';') {
            if (++number == std::size(ReportDigits)) return std::string::npos;
            digits = 0;
            continue;
        }
        if (c < '0' || c > '9' || ++digits > ReportDigits[number]) return std::string::npos;
    }
    return at;
}

// Fills `answer` only when it returns a length above 0. `cut` is set when the bytes end inside a
// sequence that could still become an answer.
size_t AnswerAt(const std::string& bytes, size_t at, TerminalAnswer& answer, bool& cut) {
    cut = false;
    if (bytes.size() - at < 2) {
        // A lone ESC is the Escape key far more often than half an answer.
        return 0;
    }
    if (bytes.compare(at, 2, "\x1b[") != 0) return 0;
    const CsiSequence sequence = ScanCsi(bytes.data(), bytes.size(), at + 2);
    if (sequence.status == CsiSequence::Status::More) {
        // The limit keeps an endless sequence from being held back: at most 63 bytes ever wait for
        // their end.
        cut = bytes.size() - at < 64;
        return 0;
    }
    if (sequence.status != CsiSequence::Status::Done || sequence.sub_parameters) return 0;
    // Digits and ';' only before the intermediates (DECRPM's '$').
    for (size_t index = sequence.parameters; index < sequence.intermediates; ++index)
        if (bytes[index] != ';' && (bytes[index] < '0' || bytes[index] > '9')) return 0;
    // Parameters beyond the third are counted but not stored, so the exact count checks below
    // still reject them.
    int values[3] = {-1, -1, -1};
    size_t count = 0;
    CsiParameterReader reader(bytes.data() + sequence.parameters, bytes.data() + sequence.intermediates);
    for (CsiParameter parameter; reader.Next(parameter); ++count)
        if (count < 3) values[count] = parameter.value;
    const std::string intermediates =
        bytes.substr(sequence.intermediates, sequence.end - 1 - sequence.intermediates);
    const char final_byte = static_cast<char>(sequence.final);
    const size_t length = sequence.end - at;
    // ESC [ ? 2004 ; 1 $ y gives mode 2004 as `first`, which Find compares, and its state 1 as the
    // second value.
    if (sequence.marker == '?' && intermediates == "$" && final_byte == 'y' && count == 2) {
        answer = {AnswerKind::ModeReport, values[0], values[1]};
        return length;
    }
    if (sequence.marker == '?' && intermediates.empty() && final_byte == 'u' && count == 1) {
        answer = {AnswerKind::KeyboardFlags, values[0] < 0 ? 0 : values[0], 0};
        return length;
    }
    if (sequence.marker == '?' && intermediates.empty() && final_byte == 'c') {
        answer = {AnswerKind::DeviceAttributes, values[0], 0};
        return length;
    }
    if (sequence.marker != 0 || !intermediates.empty()) return 0;
    // A modified F3 key can have the same form, so a match here is only a candidate until Find
    // sees that a cursor report is awaited.
    if (final_byte == 'R' && count == 2 && values[0] >= 1 && values[1] >= 1) {
        answer = {AnswerKind::CursorReport, values[0], values[1]};
        return length;
    }
    if (final_byte == 'n' && count == 1 && values[0] == 0) {
        answer = {AnswerKind::Status, 0, 0};
        return length;
    }
    return 0;
}

// The list is kept oldest first.
void AwaitedAnswers::Expect(AnswerKind kind, int mode) {
    if (count_ == Room) Drop(0);  // the oldest is given up
    awaited_[count_++] = {kind, mode};
}

bool AwaitedAnswers::Awaiting(AnswerKind kind) const {
    for (int index = 0; index < count_; ++index)
        if (awaited_[index].kind == kind) return true;
    return false;
}

// Several mode reports may be awaited at once, so those must also match in the mode number.
int AwaitedAnswers::Find(const TerminalAnswer& answer) const {
    for (int index = 0; index < count_; ++index)
        if (awaited_[index].kind == answer.kind &&
            (answer.kind != AnswerKind::ModeReport || awaited_[index].mode == answer.first))
            return index;
    return -1;
}

// Removes the entry and all older ones, since answers come in the order of the queries. With five
// entries and `through` 1, entries 2 to 4 move to 0 to 2 and three remain.
void AwaitedAnswers::Drop(int through) {
    for (int index = through + 1; index < count_; ++index) awaited_[index - through - 1] = awaited_[index];
    count_ -= through + 1;
}

void AwaitedAnswers::Answered(AnswerKind kind) {
    for (int index = 0; index < count_; ++index)
        if (awaited_[index].kind == kind) {
            Drop(index);
            return;
        }
}

void AwaitedAnswers::JoinHeld(std::string& bytes) {
    if (held_.empty()) return;
    bytes.insert(0, held_);
    held_.clear();
}

void AwaitedAnswers::Take(std::string& bytes, void (*taken)(const TerminalAnswer&)) {
    TakeAndHold(bytes, taken, false);
}

void AwaitedAnswers::TakeAndHold(std::string& bytes, void (*taken)(const TerminalAnswer&), bool lone_escape_too) {
    JoinHeld(bytes);
    for (size_t at = bytes.find('\x1b'); at != std::string::npos && count_ != 0; at = bytes.find('\x1b', at)) {
        if (X10At(bytes, at)) {  // a mouse report, no answer: its bytes begin none either
            at += X10Length;
            continue;
        }
        TerminalAnswer answer;
        bool cut = false;
        const size_t length = AnswerAt(bytes, at, answer, cut);
        if (cut) {
            held_ = bytes.substr(at);
            bytes.erase(at);
            return;
        }
        const int place = length == 0 ? -1 : Find(answer);
        if (place < 0) {
            ++at;
            continue;
        }
        Drop(place);
        bytes.erase(at, length);
        if (taken != nullptr) taken(answer);
    }
    // A mouse report cut off at the end waits for its rest too, so that the
    // child reads it in one piece.
    const size_t cut = CutReportAt(bytes);
    if (cut != std::string::npos && (lone_escape_too || cut + 1 < bytes.size())) {
        held_ = bytes.substr(cut);
        bytes.erase(cut);
    }
}

bool AwaitedAnswers::TakeAfterPopUp(std::string& bytes, void (*taken)(const TerminalAnswer&)) {
    // What the read before cut off comes first, so a report cut in two is whole again.
    JoinHeld(bytes);
    const bool ended = DropPopUpReports(bytes);
    if (ended) Answered(AnswerKind::Status);
    // Until the status answer, a lone ESC at the end may start one of the
    // pop-up's reports and is held too; otherwise it is left to the hot-key
    // filter, which holds it for Alt-R.
    TakeAndHold(bytes, taken, !ended);
    return ended;
}

// Hands over the held tail and forgets it, so a later Take does not insert it again.
std::string AwaitedAnswers::TakeHeld() {
    std::string held;
    held.swap(held_);
    return held;
}
