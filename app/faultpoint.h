#pragma once

// Fixed points of a catalogue update where the crash tests stop the program as `kill -9` would:
// no clean-up, no flush, no destructors. Off unless $NEVK_FAULT_POINT names a point; then the
// program logs "Fault point reached: NAME" and kills itself with SIGKILL the first time it gets
// there. The points, in the order an update passes them:
//   download           a chunk of a downloaded body has been written to its part file
//   archive-rename     a complete body is about to replace its file
//   extraction         a chunk of an archive entry has been written
//   catalogue-rename   the unpacked catalogue is about to move into the offline storage
//   descriptor         it has moved; its descriptor is not written yet
//   app-ini            the descriptor is written; app.ini does not name the catalogue yet
//   clean-up           app.ini names the new catalogue; the older ones are not removed yet
//   reconciliation     the document cache is about to be compared with the new catalogue
class FaultPoint {
public:
    static void reach(const char *name);
};
