// The store file: whatever bytes are on disk (a store file and its WAL), opening
// never crashes, reading is typed, and the store can be written afterwards.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/core/log.h"
#include "platform/store/key_value_store.h"

namespace {
const std::string& Dir() {
    static const std::string dir = [] {
        // A RAM disk when there is one: every run writes files.
        std::string tmpl = std::filesystem::is_directory("/dev/shm") ? "/dev/shm/lb-fuzz-store-XXXXXX"
                                                                     : "/tmp/lb-fuzz-store-XXXXXX";
        return std::string(mkdtemp(tmpl.data()));
    }();
    return dir;
}
}  // namespace

// The input is the store file, optionally followed by "\n=WAL=\n" and its WAL.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lb::Log::SetLevel(lb::LogLevel::Off);
    namespace fs = std::filesystem;
    const std::string path = Dir() + "/store.db";
    for (const auto& f : fs::directory_iterator(Dir())) fs::remove_all(f.path());
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const size_t split = bytes.find("\n=WAL=\n");
    std::ofstream(path, std::ios::binary) << bytes.substr(0, split);
    if (split != std::string_view::npos) std::ofstream(path + "-wal", std::ios::binary) << bytes.substr(split + 7);

    // Syncing is not what is fuzzed here, and FULL would cost milliseconds a run.
    auto store = lb::KeyValueStore::Open(path, lb::KeyValueStore::Sync::Normal);
    for (const auto& e : store->All()) {
        store->GetInt(e.key, 0);
        store->GetFloat(e.key, 0);
        store->GetString(e.key, "");
    }
    store->SetInt("UserCoin", store->GetInt("UserCoin", 0) + 1);
    store->SetString("MissionDay", "1:1:2026");
    if (!store->Degraded() && store->GetString("MissionDay", "") != "1:1:2026") std::abort();
    return 0;
}
