// The CSI scanner: byte classes of the control sequence grammar, and decimal
// numbers that stop growing at a limit.
#include "csi_scanner.h"

namespace {
constexpr uint8_t Esc = 0x1B;

bool IsSeparator(uint8_t c) { return c == ';' || c == ':'; }
bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }
}  // namespace

// One pass over the bytes, with the status left at More unless a final or bad byte returns early.
// For "?25$p" from 0 the marker is '?', parameters is 1, intermediates 3 and end 5.
CsiSequence ScanCsi(const char* bytes, size_t size, size_t at, bool dollar_ends) {
    const auto* b = reinterpret_cast<const uint8_t*>(bytes);
    CsiSequence s;
    // Only the first byte can be the marker; a later one of 0x3C-0x3F just clears plain.
    if (at < size && b[at] >= 0x3C && b[at] <= 0x3F) s.marker = b[at++];
    s.parameters = s.intermediates = at;
    for (size_t i = at; i < size; ++i) {
        const uint8_t c = b[i];
        if (IsDigit(c) || IsSeparator(c)) {
            s.count += c == ';' ? 1 : 0;
            s.sub_parameters = s.sub_parameters || c == ':';
            s.intermediates = i + 1;
        } else if ((c >= 0x40 && c <= 0x7E) || (dollar_ends && c == '$' && s.marker == 0)) {
            s.status = CsiSequence::Status::Done;
            s.final = c;
            s.end = i + 1;
            return s;
        } else if (c >= 0x20 && c <= 0x3F) {
            s.plain = false;  // an intermediate, or a parameter byte of no meaning here
            // A byte below 0x30 leaves the mark where it is, so the mark stays just past the last
            // parameter byte.
            if (c >= 0x30) s.intermediates = i + 1;
        } else {
            s.status = CsiSequence::Status::Bad;
            s.end = c == Esc ? i : i + 1;
            return s;
        }
    }
    s.end = size;
    return s;
}

// "5;" gives 5, then a parameter left out, matching ScanCsi's count of 2.
bool CsiParameterReader::Next(CsiParameter& out) {
    if (done_) return false;
    out = CsiParameter();
    int subs = 0;  // sub-parameters begun
    for (; at_ < end_; ++at_) {
        const auto c = static_cast<uint8_t>(*at_);
        if (c == ';') {
            ++at_;
            return true;
        }
        if (c == ':') {
            out.has_sub = true;
            ++subs;
        } else if (IsDigit(c) && subs <= 1) {
            int& number = subs == 0 ? out.value : out.sub;
            // The first digit replaces the -1 of a number left out, so "0" differs from nothing.
            number = (number < 0 ? 0 : number * 10) + (c - '0');
            // Clamping after each digit keeps the next multiplication by ten from overflowing at
            // the default limit.
            if (number > largest_) number = largest_;
        }
    }
    // The last parameter has no ';' after it, so it is returned here and the next call gives
    // false.
    done_ = true;
    return true;
}
