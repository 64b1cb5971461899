/*
 * Registers HTTP handlers that serve a directory tree as a JSON description, a registration answer
 * and a file area, and bends those answers by named switches. A handler other than those under
 * /control/ starts with begin(), which logs, delays and may answer the request itself; when it
 * returns false the handler must leave the response alone. The switches in m_behaviours are read
 * afresh for each request, so a POST to /control/behaviour acts on later requests without a
 * restart. Handlers may run on several threads at once: m_treeMutex guards the tree path, and the
 * file handler takes one copy of it and works from that to the end.
 */
#include "catalogueservice.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>
#include <vector>
#include <zlib.h>

namespace {

// The brackets turn a bare scalar into a document: "5" is parsed as "[5]" and element 0 is the
// number 5. Text that does not parse leaves an empty array, whose element 0 is an undefined value.
QJsonValue jsonValue(const std::string &text) {
    // The value was checked when it was set; wrapping it lets scalars parse.
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray("[") + QByteArray::fromStdString(text) + "]");
    return doc.array().at(0);
}

// With `padded`, 2 << 20 = 2097152 spaces (2 MiB) go in front. JSON allows leading white space, so
// the answer still parses and only its size is unusual.
void answerJson(httplib::Response &res, const QJsonObject &object, bool padded = false) {
    const std::string json = QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
    res.set_content(padded ? std::string(2 << 20, ' ') + json : json, "application/json");
}

// Gives 32 hex digits, one draw from the device for each. 16 divides the range of an unsigned int
// evenly, so the remainder favours no digit.
std::string randomToken() {
    static const char kHex[] = "0123456789abcdef";
    std::random_device device;
    std::string token;
    for (int i = 0; i < 32; ++i) {
        token += kHex[device() % 16];
    }
    return token;
}

// Goes by the last suffix alone, in lower case: "A.PNG" is image/png, while "a.tar.gz" has the
// suffix "gz" and falls through to the general type. The file's content is not looked at.
std::string contentType(const std::string &path) {
    const std::string ext = QFileInfo(QString::fromStdString(path)).suffix().toLower().toStdString();
    if (ext == "png") {
        return "image/png";
    }
    if (ext == "jpg" || ext == "jpeg") {
        return "image/jpeg";
    }
    if (ext == "pdf") {
        return "application/pdf";
    }
    if (ext == "zip") {
        return "application/zip";
    }
    return "application/octet-stream";
}

// How long a stalled body holds its connection at most.
constexpr int kStallHoldMs = 120000;

// The bytes as a gzip stream (RFC 1952).
std::string gzip(const QByteArray &bytes) {
    // Window bits of 15 + 16 ask zlib for its largest window and a gzip wrapper in place of the
    // zlib one.
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        return std::string();
    }
    // deflateBound() gives the worst-case size for this stream, so the single Z_FINISH call below
    // has room to complete and no output loop is needed. It must be asked after deflateInit2(), as
    // the bound depends on the settings.
    std::string out(deflateBound(&stream, uLong(bytes.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(&out[0]);
    stream.avail_out = uInt(out.size());
    const int result = deflate(&stream, Z_FINISH);
    // Anything but a finished stream yields an empty string, never a truncated one. Empty input is
    // no such case: it still gives a gzip header and trailer.
    out.resize(result == Z_STREAM_END ? stream.total_out : 0);
    deflateEnd(&stream);
    return out;
}

// `size` zero bytes, gzip-compressed as tightly as zlib can: a small body that inflates to a
// great deal. Made once per size.
const std::string &gzippedZeros(qint64 size) {
    // The lock is held while compressing, so a second request for the same size waits and then
    // finds the result. The returned reference outlives the lock: a std::map does not move its
    // elements, nothing erases them, and a filled one is not written again.
    static std::mutex mutex;
    static std::map<qint64, std::string> made;
    std::lock_guard<std::mutex> lock(mutex);
    // operator[] creates an empty entry for a new size. If deflateInit2() fails the entry stays
    // empty, which the test below reads as not made yet, so the next call tries again.
    std::string &out = made[size];
    if (!out.empty()) {
        return out;
    }
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
        return out;
    }
    // One 1 MiB block of zeros is fed again and again, so memory use does not grow with `size`.
    static const std::vector<Bytef> zeros(1 << 20, 0);
    std::vector<Bytef> buffer(1 << 16);
    qint64 left = size;
    int flush = Z_NO_FLUSH;
    do {
        // Input is refilled only once zlib has used up the last block. For a size of 1 << 30 that
        // is 1024 blocks; the last brings `left` to 0 and switches to Z_FINISH, after which no
        // more input is given. A size of 0 switches at the first pass.
        if (stream.avail_in == 0 && flush == Z_NO_FLUSH) {
            const qint64 take = std::min<qint64>(left, qint64(zeros.size()));
            stream.next_in = const_cast<Bytef *>(zeros.data());
            stream.avail_in = uInt(take);
            left -= take;
            flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        }
        stream.next_out = buffer.data();
        stream.avail_out = uInt(buffer.size());
        deflate(&stream, flush);
        // Only the part of the buffer that deflate() filled is appended. A completely filled
        // buffer may mean that more output is waiting, so the loop ends only when Z_FINISH left
        // some room unused.
        out.append(reinterpret_cast<const char *>(buffer.data()), buffer.size() - stream.avail_out);
    } while (!(flush == Z_FINISH && stream.avail_out != 0));
    deflateEnd(&stream);
    return out;
}

// Joins the path as the library parsed it with the query exactly as it stood in the request line,
// from the '?' on.
std::string targetOf(const httplib::Request &req) {
    const size_t query = req.target.find('?');
    return query == std::string::npos ? req.path : req.path + req.target.substr(query);
}

}  // namespace

CatalogueService::CatalogueService(const std::string &tree, RequestLog &log) : m_tree(tree), m_log(log) {}

// Returns a copy, so the caller can go on using it while a control request replaces m_tree.
std::string CatalogueService::tree() const {
    std::lock_guard<std::mutex> lock(m_treeMutex);
    return m_tree;
}

// The handlers keep `this`, so the service must outlive the server's use of them. cpp-httplib
// takes the first pattern that matches in order of registration, which is why the ".*" handlers
// come last: put earlier, they would swallow the routes after them.
void CatalogueService::install(httplib::Server &server) {
    // Plain handlers; cpp-httplib tells them apart from content-reader handlers by signature.
    using Handler = httplib::Server::Handler;
    const auto bind = [this](void (CatalogueService::*method)(const httplib::Request &, httplib::Response &)) {
        return Handler(
            [this, method](const httplib::Request &req, httplib::Response &res) { (this->*method)(req, res); });
    };
    server.Get("/restapi/get-sync-info", bind(&CatalogueService::syncInfo));
    server.Post("/restapi/register", bind(&CatalogueService::registerDevice));
    server.Get("/f/.*", bind(&CatalogueService::file));
    // Here the mere presence of the behaviour counts: whatever its value, the body becomes empty
    // while the request still succeeds.
    server.Get("/reachability", [this](const httplib::Request &req, httplib::Response &res) {
        if (begin(req, res)) {
            const bool empty = m_behaviours.value("reachability").has_value();
            res.set_content(empty ? "" : "ok\n", "text/plain");
        }
    });
    server.Get("/", [this](const httplib::Request &req, httplib::Response &res) {
        if (begin(req, res)) {
            res.set_content("<html><body><h1>NEVK development catalogue server</h1></body></html>\n", "text/html");
        }
    });
    // The control handlers do not go through begin(), so latency and http-status cannot slow or
    // block the requests that switch them off again.
    server.Get("/control/.*", bind(&CatalogueService::control));
    server.Post("/control/.*", bind(&CatalogueService::control));
    const Handler notFound = [this](const httplib::Request &req, httplib::Response &res) {
        if (!begin(req, res)) {
            return;
        }
        // Only GET gets the catch-all body, and with no error status; other methods on an unknown
        // path still get 404.
        if (const auto body = m_behaviours.value("catch-all"); body && req.method == "GET") {
            res.set_content(*body, "application/octet-stream");
        } else {
            res.status = 404;
            res.set_content("Not found\n", "text/plain");
        }
    };
    server.Get(".*", notFound);
    server.Post(".*", notFound);
    server.Put(".*", notFound);
    server.Delete(".*", notFound);
}

// Logging comes before the delays, so a request shows in the log while its answer is still held
// back. The two delays add up: latency=100 and slow=400 hold a path in the scope of `slow` for 500
// ms, whereas one outside it waits 100 ms. An http-status answer is delayed as well, because it is
// chosen last.
bool CatalogueService::begin(const httplib::Request &req, httplib::Response &res) {
    // A range asked for is logged after the path: "GET /f/rest/catalogue.zip Range: bytes=300-".
    const std::string range = req.has_header("Range") ? " Range: " + req.get_header_value("Range") : std::string();
    m_log.add(req.method, targetOf(req) + range, req.body);
    if (const auto latency = m_behaviours.value("latency")) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::stoll(*latency)));
    }
    if (const auto slow = m_behaviours.value("slow"); slow && m_behaviours.inScope("slow", req.path)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::stoll(*slow)));
    }
    if (const auto status = m_behaviours.value("http-status");
        status && m_behaviours.inScope("http-status", req.path)) {
        res.status = std::stoi(*status);
        res.set_content("Error " + *status + "\n", "text/plain");
        return false;
    }
    return true;
}

// Returns true when the body is already set and the caller must stop. The filler headers are added
// first and do not decide the result, so they can go out with a normal answer as well as with a
// faulty one.
bool CatalogueService::restBodyFault(httplib::Response &res) {
    if (const auto count = m_behaviours.value("rest-headers")) {
        for (long long i = 0; i < std::stoll(*count); ++i) {
            res.headers.emplace("X-Filler-" + std::to_string(i), "a header field of no meaning");
        }
    }
    const auto body = m_behaviours.value("rest-body");
    if (!body) {
        return false;
    }
    if (*body == "oversized") {
        return false;  // the answer is made as usual and padded in front by answerJson()
    }
    if (*body == "gzip-bomb") {
        // The body is 1 GiB of zeros once inflated, but only about a thousandth of that on the
        // wire. The header makes a client that honours Content-Encoding inflate it.
        res.set_header("Content-Encoding", "gzip");
        res.set_content(gzippedZeros(qint64(1) << 30), "application/json");
    } else if (*body == "empty") {
        res.set_content("", "application/json");
    } else {
        // Any other value ends here: an HTML page where JSON is expected, with no error status to
        // give it away.
        res.set_content("<html><body>Service temporarily unavailable</body></html>\n", "text/html");
    }
    return true;
}

// Reads sync-info.json from disk for each request, so a changed file shows at once. The overrides
// are made on the parsed object and never written back.
void CatalogueService::syncInfo(const httplib::Request &req, httplib::Response &res) {
    if (!begin(req, res) || restBodyFault(res)) {
        return;
    }
    QFile file(QString::fromStdString(tree() + "/sync-info.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        res.status = 500;
        res.set_content("The published tree has no sync-info.json\n", "text/plain");
        return;
    }
    QJsonObject info = QJsonDocument::fromJson(file.readAll()).object();
    // toObject() returns copies, so changes to them reach `info` only through the assignments
    // further down. A section missing from the file is an empty object here and is sent as one.
    QJsonObject db = info.value("db").toObject();
    QJsonObject dbFile = db.value("file").toObject();
    QJsonObject app = info.value("app").toObject();
    if (const auto size = m_behaviours.value("db-size")) {
        dbFile["size"] = static_cast<qint64>(std::stoll(*size));
    }
    if (const auto version = m_behaviours.value("app-version")) {
        app["version"] = QString::fromStdString(*version);
    }
    if (const auto size = m_behaviours.value("app-size")) {
        app["size"] = static_cast<qint64>(std::stoll(*size));
    }
    if (const auto url = m_behaviours.value("zip-url")) {
        QJsonObject zip = db.value("zip").toObject();
        zip["url"] = QString::fromStdString(*url);
        db["zip"] = zip;
    }
    db["file"] = dbFile;
    info["db"] = db;
    info["app"] = app;
    // Asked once per answer, since each call counts a use, and only after the early returns, so
    // that an answer which failed or was replaced does not use one up.
    if (m_behaviours.takeErrorNum()) {
        info["error-num"] = jsonValue(*m_behaviours.value("error-num"));
    }
    answerJson(res, info, m_behaviours.value("rest-body") == std::optional<std::string>("oversized"));
}

// The request body is logged by begin() but not examined. With register-error set, the answer
// holds the error alone and no token; otherwise the token is the fixed one if set, or else a new
// random one for each request.
void CatalogueService::registerDevice(const httplib::Request &req, httplib::Response &res) {
    if (!begin(req, res) || restBodyFault(res)) {
        return;
    }
    if (const auto error = m_behaviours.value("register-error")) {
        answerJson(res, QJsonObject{{"error", jsonValue(*error)}});
        return;
    }
    const std::string token = m_behaviours.value("token").value_or(randomToken());
    answerJson(res, QJsonObject{{"error", QJsonValue::Null}, {"token", QString::fromStdString(token)}});
}

void CatalogueService::file(const httplib::Request &req, httplib::Response &res) {
    if (!begin(req, res)) {
        return;
    }
    // Decided before the file is looked up, so a path in scope is redirected whether or not a file
    // exists there.
    if (const auto location = m_behaviours.value("redirect"); location && m_behaviours.inScope("redirect", req.path)) {
        res.set_redirect(*location, 302);
        return;
    }
    const std::string root = tree();
    // The canonical path has symbolic links and ".." resolved, which the prefix comparison below
    // depends on. It is empty when the directory does not exist.
    const QString area = QFileInfo(QString::fromStdString(root + "/f")).canonicalFilePath();
    std::string relative = req.path.substr(1);  // "f/..."
    // The archive the sync answer names can be swapped for a broken one.
    if (const auto archive = m_behaviours.value("archive")) {
        // The name is compared with the one in the file on disk, not with a `zip-url` override, so
        // the swap follows the published archive. If the file cannot be read, the url is empty and
        // matches no request.
        QFile infoFile(QString::fromStdString(root + "/sync-info.json"));
        infoFile.open(QIODevice::ReadOnly);
        const QString url =
            QJsonDocument::fromJson(infoFile.readAll()).object()["db"].toObject()["zip"].toObject()["url"].toString();
        if (relative == url.toStdString()) {
            relative = "behaviours/" + *archive + ".zip";
        }
    }
    const QString path = QFileInfo(QString::fromStdString(root + "/" + relative)).canonicalFilePath();
    // The route lets in only paths that begin with "f/", so the behaviours directory is reached
    // through the archive swap alone.
    const QString base = relative.rfind("behaviours/", 0) == 0
                             ? QFileInfo(QString::fromStdString(root + "/behaviours")).canonicalFilePath()
                             : area;
    // The slash after `base` matters: without it, a sibling such as "f-old" would pass as lying
    // inside "f". An empty canonical path means that nothing exists there.
    if (path.isEmpty() || base.isEmpty() || !path.startsWith(base + "/") || !QFileInfo(path).isFile()) {
        if (const auto body = m_behaviours.value("missing-files"); body && relative.find("..") == std::string::npos) {
            res.set_content(*body, "application/octet-stream");
            return;
        }
        res.status = 404;
        res.set_content("Not found\n", "text/plain");
        return;
    }
    const QFileInfo info(path);
    if (m_behaviours.value("validators") != std::optional<std::string>("none")) {
        if (answerValidators(req, res, info)) {
            return;  // 304: the client's copy is current
        }
    }
    // Read back from the response because the `validators` behaviour decides which of them were
    // set. One that was not sent is empty here and cannot satisfy If-Range below.
    const std::string etag = res.get_header_value("ETag");
    const std::string lastModified = res.get_header_value("Last-Modified");
    // cpp-httplib would cut the body to the ranges it parsed itself, also for a range this
    // server answers otherwise (a bad one, or one it is told to ignore): the ranges are taken
    // here and the library's copy emptied, so the body is what is set below.
    const httplib::Ranges ranges = req.ranges;
    const_cast<httplib::Request &>(req).ranges.clear();
    res.set_header("Accept-Ranges", "bytes");
    // From here on the body is the `length` bytes of the file that begin at `start`; a range moves
    // both and `cut-file` shortens `length`.
    size_t length = static_cast<size_t>(info.size());
    size_t start = 0;
    if (!ranges.empty()) {
        const auto rangeFault = m_behaviours.value("range");
        // If-Range names the version the client holds part of (an entity tag, or a date): a
        // range of any other version would not fit that part, so the whole file goes out.
        const std::string ifRange = req.get_header_value("If-Range");
        // An entity tag begins with a quote or W/, and anything else is taken as a date. Both are
        // compared as exact text, so a weak tag never matches, as the ETag made here has no W/.
        // Setting the `if-range` behaviour makes the condition hold whatever the header says.
        const bool quoted = ifRange.rfind("\"", 0) == 0 || ifRange.rfind("W/", 0) == 0;
        const bool ifRangeHolds =
            !req.has_header("If-Range") || m_behaviours.value("if-range") ||
            (quoted ? !etag.empty() && ifRange == etag : !lastModified.empty() && ifRange == lastModified);
        // Several ranges in one request are not served in parts: the whole file goes out, as it
        // does for "ignore".
        if (ranges.size() == 1 && ifRangeHolds && rangeFault != std::optional<std::string>("ignore")) {
            const size_t size = length;
            long long first = ranges.front().first, last = ranges.front().second;
            // The library marks an absent bound with -1. For a file of 1000 bytes, "bytes=-200"
            // arrives as (-1, 200) and becomes 800 to 999; "bytes=300-" arrives as (300, -1) and
            // becomes 300 to 999. A suffix as long as the file or longer starts at 0.
            if (first < 0) {  // the last `last` bytes
                first = last >= 0 && size_t(last) < size ? static_cast<long long>(size) - last : 0;
                last = static_cast<long long>(size) - 1;
            } else if (last < 0 || size_t(last) >= size) {
                last = static_cast<long long>(size) - 1;
            }
            // "bytes=-0" lands here too, since its first byte becomes `size`. An empty file can
            // satisfy no range.
            if (size == 0 || size_t(first) >= size || first > last) {
                res.status = 416;
                res.set_header("Content-Range", "bytes */" + std::to_string(size));
                res.set_content("Range not satisfiable\n", "text/plain");
                return;
            }
            start = size_t(first);
            length = size_t(last - first + 1);
            // Only the header is falsified; `start` and `length` are settled already. For bytes
            // 300 to 999 of 1000, "shifted" announces 301-999/1000 and "wrong-total" 300-999/2000.
            long long shownFirst = first, shownTotal = static_cast<long long>(size);
            if (rangeFault == std::optional<std::string>("shifted")) {
                ++shownFirst;
            } else if (rangeFault == std::optional<std::string>("wrong-total")) {
                shownTotal += 1000;
            }
            res.status = 206;
            res.set_header("Content-Range", "bytes " + std::to_string(shownFirst) + "-" + std::to_string(last) + "/" +
                                                std::to_string(shownTotal));
        }
    }
    if (const auto cut = m_behaviours.value("cut-file"); cut && m_behaviours.inScope("cut-file", req.path)) {
        // The cut counts bytes of the file, not of the body: with cut-file=500 and a range from
        // 300, 200 bytes are left, and with a range from 600 none. Content-Range is set by now and
        // still names the uncut span.
        length = std::min(length, static_cast<size_t>(std::max(0LL, std::stoll(*cut) - static_cast<long long>(start))));
    }
    // Compresses just the chosen bytes, in memory, and returns, so `drop-file`, `stall`, `rate`
    // and `framing` have no effect on such an answer.
    if (m_behaviours.value("content-encoding") && m_behaviours.inScope("content-encoding", req.path)) {
        QFile whole(path);
        if (!whole.open(QIODevice::ReadOnly)) {
            res.status = 500;
            res.set_content("Cannot read the file\n", "text/plain");
            return;
        }
        res.set_header("Content-Encoding", "gzip");
        whole.seek(qint64(start));
        res.set_content(gzip(whole.read(qint64(length))), contentType(path.toStdString()));
        return;
    }
    // The providers run after this method has returned. Each holds a copy of the shared pointer,
    // which keeps the file open until the library lets go of the provider.
    std::shared_ptr<FILE> body(std::fopen(QFile::encodeName(path).constData(), "rb"), [](FILE *f) {
        // A shared_ptr calls its deleter for a null pointer too, and fclose() must not be given
        // one.
        if (f) {
            std::fclose(f);
        }
    });
    if (!body) {
        res.status = 500;
        res.set_content("Cannot read the file\n", "text/plain");
        return;
    }
    // SIZE_MAX stands for no limit here and for stallAfter: no offset reaches it, and it never
    // wins the minimum taken in the provider.
    size_t dropAfter = SIZE_MAX;
    if (const auto drop = m_behaviours.value("drop-file"); drop && m_behaviours.inScope("drop-file", req.path)) {
        dropAfter = static_cast<size_t>(std::stoll(*drop));
    }
    size_t stallAfter = SIZE_MAX;
    if (const auto stall = m_behaviours.value("stall"); stall && m_behaviours.inScope("stall", req.path)) {
        stallAfter = static_cast<size_t>(std::stoll(*stall));
    }
    long long rate = 0;
    if (const auto limit = m_behaviours.value("rate"); limit && m_behaviours.inScope("rate", req.path)) {
        // 0 means no limit, so a set rate is at least 1, which also keeps the division by `rate`
        // valid.
        rate = std::max(1LL, std::stoll(*limit));
    }
    const auto framing = m_behaviours.value("framing");
    if (framing == std::optional<std::string>("close")) {
        // Adds the header only; the body still goes out through the provider at the end.
        res.set_header("Connection", "close");
    } else if (framing == std::optional<std::string>("chunked")) {
        // The body is sent without a length, so the client learns its end from sink.done() alone.
        // This path returns before the other provider is set up, so `drop-file`, `stall` and
        // `rate` do not apply to it.
        res.set_chunked_content_provider(
            contentType(path.toStdString()), [body, start, length](size_t sent, httplib::DataSink &sink) {
                if (sent >= length) {
                    sink.done();
                    return true;
                }
                char buffer[1000];  // several chunks even for a small file
                const size_t want = std::min(sizeof buffer, length - sent);
                if (std::fseek(body.get(), static_cast<long>(start + sent), SEEK_SET) != 0) {
                    return false;
                }
                const size_t got = std::fread(buffer, 1, want, body.get());
                // Reading nothing although bytes are still due, as when the file has shrunk since
                // it was measured, abandons the answer instead of calling the provider again for
                // the same offset.
                return got > 0 && sink.write(buffer, got);
            });
        return;
    }
    // A rated body is timed from this one moment rather than from piece to piece, so a late piece
    // does not push back those after it.
    const auto began = std::chrono::steady_clock::now();
    // The provider's offsets count from the start of the body sent; `drop-file` and `stall` name
    // bytes of the file.
    res.set_content_provider(
        length, contentType(path.toStdString()),
        [body, dropAfter, stallAfter, start, rate, began](size_t sent, size_t remaining, httplib::DataSink &sink) {
            const size_t offset = start + sent;
            // With drop-file=500 and a range from 300, 200 bytes are sent before this holds. It is
            // tested before the stall, so the drop wins when both name the same byte.
            if (offset >= dropAfter) {
                return false;  // closes the connection mid-body
            }
            if (offset >= stallAfter) {
                // Sends nothing more while the client waits; a client that gives up is let go.
                for (int waited = 0; waited < kStallHoldMs && sink.is_writable(); waited += 100) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                }
                return false;
            }
            char buffer[64 * 1024];
            // A rated body goes out in pieces of a tenth of a second or less.
            const size_t piece = rate > 0 ? std::max<size_t>(1024, size_t(rate / 10)) : sizeof buffer;
            // The last two terms end a piece exactly at the drop or stall point; the tests above
            // make sure they are not zero. At a rate of 50000 a piece is 5000 bytes and the first
            // leaves after 5000 * 1000000 / 50000 = 100000 microseconds. Below a rate of 10240 the
            // floor of 1024 bytes sets the piece.
            const size_t want = std::min({remaining, sizeof buffer, piece, dropAfter - offset, stallAfter - offset});
            if (rate > 0) {
                // Never ahead of the rate: this piece leaves when the bytes up to its end are due.
                std::this_thread::sleep_until(
                    began + std::chrono::microseconds(static_cast<long long>(sent + want) * 1000000 / rate));
            }
            if (std::fseek(body.get(), static_cast<long>(offset), SEEK_SET) != 0) {
                return false;
            }
            const size_t got = std::fread(buffer, 1, want, body.get());
            return got > 0 && sink.write(buffer, got);
        });
}

// The tag joins size and modification time in hex, so 1000 bytes give "3e8-" and the milliseconds.
// Two changes within one second can therefore differ in the tag while Last-Modified stays the
// same. The headers are set before the comparison, so a 304 carries them too.
bool CatalogueService::answerValidators(const httplib::Request &req, httplib::Response &res, const QFileInfo &file) {
    const QDateTime modified = file.lastModified().toUTC();
    const std::string etag =
        QStringLiteral("\"%1-%2\"").arg(file.size(), 0, 16).arg(modified.toMSecsSinceEpoch(), 0, 16).toStdString();
    const std::string lastModified =
        QLocale::c().toString(modified, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'")).toStdString();
    const auto only = m_behaviours.value("validators");
    const bool sendsTag = only != std::optional<std::string>("date-only");
    const bool sendsDate = only != std::optional<std::string>("etag-only");
    if (sendsTag) {
        res.set_header("ETag", etag);
    }
    if (sendsDate) {
        res.set_header("Last-Modified", lastModified);
    }
    bool current = false;
    // If-None-Match takes precedence: when it is present the date is not consulted, even if no tag
    // matches.
    if (req.has_header("If-None-Match")) {
        if (!sendsTag) {
            return false;  // a tag this server never sent matches nothing
        }
        const std::string tags = req.get_header_value("If-None-Match");
        // A substring search finds the tag within a list and behind a W/ prefix.
        current = tags == "*" || tags.find(etag) != std::string::npos;
    } else if (req.has_header("If-Modified-Since") && sendsDate) {
        // The C locale keeps day and month names English on any machine. The format has no zone,
        // so " GMT" is removed first and the result is in local time; the same date and time are
        // then read as UTC below.
        const QDateTime since = QLocale::c().toDateTime(
            QString::fromStdString(req.get_header_value("If-Modified-Since")).replace(" GMT", QString()),
            QStringLiteral("ddd, dd MMM yyyy hh:mm:ss"));
        // Compared in whole seconds because the header has no smaller unit: a file changed at
        // 12:00:00.500 is announced as 12:00:00, and would otherwise look newer than the date the
        // client sends back.
        current = since.isValid() &&
                  modified.toSecsSinceEpoch() <= QDateTime(since.date(), since.time(), Qt::UTC).toSecsSinceEpoch();
    }
    if (current) {
        res.status = 304;
    }
    return current;
}

// Matches method and path together, so a GET of /control/reset changes nothing and gets 404. A
// reset clears the behaviours only; the log and the tree stay as they are.
void CatalogueService::control(const httplib::Request &req, httplib::Response &res) {
    const std::string &path = req.path;
    if (req.method == "GET" && path == "/control/log") {
        res.set_content(m_log.text(), "text/plain");
    } else if (req.method == "POST" && path == "/control/clear-log") {
        m_log.clear();
        res.set_content("ok\n", "text/plain");
    } else if (req.method == "POST" && path == "/control/reset") {
        m_behaviours.reset();
        res.set_content("ok\n", "text/plain");
    } else if (req.method == "POST" && path == "/control/behaviour") {
        std::istringstream lines(req.body);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.empty()) {
                continue;
            }
            std::string error;
            // Lines take effect one by one: when one is refused, those before it stay in force and
            // those after it are not read.
            if (!m_behaviours.set(line, &error)) {
                res.status = 400;
                res.set_content(error + "\n", "text/plain");
                return;
            }
        }
        res.set_content("ok\n", "text/plain");
    } else if (req.method == "POST" && path == "/control/tree") {
        // The body is the directory's path, trimmed so that a trailing line break does no harm. A
        // directory without sync-info.json is refused and the old tree stays in use.
        const QFileInfo tree(QString::fromStdString(req.body).trimmed());
        if (!QFileInfo(tree.filePath() + "/sync-info.json").isFile()) {
            res.status = 400;
            res.set_content(std::string("not a published tree: ") + req.body + "\n", "text/plain");
            return;
        }
        // Locked only for the replacement, after the disk check. The stored path is absolute, so
        // it does not depend on the working directory later.
        std::lock_guard<std::mutex> lock(m_treeMutex);
        m_tree = tree.absoluteFilePath().toStdString();
        res.set_content("ok\n", "text/plain");
    } else {
        res.status = 404;
        res.set_content("unknown control request\n", "text/plain");
    }
}
