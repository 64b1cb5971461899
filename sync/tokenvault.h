#pragma once

#include <QString>

// The device token (and other secrets, such as a proxy password) at rest, in the per-user native settings ("NEVK",
// "NEVK app", key "token"), never in plain text: on Windows protected with DPAPI for the user; elsewhere sealed with
// libsodium's secretbox under a random key kept in a per-user key file (mode 0600) beside the
// native settings file. The stored value is "v1:" + base64(nonce + ciphertext).
namespace TokenVault {

// The stored token; empty when there is none or it cannot be unsealed (logged, never shown).
QString load();
bool store(const QString &token);

// Any secret under its own key of the same store; storing an empty value removes the key.
QString loadSecret(const char *key);
bool storeSecret(const char *key, const QString &value);

// The native settings file and the key file beside it (elsewhere than on Windows).
QString settingsFile();
QString keyFile();

}  // namespace TokenVault
