#pragma once
// Collects the log records written while it lives, so tests can look for a text.

#include <memory>
#include <string>
#include <vector>

class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Record
    {
        std::string level;   // "DEBUG", "INFO", "WARN" or "ERROR"
        std::string text;
    };

    bool Contains(const std::string& text) const;
    int Count(const std::string& text) const;
    std::vector<std::string> Lines() const;
    // The records so far, in order, each with its level.
    std::vector<Record> Records() const;
    // "DEBUG", "INFO", "WARN" or "ERROR" of the first record holding text; empty when none.
    std::string LevelOf(const std::string& text) const;
    // Waits up to timeoutMs for a record holding text.
    bool WaitFor(const std::string& text, int timeoutMs) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
