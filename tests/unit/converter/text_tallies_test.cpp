// Tallies taken on several threads, a stretch each, are those of one pass
// over the text wherever the stretches meet: between the CR and the LF of a
// pair, inside a character of several bytes, after a character cut short,
// in a run of stray continuation bytes.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "files/block_copy.h"
#include "temp_dir.h"
#include "text_tallies.h"

namespace {

std::string Repeat(const std::string& piece, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) text += piece;
    return text;
}

TEST(TallyOnThreads, AgreesWithOnePassWhereverTheStretchesMeet) {
    TempDir dir;
    struct Text {
        const char* what;
        std::string bytes;
    };
    std::vector<Text> texts = {
        {"CR LF pairs", Repeat("\r\n", 4001)},
        {"CR LF pairs one byte on", "x" + Repeat("\r\n", 4001)},
        {"lone CRs", Repeat("\r", 8003)},
        {"two-byte characters", Repeat("\xc3\xa9", 4001)},
        {"three-byte characters", Repeat("\xe2\x82\xac", 3001)},
        {"four-byte characters and tabs", Repeat("\xf0\x9f\x98\x80\t", 2001)},
        {"a character cut short in every line", Repeat("ab\xe2\x82\r\n", 2001)},
        {"runs of stray continuation bytes", Repeat("\x80\x80\x80\x80\x80 ", 2001)},
        {"a PC text", Repeat("Caf\x82\r\n", 2001)},
        {"ends inside a character", Repeat("abc", 3000) + "\xe2\x82"},
        {"shorter than a stretch", "a\r\nb\xc3\xa9"},
    };
    // A character cut short just where the first stretch ends, the text's
    // only fault, in a text with a character of two bytes before it.
    // As many stretches as can be, however few processors this test may
    // run on: the threads then take turns.
    constexpr int stretches = MaxFileScans;
    std::string cut_at_the_seam = "\xc3\xa9" + std::string(7998, 'x');
    cut_at_the_seam.replace(static_cast<size_t>(8000 / stretches) - 2, 2, "\xe2\x82");
    texts.push_back({"a character cut short where two stretches meet", cut_at_the_seam});
    std::mt19937 random(20261221);
    const char alphabet[] = {'\r', '\n', 'x', '\t', '\xc3', '\xa9', '\xe2', '\x82', '\xac'};
    for (size_t length : {8000, 8001, 12345}) {
        std::string bytes(length, 'x');
        for (char& c : bytes) c = alphabet[random() % sizeof alphabet];
        texts.push_back({"random", bytes});
    }
    for (const Text& text : texts) {
        const std::string file = dir.Write("TEXT.TXT", text.bytes);
        const int fd = open(file.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        for (const bool kind_forced : {false, true}) {
            TextKindTally one_kind, threads_kind;
            TextTallies one_pass, on_threads;
            if (!kind_forced) {
                one_pass.kind = &one_kind;
                on_threads.kind = &threads_kind;
            }
            one_pass.Add(text.bytes.data(), text.bytes.size());
            const int64_t size = static_cast<int64_t>(text.bytes.size());
            EXPECT_TRUE(TallyOnThreads(fd, size, 1000, on_threads, stretches)) << text.what;
            EXPECT_EQ(on_threads.lines.Lines(), one_pass.lines.Lines()) << text.what << ", " << size << " bytes";
            if (!kind_forced) {
                EXPECT_EQ(threads_kind.Kind(true), one_kind.Kind(true)) << text.what << ", " << size << " bytes";
            }
        }
        TextTallies past_the_end;
        EXPECT_FALSE(TallyOnThreads(fd, static_cast<int64_t>(text.bytes.size()) + 5000, 1000, past_the_end, stretches))
            << text.what << ": a file shorter than its size";
        close(fd);
    }
}

}  // namespace
