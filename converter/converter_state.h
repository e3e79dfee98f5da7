// The converter's run state: the names it settles, what it found on the
// screen at start and puts back at the end, and its two colours. One run,
// nothing persists.
#pragma once
#include <cstdint>
#include <string>

// The reader keeps variables of the same names; a namespace of its own keeps
// the converter's apart.
namespace converter {
extern std::string SourceName;      // text file; trimmed, upper case, drive-fixed
extern std::string TargetName;      // document executable to write
extern bool SourceAsTyped;          // the source taken on the host's terms, as typed
extern bool TargetAsTyped;          // the same for the target
extern std::string SavedDirectory;  // drive, ":" and directory current at start
extern int SavedColumns, SavedRows;
extern uint32_t SavedCursor;
extern int SavedScreenColour;
extern int MonitorKind;
extern int BarColour;      // frame and title
extern int MessageColour;  // message lines, and the clear at start
// The text kind the command line asks for ('P' or 'U'); 0: decided from
// the text.
extern char ForcedTextKind;

// How the run ended: the document made, or why not (the name it stopped
// at, "" for none, and the message that says why), and whether Esc left a
// question.
extern bool DocumentMade;
extern std::string StopName;
extern std::string StopReason;
extern bool LeftWithEscape;
void RecordStop(const std::string& name, const std::string& reason);

// Back to the values before a run (tests run the converter many times).
void ResetConverterState();
}  // namespace converter
