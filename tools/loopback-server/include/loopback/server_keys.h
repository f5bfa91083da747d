// The server's key material, kept in its data folder: a test root key pair
// (small RSA) whose public key is written as "<OEM name>.pfx" for clients
// to load as their root certificate, and the server's own key pair, signed
// by the root key. Key pairs are made at the first start and read back at
// every later one, in the key pair file layout: magic "PKI\0", key type, key
// bits, public and private key lengths (little-endian 32-bit each), then
// both keys.
#pragma once

#include <string>

#include "loopback/bytes.h"

namespace loopback {

struct KeySettings {
    uint32_t type = 0;                  // public-key type of the server's own pair
    uint8_t size_code = 2;              // key size code of that type
    std::string oem_name = "loopback";  // name of the root certificate file
    // A key pair file that is there but cannot be read is replaced by a new
    // pair; otherwise the keys do not load (clients that trust the old root
    // key would fail against new ones without saying why).
    bool renew = false;
};

struct KeyPair {
    uint32_t type = 0;
    uint32_t bits = 0;
    Bytes public_key;
    Bytes private_key;
};

// Reads a key pair file; false when it is missing, malformed or not of the
// type and size asked for, or its keys do not belong together.
bool ReadKeyPairFile(const std::string& path, uint32_t type, uint8_t size_code, KeyPair* pair);
bool WriteKeyPairFile(const std::string& path, const KeyPair& pair);
// A new key pair of the type and size code; false when generation fails.
bool MakeKeyPair(uint32_t type, uint8_t size_code, KeyPair* pair);
// Reads the key pair file, or makes and writes a new pair when there is no
// file (or, with renew, when the file cannot be read). False with the
// reason in *error.
bool LoadOrMakeKeyPair(const std::string& path, uint32_t type, uint8_t size_code, bool renew,
                       KeyPair* pair, std::string* error);

class ServerKeys {
public:
    // Loads the pairs from the folder, making and storing the missing ones,
    // and writes the root certificate file. False, with the reason in
    // *error, when a key file cannot be read (unless settings.renew), a key
    // cannot be made or a file cannot be written.
    bool Load(const std::string& folder, const KeySettings& settings, std::string* error = nullptr);

    const KeySettings& settings() const { return settings_; }
    const KeyPair& root() const { return root_; }
    const KeyPair& server() const { return server_; }
    // The path of the root certificate file.
    const std::string& certificate_path() const { return certificate_; }
    // The root key's signature over data: its private key enciphers the
    // upper-case hex SHA-512 digest of the data.
    Bytes Sign(const Bytes& data) const;

private:
    KeySettings settings_;
    KeyPair root_;
    KeyPair server_;
    std::string certificate_;
};

}  // namespace loopback
