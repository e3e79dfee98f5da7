// The searches that find is tried with, one table for the loop's tests on
// the headless backend and for the end-to-end tests in a real pseudo-
// terminal, and the texts they search (a PC text and a UTF-8 one): each
// step's keys and where the reader stands after them.
#pragma once
#include <string>
#include <vector>

// 100 numbered lines (5 pages of 24, the last of 4 rows) with words to find:
// line n is "Line n", or the words given for it.
inline std::string TextToSearch() {
    std::string text;
    for (int n = 1; n <= 100; ++n) {
        std::string line = "Line " + std::to_string(n);
        switch (n) {
        case 5: line = "the alpha word"; break;
        case 10: case 50: case 90: line = "an echo " + std::to_string(n); break;
        case 12: line = "the DeLtA line"; break;
        case 15: line = "\x90" "COLE in capitals"; break;  // CP437 E acute
        case 30: line = "bravo on page 2"; break;
        case 40: line = std::string(100, ' ') + "charlie"; break;
        case 80: line = "foxtrot on page 4"; break;
        case 100: line = "omega at the end"; break;
        default: break;
        }
        text += line + "\r\n";
    }
    return text;
}

// Keys typed, then where the reader stands. A search that finds nothing
// says "Not found" (a key ends the message) and leaves the page, the
// cursor and the text found before as they were.
struct FindStep {
    std::string keys;
    int page, cursor_row;
    int first_column;     // the text's column shown in the screen's first
    int column, length;   // the text found, in the text's columns; column 0: nothing found yet
    bool not_found;
    std::string row_text;  // what the cursor's row shows from the screen's first column
};

struct FindCase {
    const char* what;
    std::vector<FindStep> steps;
};

inline const FindCase FindSearches[] = {
    {"a word on the current page", {{"/alpha\r", 1, 6, 1, 5, 5, false, "the alpha word"}}},
    {"on a later page", {{"/bravo\r", 2, 7, 1, 1, 5, false, "bravo on page 2"}}},
    // Column 101 shows in the screen's column 74 once the text is shifted by 27.
    {"beyond column 80", {{"/charlie\r", 2, 17, 28, 101, 7, false, std::string(73, ' ') + "charlie"}}},
    {"across pages not reached yet", {{"/foxtrot\r", 4, 9, 1, 1, 7, false, "foxtrot on page 4"}}},
    {"in another case",
     {{"/delta\r", 1, 13, 1, 5, 5, false, "the DeLtA line"}, {"/DELTA\r", 1, 13, 1, 5, 5, true, "the DeLtA line"}}},
    {"a PC accented letter in another case",
     {{"/\xC3\xA9" "cole\r", 1, 16, 1, 1, 5, false, "\xC3\x89" "COLE in capitals"}}},
    {"absent", {{"/zulu\r", 1, 2, 1, 0, 0, true, "Line 1"}}},
    {"at the last line", {{"/OMEGA\r", 5, 5, 1, 1, 5, false, "omega at the end"}}},
    {"repeated with n and N",
     {{"/echo\r", 1, 11, 1, 4, 4, false, "an echo 10"},
      {"n", 3, 3, 1, 4, 4, false, "an echo 50"},
      {"n", 4, 19, 1, 4, 4, false, "an echo 90"},
      {"n", 4, 19, 1, 4, 4, true, "an echo 90"},
      {"N", 3, 3, 1, 4, 4, false, "an echo 50"},
      {"N", 1, 11, 1, 4, 4, false, "an echo 10"},
      {"N", 1, 11, 1, 4, 4, true, "an echo 10"}}},
    {"an empty answer, and Ctrl-F, repeat the text asked last",
     {{"/echo\r", 1, 11, 1, 4, 4, false, "an echo 10"},
      {"/\r", 3, 3, 1, 4, 4, false, "an echo 50"},
      {"\x06\r", 4, 19, 1, 4, 4, false, "an echo 90"}}},
    {"Escape leaves the prompt with nothing changed",
     {{"/echo\r", 1, 11, 1, 4, 4, false, "an echo 10"},
      {"/alpha\x1b", 1, 11, 1, 4, 4, false, "an echo 10"},
      {"n", 3, 3, 1, 4, 4, false, "an echo 50"}}},
    {"n before any search does nothing",
     {{"n", 1, 2, 1, 0, 0, false, "Line 1"}, {"N", 1, 2, 1, 0, 0, false, "Line 1"}}},
};

// A UTF-8 text: the letters fold as Unicode folds them, and the columns are
// the columns shown (a tab to the next multiple of 8, a wide character in
// two).
inline std::string Utf8TextToSearch() {
    std::string text;
    for (int n = 1; n <= 40; ++n) {
        std::string line = "Line " + std::to_string(n);
        if (n == 7) line = "\tcaf\xC3\xA9 \xC3\x89" "COLE";                        // tab, café ÉCOLE
        if (n == 20) line = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E text \xCE\xA3";  // 日本語 text Σ
        if (n == 30) line = "final \xCF\x82 sigma";                                 // final ς
        text += line + "\r\n";
    }
    return text;
}

// Keys typed in the UTF-8 text, then where the text found is: its page,
// row and columns as shown, and what it shows as.
struct Utf8FindStep {
    std::string keys;
    int page, cursor_row, column, columns;
    std::string shown;
};

inline const Utf8FindStep Utf8FindSteps[] = {
    {"/\xC3\xA9" "cole\r", 1, 8, 14, 5, "\xC3\x89" "COLE"},  // é typed finds É after the tab and é
    {"/\xCF\x83\r", 1, 21, 13, 1, "\xCE\xA3"},               // σ finds Σ after three wide characters
    {"n", 2, 7, 7, 1, "\xCF\x82"},                             // and final ς
    {"N", 1, 21, 13, 1, "\xCE\xA3"},
};
