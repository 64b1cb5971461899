/*
 * Makes two fresh P-256 keys and two certificates in memory, then writes all four out as PEM
 * files. makeCertificates drives the work: the self-signed CA comes first, because the server
 * certificate takes its issuer name, authority key identifier and signature from it. Keys and
 * certificates sit in owning pointers, so an early return frees them. Nothing is written until
 * both certificates exist.
 */
#include "certificates.h"

#include <cstdio>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>

namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Cert = std::unique_ptr<X509, decltype(&X509_free)>;

Key newKey() {
    return Key(EVP_EC_gen("P-256"), EVP_PKEY_free);
}

bool addExtension(X509 *cert, X509 *issuer, int nid, const char *value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) {
        return false;
    }
    const bool ok = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

// Returns null if an extension or the signature fails. With a null issuer and issuerKey the
// certificate names itself as issuer and is signed with its own key, which is how the CA is made.
// Signing stays last, since the signature covers the fields and extensions set before it.
Cert newCertificate(EVP_PKEY *key, const char *commonName, X509 *issuer, EVP_PKEY *issuerKey, bool ca) {
    Cert cert(X509_new(), X509_free);
    X509_set_version(cert.get(), 2);
    unsigned char serial[16];
    RAND_bytes(serial, sizeof serial);
    // Clearing the top bit keeps the serial below 2^127, so its DER form needs no extra zero byte
    // in front.
    serial[0] &= 0x7f;
    BIGNUM *bn = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
    BN_free(bn);
    // Valid from an hour ago, so a client whose clock runs slightly behind still accepts it.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 60L * 60 * 24 * 365);
    X509_set_pubkey(cert.get(), key);
    X509_NAME *name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("NEVK development"), -1,
                               -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>(commonName), -1, -1,
                               0);
    X509 *signer = issuer ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    // The subject key identifier goes in first: for the self-signed CA, the authority identifier
    // is read back from this same certificate.
    bool ok = addExtension(cert.get(), signer, NID_subject_key_identifier, "hash") &&
              addExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
    if (ca) {
        ok = ok && addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE") &&
             addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        ok = ok && addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE") &&
             addExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature,keyEncipherment") &&
             addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth") &&
             addExtension(cert.get(), signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    }
    if (!ok || X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()) == 0) {
        return Cert(nullptr, X509_free);
    }
    return cert;
}

bool writePem(const std::string &path, X509 *cert, EVP_PKEY *key) {
    FILE *f = std::fopen(path.c_str(), "w");
    if (!f) {
        return false;
    }
    bool ok;
    if (cert) {
        ok = PEM_write_X509(f, cert) == 1;
    } else {
        chmod(path.c_str(), 0600);
        ok = PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    }
    // fclose comes first so that the file is closed even after a failed write; an error while
    // flushing counts as a failure too.
    return std::fclose(f) == 0 && ok;
}

}  // namespace

bool makeCertificates(const std::string &dir, std::string *error) {
    Key caKey = newKey();
    Key serverKey = newKey();
    if (!caKey || !serverKey) {
        *error = "cannot make keys";
        return false;
    }
    Cert ca = newCertificate(caKey.get(), "NEVK development CA", nullptr, nullptr, true);
    Cert server =
        ca ? newCertificate(serverKey.get(), "127.0.0.1", ca.get(), caKey.get(), false) : Cert(nullptr, X509_free);
    if (!ca || !server) {
        *error = "cannot make certificates";
        return false;
    }
    // The result is ignored because an existing folder is fine; an unusable one shows up when
    // writePem cannot open its file.
    mkdir(dir.c_str(), 0700);
    if (!writePem(dir + "/ca.pem", ca.get(), nullptr) || !writePem(dir + "/ca-key.pem", nullptr, caKey.get()) ||
        !writePem(dir + "/server.pem", server.get(), nullptr) ||
        !writePem(dir + "/server-key.pem", nullptr, serverKey.get())) {
        *error = "cannot write the certificates into " + dir;
        return false;
    }
    return true;
}
