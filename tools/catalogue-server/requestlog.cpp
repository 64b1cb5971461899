/*
 * Keeps the request lines in memory and copies them to an output stream, with one mutex guarding
 * both.
 */
#include "requestlog.h"

namespace {

// Backslashes are doubled so that a real line break, written as \n, stays distinct from a body
// that holds those two characters.
std::string escaped(const std::string &body) {
    std::string out;
    for (char c : body) {
        switch (c) {
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

void RequestLog::add(const std::string &method, const std::string &target, const std::string &body) {
    std::string line = method + " " + target;
    if (method == "POST") {
        line += " " + escaped(body);
    }
    // Taken once the line is built; holding it over both writes keeps memory and stream in the
    // same order.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.push_back(line);
    if (m_out) {
        std::fprintf(m_out, "%s\n", line.c_str());
        std::fflush(m_out);
    }
}

std::string RequestLog::text() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string all;
    for (const std::string &line : m_lines) {
        all += line + "\n";
    }
    return all;
}

// Empties the memory copy only; lines already written out stay.
void RequestLog::clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.clear();
}
