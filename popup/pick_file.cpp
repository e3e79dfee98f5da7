// The file picker: counts, reads and sorts the names that "*.*" finds, frames
// a window of at most 15 of them at rows 2 on, columns 62 to 75, and lets
// VerticalMenu choose; any key but Escape takes the highlighted name. The
// names of a large directory take a while: Escape meanwhile leaves at once.
#include "pick_file.h"

#include <algorithm>
#include <vector>

#include "files/directories.h"
#include "screen/drawing.h"
#include "input/key_codes.h"
#include "input/keyboard.h"
#include "text.h"
#include "widgets/vertical_menu.h"
#include "work_check.h"

namespace {

constexpr int NameLength = 12;
constexpr int MostVisibleRows = 15;
constexpr int BoxTop = 2, BoxLeft = 62, BoxRight = 75;

// The picker's colours: names, the highlighted name, the frame.
struct PickerColours {
    int names, highlight, frame;
};

// The picker's own display test: kinds above 4 but 6 and 8 are colour.
PickerColours ChoosePickerColours(int monitor_kind) {
    const bool colour = monitor_kind > 4 && monitor_kind != 6 && monitor_kind != 8;
    if (colour) return {112, 23, 56};
    return {112, 7, 7};
}

// An empty directory: a box of one row that says so, closed by any key.
void ShowNoFiles(const PickerColours& colours) {
    DrawBox(BoxTop, BoxLeft, BoxTop + 2, BoxRight, 2, colours.frame);
    SetCursor(BoxTop + 1, BoxLeft + 1);
    PrintAt("  No files  ", colours.names);
    WaitKeyCode();
}

// FileNames: element 0 the pattern, then the names "*.*" finds, 12
// characters each, sorted. Room is made for the names counted: a file made
// since the count is left out, and one removed since leaves its element
// blank, which no name is, and is dropped.
std::vector<std::string> ReadSortedNames() {
    StartWork();
    const int n = FileCount("*.*");
    if (n <= 0) return {};
    std::vector<std::string> file_names(static_cast<size_t>(n) + 1, Blanks(NameLength));
    file_names[0] = "*.*";
    ReadFileNames(file_names.data(), n);
    file_names.erase(std::remove(file_names.begin() + 1, file_names.end(), Blanks(NameLength)),
                     file_names.end());
    SortStrings(&file_names[1], static_cast<int>(file_names.size()) - 1, 0);
    return file_names;
}

}  // namespace

void PickFile(std::string& name, int& result) {
    const PickerColours colours = ChoosePickerColours(GetMonitorKind());
    name.clear();
    std::vector<std::string> file_names = ReadSortedNames();
    if (WorkStopped()) {  // Escape while the names were read: nothing shown
        result = KeyEscape;
        return;
    }
    const int n = file_names.empty() ? 0 : static_cast<int>(file_names.size()) - 1;
    if (n == 0) {
        ShowNoFiles(colours);
        result = KeyEscape;
        return;
    }
    result = n;
    const int v = n < MostVisibleRows ? n : MostVisibleRows;
    int choice = 1;
    DrawBox(BoxTop, BoxLeft, v + 3, BoxRight, 2, colours.frame);
    VerticalMenu(&file_names[1], v, result, choice, colours.names, colours.highlight, BoxTop + 1,
                 BoxLeft + 1);
    name = Trim(file_names[static_cast<size_t>(choice)]);
}
