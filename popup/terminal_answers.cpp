// Terminal answers among the keys, found by their byte forms.
#include "terminal_answers.h"

#include "csi_scanner.h"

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
        const CsiSequence answer = ScanCsi(bytes.data(), bytes.size(), at + 2);
        if (answer.status == CsiSequence::Status::Done && answer.final == 'R' && answer.marker == 0 &&
            answer.plain && !answer.sub_parameters && answer.count == 2 &&
            answer.end - 1 - answer.parameters >= 2) {  // CPR: row ; column
            bytes.erase(at, answer.end - at);
            return true;
        }
    }
    return false;
}
