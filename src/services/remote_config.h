// The remote configuration of the desktop build: a local JSON file of string
// values (remote-config.json in the user's configuration folder) over registered
// defaults. A missing file leaves the defaults; a malformed file, or a value that is
// not a non-empty string, is one error line naming the file (and key) and leaves the
// default of that key.
#pragma once

#include <map>
#include <string>

namespace lb {

class RemoteConfig {
public:
    struct Value {
        std::string text;
        bool remote = false;  ///< from the file, not the defaults
    };

    void SetDefaults(std::map<std::string, std::string> defaults) { defaults_ = std::move(defaults); }
    /// Reads the file (replacing what an earlier fetch read); an empty path reads nothing.
    void FetchAndActivate(const std::string& path);
    /// The file's value for a key, else its default, else an empty text.
    Value GetValue(const std::string& key) const;
    const std::string& Path() const { return path_; }

private:
    std::map<std::string, std::string> defaults_;
    std::map<std::string, std::string> values_;
    std::string path_;
};

}  // namespace lb
