#pragma once

#include <string.h>
#include <string>

// Where the needle next occurs in the haystack from `from` on, or npos. glibc's memmem is much
// faster than a generic search for the short needles typed here.
inline size_t findFrom(const std::string &haystack, const std::string &needle, size_t from) {
#if defined(__GLIBC__)
    const void *at = memmem(haystack.data() + from, haystack.size() - from, needle.data(), needle.size());
    return at ? static_cast<size_t>(static_cast<const char *>(at) - haystack.data()) : std::string::npos;
#else
    return haystack.find(needle, from);
#endif
}
