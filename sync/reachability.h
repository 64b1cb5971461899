#pragma once

#include <QString>

// Whether the public reachability site answers with at least one byte. The test waits in a nested
// event loop (so timers, input and other replies are handled meanwhile) for at most the
// deployment's reachabilityTimeoutMs, and its answer is reused for reachabilityCacheMs, so that
// queueing many files costs one request and going offline is still noticed soon. A call made
// while a test is under way (from inside the nested loop) waits for that same test.
bool checkInternet();

// Starts a test without waiting for it (unless a fresh answer is known); its answer is logged and
// remembered when it arrives, and a checkInternet() meanwhile waits for this same test.
void startInternetCheck();

// The status to show when the last test failed: which proxy failed and how, when that was the
// cause, else "Интернет-подключение отсутствует".
QString offlineStatus();

// Drops the remembered answer, so that the next call asks again.
void forgetInternetCheck();
