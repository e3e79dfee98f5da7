// Terminal answers among the keys, found by their byte forms.
#include "terminal_answers.h"

#include "csi_scanner.h"

namespace {
// The answer to the cursor question at `at`, CSI row ; column R, with at
// least one of the two given; its end, or 0 when there is none there.
size_t CursorAnswerEnd(const std::string& bytes, size_t at) {
    const CsiSequence answer = ScanCsi(bytes.data(), bytes.size(), at + 2);
    if (answer.status != CsiSequence::Status::Done || answer.final != 'R' || answer.marker != 0) return 0;
    if (!answer.plain || answer.sub_parameters || answer.count != 2) return 0;
    return answer.end - 1 - answer.parameters >= 2 ? answer.end : 0;  // CPR: row ; column
}
}  // namespace

size_t ReportLength(const std::string& bytes, size_t at, bool& status) {
    status = false;
    if (bytes.compare(at, 2, "\x1b[") != 0) return 0;
    if (bytes.compare(at, 4, "\x1b[0n") == 0) {  // DSR 5's answer: all is well
        status = true;
        return 4;
    }
    if (bytes.compare(at, 3, "\x1b[M") == 0) return at + 6 <= bytes.size() ? 6 : 0;
    const CsiSequence report = ScanCsi(bytes.data(), bytes.size(), at + 2);
    if (report.status != CsiSequence::Status::Done || (report.marker != 0 && report.marker != '<')) return 0;
    if (!report.plain || report.sub_parameters || report.count != 3) return 0;
    return report.final == 'M' || report.final == 'm' ? report.end - at : 0;
}

bool DropPopUpReports(std::string& bytes) {
    for (size_t at = bytes.find("\x1b["); at != std::string::npos; at = bytes.find("\x1b[", at)) {
        bool status = false;
        const size_t length = ReportLength(bytes, at, status);
        if (length == 0) {
            ++at;
            continue;
        }
        bytes.erase(at, length);
        if (status) return true;
    }
    return false;
}

bool DropLateAnswer(std::string& bytes) {
    for (size_t at = bytes.find("\x1b["); at != std::string::npos; at = bytes.find("\x1b[", at + 1)) {
        const size_t end = CursorAnswerEnd(bytes, at);
        if (end == 0) continue;
        bytes.erase(at, end - at);
        return true;
    }
    return false;
}

bool TakeCursorAnswer(std::string& bytes, int& row, int& column) {
    for (size_t at = bytes.find("\x1b["); at != std::string::npos; at = bytes.find("\x1b[", at + 1)) {
        const size_t end = CursorAnswerEnd(bytes, at);
        if (end == 0) continue;
        CsiParameterReader reader(bytes.data() + at + 2, bytes.data() + end - 1);
        CsiParameter given_row, given_column;
        reader.Next(given_row);
        reader.Next(given_column);
        if (given_row.value < 0 || given_column.value < 0) continue;
        row = given_row.value;
        column = given_column.value;
        bytes.erase(at, end - at);
        return true;
    }
    return false;
}

bool TakeAltScreenAnswer(std::string& bytes, int& has) {
    for (size_t at = bytes.find("\x1b[?"); at != std::string::npos; at = bytes.find("\x1b[?", at + 1)) {
        const CsiSequence answer = ScanCsi(bytes.data(), bytes.size(), at + 2);
        if (answer.status != CsiSequence::Status::Done || answer.final != 'y' || answer.marker != '?') continue;
        if (answer.sub_parameters || answer.count != 2 || bytes.compare(answer.intermediates, answer.end - 1 - answer.intermediates, "$") != 0)
            continue;
        CsiParameterReader reader(bytes.data() + answer.parameters, bytes.data() + answer.intermediates);
        CsiParameter mode, state;
        reader.Next(mode);
        reader.Next(state);
        if (mode.value != 1049) continue;
        has = state.value >= 1 && state.value <= 3 ? 1 : state.value == 4 ? 0 : -1;
        bytes.erase(at, answer.end - at);
        return true;
    }
    return false;
}
