/*
 * Turns the bytes of one answer, cut at arbitrary places, into a status, header fields and an
 * unframed body. feed() runs a state machine whose line states wait in takeLine() for a whole
 * line, while counted data passes through moveCounted(). When the header ends, beginBody() picks
 * the framing and with it the next state. The caller keeps the input left over and passes it in
 * again with the next bytes added. After the last bytes of a closed connection it calls feed()
 * first and connectionClosed() second.
 */
#include "httpresponseparser.h"

namespace {

// Longer status or header lines, or a longer header, are not taken from a server.
constexpr int kMaxLine = 64 * 1024;
constexpr qint64 kMaxHeader = 1024 * 1024;

// Refuses negative numbers and empty text, so a size that passes can be used as a count without
// another check.
bool parseNumber(const QByteArray &text, int base, qint64 *value) {
    bool ok = false;
    *value = text.toLongLong(&ok, base);
    return ok && *value >= 0;
}

}  // namespace

// False has two meanings: the line is not complete yet, with the input left untouched for the next
// call, or the parser has failed. Callers therefore return !hasFailed() to tell them apart.
bool HttpResponseParser::takeLine(QByteArray &input, QByteArray *line) {
    const int end = input.indexOf('\n');
    if (end < 0) {
        if (input.size() > kMaxLine) {
            fail();
        }
        return false;
    }
    *line = input.left(end);
    // A line that ends in a bare line feed is accepted as well; only one carriage return is cut
    // off.
    if (line->endsWith('\r')) {
        line->chop(1);
    }
    input.remove(0, end + 1);
    return true;
}

// With 10 bytes due and 15 in the input, 10 move to the body, 5 stay and the result is true. With
// 4 in the input, all of them move, 6 remain due and the result is false.
bool HttpResponseParser::moveCounted(QByteArray &input, QByteArray &body) {
    const qint64 take = qMin<qint64>(m_remaining, input.size());
    if (take == input.size()) {
        body.append(input);  // shares the bytes when the body is empty
        input.clear();
    } else {
        body.append(input.constData(), int(take));
        input.remove(0, int(take));
    }
    m_remaining -= take;
    return m_remaining == 0;
}

bool HttpResponseParser::feed(QByteArray &input, QByteArray &body) {
    if (!input.isEmpty()) {
        m_started = true;
    }
    QByteArray line;
    while (!input.isEmpty()) {
        switch (m_state) {
            case State::StatusLine:
                if (!takeLine(input, &line)) {
                    return !hasFailed();
                }
                if (line.isEmpty()) {
                    break;  // a stray line end between answers
                }
                if (!readStatusLine(line)) {
                    fail();
                    return false;
                }
                m_state = State::Header;
                break;
            case State::Header:
                if (!takeLine(input, &line)) {
                    return !hasFailed();
                }
                // The 2 stands for the line end that takeLine() cut off, so even empty fields
                // count towards the limit.
                m_headerBytes += line.size() + 2;
                if (m_headerBytes > kMaxHeader) {
                    fail();
                    return false;
                }
                if (!line.isEmpty()) {
                    if (!readHeaderLine(line)) {
                        fail();
                        return false;
                    }
                    break;
                }
                if (m_status >= 100 && m_status < 200) {
                    if (m_status == 101) {
                        fail();  // no protocol switch was asked for
                        return false;
                    }
                    *this = HttpResponseParser();  // the real answer follows
                    // The reset above cleared this flag, and the rest of the input is parsed
                    // within the same call, so it has to be set again here.
                    m_started = true;
                    break;
                }
                beginBody();
                break;
            case State::Body:
                if (m_toClose) {
                    body.append(input);
                    input.clear();
                    return true;
                }
                if (moveCounted(input, body)) {
                    m_state = State::Done;
                }
                break;
            case State::ChunkSize: {
                if (!takeLine(input, &line)) {
                    return !hasFailed();
                }
                const int extension = line.indexOf(';');
                // Sizes are hexadecimal and anything after a semicolon is ignored: "1a;x=y" gives
                // a chunk of 26 bytes.
                if (!parseNumber((extension < 0 ? line : line.left(extension)).trimmed(), 16, &m_remaining)) {
                    fail();
                    return false;
                }
                // The chunk of size zero ends the data; no chunk body follows it, only the
                // trailer.
                m_state = m_remaining == 0 ? State::Trailer : State::ChunkData;
                break;
            }
            case State::ChunkData:
                if (moveCounted(input, body)) {
                    m_state = State::ChunkEnd;
                }
                break;
            case State::ChunkEnd:
                if (!takeLine(input, &line)) {
                    return !hasFailed();
                }
                // The data of a chunk is followed by a bare line end. Other bytes here mean that
                // the announced size was wrong and the framing is lost.
                if (!line.isEmpty()) {
                    fail();
                    return false;
                }
                m_state = State::ChunkSize;
                break;
            case State::Trailer:
                if (!takeLine(input, &line)) {
                    return !hasFailed();
                }
                // Trailer fields are read and dropped; the empty line ends the answer.
                if (line.isEmpty()) {
                    m_state = State::Done;
                }
                break;
            case State::Done:
            case State::Failed:
                return m_state == State::Done;
        }
    }
    return !hasFailed();
}

// A counted or chunked body that is still short stays unfinished here, which is how the caller
// recognises a truncated answer.
void HttpResponseParser::connectionClosed() {
    if (m_state == State::Body && m_toClose) {
        m_state = State::Done;
    }
}

bool HttpResponseParser::readStatusLine(const QByteArray &line) {
    // "HTTP/1.1 200 OK"
    if (!line.startsWith("HTTP/1.")) {
        return false;
    }
    const int first = line.indexOf(' ');
    if (first < 0) {
        return false;
    }
    // In "HTTP/1.1 404 Not Found" the spaces are at 8 and 12, giving the code "404" and the reason
    // "Not Found". Without a second space the reason is empty.
    const int second = line.indexOf(' ', first + 1);
    const QByteArray code = second < 0 ? line.mid(first + 1) : line.mid(first + 1, second - first - 1);
    bool ok = false;
    m_status = code.toInt(&ok);
    if (!ok || code.size() != 3) {
        return false;
    }
    m_reason = second < 0 ? QByteArray() : line.mid(second + 1).trimmed();
    // HTTP/1.1 keeps connections open by default and HTTP/1.0 does not; a Connection field may
    // still change this in beginBody().
    m_keepAlive = line.startsWith("HTTP/1.1");
    return true;
}

bool HttpResponseParser::readHeaderLine(const QByteArray &line) {
    const int colon = line.indexOf(':');
    if (colon <= 0) {
        return false;
    }
    const QByteArray name = line.left(colon).trimmed();
    const QByteArray value = line.mid(colon + 1).trimmed();
    const int at = indexOfField(name);
    if (at >= 0) {
        m_header[at].second += ", " + value;
    } else {
        m_header.append({name, value});
    }
    return true;
}

int HttpResponseParser::indexOfField(const QByteArray &name) const {
    for (int i = 0; i < m_header.size(); ++i) {
        if (m_header.at(i).first.compare(name, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

QByteArray HttpResponseParser::field(const QByteArray &name) const {
    const int at = indexOfField(name);
    return at >= 0 ? m_header.at(at).second : QByteArray();
}

// The order of the checks matters: a status without a body wins over any length field, and chunked
// coding wins over Content-Length.
void HttpResponseParser::beginBody() {
    const QByteArray connection = field("Connection").toLower();
    if (connection.contains("close")) {
        m_keepAlive = false;
    } else if (connection.contains("keep-alive")) {
        m_keepAlive = true;
    }
    if (m_status == 204 || m_status == 304) {
        m_state = State::Done;
        return;
    }
    if (field("Transfer-Encoding").toLower().contains("chunked")) {
        m_state = State::ChunkSize;
        return;
    }
    const QByteArray length = field("Content-Length");
    if (!length.isEmpty()) {
        // A repeated Content-Length was joined to something like "5, 5", which is no number, so
        // such an answer fails.
        if (!parseNumber(length, 10, &m_remaining)) {
            fail();
            return;
        }
        // A length of zero must go straight to Done: feed() leaves its loop once the input is
        // empty, so Body would wait for bytes that never come.
        m_state = m_remaining == 0 ? State::Done : State::Body;
        return;
    }
    m_toClose = true;
    m_state = State::Body;
}
