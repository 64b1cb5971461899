#pragma once

#include "behaviours.h"
#include "requestlog.h"

#include <QFileInfo>

#include <httplib.h>
#include <mutex>
#include <string>

// What the catalogue server answers, over a published tree (see the catalogue maker):
//   GET  /restapi/get-sync-info   TREE/sync-info.json, with the behaviours' changes
//   POST /restapi/register        {"error": null, "token": "..."}
//   GET  /f/...                   the file area TREE/f/, streamed from disk, with ETag and
//                                 Last-Modified; a conditional GET of a current copy gets 304;
//                                 one byte range is answered 206 with Content-Range (416 when
//                                 it lies beyond the file), unless If-Range names another version
//   GET  /reachability            "ok": the program's internet test
//   /control/...                  switches for tests (not logged): see catalogue-server --help
class CatalogueService {
public:
    CatalogueService(const std::string &tree, RequestLog &log);

    void install(httplib::Server &server);
    Behaviours &behaviours() { return m_behaviours; }

private:
    // Logs the request and applies the behaviours every path shares (slow, http-status);
    // false when the request has been answered already.
    bool begin(const httplib::Request &req, httplib::Response &res);
    void syncInfo(const httplib::Request &req, httplib::Response &res);
    void registerDevice(const httplib::Request &req, httplib::Response &res);
    void file(const httplib::Request &req, httplib::Response &res);
    void control(const httplib::Request &req, httplib::Response &res);
    // Sets the file's ETag and Last-Modified; answers 304 (and returns true) when the request's
    // If-None-Match or If-Modified-Since says the client holds this version.
    bool answerValidators(const httplib::Request &req, httplib::Response &res, const QFileInfo &file);
    bool restBodyFault(httplib::Response &res);
    std::string tree() const;

    mutable std::mutex m_treeMutex;
    std::string m_tree;
    RequestLog &m_log;
    Behaviours m_behaviours;
};
