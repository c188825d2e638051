// Puts a text of the text tables on the label of its object, in the player's
// language, and relabels it the moment the language changes while it is shown
// (a hidden label relabels when it is shown again).
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"

namespace lb {

class UILabel;

class UILocalize : public Component {
public:
    LB_COMPONENT(UILocalize)
    std::string key;
    std::vector<std::string> args;  ///< fill "{0}", "{1}", ... of the text

    /// Shows another text (and its arguments) at once.
    void Set(const std::string& key, std::vector<std::string> args = {});
    /// Keeps the key, changes the arguments.
    void SetArgs(std::vector<std::string> args);
    /// Writes the text into the label now.
    void Refresh();

    void Load(const ContentReader& r) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    UILabel* label_ = nullptr;
};

/// Shows a text on a label object through its UILocalize (added when missing).
void SetLocalized(UILabel* label, const std::string& key, std::vector<std::string> args = {});

}  // namespace lb
