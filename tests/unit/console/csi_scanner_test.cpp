// The CSI scanner on the byte forms terminals send and programs write:
// where each sequence ends, its marker, numbers, sub-parameters and final
// byte, the same whatever follows it, and unfinished at every cut before
// its final byte.
#include "csi_scanner.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// A sequence as text: "more", "bad", or the marker, the parameters ("-" left
// out, ":" and the first sub-parameter), a space and the final byte; " +"
// when it is not plain.
std::string Describe(const std::string& bytes, const CsiSequence& s) {
    // In these two states no final byte stands at end - 1, so the code below must not be reached
    // with them.
    if (s.status == CsiSequence::Status::More) return "more";
    if (s.status == CsiSequence::Status::Bad) return "bad";
    std::string text;
    if (s.marker != 0) text += static_cast<char>(s.marker);
    // parameters is an offset into bytes and end lies just past the final byte, so the reader gets
    // what is between. Intermediate bytes fall into that span too, but add no parameter: the blank
    // in "2 q" leaves a single 2.
    CsiParameterReader reader(bytes.data() + s.parameters, bytes.data() + s.end - 1);
    bool first = true;
    for (CsiParameter p; reader.Next(p); first = false) {
        if (!first) text += ';';
        // A value below 0 means left out. Writing it as - keeps it apart from a 0 that was sent:
        // ESC [ ; 5 H becomes "-;5 H", and ESC [ 0 n becomes "0 n".
        text += p.value < 0 ? "-" : std::to_string(p.value);
        if (p.has_sub) text += ":" + (p.sub < 0 ? std::string("-") : std::to_string(p.sub));
    }
    text += ' ';
    text += static_cast<char>(s.final);
    // A leading marker alone leaves a sequence plain, as in "?- h"; an intermediate byte or a
    // marker among the digits brings the " +".
    if (!s.plain) text += " +";
    return text;
}

// dollar_ends goes to ScanCsi and says whether $ may finish a sequence: ESC [ 2 $ is complete with
// it and unfinished without. Even when set, the $ in ?1049;1$y is no end, and y stays the final
// byte. end counts from the start of the bytes, ESC included.
struct Case {
    const char* what;
    std::string bytes;  // from ESC
    bool dollar_ends;
    std::string expected;
    size_t end;
};

// Three tests share this table, so a new row must suit them all. For "more", end is the whole
// length. For "bad" it tells how much to drop: ESC [ 1 ESC gives 3, which keeps the second ESC for
// a new sequence, while ESC [ 1 and a carriage return give 4, which takes the control byte along.
const Case Cases[] = {
    // Keys: xterm, VTE, kitty, alacritty, tmux; rxvt-unicode; the Linux console.
    {"cursor up", "\x1b[A", false, "- A", 3},
    {"shift-up, xterm", "\x1b[1;2A", false, "1;2 A", 6},
    {"function key", "\x1b[15~", false, "15 ~", 5},
    {"ctrl-F5, xterm", "\x1b[15;5~", false, "15;5 ~", 7},
    {"keypad with modifier, SS3 form", "\x1bO5P", false, "5 P", 4},
    {"shift-insert, rxvt-unicode", "\x1b[2$", true, "2 $", 4},
    {"rxvt's $ is no final byte elsewhere", "\x1b[2$", false, "more", 4},
    {"ctrl-insert, rxvt-unicode", "\x1b[2^", false, "2 ^", 4},
    {"F1, Linux console: its second [ ends it", "\x1b[[A", false, "- [", 3},
    {"alt-r, kitty", "\x1b[114;3u", false, "114;3 u", 8},
    {"alt-r press event, kitty", "\x1b[114;3:1u", false, "114;3:1 u", 10},
    {"shifted key, kitty", "\x1b[114:82;3u", false, "114:82;3 u", 11},
    {"alt-r, xterm modifyOtherKeys", "\x1b[27;3;114~", false, "27;3;114 ~", 11},
    {"paste start", "\x1b[200~", false, "200 ~", 6},
    // Reports and answers.
    {"SGR mouse press", "\x1b[<0;10;5M", false, "<0;10;5 M", 10},
    {"SGR mouse release", "\x1b[<0;10;5m", false, "<0;10;5 m", 10},
    {"urxvt mouse", "\x1b[32;10;5M", false, "32;10;5 M", 10},
    {"status answer", "\x1b[0n", false, "0 n", 4},
    {"cursor answer", "\x1b[24;80R", false, "24;80 R", 8},
    {"alternate screen answer", "\x1b[?1049;1$y", true, "?1049;1 y +", 11},
    // What programs write.
    {"modes set", "\x1b[?1000;1002;1006;2004h", false, "?1000;1002;1006;2004 h", 23},
    {"a marker alone", "\x1b[?h", false, "?- h", 4},
    {"cursor style", "\x1b[2 q", false, "2 q +", 5},
    {"left-out parameters", "\x1b[;5H", false, "-;5 H", 5},
    {"a trailing separator", "\x1b[1;m", false, "1;- m", 5},
    {"direct colour with sub-parameters", "\x1b[38:2::255:0:0m", false, "38:2 m", 16},
    {"sub-parameter left out", "\x1b[4:m", false, "4:- m", 5},
    {"a number beyond the limit", "\x1b[12345678m", false, "999999 m", 11},
    {"a stray marker: passed over", "\x1b[1<2A", false, "12 A +", 6},
    // Not sequences.
    {"ESC cuts it short: dropped up to the ESC", "\x1b[1\x1b[A", false, "bad", 3},
    {"a control cuts it short", "\x1b[1\r", false, "bad", 4},
    {"a byte beyond ASCII", "\x1b[1\xc3\xa9", false, "bad", 4},
    {"DEL", "\x1b[1\x7f", false, "bad", 4},
    {"nothing yet", "\x1b[", false, "more", 2},
    {"parameters only", "\x1b[1;2", false, "more", 5},
};

TEST(CsiScanner, SequencesOfEachTerminalAndProgram) {
    for (const Case& c : Cases) {
        // The scan starts at offset 2, past ESC and the [ or O that introduces the sequence; the
        // end it returns still counts from the start of the buffer, so cursor up gives 3.
        const CsiSequence s = ScanCsi(c.bytes.data(), c.bytes.size(), 2, c.dollar_ends);
        EXPECT_EQ(Describe(c.bytes, s), c.expected) << c.what;
        EXPECT_EQ(s.end, c.end) << c.what;
    }
}

TEST(CsiScanner, WhatFollowsChangesNothing) {
    for (const Case& c : Cases) {
        // An unfinished sequence would go on into the bytes added here, so its result has to
        // change.
        if (c.expected == "more") continue;
        // What follows is a complete cursor down and a letter. A scan that ran past its own final
        // byte would give another end or description.
        const std::string followed = c.bytes + "\x1b[B" + "x";
        const CsiSequence s = ScanCsi(followed.data(), followed.size(), 2, c.dollar_ends);
        EXPECT_EQ(Describe(followed, s), c.expected) << c.what;
        EXPECT_EQ(s.end, c.end) << c.what;
    }
}

TEST(CsiScanner, UnfinishedAtEveryCutBeforeTheFinalByte) {
    for (const Case& c : Cases) {
        // Only finished sequences have a final byte to cut before.
        if (c.expected == "more" || c.expected == "bad") continue;
        // The first cut leaves just the two introducing bytes, the last one lacks only the final
        // byte: for ESC [ 1 ; 2 A, with end 6, the cuts are 2 to 5.
        for (size_t cut = 2; cut < c.end; ++cut) {
            const CsiSequence s = ScanCsi(c.bytes.data(), cut, 2, c.dollar_ends);
            EXPECT_EQ(s.status, CsiSequence::Status::More) << c.what << " cut at " << cut;
            // While a sequence is unfinished, end is the length handed in, so the bytes after the
            // cut must have had no part in it.
            EXPECT_EQ(s.end, cut) << c.what << " cut at " << cut;
        }
    }
}

// Checks the positions the scanner reports before a final byte has come. parameters is the offset
// after a marker, and intermediates is where the parameter bytes stop. count is the separators
// plus one, so an empty body counts one left-out parameter, and the colon in 4:3 adds none. In "1
// 2" the digit after the blank moves intermediates to 3, the end of the body.
TEST(CsiScanner, WhereParametersAndIntermediatesStart) {
    struct Span {
        const char* what;
        std::string body;  // the bytes after ESC [, without the final byte
        size_t parameters, intermediates, count;
        bool sub_parameters;
    };
    const Span spans[] = {
        {"plain", "1;2", 0, 3, 2, false},
        {"marker", "?25", 1, 3, 1, false},
        {"intermediate", "2 ", 0, 1, 1, false},
        {"marker and intermediate", ">1!", 1, 2, 1, false},
        {"two intermediates", "1$\"", 0, 1, 1, false},
        {"nothing", "", 0, 0, 1, false},
        {"sub-parameters", "4:3", 0, 3, 1, true},
        {"a parameter byte after an intermediate", "1 2", 0, 3, 1, false},
    };
    for (const Span& c : spans) {
        // The bodies come without ESC [, so the scan starts at 0 and the offsets count from the
        // body's first byte.
        const CsiSequence s = ScanCsi(c.body.data(), c.body.size(), 0);
        EXPECT_EQ(s.status, CsiSequence::Status::More) << c.what;
        EXPECT_EQ(s.parameters, c.parameters) << c.what;
        EXPECT_EQ(s.intermediates, c.intermediates) << c.what;
        EXPECT_EQ(s.count, c.count) << c.what;
        EXPECT_EQ(s.sub_parameters, c.sub_parameters) << c.what;
    }
}

// Runs the reader on bare parameter text, without the scanner. A number above the limit becomes
// the limit and its remaining digits are passed over, so the next parameter is still read:
// 10000;123456789 at 9999 gives 9999 twice.
TEST(CsiScanner, ReaderLimitsNumbersAndTakesTheFirstSubParameter) {
    struct Read {
        const char* what;
        std::string span;
        int largest;
        std::string expected;  // value:sub,... ("-" left out)
    };
    const Read reads[] = {
        {"one left out", "", CsiLargestNumber, "-"},
        {"two left out", ";", CsiLargestNumber, "-,-"},
        {"at the limit", "9999", 9999, "9999"},
        {"past the limit", "10000;123456789", 9999, "9999,9999"},
        {"six digits kept", "123456", CsiLargestNumber, "123456"},
        {"seven digits stop at the limit", "1234567", CsiLargestNumber, "999999"},
        {"sub-parameter", "3:1", CsiLargestNumber, "3:1"},
        {"only the first sub-parameter", "3:1:2;5", CsiLargestNumber, "3:1,5"},
        {"sub-parameter beyond the limit", "1:99999", 9999, "1:9999"},
        {"leading zeros", "007", CsiLargestNumber, "7"},
    };
    for (const Read& c : reads) {
        CsiParameterReader reader(c.span.data(), c.span.data() + c.span.size(), c.largest);
        std::string got;
        // The reader yields one parameter more than there are separators, even for an empty span:
        // "" gives one left out and ";" gives two.
        for (CsiParameter p; reader.Next(p);) {
            if (!got.empty()) got += ',';
            got += p.value < 0 ? "-" : std::to_string(p.value);
            // has_sub tells a colon with nothing after it from no colon at all. Further
            // sub-parameters are passed over, so 3:1:2;5 reads as 3:1 and then 5.
            if (p.has_sub) got += ":" + (p.sub < 0 ? std::string("-") : std::to_string(p.sub));
        }
        EXPECT_EQ(got, c.expected) << c.what;
    }
}
}  // namespace
