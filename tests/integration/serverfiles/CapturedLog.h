#pragma once
// The log records written while it lives, so tests can look for a line.

#include <memory>
#include <string>
#include <vector>

class CapturedLog
{
public:
    CapturedLog();
    ~CapturedLog();
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    std::vector<std::string> Lines() const;
    // Records holding text.
    int Count(const std::string& text) const;
    bool Contains(const std::string& text) const { return Count(text) > 0; }

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
