// The model of the child's screen, which catches up on a thread of its own
// behind the relay: whatever pieces the output comes in, and however far
// the relay runs ahead, what the model shows when it is looked at is what
// an emulator fed every byte at once shows; the safe moment is found where
// the output stands at the time it is asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "screen_model.h"

namespace {

// An emulator fed every byte at once, set up as the model's is.
class Reference {
public:
    Reference(int rows, int columns) : vt_(vterm_new(rows, columns)) {
        vterm_set_utf8(vt_, 1);
        vterm_output_set_callback(vt_, [](const char*, size_t, void*) {}, nullptr);
        screen_ = vterm_obtain_screen(vt_);
        vterm_screen_set_callbacks(screen_, &callbacks_, nullptr);
        vterm_screen_enable_altscreen(screen_, 1);
        vterm_screen_reset(screen_, 1);
    }
    ~Reference() { vterm_free(vt_); }
    // In pieces, as the emulator keeps a run of text on its stack.
    void Feed(const std::string& bytes) {
        for (size_t at = 0; at < bytes.size(); at += 65536)
            vterm_input_write(vt_, bytes.data() + at, std::min<size_t>(65536, bytes.size() - at));
    }
    void Resize(int rows, int columns) { vterm_set_size(vt_, rows, columns); }
    VTermScreenCell Cell(int row, int column) const {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
        return cell;
    }
    VTermPos Cursor() const {
        VTermPos position{};
        vterm_state_get_cursorpos(vterm_obtain_state(vt_), &position);
        return position;
    }

private:
    VTerm* vt_;
    VTermScreen* screen_;
    VTermScreenCallbacks callbacks_{};
};

// The first difference between the model and the reference, "" when none.
std::string Difference(const Reference& reference) {
    for (int row = 0; row < ModelRows(); ++row)
        for (int column = 0; column < ModelColumns(); ++column) {
            VTermScreenCell cell{};
            if (!ModelCell(row, column, cell)) return "no cell at " + std::to_string(row);
            const VTermScreenCell want = reference.Cell(row, column);
            if (cell.chars[0] != want.chars[0] || cell.attrs.bold != want.attrs.bold ||
                !vterm_color_is_equal(&cell.fg, &want.fg) || !vterm_color_is_equal(&cell.bg, &want.bg))
                return "cell " + std::to_string(row) + "," + std::to_string(column);
        }
    const VTermPos want = reference.Cursor();
    if (CursorOfModel().row != want.row || CursorOfModel().column != want.col) return "cursor";
    return "";
}

// Numbered lines, every third in colour, bold every fifth.
std::string Lines(int count) {
    std::string text;
    for (int n = 1; n <= count; ++n) {
        if (n % 3 == 0) text += "\x1b[3" + std::to_string(n % 7 + 1) + "m";  // SGR: a colour
        if (n % 5 == 0) text += "\x1b[1m";                                   // SGR: bold
        text += "line " + std::to_string(n) + " of the child's output\x1b[m\r\n";
    }
    return text;
}

TEST(ScreenModel, ShowsWhatAnEmulatorFedAtOnceShowsWhateverThePieces) {
    struct Case {
        const char* what;
        std::string output;
        size_t piece;  // bytes the relay hands on at a time
    };
    const std::string full_screen = "\x1b[?1049h\x1b[2J\x1b[5;10Hin the alternate screen\x1b[1;1Htop";
    const Case cases[] = {
        {"a short text, a byte at a time", Lines(40), 1},
        {"a long text in reads of 64 KiB", Lines(100000), 65536},
        {"a long text in small reads", Lines(100000), 517},
        {"a full-screen program after a long text", Lines(60000) + full_screen, 4096},
        {"back from the alternate screen", Lines(60000) + full_screen + "\x1b[?1049lafter", 65536},
        {"far ahead of the model (beyond its queue)", Lines(500000), 1 << 20},
    };
    for (const Case& c : cases) {
        StartScreenModel(25, 80, true);
        Reference reference(25, 80);
        for (size_t at = 0; at < c.output.size(); at += c.piece)
            FeedScreenModel(c.output.data() + at, std::min(c.piece, c.output.size() - at));
        reference.Feed(c.output);
        EXPECT_EQ(Difference(reference), "") << c.what;
        EXPECT_TRUE(ScreenModelAtGround()) << c.what;
        StopScreenModel();
    }
}

TEST(ScreenModel, TheSafeMomentIsWhereTheOutputStandsWhenAsked) {
    StartScreenModel(25, 80, true);
    const std::string before = Lines(50000);
    FeedScreenModel(before.data(), before.size());
    const std::string cut = "text \x1b[3";  // a colour cut in two
    FeedScreenModel(cut.data(), cut.size());
    EXPECT_FALSE(ScreenModelAtGround());
    const std::string rest = "1mred\x1b[m";
    EXPECT_EQ(FeedScreenModelUntilGround(rest.data(), rest.size()), 2u);  // "1m" ends the sequence
    EXPECT_TRUE(ScreenModelAtGround());
    FeedScreenModel(rest.data() + 2, rest.size() - 2);
    Reference reference(25, 80);
    reference.Feed(before + cut + rest);
    EXPECT_EQ(Difference(reference), "");
    StopScreenModel();
}

TEST(ScreenModel, AResizeComesAfterTheOutputBeforeIt) {
    StartScreenModel(25, 80, true);
    Reference reference(25, 80);
    const std::string first = Lines(30000), second = Lines(70) + "\x1b[10;50Hhere";
    FeedScreenModel(first.data(), first.size());
    reference.Feed(first);
    ResizeScreenModel(40, 120);
    reference.Resize(40, 120);
    FeedScreenModel(second.data(), second.size());
    reference.Feed(second);
    EXPECT_EQ(ModelRows(), 40);
    EXPECT_EQ(ModelColumns(), 120);
    EXPECT_EQ(Difference(reference), "");
    StopScreenModel();
}

// The pen that text scrolled away leaves behind is the pen of what stays:
// a long run is not drawn line by line, its pen sequences are.
TEST(ScreenModel, ThePenOfTextScrolledAwayStays) {
    struct Case {
        const char* what;
        std::string before;  // scrolled away
    };
    // Bold set inside the run, then colours that never reset the pen.
    std::string colours_unreset = "first\r\n\x1b[1m";
    for (int n = 1; n <= 3000; ++n) colours_unreset += "\x1b[3" + std::to_string(n % 7 + 1) + "mline " + std::to_string(n) + "\r\n";
    const Case cases[] = {
        {"bold, then colours never reset", colours_unreset},
        {"bold, then the primary font (a number with a zero)", colours_unreset + "\x1b[10m"},
        {"bold, then a reset whose first parameter is left out", colours_unreset + "\x1b[;34m"},
        {"bold, then a reset with bold and a colour", colours_unreset + "\x1b[0;1;35m"},
        {"bold, then a zero after a colour", colours_unreset + "\x1b[36;0;31m"},
        {"reset lines, then bold and a colour", Lines(3000) + "\x1b[1;33m"},
        {"a background over a reset", Lines(3000) + "\x1b[m\x1b[44m\x1b[K"},
    };
    std::string visible;
    for (int n = 1; n <= 40; ++n) visible += "plain line " + std::to_string(n) + "\r\n";
    for (const Case& c : cases) {
        StartScreenModel(25, 80, true);
        Reference reference(25, 80);
        const std::string output = c.before + visible;
        for (size_t at = 0; at < output.size(); at += 4096)
            FeedScreenModel(output.data() + at, std::min<size_t>(4096, output.size() - at));
        reference.Feed(output);
        EXPECT_EQ(Difference(reference), "") << c.what;
        StopScreenModel();
    }
}

}  // namespace
