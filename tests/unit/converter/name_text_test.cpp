// Names with bytes above 0x7F: typed code page 437 characters become the
// host's UTF-8 bytes, and UTF-8 bytes show as code page 437 characters.
#include "name_text.h"

#include <gtest/gtest.h>

namespace {

TEST(NameText, TypedCharactersBecomeTheHostsBytes) {
    struct Case {
        std::string typed, host;
    };
    const Case cases[] = {
        {"plain.txt", "plain.txt"},
        {"r\x82sum\x82.txt", "r\xc3\xa9sum\xc3\xa9.txt"},   // é is 82h in code page 437
        {"\x8e\x99\x9a", "\xc3\x84\xc3\x96\xc3\x9c"},      // Ä Ö Ü
        {"\xe1", "\xc3\x9f"},                              // ß
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TypedAsHostText(c.typed), c.host) << c.typed;
        EXPECT_EQ(HostTextOnScreen(c.host), c.typed) << c.typed;  // and back for the screen
    }
}

TEST(NameText, HostBytesOnTheScreen) {
    struct Case {
        const char* what;
        std::string host, shown;
    };
    const Case cases[] = {
        {"a character code page 437 lacks", "\xe2\x82\xac.txt", "?.txt"},  // the euro sign
        {"bytes that are not UTF-8 stay", "a\xe9" "b", "a\xe9" "b"},
        {"a cut-off character stays", "a\xc3", "a\xc3"},
        {"an overlong form stays", "\xc0\xaf", "\xc0\xaf"},
        {"four-byte characters", "\xf0\x9f\x98\x80x", "?x"},
    };
    for (const Case& c : cases) EXPECT_EQ(HostTextOnScreen(c.host), c.shown) << c.what;
}
}  // namespace
