// catalogue-server: the development catalogue server. Serves a published tree (see
// catalogue-maker) over HTTPS on 127.0.0.1 only.
//
//   catalogue-server make-certs DIR
//   catalogue-server serve --tree TREE --cert DIR/server.pem --key DIR/server-key.pem [--port 0]
//                    [--log FILE] [--behaviour NAME=VALUE]... [--exit-on-stdin-eof]
//
// The first line of standard output is the port it listens on.
#include "behaviours.h"
#include "catalogueservice.h"
#include "certificates.h"
#include "requestlog.h"

#include <cstdio>
#include <cstring>
#include <httplib.h>
#include <iostream>
#include <signal.h>
#include <string>
#include <thread>
#include <vector>

namespace {

void usage(FILE *to) {
    std::fprintf(to,
                 "usage:\n"
                 "  catalogue-server make-certs DIR\n"
                 "      writes DIR/ca.pem, ca-key.pem, server.pem, server-key.pem (a CA made for the run and\n"
                 "      a certificate for 127.0.0.1 signed by it)\n"
                 "  catalogue-server serve --tree TREE --cert CERT --key KEY [--port N] [--host 127.0.0.1]\n"
                 "                   [--log FILE] [--behaviour NAME=VALUE]... [--exit-on-stdin-eof]\n"
                 "      serves TREE over HTTPS on 127.0.0.1; port 0 (the default) picks a free port; the\n"
                 "      first line of standard output is the port. The request log (one line per request:\n"
                 "      method, path, and the body of a POST) goes to FILE, or to standard output.\n"
                 "\n"
                 "behaviours (--behaviour, or POST /control/behaviour with lines NAME=VALUE; an empty\n"
                 "value switches one off):\n%s"
                 "\n"
                 "control endpoint (not logged): GET /control/log, POST /control/clear-log,\n"
                 "  POST /control/reset (all behaviours off), POST /control/behaviour, POST /control/tree\n"
                 "  (body: the folder of another published tree to serve)\n",
                 Behaviours::help().c_str());
}

// Not owned: serve points it at its own local server so that the signal thread can reach it.
httplib::Server *g_server = nullptr;

// Stops the server cleanly on SIGTERM/SIGINT.
void watchSignals() {
    // New threads inherit the signal mask, so this has to run before the server starts its
    // workers; otherwise one of them could take the signal with its default action and end the
    // process. sigwait then picks the signal up in an ordinary thread, where calling stop() is not
    // bound by the limits of a signal handler.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread([set] {
        int signal = 0;
        sigwait(&set, &signal);
        if (g_server) {
            g_server->stop();
        }
    }).detach();
}

// Blocks until the server is stopped. Returns 2 for arguments it rejects, 1 when a file, the
// certificate pair or the port cannot be used, and 0 once listening has ended.
int serve(int argc, char *argv[]) {
    std::string tree, cert, key, host = "127.0.0.1", logFile;
    int port = 0;
    bool exitOnEof = false;
    std::vector<std::string> behaviours;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that comes last without its value matches none of the value branches and is
        // reported as unknown: for "serve --tree", argc is 3 and i is 2, so hasValue is false.
        const bool hasValue = i + 1 < argc;
        if (arg == "--tree" && hasValue) {
            tree = argv[++i];
        } else if (arg == "--cert" && hasValue) {
            cert = argv[++i];
        } else if (arg == "--key" && hasValue) {
            key = argv[++i];
        } else if (arg == "--port" && hasValue) {
            port = std::atoi(argv[++i]);
        } else if (arg == "--host" && hasValue) {
            host = argv[++i];
        } else if (arg == "--log" && hasValue) {
            logFile = argv[++i];
        } else if (arg == "--behaviour" && hasValue) {
            behaviours.push_back(argv[++i]);
        } else if (arg == "--exit-on-stdin-eof") {
            exitOnEof = true;
        } else {
            std::fprintf(stderr, "catalogue-server: unknown argument %s\n", arg.c_str());
            usage(stderr);
            return 2;
        }
    }
    // The comparison is on the exact text, so "localhost" is refused as well.
    if (host != "127.0.0.1") {
        std::fprintf(stderr, "catalogue-server: refusing to listen on %s: only 127.0.0.1 is allowed\n", host.c_str());
        return 2;
    }
    if (tree.empty() || cert.empty() || key.empty()) {
        usage(stderr);
        return 2;
    }
    FILE *log = stdout;
    // Append mode keeps the lines of earlier runs. Without --log the requests go to standard
    // output, after the port line.
    if (!logFile.empty() && !(log = std::fopen(logFile.c_str(), "a"))) {
        std::fprintf(stderr, "catalogue-server: cannot open %s\n", logFile.c_str());
        return 1;
    }
    // The service keeps a reference to the log, so the log is declared first and destroyed last.
    RequestLog requestLog(log);
    CatalogueService service(tree, requestLog);
    // Applied before the port is bound, so the first request already meets them; one bad setting
    // ends the start.
    for (const std::string &b : behaviours) {
        std::string error;
        if (!service.behaviours().set(b, &error)) {
            std::fprintf(stderr, "catalogue-server: %s\n", error.c_str());
            return 2;
        }
    }
    watchSignals();
    httplib::SSLServer server(cert.c_str(), key.c_str());
    if (!server.is_valid()) {
        std::fprintf(stderr, "catalogue-server: cannot load %s / %s\n", cert.c_str(), key.c_str());
        return 1;
    }
    g_server = &server;
    // httplib takes ownership of the pool. A kept-alive connection holds its worker thread, so at
    // most 16 connections are served at a time and further ones wait in the queue.
    server.new_task_queue = [] { return new httplib::ThreadPool(16); };
    // Small answers go out at once instead of waiting on Nagle's algorithm (about 40 ms each).
    server.set_tcp_nodelay(true);
    // A connection serves as many requests as a production web server lets it (nginx: 1,000);
    // the library's default of 5 would have a client connect and shake hands again every five
    // files of a bulk download.
    server.set_keep_alive_max_count(1000);
    service.install(server);
    // Binding is separate from listening so that the real port is known, and can be printed,
    // before the blocking call below. A failure of either kind of bind ends up as -1 here.
    int bound = port;
    if (port == 0) {
        bound = server.bind_to_any_port(host);
    } else if (!server.bind_to_port(host, port)) {
        bound = -1;
    }
    if (bound <= 0) {
        std::fprintf(stderr, "catalogue-server: cannot listen on %s:%d\n", host.c_str(), port);
        return 1;
    }
    std::printf("%d\n", bound);
    // Standard output is fully buffered when it is a pipe; without the flush a parent waiting for
    // the port would get nothing while the server runs.
    std::fflush(stdout);
    if (exitOnEof) {
        // The parent holds our standard input; when it goes away, so do we.
        std::thread([&server] {
            char buffer[256];
            // The input itself is thrown away; only its end, or a read error, matters.
            while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) {
            }
            server.stop();
        }).detach();
    }
    server.listen_after_bind();
    return 0;
}

}  // namespace

int main(int argc, char *argv[]) {
    // Writing to a connection the client has closed would otherwise kill the process with SIGPIPE;
    // ignored, it becomes an ordinary write error.
    signal(SIGPIPE, SIG_IGN);
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "make-certs" && argc == 3) {
        std::string error;
        if (!makeCertificates(argv[2], &error)) {
            std::fprintf(stderr, "catalogue-server: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if (command == "serve") {
        return serve(argc, argv);
    }
    // Help that was asked for goes to standard output with status 0; a missing or unknown command,
    // or make-certs without exactly one folder, gets the same text on standard error with status
    // 2.
    usage(command == "--help" || command == "-h" ? stdout : stderr);
    return command == "--help" || command == "-h" ? 0 : 2;
}
