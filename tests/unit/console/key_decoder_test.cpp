// The key decoder against the bytes real terminals send: cursor, paging and
// function keys with modifiers per terminal family, Alt as an ESC prefix,
// plain and UTF-8 characters, mouse reports, and the same input cut anywhere.
#include "input/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// One event as text: "k-72" for a key, "m10,1,b1,p1" for a mouse report.
std::string Describe(const InputEvents& events) {
    std::string text;
    for (const InputEvent& e : events) {
        if (!text.empty()) text += ' ';
        if (e.kind == InputEvent::Kind::Key)
            text += "k" + std::to_string(e.key);
        else
            text += "m" + std::to_string(e.column) + "," + std::to_string(e.row) + ",b" +
                    std::to_string(e.buttons) + ",p" + std::to_string(e.pressed);
    }
    return text;
}

// Feeds the chunks in turn, then lets the escape wait pass.
std::string Decode(const std::vector<std::string>& chunks) {
    KeyDecoder decoder;
    InputEvents events;
    for (const std::string& chunk : chunks) decoder.Feed(chunk.data(), chunk.size(), events);
    decoder.Timeout(KeyDecoder::EscapeWaitMs, events);
    EXPECT_FALSE(decoder.Pending());
    return Describe(events);
}

std::string Keys(std::initializer_list<int> codes) {
    InputEvents events;
    for (int code : codes) {
        InputEvent e;
        e.key = code;
        events.push_back(e);
    }
    return Describe(events);
}

struct Case {
    const char* what;
    std::string bytes;
    std::string expected;
};

// Checks a case in one read, cut in two at every point, and byte by byte.
void CheckEverySplit(const Case& c) {
    EXPECT_EQ(Decode({c.bytes}), c.expected) << c.what;
    for (size_t cut = 1; cut < c.bytes.size(); ++cut)
        EXPECT_EQ(Decode({c.bytes.substr(0, cut), c.bytes.substr(cut)}), c.expected)
            << c.what << " cut at " << cut;
    std::vector<std::string> bytes;
    for (char ch : c.bytes) bytes.push_back(std::string(1, ch));
    EXPECT_EQ(Decode(bytes), c.expected) << c.what << " byte by byte";
}
}  // namespace

TEST(KeyDecoder, CursorPagingAndFunctionKeysOfEachTerminalFamily) {
    const Case cases[] = {
        // xterm, VTE, kitty and alacritty in their default modes.
        {"xterm up", "\033[A", Keys({-72})},
        {"xterm down", "\033[B", Keys({-80})},
        {"xterm right", "\033[C", Keys({-77})},
        {"xterm left", "\033[D", Keys({-75})},
        {"xterm home", "\033[H", Keys({-71})},
        {"xterm end", "\033[F", Keys({-79})},
        {"application up", "\033OA", Keys({-72})},
        {"application left", "\033OD", Keys({-75})},
        {"application home", "\033OH", Keys({-71})},
        {"application end", "\033OF", Keys({-79})},
        {"insert", "\033[2~", Keys({-0x52})},
        {"delete", "\033[3~", Keys({-0x53})},
        {"page up", "\033[5~", Keys({-73})},
        {"page down", "\033[6~", Keys({-81})},
        {"F1", "\033OP", Keys({-59})},
        {"F2", "\033OQ", Keys({-60})},
        {"F3", "\033OR", Keys({-61})},
        {"F4", "\033OS", Keys({-62})},
        {"F5", "\033[15~", Keys({-63})},
        {"F6", "\033[17~", Keys({-64})},
        {"F7", "\033[18~", Keys({-65})},
        {"F8", "\033[19~", Keys({-66})},
        {"F9", "\033[20~", Keys({-67})},
        {"F10", "\033[21~", Keys({-68})},
        {"F11", "\033[23~", Keys({-0x85})},
        {"F12", "\033[24~", Keys({-0x86})},
        {"ctrl left", "\033[1;5D", Keys({-0x73})},
        {"ctrl right", "\033[1;5C", Keys({-0x74})},
        {"ctrl home", "\033[1;5H", Keys({-0x77})},
        {"ctrl end", "\033[1;5F", Keys({-0x75})},
        {"ctrl page up", "\033[5;5~", Keys({-0x84})},
        {"ctrl page down", "\033[6;5~", Keys({-0x76})},
        {"ctrl delete", "\033[3;5~", Keys({-0x93})},
        {"shift F1", "\033[1;2P", Keys({-0x54})},
        {"shift F5", "\033[15;2~", Keys({-0x58})},
        {"ctrl F1", "\033[1;5P", Keys({-0x5E})},
        {"ctrl F10", "\033[21;5~", Keys({-0x67})},
        {"alt F1", "\033[1;3P", Keys({-0x68})},
        {"alt F10", "\033[21;3~", Keys({-0x71})},
        {"shift F12", "\033[24;2~", Keys({-0x88})},
        {"shift up is up", "\033[1;2A", Keys({-72})},
        {"alt up", "\033[1;3A", Keys({-0x98})},
        {"ctrl-shift left", "\033[1;6D", Keys({-0x73})},
        {"old SS3 modifier", "\033O5P", Keys({-0x5E})},
        {"shift tab", "\033[Z", Keys({-0x0F})},
        // rxvt and urxvt.
        {"rxvt F1", "\033[11~", Keys({-59})},
        {"rxvt F3", "\033[13~", Keys({-61})},
        {"rxvt F5", "\033[15~", Keys({-63})},
        {"rxvt home", "\033[7~", Keys({-71})},
        {"rxvt end", "\033[8~", Keys({-79})},
        {"rxvt shift up", "\033[a", Keys({-72})},
        {"rxvt shift down", "\033[b", Keys({-80})},
        {"rxvt shift right", "\033[c", Keys({-77})},
        {"rxvt shift left", "\033[d", Keys({-75})},
        {"rxvt ctrl up", "\033Oa", Keys({-0x8D})},
        {"rxvt ctrl left", "\033Od", Keys({-0x73})},
        {"rxvt ctrl right", "\033Oc", Keys({-0x74})},
        {"rxvt ctrl page up", "\033[5^", Keys({-0x84})},
        {"rxvt ctrl home", "\033[7^", Keys({-0x77})},
        {"rxvt shift home", "\033[7$", Keys({-71})},
        {"rxvt shift F10", "\033[21$", Keys({-0x5D})},
        {"rxvt alt page down", "\033\033[6~", Keys({-0xA1})},
        {"rxvt alt up", "\033\033OA", Keys({-0x98})},
        // screen and tmux.
        {"tmux home", "\033[1~", Keys({-71})},
        {"tmux end", "\033[4~", Keys({-79})},
        // The Linux console.
        {"linux F1", "\033[[A", Keys({-59})},
        {"linux F2", "\033[[B", Keys({-60})},
        {"linux F5", "\033[[E", Keys({-63})},
        // Application keypad.
        {"keypad enter", "\033OM", Keys({13})},
        {"keypad 7", "\033Ow", Keys({'7'})},
    };
    for (const Case& c : cases) CheckEverySplit(c);
}

TEST(KeyDecoder, CharactersAltKeysAndEscape) {
    const Case cases[] = {
        {"letter", "a", Keys({'a'})},
        {"text", "Hi 1~", Keys({'H', 'i', ' ', '1', '~'})},
        {"delete byte is backspace", "\x7f", Keys({8})},
        {"ctrl-h is backspace", "\b", Keys({8})},
        {"return", "\r", Keys({13})},
        {"line feed is enter", "\n", Keys({13})},
        {"tab", "\t", Keys({9})},
        {"ctrl-a", "\x01", Keys({1})},
        {"ctrl-z", "\x1a", Keys({26})},
        {"ctrl-space", std::string(1, '\0'), Keys({-3})},
        {"alt-r", "\033r", Keys({-0x13})},
        {"alt-shift-r", "\033R", Keys({-0x13})},
        {"alt-q", "\033q", Keys({-0x10})},
        {"alt-m", "\033m", Keys({-0x32})},
        {"alt-1", "\0331", Keys({-0x78})},
        {"alt-0", "\0330", Keys({-0x81})},
        {"alt-backspace", "\033\x7f", Keys({-0x0E})},
        {"alt with a key the PC lacks", "\033!", Keys({'!'})},
        {"lone escape", "\033", Keys({27})},
        {"escape twice", "\033\033", Keys({27, 27})},
        {"keys around a sequence", "a\033[Bb", Keys({'a', -80, 'b'})},
        {"sequence after sequence", "\033[6~\033[6~\033OP", Keys({-81, -81, -59})},
        // UTF-8 typed characters become their CP437 codes.
        {"e acute", "\xc3\xa9", Keys({130})},
        {"u umlaut", "\xc3\xbc", Keys({129})},
        {"light shade", "\xe2\x96\x91", Keys({176})},
        {"euro sign has no CP437 code", "\xe2\x82\xac", ""},
        {"emoji has no CP437 code", "\xf0\x9f\x98\x80x", Keys({'x'})},
        {"stray continuation byte", "\xa9x", Keys({'x'})},
        {"cut-short character", "\xc3x", Keys({'x'})},
        {"overlong slash", "\xc0\xafx", Keys({'x'})},
        {"surrogate", "\xed\xa0\x80x", Keys({'x'})},
        {"invalid byte", "\xffx", Keys({'x'})},
        // What is no key gives nothing and swallows nothing after it.
        {"focus in", "\033[Ix", Keys({'x'})},
        {"pasted text", "\033[200~ab\033[201~", Keys({'a', 'b'})},
        {"private answer", "\033[?1;2cx", Keys({'x'})},
        {"unknown tilde number", "\033[99~x", Keys({'x'})},
        {"cut-off sequence", "\033[1;5", ""},
    };
    for (const Case& c : cases) CheckEverySplit(c);
}

// The keys the kitty keyboard protocol's first flag (kitty, alacritty,
// foot, WezTerm) sends as CSI code ; modifiers u.
TEST(KeyDecoder, KeysOfTheKittyKeyboardProtocol) {
    const Case cases[] = {
        {"escape", "[27u", Keys({27})},
        {"escape with a lock", "[27;129u", Keys({27})},
        {"enter", "[13u", Keys({13})},
        {"tab", "[9u", Keys({9})},
        {"shift-tab", "[9;2u", Keys({-0x0F})},
        {"backspace", "[127u", Keys({8})},
        {"alt-q", "[113;3u", Keys({-0x10})},
        {"alt-1", "[49;3u", Keys({-0x78})},
        {"ctrl-c", "[99;5u", Keys({3})},
        {"ctrl-f", "[102;5u", Keys({6})},
        {"a letter", "[97u", Keys({'a'})},
        {"e acute", "[233u", Keys({130})},
        {"a key without a PC code", "[57399ux", Keys({'x'})},
        {"escape then a letter", "[27ux", Keys({27, 'x'})},
    };
    for (const Case& c : cases) CheckEverySplit(c);
}

// Characters beyond ASCII come as the locale's set has them: UTF-8, one
// byte each in Latin-1 and Latin-9, none at all in an ASCII locale.
TEST(KeyDecoder, TypedCharactersInTheLocalesSet) {
    struct SetCase {
        LocaleCharset charset;
        Case c;
    };
    using C = LocaleCharset;
    const SetCase cases[] = {
        {C::Utf8, {"UTF-8 e acute", "\xc3\xa9x", Keys({130, 'x'})}},
        {C::Utf8, {"UTF-8: a Latin-1 byte begins no character here", "\xe9x", Keys({'x'})}},
        {C::Latin1, {"Latin-1 e acute", "\xe9x", Keys({130, 'x'})}},
        {C::Latin1, {"Latin-1 letters and signs", "\xfc\xc7\xa3\xb0\xbd", Keys({129, 128, 156, 248, 171})}},
        {C::Latin1, {"Latin-1: UTF-8's bytes are two characters", "\xc3\xa9", ""}},  // A tilde, copyright: not in CP437
        {C::Latin1, {"Latin-1 C1 control", "\x9b" "Ax", Keys({'A', 'x'})}},
        {C::Latin1, {"Latin-1 with a key sequence", "\xe9\033[B\xe9", Keys({130, -80, 130})}},
        {C::Latin9, {"Latin-9 e acute", "\xe9", Keys({130})}},
        {C::Latin9, {"Latin-9 euro sign has no CP437 code", "\xa4x", Keys({'x'})}},
        {C::Latin9, {"Latin-9 pound sign", "\xa3", Keys({156})}},
        {C::Latin9, {"Latin-9: one half is oe there", "\xbdx", Keys({'x'})}},
        {C::Ascii, {"ASCII: an 8-bit byte is no character", "\xe9x", Keys({'x'})}},
        {C::Ascii, {"ASCII: nor is UTF-8", "\xc3\xa9x", Keys({'x'})}},
        {C::Ascii, {"ASCII: keys go on", "a\033[Bb", Keys({'a', -80, 'b'})}},
    };
    for (const SetCase& set_case : cases) {
        SetTypedCharset(set_case.charset);
        CheckEverySplit(set_case.c);
    }
    SetTypedCharset(LocaleCharset::Utf8);
}

TEST(KeyDecoder, MouseReports) {
    const Case cases[] = {
        {"SGR left press", "\033[<0;10;1M", "m10,1,b1,p1"},
        {"SGR left press and release", "\033[<0;10;1M\033[<0;10;1m", "m10,1,b1,p1 m10,1,b0,p0"},
        {"SGR right press", "\033[<2;3;4M", "m3,4,b2,p2"},
        {"SGR middle press", "\033[<1;3;4M", "m3,4,b4,p4"},
        {"SGR drag with left", "\033[<0;1;1M\033[<32;11;2M", "m1,1,b1,p1 m11,2,b1,p0"},
        {"SGR motion with no button", "\033[<35;80;25M", "m80,25,b0,p0"},
        {"SGR left then right", "\033[<0;1;1M\033[<2;1;1M\033[<0;1;1m",
         "m1,1,b1,p1 m1,1,b3,p2 m1,1,b2,p0"},
        {"SGR shift-click", "\033[<4;7;7M", "m7,7,b1,p1"},
        {"SGR wheel up pages up", "\033[<64;5;5M", Keys({-73})},
        {"SGR wheel down pages down", "\033[<65;5;5M", Keys({-81})},
        {"SGR report short of a field", "\033[<0;5Mx", Keys({'x'})},
        {"X10 left press", "\033[M *!", "m10,1,b1,p1"},
        {"X10 press and release", "\033[M *!\033[M#*!", "m10,1,b1,p1 m10,1,b0,p0"},
        {"X10 right press at 80,25", std::string("\033[M\x22\x70\x39"), "m80,25,b2,p2"},
    };
    for (const Case& c : cases) CheckEverySplit(c);
}

// Motion reports move the pointer and never press a button: the held
// buttons are those pressed and not yet released.
TEST(KeyDecoder, MotionReportsOfEachTerminalPressNothing) {
    const std::string x10_motion_none = std::string("\033[M") + char(32 + 35) + "*%";
    const std::string x10_motion_rxvt = std::string("\033[M") + char(32 + 32) + "*%";
    const Case cases[] = {
        {"xterm, kitty, alacritty, VTE, tmux: SGR motion, no button", "\033[<35;10;5M", "m10,5,b0,p0"},
        {"rxvt-unicode: SGR motion, no button, sent as 32", "\033[<32;10;5M", "m10,5,b0,p0"},
        {"rxvt-unicode: motion after a click on PGDN", "\033[<0;17;1M\033[<0;17;1m\033[<32;18;1M",
         "m17,1,b1,p1 m17,1,b0,p0 m18,1,b0,p0"},
        {"kitty: motion with Shift", "\033[<39;3;3M", "m3,3,b0,p0"},
        {"alacritty: motion with Alt", "\033[<43;3;3M", "m3,3,b0,p0"},
        {"VTE: motion with Ctrl", "\033[<51;3;3M", "m3,3,b0,p0"},
        {"xterm: motion with the middle bits, no press seen", "\033[<33;3;3M", "m3,3,b0,p0"},
        {"xterm: drag with the right button keeps it held", "\033[<2;3;3M\033[<34;4;3M\033[<2;4;3m",
         "m3,3,b2,p2 m4,3,b2,p0 m4,3,b0,p0"},
        {"tmux, X10 form: motion, no button", x10_motion_none, "m10,5,b0,p0"},
        {"rxvt-unicode, X10 form: motion sent as 32", x10_motion_rxvt, "m10,5,b0,p0"},
        {"rxvt-unicode, its own decimal form: no report", "\033[32;10;5M", ""},
    };
    for (const Case& c : cases) CheckEverySplit(c);
}

TEST(KeyDecoder, LoneEscapeWaitsForTheEscapeTime) {
    KeyDecoder decoder;
    InputEvents events;
    decoder.Feed("\033", 1, events);
    EXPECT_TRUE(decoder.Pending());
    decoder.Timeout(KeyDecoder::EscapeWaitMs - 1, events);
    EXPECT_EQ(Describe(events), "");
    decoder.Timeout(1, events);
    EXPECT_EQ(Describe(events), Keys({27}));
    EXPECT_FALSE(decoder.Pending());
}

TEST(KeyDecoder, BytesOfASequenceRestartTheEscapeWait) {
    KeyDecoder decoder;
    InputEvents events;
    decoder.Feed("\033", 1, events);
    decoder.Timeout(KeyDecoder::EscapeWaitMs - 10, events);
    decoder.Feed("[", 1, events);
    decoder.Timeout(KeyDecoder::EscapeWaitMs - 10, events);
    decoder.Feed("6~", 2, events);
    EXPECT_EQ(Describe(events), Keys({-81}));
    EXPECT_FALSE(decoder.Pending());
}

TEST(KeyDecoder, EndlessSequenceIsDroppedNotHeld) {
    KeyDecoder decoder;
    InputEvents events;
    std::string garbage = "\033[" + std::string(1000, '1');
    decoder.Feed(garbage.data(), garbage.size(), events);
    EXPECT_FALSE(decoder.Pending());
    events.clear();
    decoder.Feed("\033[B", 3, events);
    EXPECT_EQ(Describe(events), Keys({-80}));
}
