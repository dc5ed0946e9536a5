#pragma once
#include <string>

/// The key of the text cipher (`csStringUtill::SimpleEncrypt`/`SimpleDecrypt`) that keeps the
/// account file. The key is a setting of the run, not a constant of the cipher: the game sets the
/// build's key at start-up (tests set their own) before the first use; until then it is the
/// shipped value, so account files written by earlier builds stay readable.
class csTextCipherSetting {
public:
    static constexpr const char* kDefaultKey = "58203716492850371649285037164928";
    static constexpr std::size_t kKeyBytes = 32; // AES-256

    /// The key in use for this run.
    static const std::string& Key();
    /// Takes a key of exactly 32 bytes; anything else is refused (false) and the key stays.
    static bool SetKey(const std::string& key);
    /// Back to the shipped value.
    static void Reset();
};
