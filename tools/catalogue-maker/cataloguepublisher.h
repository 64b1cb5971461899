#pragma once

#include <QString>

// Lays out what the catalogue server serves from a catalogue database:
//   TREE/f/rest/catalogue.zip      archive whose last entry is the database
//   TREE/f/rest/nevk-app.exe       program installer, signed with the Ed25519 trailer
//   TREE/f/<file_id>/<filename>    file area (written by the maker while it makes the catalogue)
//   TREE/sync-info.json            the answer of GET restapi/get-sync-info
//   TREE/installer-public-key.txt  base64 public key that checks the installer's signature
//   TREE/private/installer-secret-key.txt  base64 secret key (not served; reused with --signing-key)
//   TREE/behaviours/*.zip          broken archives the server hands out on request: corrupt (a
//                                  damaged entry), escape (the entry leaves its folder), padded
//                                  (the database followed by 16 MB of zeros), bomb-first (16 MB
//                                  of zeros before the database), empty-info (no catalogue date)
class CataloguePublisher {
public:
    struct Options {
        QString appVersion;  // version the server announces
        QString signingKey;  // file with a base64 secret key to reuse; empty: make a key pair
        bool brokenArchives = true;
        int compressionLevel = 6;
    };

    // Prepares an empty tree at `tree`: refuses a non-empty folder that is not a published tree.
    static bool prepareTree(const QString &tree, QString *error);
    static bool publish(const QString &database, const QString &tree, const Options &options, QString *error);

    static constexpr const char *kArchivePath = "f/rest/catalogue.zip";
    static constexpr const char *kInstallerPath = "f/rest/nevk-app.exe";
    static constexpr const char *kSyncInfo = "sync-info.json";
    static constexpr const char *kPublicKey = "installer-public-key.txt";
    static constexpr const char *kSecretKey = "private/installer-secret-key.txt";
};
