#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

// The faults and answers a test has switched on, by name (see catalogue-server --help for the
// list). Shared by the server's worker threads, so every access takes the lock.
class Behaviours {
public:
    // Takes "name=value" (or "name" for a value of "1"); an empty value switches the behaviour
    // off. Returns false, with the reason in `error`, for an unknown name or a bad value.
    bool set(const std::string &assignment, std::string *error);
    void reset();
    std::optional<std::string> value(const std::string &name) const;
    long long number(const std::string &name, long long fallback) const;
    // Counts one use of error-num and tells whether this answer carries it (error-num-times).
    bool takeErrorNum();

    // Whether `path` lies in the scope of a behaviour that has a NAME-path regex.
    bool inScope(const std::string &name, const std::string &path) const;

    static std::string help();

private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_values;
    long long m_errorNumUses = 0;
};
