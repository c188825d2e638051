// The build's ad and sharing settings (content/services/ads.json): the built-in ad
// unit ids of the primary network, the secondary provider's game id and placements,
// the store link, the share subject and the name of the remote-configuration file.
#pragma once

#include <string>

namespace lb {

struct AdSettings {
    std::string interId, videoId, bannerId, openId;
    std::string gameId, backupInterId, backupVideoId;
    std::string storeUrl;
    std::string shareSubject;
    std::string remoteConfigFile;

    /// The content file, read and checked on first use (ContentError names the file and field).
    static const AdSettings& Get();
    static AdSettings Load(const std::string& contentPath);
};

/// Reads and checks the ad settings, the house ads and the templates of the ad card, the
/// banner and the share sheet (none of which the game scene references), so bad content
/// stops the game at start-up. Throws ContentError naming the file and field.
void CheckAdContent();

}  // namespace lb
