// Test-time certificates (see TlsIdentity.h).
#include "tests/support/TlsIdentity.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace testsupport {

namespace {

// Makes a short-lived self-signed certificate for loopback use, with its private key, both as PEM
// text. The certificate is built and signed in memory, exported through memory BIOs, and also
// written to a temporary file that a client can load as its CA. The identity removes that file
// when it is destroyed. The key, certificate and BIOs sit in unique_ptrs with OpenSSL's own free
// functions, so a Check that throws does not leak them.
template <typename T, void (*F)(T*)>
struct Deleter {
  void operator()(T* p) const { F(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test certificate: ") + what + " failed");
}

// The pointer leads into the BIO's own buffer, without a terminator, so the text is copied by
// length before the BIO is freed.
std::string ReadBio(BIO* bio) {
  char* data = nullptr;
  long len = BIO_get_mem_data(bio, &data);
  return std::string(data, static_cast<size_t>(len));
}

}  // namespace

std::shared_ptr<TlsIdentity> TlsIdentity::MakeSelfSigned() {
  KeyPtr key(EVP_EC_gen("P-256"));
  Check(key != nullptr, "key generation");
  CertPtr cert(X509_new());
  Check(cert != nullptr, "X509_new");
  // The field counts from zero: 2 means X.509 version 3, which extensions require.
  X509_set_version(cert.get(), 2);
  // All these certificates share one issuer name, so the serial tells those of one process apart.
  static std::atomic<long> serial{1};
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial++);
  // Starting an hour back tolerates a clock that runs slightly behind.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
  X509_set_pubkey(cert.get(), key.get());
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"),
                             -1, -1, 0);
  X509_set_issuer_name(cert.get(), name);

  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert.get(), cert.get(), nullptr, nullptr, 0);
  // The alternative names cover both ways of addressing the server, and CA:TRUE lets the
  // certificate act as its own issuer.
  for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"},
                            std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    Check(ext != nullptr, "certificate extension");
    X509_add_ext(cert.get(), ext, -1);
    // X509_add_ext stored a copy, so this one is still ours to free.
    X509_EXTENSION_free(ext);
  }
  // Comes last because the signature covers all the fields and extensions set above.
  Check(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0, "signing");

  auto identity = std::shared_ptr<TlsIdentity>(new TlsIdentity());
  BioPtr certBio(BIO_new(BIO_s_mem()));
  PEM_write_bio_X509(certBio.get(), cert.get());
  identity->certPem_ = ReadBio(certBio.get());
  BioPtr keyBio(BIO_new(BIO_s_mem()));
  PEM_write_bio_PrivateKey(keyBio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr);
  identity->keyPem_ = ReadBio(keyBio.get());

  // Pid and counter keep file names distinct across processes and identities: the second identity
  // of process 41 gets shell-test-ca-41-1.pem.
  static std::atomic<int> counter{0};
  auto path = std::filesystem::temp_directory_path() /
              ("shell-test-ca-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".pem");
  std::ofstream(path, std::ios::binary) << identity->certPem_;
  identity->caFile_ = path.string();
  return identity;
}

TlsIdentity::~TlsIdentity() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing when the file cannot be removed.
  std::filesystem::remove(caFile_, ignored);
}

}  // namespace testsupport
