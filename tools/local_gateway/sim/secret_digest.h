#pragma once
// Secrets the local gateway keeps (user passwords, the import passwords of shared strategies)
// only as salted PBKDF2 digests, so that its data folder never holds one in the clear.

#include <QByteArray>

#include <string>

namespace velkan::local_gateway::sim {

struct SecretDigest {
  QByteArray salt;
  QByteArray digest;
};

// A fresh salt and the digest of `secret` with it.
SecretDigest digestSecret(const std::string& secret);
bool secretMatches(const SecretDigest& kept, const std::string& typed);

}  // namespace velkan::local_gateway::sim
