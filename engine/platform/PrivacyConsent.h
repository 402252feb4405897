#pragma once
// The player's privacy consent as the phone's native privacy dialog stores it: the boolean
// "PrivacyAcceptedKey" in a shared-preferences file. The file's name is the setting
// "platform.privacyPreferences" (default "korm_privacy"); on desktop it lives beside the
// key-value store, in shared_prefs/<name>.xml, in the same XML form as on the phone.
// Every read goes to the file afresh; nothing is cached.

#include <string>

namespace engine {

class PrivacyConsent {
public:
    static constexpr const char* ACCEPTED_KEY = "PrivacyAcceptedKey";

    struct ReadResult {
        bool accepted = false;
        std::string error;   // why it could not be read; empty when it could (or no file exists)
    };

    // The flag; false when the file or the key is missing. A broken file or name gives false
    // with `error` set; the caller reports it.
    static ReadResult Read();
    static bool IsAccepted() { return Read().accepted; }
    // Stores the flag as the native dialog would (desktop runs, tests); false with a log line
    // when the file cannot be written. Other entries of the file are kept.
    static bool Write(bool accepted);
    // The preferences file; empty when the setting is not a plain file name.
    static std::string FilePath();
    // Desktop stand-in for the native dialog: when the setting "platform.grantPrivacyConsent" is
    // set ("true" or "false"), stores it. Runs as a boot hook.
    static void ApplyDesktopSetting();
};

}  // namespace engine
