#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

// Reads one HTTP/1.1 answer to a GET from the bytes of a connection as they come: the status
// line, the header fields and the body, framed by Content-Length, chunked transfer coding or the
// end of the connection. Interim (1xx) answers before the real one are passed over. An answer to
// a GET that carries no body (204, 304) ends with its header.
class HttpResponseParser {
public:
    enum class State { StatusLine, Header, Body, ChunkSize, ChunkData, ChunkEnd, Trailer, Done, Failed };

    // Takes what it can of `input` (removing it) and appends the body bytes to `body`. Stops at
    // the end of the answer; what follows stays in `input`. False once the bytes are not HTTP.
    bool feed(QByteArray &input, QByteArray &body);
    // The connection ended: an answer whose body runs to the end is then complete.
    void connectionClosed();

    State state() const { return m_state; }
    bool headerComplete() const { return m_state > State::Header; }
    bool isDone() const { return m_state == State::Done; }
    bool hasFailed() const { return m_state == State::Failed; }
    // Whether any byte of an answer has come.
    bool hasStarted() const { return m_started; }
    // The connection may carry the next request once this answer is done.
    bool keepsConnection() const { return m_keepAlive && !m_toClose; }

    int status() const { return m_status; }
    const QByteArray &reasonPhrase() const { return m_reason; }
    // Fields in their order; a name given more than once has its values joined with ", ".
    const QList<QPair<QByteArray, QByteArray>> &header() const { return m_header; }

private:
    bool takeLine(QByteArray &input, QByteArray *line);
    bool readStatusLine(const QByteArray &line);
    bool readHeaderLine(const QByteArray &line);
    void beginBody();
    // Moves up to the bytes still due of the body or chunk from the input to the body; true
    // once all of them have come.
    bool moveCounted(QByteArray &input, QByteArray &body);
    int indexOfField(const QByteArray &name) const;
    QByteArray field(const QByteArray &name) const;
    void fail() { m_state = State::Failed; }

    State m_state = State::StatusLine;
    bool m_started = false;
    bool m_keepAlive = true;
    bool m_toClose = false;  // the body runs until the connection ends
    int m_status = 0;
    QByteArray m_reason;
    QList<QPair<QByteArray, QByteArray>> m_header;
    qint64 m_remaining = 0;  // of the body or of the current chunk
    qint64 m_headerBytes = 0;
};
