// A server certificate made at test time: a fresh P-256 key and a self-signed certificate for
// 127.0.0.1 and localhost. Its PEM file serves as the client's CA file, so TLS tests run with
// certificate verification on and nothing checked into the repository.
#pragma once

#include <memory>
#include <string>

namespace testsupport {

class TlsIdentity {
 public:
  // Makes a new key and certificate; throws std::runtime_error when OpenSSL fails.
  static std::shared_ptr<TlsIdentity> MakeSelfSigned();
  ~TlsIdentity();

  const std::string& certificatePem() const { return certPem_; }
  const std::string& privateKeyPem() const { return keyPem_; }
  // A temporary file holding the certificate (removed with this object): the client's CA file.
  const std::string& caFile() const { return caFile_; }

 private:
  TlsIdentity() = default;
  std::string certPem_;
  std::string keyPem_;
  std::string caFile_;
};

}  // namespace testsupport
