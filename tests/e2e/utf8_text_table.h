// A UTF-8 text of every kind of line, for the end-to-end tests of both
// readers: each line, and how its first row shows in a UTF-8 and in the C
// locale (a wide character's second cell reads as a blank).
#pragma once
#include <string>
#include <vector>

#include "pty_screen.h"

// A UTF-8 text of every kind of line, and how its rows show in a UTF-8
// and in the C locale (a wide character's second cell reads as a blank).
inline const std::string Wide = "\xe4\xb8\xad";  // 中
inline std::string Repeated(const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

struct Row {
    std::string line;   // a line of the text
    std::string utf8;   // the start of its first row in a UTF-8 locale
    std::string seven;  // and in the C locale
};

// with_bad_byte: also a line with an ill-formed byte, which makes a text a
// PC text unless kivo is told --utf8.
inline std::vector<Row> KindsOfLines(bool with_bad_byte = true) {
    std::vector<Row> rows = {
        {"Caf\xc3\xa9 cr\xc3\xa8me \xe2\x80\x94 \xe2\x80\x9cquoted\xe2\x80\x9d, 5 \xe2\x82\xac and na\xc3\xafve r\xc3\xa9sum\xc3\xa9.",
         "Caf\xc3\xa9 cr\xc3\xa8me \xe2\x80\x94 \xe2\x80\x9cquoted\xe2\x80\x9d, 5 \xe2\x82\xac and na\xc3\xafve r\xc3\xa9sum\xc3\xa9. ",
         "Cafe creme ? ?quoted?, 5 ? and naive resume. "},
        {"\tTabbed line", "        Tabbed line ", "        Tabbed line "},
        {Wide + "\xe6\x96\x87 wide", Wide + " \xe6\x96\x87  wide ", "???? wide "},
        {"\xf0\x9f\x98\x80 emoji", "\xf0\x9f\x98\x80  emoji ", "?? emoji "},
        {"e\xcc\x81 combined", "e\xcc\x81 combined ", "e combined "},
    };
    if (with_bad_byte) rows.push_back({"bad \xff byte", "bad \xef\xbf\xbd byte ", "bad ? byte "});
    for (int column = 0; column <= 9; ++column) {
        const std::string start(static_cast<size_t>(column), 'x');
        const std::string tab(static_cast<size_t>((column / 8 + 1) * 8 - column), ' ');
        rows.push_back({start + "\tT", start + tab + "T ", start + tab + "T "});
    }
    // A wide character in columns 127 and 128 stays; one that would begin
    // in column 128 begins the next row.
    rows.push_back({Repeated("a", 126) + Wide + "Z", Repeated("a", 80), Repeated("a", 80)});
    rows.push_back({"", "Z ", "Z "});
    rows.push_back({Repeated("b", 127) + Wide + "Z", Repeated("b", 80), Repeated("b", 80)});
    rows.push_back({"", Wide + " Z ", "??Z "});
    // 300 wide characters fill four rows of 64 and 44 on a fifth.
    rows.push_back({Repeated(Wide, 300), Repeated(Wide + " ", 40), Repeated("??", 40)});
    for (int i = 0; i < 4; ++i) rows.push_back({"", Repeated(Wide + " ", 40), Repeated("??", 40)});
    rows.push_back({"after", "after ", "after "});
    return rows;
}

inline std::string TextOf(const std::vector<Row>& rows) {
    std::string text;
    for (const Row& row : rows)
        if (!row.line.empty()) text += row.line + "\n";  // the others are rows of the line before
    return text;
}

// A row's text begins with these characters (a combining mark counts with
// its character's cell, so the row is compared, not a count of cells).
inline bool RowStartsWith(PtyScreen& screen, int row, const std::string& start) {
    return screen.WaitFor([&] { return screen.RowText(row).rfind(start, 0) == 0; });
}
