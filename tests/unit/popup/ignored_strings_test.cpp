// The strings terminals ignore (SOS, PM, APC) taken out of the output
// before the model's emulator draws them, in their 7-bit and C1 forms,
// however the output is cut into writes; and ending where the safe-moment
// tracker ends them.
#include "ignored_strings.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "safe_moment.h"

namespace {
std::string passed;
void Collect(const char* bytes, size_t size) { passed.append(bytes, size); }

// What passes of `output` given `piece` bytes at a time.
std::string Kept(const std::string& output, bool utf8, size_t piece) {
    IgnoredStrings strings(utf8);
    passed.clear();
    for (size_t at = 0; at < output.size(); at += piece)
        strings.Pass(output.data() + at, std::min(piece, output.size() - at), Collect);
    return passed;
}

TEST(IgnoredStrings, DropsOnlySosPmAndApcWhateverThePieces) {
    struct Case {
        const char* what;
        std::string output;
        std::string kept;
        bool utf8 = true;
    };
    const Case cases[] = {
        {"APC (kitty's graphics)", "a\x1b_Gf=100;AAAA\x1b\\b", "ab"},
        {"PM", "a\x1b^private\x1b\\b", "ab"},
        {"SOS", "a\x1bXstring\x1b\\b", "ab"},
        {"CAN ends one", "a\x1b_x\x18" "b", "ab"},
        {"SUB ends one", "a\x1b_x\x1a" "b", "ab"},
        {"an ESC in one begins the next sequence", "a\x1b_x\x1b[31mb", "a\x1b[31mb"},
        {"ESC ESC \\ in one", "a\x1b_x\x1b\x1b\\b", "ab"},
        {"a string right after one", "\x1b_x\x1b_y\x1b\\z", "z"},
        {"a string never ended", "a\x1b_xyz", "a"},
        {"OSC and DCS pass", "\x1b]0;title\x07" "a\x1bPq#0;2;0;0;0\x1b\\b", "\x1b]0;title\x07" "a\x1bPq#0;2;0;0;0\x1b\\b"},
        {"an OSC ended by a string's start ends for the emulator", "\x1b]0;t\x1bXsos\x1b\\a", "\x1b]0;t\x1b\\a"},
        {"other sequences pass", "\x1b[1;31mred\x1b(0q\x1b(B\x1b\x1b[m\x1b" "7\x1b#8", "\x1b[1;31mred\x1b(0q\x1b(B\x1b\x1b[m\x1b" "7\x1b#8"},
        {"UTF-8: a C1 code point begins no string", "a\xc2\x9f" "b", "a\xc2\x9f" "b"},
        {"UTF-8: nor does one end it", "\x1b_\xc2\x9cx\x1b\\b", "b"},
        {"8-bit: APC as a C1 byte, to ST as one", "a\x9fGpay\x9c" "b", "ab", false},
        {"8-bit: SOS and PM as C1 bytes", "a\x98s\x9c" "b\x9ep\x1b\\c", "abc", false},
        {"8-bit: a C1 byte in an OSC is the OSC's", "\x9d" "0;\x9e\x07" "a", "\x9d" "0;\x9e\x07" "a", false},
        {"8-bit: and in a DCS", "\x90q\x98\x9c" "a", "\x90q\x98\x9c" "a", false},
        {"8-bit: CSI as a C1 byte, then APC", "\x9b" "1m\x9fx\x9c" "b", "\x9b" "1mb", false},
        {"8-bit: an ESC before a C1 byte", "a\x1b\x9fx\x9c" "b", "a\x1b" "b", false},
        {"8-bit: ST as a C1 byte after an ESC in a string", "a\x1b_x\x1b\x9c" "b", "ab", false},
    };
    for (const Case& c : cases)
        for (const size_t piece : {c.output.size() + 1, size_t{1}, size_t{2}, size_t{3}})
            EXPECT_EQ(Kept(c.output, c.utf8, piece), c.kept) << c.what << ", " << piece << " bytes at a time";
}

// Random output over the bytes that matter: wherever the tracker stands in
// its ground state, no string is being dropped and no ESC is held.
TEST(IgnoredStrings, EndWhereTheSafeMomentTrackerEndsThem) {
    const std::string alphabet = std::string("\x1bX^_]P\\[\x07\x18\x1a" "a;m\x9c\x98\x9d\x90\x9f\x9b\xc2\x85\xe6", 23);
    std::mt19937 random(20270103);
    for (const bool utf8 : {true, false})
        for (int run = 0; run < 2000; ++run) {
            IgnoredStrings strings(utf8);
            SafeMomentTracker tracker(utf8);
            std::string output;
            for (int n = 0; n < 40; ++n) {
                const char byte = alphabet[random() % alphabet.size()];
                output += byte;
                strings.Pass(&byte, 1, [](const char*, size_t) {});
                tracker.Step(static_cast<uint8_t>(byte));
                if (tracker.AtGround()) {
                    ASSERT_TRUE(strings.Clear()) << (utf8 ? "UTF-8: " : "8-bit: ") << testing::PrintToString(output);
                }
            }
        }
}
}  // namespace
