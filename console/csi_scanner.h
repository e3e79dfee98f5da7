// The one reader of control sequence parameters (CSI P ... I ... F): where a
// sequence ends, its private marker and final byte, and its numbers with
// their sub-parameters. The key decoder, the hot-key filter, the mode
// tracker, the screen model and the terminal's answers all read CSI
// parameters through it. No I/O.
#pragma once
#include <cstddef>
#include <cstdint>

struct CsiSequence {
    enum class Status : uint8_t {
        Done,  // the final byte came
        More,  // the bytes ended first
        Bad,   // a byte that no sequence holds (a control, ESC, DEL, beyond ASCII)
    };
    Status status = Status::More;
    uint8_t marker = 0;   // private marker < = > ? as the first byte, else 0
    uint8_t final = 0;    // the final byte, when Done
    bool plain = true;    // after the marker, only digits, ';' and ':'
    bool sub_parameters = false;  // a ':' among them
    size_t count = 1;     // parameters: one more than the ';' after the marker
    size_t parameters = 0;     // where the parameter bytes start (after the marker)
    size_t intermediates = 0;  // where the trailing intermediate bytes (0x20-0x2F) start
    // Done: just past the final byte. Bad: where the sequence is dropped up
    // to (past the offending byte, or at it when it is an ESC that may
    // begin the next one). More: the end of the bytes.
    size_t end = 0;
};

// Scans the sequence whose parameter bytes start at bytes[at], just after
// ESC [ (or ESC O). Bytes 0x20-0x3F that are neither digits nor separators
// belong to it but make it not plain; 0x40-0x7E end it. dollar_ends: '$'
// without a marker is a final byte too, as rxvt ends its shifted keys
// (CSI 2 $).
CsiSequence ScanCsi(const char* bytes, size_t size, size_t at, bool dollar_ends = false);

// The largest number a parameter holds; longer runs of digits stay at it.
constexpr int CsiLargestNumber = 999999;

struct CsiParameter {
    int value = -1;  // -1 when left out
    int sub = -1;    // the first sub-parameter (after ':'); -1 when none or left out
    bool has_sub = false;  // a ':' follows the value
};

// Reads the parameters of [begin, end) one by one, up to each ';'. Bytes
// other than digits, ';' and ':' are passed over; digits of sub-parameters
// after the first count for nothing. An empty span holds one parameter,
// left out.
class CsiParameterReader {
public:
    CsiParameterReader(const char* begin, const char* end, int largest = CsiLargestNumber)
        : at_(begin), end_(end), largest_(largest) {}
    // The next parameter; false after the last.
    bool Next(CsiParameter& out);

private:
    const char* at_;
    const char* end_;
    int largest_;
    bool done_ = false;
};
