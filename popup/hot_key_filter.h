// Takes the hot key Alt-R out of the terminal's input in every form terminals
// send it, and passes every other byte on unchanged and in order. No I/O: the
// host feeds bytes and says when the wait for a held ESC is over.
#pragma once
#include <cstddef>
#include <string>

class HotKeyFilter {
public:
    // Passes bytes to `out` until the first hot key, which is taken out.
    // Returns how many bytes of `data` were used; `hot` tells whether a hot
    // key ended the run (the bytes after it are the caller's to hand on).
    // A key release of the hot key is taken out without setting `hot`.
    size_t Feed(const char* data, size_t size, std::string& out, bool& hot);
    // An ESC or an unfinished sequence is held that may still become the
    // hot key; after EscapeWaitMs without more bytes it goes out by Flush.
    bool Pending() const { return !held_.empty(); }
    void Flush(std::string& out);
    // Between the terminal's paste start and paste end marks nothing is taken.
    bool InPaste() const { return in_paste_; }

    static constexpr int EscapeWaitMs = 30;

private:
    // What the held bytes are so far.
    enum class Verdict { More, Hot, Released, Other };
    Verdict Judge() const;
    // Feeds one byte while pasting: watches for the paste end mark.
    void FeedPasted(char byte, std::string& out);

    std::string held_;        // starts with ESC when not empty
    // Bytes of an X10 mouse report (CSI M and three bytes) still to pass as
    // they are, however late they come: they may be ESC too, which begins
    // no key there.
    size_t report_bytes_ = 0;
    bool in_paste_ = false;
    size_t paste_end_matched_ = 0;  // bytes of the paste end mark seen so far
};
