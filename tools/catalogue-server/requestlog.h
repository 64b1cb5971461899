#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

// One line per request: method, path (with its query) and, for a POST, the body with line
// breaks escaped. Written and flushed before the answer leaves, so a client that has its answer
// finds the line. Kept in memory too, for the control endpoint.
class RequestLog {
public:
    explicit RequestLog(FILE *out) : m_out(out) {}

    void add(const std::string &method, const std::string &target, const std::string &body);
    std::string text() const;
    void clear();

private:
    mutable std::mutex m_mutex;
    FILE *m_out;
    std::vector<std::string> m_lines;
};
