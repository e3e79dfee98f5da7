// The answers the terminal sends among the keys that are no keys: the
// answer to the host's question for its cursor, and, after a pop-up, the
// mouse reports made under the pop-up's mouse modes and the answer to the
// status question that ends them. Found and taken out here (no I/O); the
// relay decides when they are looked for.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// How long the terminal may take to answer a question: over a slow link or
// on a loaded machine an answer takes that long, and one that came after it
// would reach the program as typed bytes.
constexpr int AnswerWaitMs = 3000;

// Length of a mouse report or of the status answer at `at`: SGR
// (CSI < b ; x ; y M or m), urxvt (CSI b ; x ; y M), X10 (CSI M and three
// bytes), DSR's answer CSI 0 n; 0 when there is none (or it is cut off).
// `status` tells the status answer.
size_t ReportLength(const std::string& bytes, size_t at, bool& status);

// Takes mouse reports out, up to and including the status answer. Returns
// true when the status answer was among the bytes.
bool DropPopUpReports(std::string& bytes);
// Where a mouse report or the status answer begins that the end of the
// bytes cuts off (ESC, CSI, CSI M and fewer than three bytes, whatever they
// are, CSI and the start of its numbers, each no longer than a report's);
// npos when none may.
size_t CutReportAt(const std::string& bytes);

// The answers kivopop's own questions bring, which are no keys.
enum class AnswerKind : uint8_t {
    ModeReport,        // DECRPM: CSI ? mode ; state $ y
    CursorReport,      // CPR: CSI row ; column R
    KeyboardFlags,     // the kitty keyboard protocol's flags: CSI ? flags u
    DeviceAttributes,  // DA1: CSI ? attributes c
    Status,            // DSR 5's answer: CSI 0 n
};

// What one answer said.
struct TerminalAnswer {
    AnswerKind kind = AnswerKind::Status;
    int first = 0;   // the mode (ModeReport), the row, the flags
    int second = 0;  // the mode's state, the column
};

// The answers still awaited, in the order the questions were asked.
// Terminals answer in order, so an answer that comes means the earlier
// questions it passed will never be answered. Every awaited answer is
// taken out of the input whenever it comes; anything else stays, the
// answers to the child's own questions included (they come after kivopop's).
class AwaitedAnswers {
public:
    void Expect(AnswerKind kind, int mode = 0);
    bool Awaiting() const { return count_ != 0; }
    bool Awaiting(AnswerKind kind) const;
    // Takes the awaited answers out of `bytes`, each given to `taken` when
    // not null. An answer cut off at the end of the bytes is kept back
    // (`Held`) and looked at again with the next bytes, and so is a mouse
    // report cut off there (not a lone ESC), awaited or not: the terminal
    // wrote it whole, and whole it goes on.
    void Take(std::string& bytes, void (*taken)(const TerminalAnswer&) = nullptr);
    // Take, while the pop-up's mouse reports are on their way: first the
    // reports are taken out, up to and including the status answer (which
    // is then no longer awaited), and a report cut off at the end is kept
    // back as a cut answer is. True when the status answer came.
    bool TakeAfterPopUp(std::string& bytes, void (*taken)(const TerminalAnswer&) = nullptr);
    // The awaited answer of this kind was taken elsewhere.
    void Answered(AnswerKind kind);
    // Bytes kept back as a possible answer: after a moment without more
    // they are keys after all.
    bool Held() const { return !held_.empty(); }
    std::string TakeHeld();

private:
    struct Awaited {
        AnswerKind kind;
        int mode;
    };
    // The answer's place among the awaited ones, or -1.
    int Find(const TerminalAnswer& answer) const;
    void Drop(int through);
    // The bytes held back before, put in front of `bytes`.
    void JoinHeld(std::string& bytes);
    // Take, where a lone ESC at the end is held too or left to the hot-key
    // filter.
    void TakeAndHold(std::string& bytes, void (*taken)(const TerminalAnswer&), bool lone_escape_too);

    static constexpr int Room = 16;
    Awaited awaited_[Room] = {};
    int count_ = 0;
    std::string held_;
};

// The answer at bytes[at] (ESC [ ...): its length, 0 when it is none, or
// `cut` when the bytes end inside something that may still become one.
size_t AnswerAt(const std::string& bytes, size_t at, TerminalAnswer& answer, bool& cut);
