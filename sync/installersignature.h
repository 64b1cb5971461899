#pragma once

#include <QString>

// Whether a downloaded program installer is genuine. On Windows: its Authenticode signature
// (WinVerifyTrust). Elsewhere: the file ends with a 64-byte Ed25519 signature over all bytes
// before it, followed by the 8 bytes "NEVKSIG1", checked against the deployment's
// installerPublicKey. No key, no trailer or a bad signature: not verified.
namespace InstallerSignature {

inline constexpr const char *kTrailerMagic = "NEVKSIG1";

// True when verified; otherwise `why` says what failed.
bool verify(const QString &installerPath, QString *why = nullptr);

}  // namespace InstallerSignature
