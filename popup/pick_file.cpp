// The file picker: counts, reads and sorts the names that "*.*" finds, frames
// a window of at most 15 of them at rows 2 on, columns 62 to 75, and lets
// VerticalMenu choose; any key but Escape takes the highlighted name.
#include "pick_file.h"

#include <vector>

#include "directories.h"
#include "drawing.h"
#include "keyboard.h"
#include "text.h"
#include "vertical_menu.h"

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

}  // namespace

void PickFile(std::string& name, int& result) {
    const PickerColours colours = ChoosePickerColours(GetMonitorKind());
    name.clear();
    const int n = FileCount("*.*");
    if (n <= 0) {
        ShowNoFiles(colours);
        result = 27;
        return;
    }
    std::vector<std::string> file_names(static_cast<size_t>(n) + 1, Blanks(NameLength));
    file_names[0] = "*.*";
    // Room for n names: a file created since the count is left out.
    ReadFileNames(file_names.data(), n);
    SortStrings(&file_names[1], n, 0);

    result = n;
    const int v = n < MostVisibleRows ? n : MostVisibleRows;
    int choice = 1;
    DrawBox(BoxTop, BoxLeft, v + 3, BoxRight, 2, colours.frame);
    VerticalMenu(&file_names[1], v, result, choice, colours.names, colours.highlight, BoxTop + 1,
                 BoxLeft + 1);
    name = Trim(file_names[static_cast<size_t>(choice)]);
}
