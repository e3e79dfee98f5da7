// The converter's run state and its values before a run.
#include "converter_state.h"

namespace converter {
// Process-wide variables that the converter's steps share, with one function that notes why a run
// stopped and one that undoes a run. Each starting value stands twice, here and in
// ResetConverterState, so a changed default or a new variable has to go in both places.
std::string SourceName;
std::string TargetName;
bool SourceAsTyped = false;
bool TargetAsTyped = false;
std::string SavedDirectory;
int SavedColumns = 80, SavedRows = 25;
uint32_t SavedCursor = 0;
int SavedScreenColour = 7;
int MonitorKind = 7;
int BarColour = 31;
int MessageColour = 7;
char ForcedTextKind = 0;
bool DocumentMade = false;
std::string StopName;
std::string StopReason;
bool LeftWithEscape = false;

// Replaces both strings, so the last call wins; DocumentMade and LeftWithEscape are left to the
// caller.
void RecordStop(const std::string& name, const std::string& reason) {
    StopName = name;
    StopReason = reason;
}

void ResetConverterState() {
    SourceName.clear();
    TargetName.clear();
    SourceAsTyped = false;
    TargetAsTyped = false;
    SavedDirectory.clear();
    SavedColumns = 80;
    SavedRows = 25;
    SavedCursor = 0;
    SavedScreenColour = 7;
    MonitorKind = 7;
    BarColour = 31;
    MessageColour = 7;
    ForcedTextKind = 0;
    DocumentMade = false;
    StopName.clear();
    StopReason.clear();
    LeftWithEscape = false;
}
}  // namespace converter
