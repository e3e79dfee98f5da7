// A private CUPS scheduler for the printing tests: its own configuration and
// socket in a temporary directory, one raw queue whose device is a file, and
// on request a queue that converts its jobs as a PDF printer does.
#pragma once
#include <map>
#include <string>
#include <vector>

class CupsFixture {
public:
    // Starts cupsd and adds the queue; available() is false when it cannot.
    CupsFixture();
    ~CupsFixture();  // stops the scheduler and removes its directory
    bool available() const { return available_; }
    // Environment for a program that prints to the queue (CUPS_SERVER, PRINTER).
    std::map<std::string, std::string> Environment() const;
    // What the queue's device file holds (waits for pending jobs, up to timeout).
    std::string Printed(int timeout_ms = 10000) const;
    // Waits until no job is pending and the device file holds `expected`
    // (jobs may still be on their way to the scheduler); what it holds.
    std::string WaitPrinted(const std::string& expected, int timeout_ms = 10000) const;
    // Adds the queue kivo-pdf with the cups-pdf printer description and a
    // file as its device: text jobs are converted to PostScript for it.
    // False, with the reason in why_unavailable(), when it cannot.
    bool AddConvertingQueue();
    // What kivo-pdf's device file holds once a whole PostScript document
    // has arrived (up to timeout).
    std::string Converted(int timeout_ms = 10000) const;
    // The document format of every job the scheduler lists, oldest first
    // (waiting for at least `at_least` jobs, each with its format), and the
    // bytes of a job's document as the scheduler keeps them.
    std::vector<std::string> DocumentFormats(size_t at_least = 1) const;
    std::string SpooledDocument(int job) const;
    void StopQueue();   // cupsdisable
    void StartQueue();  // cupsenable
    void StopScheduler();
    // Stops the scheduler's process without ending it: its socket still
    // takes connections, but nothing answers (a hung spooler).
    void FreezeScheduler();
    // Why the scheduler or a queue is not available, with what the
    // scheduler wrote.
    const std::string& why_unavailable() const { return why_; }

private:
    std::string SocketPath() const { return dir_ + "/cups.sock"; }
    std::string Log() const;  // the scheduler's output and error log, each after a heading
    bool available_ = false;
    std::string dir_, why_;
    int pid_ = -1;
};
