// Every key the game keeps in the store, with the type and the default it is
// read with. `linebrawl prefs` uses this table to show defaults and to refuse
// a value of the wrong type.
#pragma once

#include <span>

#include "platform/store/prefs_cli.h"

namespace lb {

std::span<const PrefsKey> PersistedKeys();

}  // namespace lb
