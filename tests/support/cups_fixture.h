// A private CUPS scheduler for the printing tests: its own configuration and
// socket in a temporary directory, one raw queue whose device is a file.
#pragma once
#include <map>
#include <string>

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
    void StopQueue();   // cupsdisable
    void StartQueue();  // cupsenable
    void StopScheduler();
    // Stops the scheduler's process without ending it: its socket still
    // takes connections, but nothing answers (a hung spooler).
    void FreezeScheduler();
    const std::string& why_unavailable() const { return why_; }

private:
    bool available_ = false;
    std::string dir_, why_;
    int pid_ = -1;
};
