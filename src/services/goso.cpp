/*
 * Passes the store link to the device layer, either with a screenshot, alone in a share sheet, or
 * as a URL to open. Each path looks up the device when it runs and logs and gives up if it is
 * absent. What goes ahead is also sent to the match report.
 */
#include "services/goso.h"

#include "match/match_report.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/device/device_layer.h"
#include "services/ad_settings.h"

namespace lb {

LB_REGISTER_COMPONENT(GOSO);

void GOSO::Awake() {
    // A link set in content wins; the setting only fills an empty one.
    if (url.empty()) url = AdSettings::Get().storeUrl;
}

void GOSO::Share() {
    // Stopping the pending routine first means a second press in the same frame does not leave two
    // screenshots under way.
    shareCoro_.Stop();
    shareCoro_ = StartRoutine(ShareRoutine());
}

Routine GOSO::ShareRoutine() {
    co_await EndOfFrame();
    DeviceLayer* device = DeviceLayer::Of(scene());
    if (!device || !device->HasDisplay()) {
        Log::Info("GOSO: no display, so no screenshot to share");
        co_return;
    }
    const std::string dir = device->CacheDir();
    if (dir.empty()) {
        Log::Error("GOSO: no cache folder to save the screenshot in");
        co_return;
    }
    const std::string path = dir + "/" + kShareFileName;
    if (!device->SaveScreenPng(path)) {
        Log::Error("GOSO: the screenshot could not be written to " + path);
        co_return;
    }
    // Reached only once the file is written, so a failed screenshot reports no share.
    MatchReport::Send(scene(), "share", {{"path", path}});
    device->ShowShareSheet(path, AdSettings::Get().shareSubject, url);
}

void GOSO::ShareLink() {
    DeviceLayer* device = DeviceLayer::Of(scene());
    if (!device || !device->HasDisplay()) {
        Log::Info("GOSO: no display, so no share sheet");
        return;
    }
    MatchReport::Send(scene(), "share", {{"url", url}});
    device->ShowShareSheet("", "", url);
}

void GOSO::Rate() {
    DeviceLayer* device = DeviceLayer::Of(scene());
    if (!device) {
        Log::Info("GOSO: no device to open " + url);
        return;
    }
    if (device->OpenUrl(url)) MatchReport::Send(scene(), "open_url", {{"url", url}});
}

}  // namespace lb
