#pragma once

#include <string>

// Makes the TLS material of a test run: a CA made for the run and a server certificate for
// 127.0.0.1 (and "localhost") signed by it. Writes DIR/ca.pem, DIR/ca-key.pem,
// DIR/server.pem and DIR/server-key.pem (keys readable by the owner only).
bool makeCertificates(const std::string &dir, std::string *error);
