#include "behaviours.h"

#include <QByteArray>
#include <QJsonDocument>

#include <regex>

namespace {

enum class Kind { Json, Number, Text, Regex, Choice };

// One row of the table below, used for looking up a name, checking its value and printing the
// help.
struct Known {
    const char *name;
    Kind kind;
    const char *choices;  // for Kind::Choice, "|"-separated
    const char *help;
};

const Known kKnown[] = {
    {"error-num", Kind::Json, nullptr, "JSON value of \"error-num\" in the sync answer: [1], [1,1], [5], null"},
    {"error-num-times", Kind::Number, nullptr, "how many sync answers carry error-num (default 1; 0: every one)"},
    {"register-error", Kind::Json, nullptr, "JSON value of \"error\" in the register answer (no token then)"},
    {"token", Kind::Text, nullptr, "token the register answer carries (default: a fresh random one)"},
    {"db-size", Kind::Number, nullptr, "db.file.size of the sync answer (0: the server has no database)"},
    {"app-version", Kind::Text, nullptr, "app.version of the sync answer"},
    {"app-size", Kind::Number, nullptr, "app.size of the sync answer"},
    {"http-status", Kind::Number, nullptr, "answer every request in scope with this HTTP status (404, 500)"},
    {"http-status-path", Kind::Regex, nullptr, "scope of http-status (regex on the path; default all)"},
    {"rest-body", Kind::Choice, "not-json|empty|gzip-bomb|oversized",
     "REST answers carry a body that is not JSON, none, 1 GB of zeros gzip-compressed to 1 MB (Content-Encoding: "
     "gzip, whatever was asked), or the answer after 2 MB of spaces"},
    {"rest-headers", Kind::Number, nullptr, "REST answers carry this many extra header fields"},
    {"latency", Kind::Number, nullptr,
     "every answer (REST, files, the internet test) waits this many milliseconds before it goes out, as on a "
     "distant link"},
    {"slow", Kind::Number, nullptr, "wait this many milliseconds before answering a request in scope"},
    {"slow-path", Kind::Regex, nullptr, "scope of slow (default all)"},
    {"cut-file", Kind::Number, nullptr, "file-area bodies end after this many bytes (Content-Length says so)"},
    {"cut-file-path", Kind::Regex, nullptr, "scope of cut-file (default all of /f/)"},
    {"drop-file", Kind::Number, nullptr, "the connection is dropped after this many bytes of a file body"},
    {"drop-file-path", Kind::Regex, nullptr, "scope of drop-file (default all of /f/)"},
    {"redirect", Kind::Text, nullptr, "file-area requests in scope are answered 302 with this Location"},
    {"redirect-path", Kind::Regex, nullptr, "scope of redirect (default all of /f/)"},
    {"archive", Kind::Choice, "corrupt|escape|padded|bomb-first|empty-info",
     "the archive path serves a damaged archive, one whose last entry escapes its folder, the database padded "
     "with 16 MB of zeros, 16 MB of zeros before it, or a catalogue without a date"},
    {"zip-url", Kind::Text, nullptr,
     "db.zip.url of the sync answer (the archive behaviour still follows the real one)"},
    {"stall", Kind::Number, nullptr, "file-area bodies send this many bytes, then hold the connection open"},
    {"stall-path", Kind::Regex, nullptr, "scope of stall (default all of /f/)"},
    {"content-encoding", Kind::Choice, "gzip", "file-area bodies go out gzip-compressed, whatever was asked"},
    {"content-encoding-path", Kind::Regex, nullptr, "scope of content-encoding (default all of /f/)"},
    {"framing", Kind::Choice, "chunked|close",
     "file-area bodies go out in chunks (no Content-Length), or with Connection: close"},
    {"rate", Kind::Number, nullptr, "file-area bodies go out at most this many bytes a second"},
    {"rate-path", Kind::Regex, nullptr, "scope of rate (default all of /f/)"},
    {"range", Kind::Choice, "ignore|shifted|wrong-total",
     "a Range request is answered 200 with the whole file, or 206 whose Content-Range starts a byte later than "
     "the body does or names another total"},
    {"if-range", Kind::Choice, "ignore", "If-Range is not looked at: a range of a changed file is still sent"},
    {"validators", Kind::Choice, "none|etag-only|date-only",
     "file answers carry no ETag or Last-Modified and are never 304, or only the one named"},
    {"catch-all", Kind::Text, nullptr, "GET of a path the server does not know is answered 200 with this body"},
    {"missing-files", Kind::Text, nullptr,
     "GET of a document the tree does not hold is answered 200 with this body (a catalogue's documents without "
     "their bytes)"},
    {"reachability", Kind::Choice, "empty", "the internet test path answers with an empty body"},
};

// The pointer leads into the static table, so it stays valid and nobody frees it; null means an
// unknown name.
const Known *find(const std::string &name) {
    for (const Known &k : kKnown) {
        if (name == k.name) {
            return &k;
        }
    }
    return nullptr;
}

// Accepts an optional minus followed by decimal digits. "12" and "-3" pass, while "", "-", "+5",
// "1.5" and " 7" do not.
bool isNumber(const std::string &text) {
    if (text.empty()) {
        return false;
    }
    size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size()) {
        return false;
    }
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    return true;
}

// Writes to error only when it returns false.
bool validate(const Known &k, const std::string &value, std::string *error) {
    switch (k.kind) {
        case Kind::Json: {
            // Wrap the value so that scalars (null, 5) parse too.
            QJsonParseError parseError;
            QJsonDocument::fromJson(QByteArray("[") + QByteArray::fromStdString(value) + "]", &parseError);
            if (parseError.error != QJsonParseError::NoError) {
                *error = std::string(k.name) + ": not JSON: " + value;
                return false;
            }
            return true;
        }
        case Kind::Number:
            if (!isNumber(value)) {
                *error = std::string(k.name) + ": not a number: " + value;
                return false;
            }
            return true;
        case Kind::Regex:
            try {
                // Compiled just to see whether the constructor throws; inScope() compiles the
                // stored text again when it needs it.
                std::regex re(value);
            } catch (const std::regex_error &) {
                *error = std::string(k.name) + ": not a regular expression: " + value;
                return false;
            }
            return true;
        case Kind::Choice: {
            // The bars on both sides make the search match whole words: "zip" is not found in
            // "|gzip|", but "gzip" is.
            const std::string choices = std::string("|") + k.choices + "|";
            if (choices.find("|" + value + "|") == std::string::npos) {
                *error = std::string(k.name) + ": one of " + k.choices;
                return false;
            }
            return true;
        }
        case Kind::Text:
            return true;
    }
    return true;
}

}  // namespace

bool Behaviours::set(const std::string &assignment, std::string *error) {
    const size_t eq = assignment.find('=');
    // The first "=" splits the assignment, so the value may hold more of them: "redirect=/a?x=1"
    // gives "/a?x=1". Without "=" the position is npos and substr takes the whole text as the
    // name.
    const std::string name = assignment.substr(0, eq);
    const std::string value = eq == std::string::npos ? std::string("1") : assignment.substr(eq + 1);
    const Known *known = find(name);
    if (!known) {
        *error = "unknown behaviour: " + name;
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // Switching off comes before validation, which would reject an empty number. The name must
    // still be a known one.
    if (value.empty()) {
        m_values.erase(name);
        return true;
    }
    // On a bad value the map is untouched, so an earlier setting of the same name stays in force.
    if (!validate(*known, value, error)) {
        return false;
    }
    m_values[name] = value;
    // Setting either of the two starts a new series: after "error-num=[5]" the next answers count
    // from zero again, even if an earlier series was used up.
    if (name == "error-num" || name == "error-num-times") {
        m_errorNumUses = 0;
    }
    return true;
}

void Behaviours::reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_values.clear();
    m_errorNumUses = 0;
}

// Returns a copy, so the caller can go on using it after the lock is released and another thread
// has changed the setting.
std::optional<std::string> Behaviours::value(const std::string &name) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_values.find(name);
    if (it == m_values.end()) {
        return std::nullopt;
    }
    return it->second;
}

// The fallback is used only when the behaviour is off. The lock is taken inside value(), so this
// must not be called with it held.
long long Behaviours::number(const std::string &name, long long fallback) const {
    const auto v = value(name);
    return v ? std::stoll(*v) : fallback;
}

// The check and the increment happen under one lock; otherwise two worker threads could both take
// the last remaining use.
bool Behaviours::takeErrorNum() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_values.find("error-num") == m_values.end()) {
        return false;
    }
    auto times = m_values.find("error-num-times");
    // With error-num-times=2 the first two calls return true and the third returns false. A limit
    // of 0 or less never runs out.
    const long long limit = times == m_values.end() ? 1 : std::stoll(times->second);
    if (limit > 0 && m_errorNumUses >= limit) {
        return false;
    }
    ++m_errorNumUses;
    return true;
}

// Looks at the path alone; whether the behaviour itself is on is for the caller to check. The
// pattern may match anywhere in the path, so "zip" covers "/f/rest/catalogue.zip", and a test that
// wants an exact path needs ^ and $.
bool Behaviours::inScope(const std::string &name, const std::string &path) const {
    const auto scope = value(name + "-path");
    if (!scope) {
        return true;
    }
    return std::regex_search(path, std::regex(*scope));
}

std::string Behaviours::help() {
    std::string text;
    for (const Known &k : kKnown) {
        text += "  " + std::string(k.name) + "=...";
        // Help texts start in column 24: for "slow" that is 2 spaces, 4 letters, "=..." and 14
        // spaces. Names of 16 letters or more get two spaces, so the longest ones push their text
        // to the right.
        text += std::string(k.name).size() < 16 ? std::string(18 - std::string(k.name).size(), ' ') : "  ";
        text += std::string(k.help) + "\n";
    }
    return text;
}
