/*
 * Turns a secret into a random 16-byte salt and a 32-byte PBKDF2-HMAC-SHA256 digest of 20000
 * rounds. A typed secret is checked by recomputing the digest with the kept salt and comparing.
 */
#include "local_gateway/sim/secret_digest.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>

namespace velkan::local_gateway::sim {
namespace {

constexpr int kDigestRounds = 20000;

QByteArray digestOf(const std::string& secret, const QByteArray& salt) {
  return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, QByteArray::fromStdString(secret), salt,
                                            kDigestRounds, 32);
}

}  // namespace

SecretDigest digestSecret(const std::string& secret) {
  QByteArray salt(16, '\0');
  // Each salt byte is drawn from the system generator in 0..255.
  for (auto& byte : salt) byte = static_cast<char>(QRandomGenerator::system()->bounded(256));
  return SecretDigest{salt, digestOf(secret, salt)};
}

bool secretMatches(const SecretDigest& kept, const std::string& typed) {
  // An empty kept digest never matches, even for an empty typed secret.
  return !kept.digest.isEmpty() && digestOf(typed, kept.salt) == kept.digest;
}

}  // namespace velkan::local_gateway::sim
