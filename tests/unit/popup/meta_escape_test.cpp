// The child's output that turns Meta or Alt sending ESC off is found where
// it ends, in one write, cut between two at every point, and byte by byte;
// nothing else is.
#include "meta_escape.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// The output as the host writes it, with <M> where Meta is set again.
std::string Written(const std::vector<std::string>& writes) {
    MetaOffFinder finder;
    std::string out;
    for (const std::string& write : writes) {
        const char* bytes = write.data();
        size_t count = write.size();
        for (size_t end = finder.Find(bytes, count); end != 0; end = finder.Find(bytes, count)) {
            out.append(bytes, end);
            out += "<M>";
            finder.Reset();
            bytes += end;
            count -= end;
        }
        finder.Passed(bytes, count);
        out.append(bytes, count);
    }
    return out;
}

TEST(MetaOffFinder, FindsEveryFormThatTurnsMetaOffWhereItEnds) {
    struct Case {
        const char* what;
        std::string output;
        std::string written;
    };
    const Case cases[] = {
        {"metaSendsEscape off", "a\x1b[?1036lb", "a\x1b[?1036l<M>b"},
        {"altSendsEscape off", "\x1b[?1039l", "\x1b[?1039l<M>"},
        {"both in one", "\x1b[?1036;1039lx", "\x1b[?1036;1039l<M>x"},
        {"among other modes", "\x1b[?25;1036;2004l", "\x1b[?25;1036;2004l<M>"},
        {"full reset", "\x1b" "cX", "\x1b" "c<M>X"},
        {"two of them", "\x1b[?1036l..\x1b[?1039l", "\x1b[?1036l<M>..\x1b[?1039l<M>"},
        {"after an ESC of something else", "\x1b\x1b[?1036l", "\x1b\x1b[?1036l<M>"},
        {"set, not reset", "\x1b[?1036h", "\x1b[?1036h"},
        {"another mode", "\x1b[?1049l\x1b[?10360l\x1b[?11036l", "\x1b[?1049l\x1b[?10360l\x1b[?11036l"},
        {"not private", "\x1b[1036l", "\x1b[1036l"},
        {"plain text", "1036l and c", "1036l and c"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Written({c.output}), c.written) << c.what;
        for (size_t cut = 1; cut < c.output.size(); ++cut)
            EXPECT_EQ(Written({c.output.substr(0, cut), c.output.substr(cut)}), c.written)
                << c.what << " cut at " << cut;
        std::vector<std::string> bytes;
        for (char byte : c.output) bytes.push_back(std::string(1, byte));
        EXPECT_EQ(Written(bytes), c.written) << c.what << " byte by byte";
    }
}
}  // namespace
