/*
 * Translates catalogue wording through its English text, returning it unchanged when no key
 * matches.
 */
#include "screens/shop_support.h"

#include "screens/text_table.h"

namespace lb {

std::string TrCatalogue(Scene& scene, const std::string& english) {
    std::string key = TextTable::Shared().KeyOfEnglish(english);
    return key.empty() ? english : Tr(scene, key);
}

}  // namespace lb
