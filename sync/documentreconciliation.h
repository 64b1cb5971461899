#pragma once

#include <QString>

#include <functional>

// Compares the document cache with a catalogue's `files` list: a cached copy whose size differs
// from its row's is removed; a missing one is left to be fetched when asked for. Reads the
// catalogue on a connection of its own, so it may run on any thread; what it finds is logged.
class DocumentReconciliation {
public:
    enum class Outcome {
        NotOpened,    // the catalogue did not open
        QueryFailed,  // it has no readable files list
        Done,
    };
    struct Result {
        Outcome outcome = Outcome::NotOpened;
        int removed = 0;
    };

    // `documents` is the cache folder ("…/data/f/"); `listed` is called, on the same thread,
    // once the list has been read and the comparison begins.
    // A cache of up to `listedCopies` files is listed once; a fuller one is looked at row by row.
    static constexpr int kListedCopies = 20000;
    static Result run(const QString &catalogue, const QString &documents, const std::function<void()> &listed = {},
                      int listedCopies = kListedCopies);
};
